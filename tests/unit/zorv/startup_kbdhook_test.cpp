// The keyboard hook: Ctrl-Alt-Del blocked, F1 help from inside the
// interrupt under its rules, the previous handler restored by PopVector.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/interrupts.h"
#include "startup/kbdhook.h"
#include "startup/vectors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::test::Keys;

HelpPage pages[2];

void Start() {
    vpc::test::PowerOn();
    InitScreen();
    ConsoleInit();
    InitHelpContexts();
    pages[0] = HelpPage{};
    pages[0].remaining = 1;
    pages[0].title = " Help (Test) ";
    pages[0].lines[0] = "Help text of the test.";
    RegisterHelpPages(pages, 1);
    helpInhibit = false;
    InitVectorHookTable();
    HookKeyboard();
}

bool ScreenShows(const std::string& text) { return vpc::test::ScreenText().find(text) != std::string::npos; }

TEST(KeyboardHook, CtrlAltDelArrivesAsAPlainDel) {
    Start();
    Keys("Ctrl-Alt-Del x");
    EXPECT_EQ(BiosReadKey(), 0x5300);
    EXPECT_EQ(BiosReadKey(), 0x2D78);
    FarPtr hook = DosGetVector(0x09);
    PopVector(0x09);
    EXPECT_FALSE(DosGetVector(0x09) == hook);
    Keys("Ctrl-Alt-Del");
    EXPECT_THROW(BiosReadKey(), vpc::PcRestarted) << "without the hook the BIOS reboots";
}

TEST(KeyboardHook, F1OpensHelpInsideTheInterrupt) {
    Start();
    PushHelpContext(1);
    std::string before = vpc::test::ScreenText();
    // The viewer reads its own keys: Esc closes it, and the interrupted
    // reader sees neither F1 nor Esc.
    Keys("F1 Esc x");
    EXPECT_EQ(BiosReadKey(), 0x2D78);
    EXPECT_EQ(vpc::test::ScreenText(), before);

    // With no key to close it, the viewer is still on the screen when the
    // keys run out.
    Keys("F1");
    EXPECT_THROW(BiosReadKey(), vpc::KeysExhausted);
    EXPECT_TRUE(ScreenShows(" Help (Test) "));
    EXPECT_TRUE(ScreenShows("Help text of the test."));
}

TEST(KeyboardHook, NoHelpWithShiftKeysContextZeroOrInhibited) {
    struct Case {
        const char* key;
        uint8_t context;
        bool inhibit;
        uint16_t word;
    } cases[] = {
        {"Shift-F1", 1, false, 0x5400},
        {"Ctrl-F1", 1, false, 0x5E00},
        {"Alt-F1", 1, false, 0x6800},
        {"F1", 0, false, 0x3B00},
        {"F1", 1, true, 0x3B00},
    };
    for (const Case& c : cases) {
        Start();
        PushHelpContext(c.context);
        helpInhibit = c.inhibit;
        Keys(c.key);
        EXPECT_EQ(BiosReadKey(), c.word) << c.key << " context " << int(c.context);
        EXPECT_FALSE(ScreenShows(" Help (Test) ")) << c.key;
    }
}

}  // namespace
