// The Memory Configurations list on an in-process test PC: movement and
// scrolling, the bar and its hotkey mark, scroll marks, hotkeys, the
// timeout and the limited form.
#include <gtest/gtest.h>

#include <string>

#include "config/configfile.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "desktop/desktop.h"
#include "errors/exits.h"
#include "platform/heap.h"
#include "reconfig/reconfigure.h"
#include "startup/startup.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/bios/clock.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::test::Keys;

// A list of `count` entries "Entry NN" whose hotkeys are the letters A, B,
// ... (entry 1 has A); `hotkeys` replaces them when given.
void MakeDesktop(int count, const std::string& hotkeys = "", uint8_t lowerCase = 'N') {
    vpc::test::PowerOn();
    InitScreen();
    ConsoleInit();
    InitHelpContexts();
    selectionBar = SelectionBar{};  // its buffer was in the old heap
    colorScheme = ShippedColorScheme();
    setupBlock = ShippedSetupBlock();
    setupBlock.setAllowLowerCaseHotkeys(lowerCase);
    automaticMode = false;
    configUnavailable = false;
    ApplyColorScheme();
    configList = ConfigList{};
    ASSERT_FALSE(CreateConfigList());
    for (int i = 1; i <= count; ++i) {
        ASSERT_FALSE(AddConfigEntry());
        char hk = hotkeys.empty() ? char('A' + i - 1) : hotkeys[size_t(i - 1)];
        char line[80];
        std::snprintf(line, sizeof line, "\"/%cntry %02d\" E%02d", hk, i, i);
        bool star = false;
        ASSERT_EQ(ParseConfigLine(ShortString<127>(line), lowerCase == 'Y', *configList.last, star),
                  ConfigLineError::None);
        configList.hotkeySet.Append(configList.last->hotkey);
    }
    DrawDesktop();
    DrawConfigWindow();
    configList.last = FirstEntry();
    listWindow.topEntry = FirstEntry();
    DrawConfigPage(FirstEntry());
}

// Runs the key loop over `keys` until they are used up; true when the loop
// returned (a configuration was chosen) instead.
bool Loop(const std::string& keys) {
    Keys(keys);
    try {
        DesktopKeyLoop();
        return true;
    } catch (const vpc::KeysExhausted&) {
        return false;
    }
}

int Number(const ConfigEntry* e) {
    int n = 0;
    for (const ConfigEntry* p = FirstEntry(); p; p = p->next) {
        ++n;
        if (p == e) return n;
    }
    return 0;
}

std::string RowText(int row) { return vpc::test::RectChars(6, row, 74, row); }
bool RowShows(int row, int entry) {
    char label[24];
    std::snprintf(label, sizeof label, "ntry %02d", entry % 100);
    return RowText(row).find(label) != std::string::npos;
}

uint8_t BarAttr() { return MakeAttr(Brighten(uiColors.popupBackground), Darken(uiColors.descriptionText)); }

struct Expect {
    int highlighted, top, barRow;
    bool up, down;  // scroll marks
};

void Check(const Expect& e, const std::string& what, int count = 25) {
    EXPECT_EQ(Number(configList.last), e.highlighted) << what;
    EXPECT_EQ(Number(listWindow.topEntry), e.top) << what;
    EXPECT_EQ(listWindow.barRow, e.barRow) << what;
    for (int row = 10; row <= 19; ++row) {
        int entry = e.top + row - 10;
        if (entry > count) continue;
        EXPECT_TRUE(RowShows(row, entry)) << what << " row " << row << ": " << RowText(row);
    }
    EXPECT_EQ(vpc::test::CharAt(40, 9), e.up ? 0x1E : ' ') << what;
    EXPECT_EQ(vpc::test::CharAt(40, 20), e.down ? 0x1F : ' ') << what;
    // The bar covers columns 6 to 74 of its row only.
    EXPECT_EQ(vpc::test::AttrAt(6, e.barRow), BarAttr()) << what;
    EXPECT_EQ(vpc::test::AttrAt(74, e.barRow), BarAttr()) << what;
    for (int row = 10; row <= 19; ++row) {
        if (row == e.barRow) continue;
        EXPECT_NE(vpc::test::AttrAt(6, row), BarAttr()) << what << " row " << row;
    }
}

TEST(DesktopList, MovementOverTwentyFiveEntries) {
    struct Case {
        const char* keys;
        Expect expect;
    } cases[] = {
        {"", {1, 1, 10, false, true}},
        {"PgDn", {10, 1, 19, false, true}},
        {"PgDn PgDn", {19, 10, 19, true, true}},
        {"End", {25, 16, 19, true, false}},
        {"Down Down Down End", {25, 16, 19, true, false}},
        {"PgDn PgDn PgDn PgDn", {25, 16, 19, true, false}},
        {"Up", {1, 1, 10, false, true}},
        {"End Down", {25, 16, 19, true, false}},
        {"Down Down", {3, 1, 12, false, true}},
        {"PgDn Down", {11, 2, 19, true, true}},
        {"End Up", {24, 16, 18, true, false}},
        {"End PgUp", {16, 16, 10, true, false}},
        {"End PgUp PgUp", {7, 7, 10, true, true}},
        {"End PgUp Up", {15, 15, 10, true, true}},
        {"End Home", {1, 1, 10, false, true}},
        {"PgDn PgDn PgUp PgUp PgUp", {1, 1, 10, false, true}},
    };
    for (const Case& c : cases) {
        MakeDesktop(25);
        EXPECT_FALSE(Loop(c.keys)) << c.keys;
        Check(c.expect, c.keys);
    }
}

TEST(DesktopList, AShortListKeepsTheBarOnItsRows) {
    MakeDesktop(3);
    EXPECT_FALSE(Loop("Down Down Down Down PgDn End"));
    Check({3, 1, 12, false, false}, "3 entries", 3);
    for (int row = 13; row <= 19; ++row) EXPECT_EQ(RowText(row), std::string(69, ' ')) << row;
    EXPECT_FALSE(Loop("Home"));
    EXPECT_EQ(Number(configList.last), 1);
}

TEST(DesktopList, TheHotkeyOnTheBarKeepsItsColour) {
    MakeDesktop(5);
    EXPECT_FALSE(Loop("Down"));
    const ConfigEntry* e = configList.last;
    int x = e->hotkeyColumn + 5;
    EXPECT_EQ(vpc::test::CharAt(x, 11), 'B');
    EXPECT_EQ(vpc::test::AttrAt(x, 11), MakeAttr(uiColors.titleText, Darken(uiColors.descriptionText)));
    EXPECT_EQ(vpc::test::AttrAt(x + 1, 11), BarAttr());
    // The row the bar left has its list colours back, hotkey included.
    EXPECT_EQ(vpc::test::AttrAt(x, 10), MakeAttr(uiColors.titleText, uiColors.popupBackground));
    EXPECT_EQ(vpc::test::AttrAt(x + 1, 10), MakeAttr(uiColors.descriptionText, uiColors.popupBackground));
}

TEST(DesktopList, HotkeysAndTheCaseRule) {
    // Lower-case hotkeys not allowed: q selects Q.
    MakeDesktop(4, "PQRS");
    EXPECT_TRUE(Loop("q"));
    EXPECT_EQ(Number(configList.activeEntry), 2);
    EXPECT_EQ(std::string(hotkeyArgument.CharData(), hotkeyArgument.Length()), "Q");
    EXPECT_EQ(Number(configList.last), 1) << "the highlight stays";

    // Allowed: q selects only an entry whose hotkey is q.
    MakeDesktop(4, "PQqS", 'Y');
    EXPECT_TRUE(Loop("q"));
    EXPECT_EQ(Number(configList.activeEntry), 3);
    MakeDesktop(4, "PQRS", 'Y');
    EXPECT_FALSE(Loop("q"));
    EXPECT_EQ(configList.activeEntry, nullptr);

    // A letter that is no hotkey does nothing, D (the scan code of F10)
    // included.
    MakeDesktop(3, "ABC");
    EXPECT_FALSE(Loop("d D x"));
    EXPECT_EQ(configList.activeEntry, nullptr);
}

TEST(DesktopList, F9AndEnterChooseTheHighlightedEntry) {
    for (const char* key : {"F9", "Enter"}) {
        MakeDesktop(5);
        ConfigEntry* before = FirstEntry();
        configList.activeEntry = before;
        EXPECT_TRUE(Loop(std::string("Down Down ") + key)) << key;
        EXPECT_EQ(Number(configList.activeEntry), 3) << key;
        EXPECT_EQ(previousActive, before) << key;
        EXPECT_EQ(hotkeyArgument.At(1), 'C') << key;
    }
}

TEST(DesktopList, TheExitPromptEndsOnlyOnY) {
    MakeDesktop(5);
    EXPECT_FALSE(Loop("Down F10 N Esc Esc"));
    EXPECT_EQ(Number(configList.last), 2);
    EXPECT_EQ(vpc::test::AttrAt(6, 11), BarAttr()) << "the bar is back";
    Keys("F10 Y");
    try {
        DesktopKeyLoop();
        ADD_FAILURE() << "Y did not end the program";
    } catch (const vpc::ProgramTerminated& t) {
        EXPECT_EQ(t.exitCode, 0);
    }
}

TEST(DesktopList, TheTimeoutEndsTheProgramUnlessAKeyCame) {
    MakeDesktop(5);
    setupBlock.setInputTimeout(10);
    uint64_t start = vpc::VirtualNowHundredths();
    try {
        DesktopKeyLoop();
        ADD_FAILURE() << "no timeout";
    } catch (const vpc::ProgramTerminated& t) {
        EXPECT_EQ(t.exitCode, 0);
    }
    uint64_t waited = vpc::VirtualNowHundredths() - start;
    EXPECT_GE(waited, 1000u);
    EXPECT_LT(waited, 1100u);

    // A key before the time is up: no timeout applies any more.
    MakeDesktop(5);
    setupBlock.setInputTimeout(10);
    EXPECT_FALSE(Loop("Down"));
}

TEST(DesktopList, TheTimeoutCountsAcrossMidnight) {
    MakeDesktop(5);
    setupBlock.setInputTimeout(10);
    vpc::SetVirtualClock(1995, 6, 15, 23, 59, 55);
    uint64_t start = vpc::VirtualNowHundredths();
    EXPECT_THROW(DesktopKeyLoop(), vpc::ProgramTerminated);
    uint64_t waited = vpc::VirtualNowHundredths() - start;
    EXPECT_GE(waited, 1000u);
    EXPECT_LT(waited, 1100u);
}

TEST(DesktopList, TheLimitedFormTakesOnlyItsKeys) {
    MakeDesktop(5);
    configUnavailable = true;
    EXPECT_FALSE(Loop("F9 Enter a Down F6 F7 F8 Shift-F9"));
    EXPECT_EQ(configList.activeEntry, nullptr);
    Keys("Esc N F10 Y");
    EXPECT_THROW(DesktopKeyLoop(), vpc::ProgramTerminated);
}

}  // namespace
