// Start-up pieces on in-process test PCs: the video-mode step, the boot
// drive, the binding line and the keystroke substitutes.
#include <gtest/gtest.h>

#include <string>

#include "config/runstate.h"
#include "config/settings.h"
#include "errors/exits.h"
#include "platform/bios.h"
#include "startup/binding.h"
#include "startup/startup.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

std::string Str(const String255& s) { return std::string(s.CharData(), s.Length()); }

void Start(const vpc::MachineConfig& m = vpc::MachineConfig{}) {
    vpc::test::PowerOn(m);
    InitScreen();
    ConsoleInit();
    InitHelpContexts();
    colorScheme = ShippedColorScheme();
}

TEST(CheckVideoMode, TextModesGraphicsModesAndMonochrome) {
    struct Case {
        uint8_t mode;
        uint8_t after;
        uint8_t popupBackground;
    } cases[] = {{0, 3, 0x09}, {1, 3, 0x09}, {2, 3, 0x09}, {3, 3, 0x09}, {7, 7, 0x00}};
    for (const Case& c : cases) {
        vpc::MachineConfig m;
        if (c.mode == 7) m.adapter = vpc::AdapterClass::Mda;
        m.videoMode = c.mode;
        Start(m);
        CheckVideoMode();
        EXPECT_EQ(BiosGetVideoMode(), c.after) << int(c.mode);
        EXPECT_EQ(BiosGetColumns(), 80) << int(c.mode);
        EXPECT_EQ(uiColors.popupBackground, c.popupBackground) << int(c.mode);
    }
    // A graphics mode ends the program silently with code 1.
    Start();
    BiosSetVideoMode(0x12);
    try {
        CheckVideoMode();
        ADD_FAILURE() << "a graphics mode was accepted";
    } catch (const vpc::ProgramTerminated& t) {
        EXPECT_EQ(t.exitCode, 1);
    }
}

TEST(DetectBootDrive, DosReportsItFromVersion4On) {
    struct Case {
        uint8_t dosMajor;
        char boot;
        bool driveC;
        uint8_t expected;
    } cases[] = {
        {6, 'C', true, 'C'}, {6, 'A', true, 'A'}, {4, 'D', true, 'D'},
        // Before 4.0 there is no service: C when the PC has a drive C.
        {3, 'A', true, 'C'}, {3, 'C', false, 'A'},
    };
    for (const Case& c : cases) {
        vpc::MachineConfig m;
        m.dosMajor = c.dosMajor;
        m.dosMinor = c.dosMajor == 3 ? 30 : 0;
        m.bootDrive = c.boot;
        if (c.driveC) {
            m.drives[2].kind = vpc::DriveKind::Hard;
            m.drives[2].letter = 'C';
            std::snprintf(m.drives[2].hostDir, sizeof m.drives[2].hostDir, "%s", "/tmp");
        }
        Start(m);
        EXPECT_EQ(DetectBootDrive(), c.expected) << int(c.dosMajor) << " " << c.boot;
    }
}

TEST(ProgramDirectory, TheUpperCasedDirectoryOfTheOwnPath) {
    vpc::test::PowerOn(vpc::MachineConfig{}, "C:\\zorv\\ZORV.EXE");
    EXPECT_EQ(Str(ProgramDirectory()), "C:\\ZORV\\");
}

TEST(BindingLine, WithAndWithoutKeystrokes) {
    EXPECT_EQ(Str(BindingLine("C:\\ZORV\\", "WIN^")), "@C:\\ZORV\\ZORV /1 /C-WIN^");
    EXPECT_EQ(Str(BindingLine("D:\\UTIL\\ZV\\", "")), "@D:\\UTIL\\ZV\\ZORV /1");
}

TEST(SubstituteKeystrokes, EachSubstituteInOnePass) {
    struct Case {
        const char* keys;
        uint8_t enter, space, esc;
        const char* typed;
    } cases[] = {
        {"WIN^", '^', '~', '`', "WIN\r"},
        {"```", '^', '~', '`', "\x1B\x1B\x1B"},
        {"CD~\\DOS^DIR^", '^', '~', '`', "CD \\DOS\rDIR\r"},
        {"A B", '^', ' ', '`', "A B"},  // a blank standing for itself is harmless
        {"X^Y", 'X', 'Y', '^', "\r\x1B "},  // later passes see what earlier ones left
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(SubstituteKeystrokes(c.keys, c.enter, c.space, c.esc)), c.typed) << c.keys;
}

}  // namespace
