// Pieces of the auxiliary windows on in-process test PCs: the memory
// table's rounding and figures kept for the run, the Setup window's save
// rule, and the Colors window's cycling and miniatures.
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "startup/startup.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"
#include "windows/colors.h"
#include "windows/information.h"
#include "windows/memreport.h"
#include "windows/setup.h"

namespace {

void Start() {
    vpc::test::PowerOn();
    InitScreen();
    ConsoleInit();
    InitHelpContexts();
    colorScheme = ShippedColorScheme();
    setupBlock = ShippedSetupBlock();
    ApplyColorScheme();
}

std::string Text(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

TEST(WindowsMemoryTable, RoundingToKbAndTheFigures) {
    struct Case {
        uint32_t bytes;
        uint16_t kb;
    } cases[] = {
        {0, 0},       {511, 0},      {512, 1},      {1023, 1},       {1024, 1},       {1535, 1},
        {1536, 2},    {65520, 64},   {163840, 160}, {655360, 640},   {0x3FFFFC00, 65535},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundedKb(c.bytes), c.kb) << c.bytes;
    EXPECT_EQ(Text(TableFigure(1024)), "  1,024");
    EXPECT_EQ(Text(TableFigure(0)), "      0");
    EXPECT_EQ(Text(TableFigure(65535)), " 65,535");
}

// The figures of the first opening are kept: a later opening shows them
// and measures nothing.
TEST(WindowsMemoryTable, MeasuredOncePerRun) {
    Start();
    reportMeasured = false;
    // Esc in the environment pane, unchanged: the window closes.
    vpc::test::Keys("Esc");
    ShowMemoryInformation();
    ASSERT_TRUE(reportMeasured);
    EXPECT_EQ(memoryReport.kb[kRowConventional][kColumnTotal], 640);

    MemoryReport kept{};
    kept.kb[kRowConventional][kColumnTotal] = 1234;
    kept.kb[kRowExpanded][kColumnLargest] = 4321;
    memoryReport = kept;
    EXPECT_THROW(ShowMemoryInformation(), vpc::KeysExhausted) << "waiting in the environment pane";
    EXPECT_NE(vpc::test::ScreenLine(7).find(" Conventional (DOS)   1,234 Kb"), std::string::npos)
        << vpc::test::ScreenText();
    EXPECT_NE(vpc::test::ScreenLine(11).find("  4,321 Kb  "), std::string::npos) << vpc::test::ScreenText();
}

TEST(WindowsSetup, TheSaveRuleComparesWhatTheWindowEdits) {
    SetupBlock live = ShippedSetupBlock();
    SetupBlock draft = live;
    EXPECT_FALSE(SetupChanged(draft, live));
    // Bytes beyond a string's length and the block's offset do not count.
    draft.bytes[SetupBlock::kConfigFileName + 12] = 'X';
    draft.bytes[SetupBlock::kExecutableCommands + 100] = 'X';
    draft.bytes[SetupBlock::kBlockOffset] = 0x44;
    EXPECT_FALSE(SetupChanged(draft, live));

    for (int offset : {SetupBlock::kAllowLowerCaseHotkeys, SetupBlock::kRebootMethod, SetupBlock::kInputTimeout,
                       SetupBlock::kEnterSubstitute, SetupBlock::kSpaceSubstitute, SetupBlock::kEscSubstitute,
                       SetupBlock::kRequireConfirmation, SetupBlock::kCheckDosShell, SetupBlock::kCheckNetwork,
                       SetupBlock::kRebootDelay}) {
        draft = live;
        draft.bytes[offset] = uint8_t(draft.bytes[offset] + 1);
        EXPECT_TRUE(SetupChanged(draft, live)) << offset;
    }
    for (int i = 1; i <= 3; ++i) {
        draft = live;
        draft.setExecutableCommand(i, "C:\\DOS\\X.EXE");
        EXPECT_TRUE(SetupChanged(draft, live)) << "command " << i;
    }
    draft = live;
    draft.setConfigFileName("zorv.cfg");
    EXPECT_TRUE(SetupChanged(draft, live)) << "the comparison is exact";
}

TEST(WindowsColors, CyclingAndTheMiniaturesOfADarkPopupBackground) {
    Start();
    ColorDraft d = LiveColors();
    EXPECT_EQ(d.colour[kElementPopupBackground], 9);
    d.colour[kElementTitleText] = 15;
    CycleColor(d, kElementTitleText);
    EXPECT_EQ(d.colour[kElementTitleText], 0) << "15 is followed by 0";
    for (int i = 0; i < 16; ++i) CycleColor(d, kElementDesktopText);
    EXPECT_EQ(d.colour[kElementDesktopText], 0) << "sixteen presses bring it back";

    // D 1, at most 7: the Active line stays on D; the bar is Brighten(1) on
    // Darken(E).
    d = LiveColors();
    d.colour[kElementPopupBackground] = 1;
    DrawColorMiniatures(d);
    struct Cell {
        int x, y;
        uint8_t attr;
    } cells[] = {{36, 7, 0x1F}, {35, 7, 0x1F}, {40, 10, 0x1B}, {30, 10, 0xB1}, {29, 11, 0x79}, {36, 11, 0x7E},
                 {28, 9, 0x19}, {52, 12, 0x10}};
    for (const Cell& c : cells) EXPECT_EQ(vpc::test::AttrAt(c.x, c.y), c.attr) << c.x << "," << c.y;
}

}  // namespace
