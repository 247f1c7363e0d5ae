// The device-driver step on an in-process PC: the four search stages, the
// rows it shows, a custom driver typed in and a row cleared.
#include <gtest/gtest.h>

#include <string>

#include "../shared/errors_testpc.h"
#include "install/drivers.h"
#include "install/helppages.h"
#include "install/patternlines.h"
#include "install/state.h"
#include "install/steps.h"
#include "install/driversearch.h"
#include "ui/colors.h"
#include "vpc/machine/template.h"

namespace {

using storetest::StorePc;

class DriverStep : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Boot();
        ResetInstallState();
        RegisterInstallHelpPages();
        uiColors = UiColors{};
        AllocatePatternLists();
        bootDrive = 'C';
        hardDrives = "C";
        memConventionalKb = 640;
        memXmsKb = 8192;
        memEmsKb = 0;
        for (const char* f : {"DOS/HIMEM.SYS", "DOS/EMM386.EXE", "DOS/SMARTDRV.EXE"}) Put('C', f, "driver");
        Put('C', "CONFIG.SYS", "DEVICE=C:\\DOS\\HIMEM.SYS\r\nDEVICE=C:\\DOS\\EMM386.EXE NOEMS\r\nFILES=30\r\n");
        Put('C', "AUTOEXEC.BAT", "PROMPT $P$G\r\nC:\\DOS\\SMARTDRV.EXE\r\n");
    }
    void TearDown() override {
        FreePatternLists();
        StorePc::TearDown();
    }

    void Prepare() {
        ReadPatternFiles();
        IdentifyDos();
    }
    void Type(const std::string& text) {
        for (char c : text) Key(std::string(1, c));
    }
    // Empties a row's field (its text is at most `length` characters).
    void Clear(int length) {
        Key("End");
        for (int i = 0; i < length; ++i) Key("Backspace");
    }
    // Columns 24 to 73 of a role's row, as code page 437 bytes.
    static std::string Row(int role) { return vpc::test::RectChars(24, 15 + role, 73, 15 + role); }
    static std::string Trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    static std::string Line(int role) { return Str(driverRoles[role].deviceLine); }
};

TEST_F(DriverStep, EveryStageFindsItsDriver) {
    // RAMDRIVE.SYS is named nowhere: only the tree search finds it, in the
    // first directory of tree order that holds it.
    Put('C', "UTIL/DEEP/ER/STILL/RAMDRIVE.SYS", "driver");
    Put('C', "UTIL/LATER/RAMDRIVE.SYS", "driver");
    Prepare();
    std::vector<std::string> rows;
    Key("F10", [&] {
        for (int i = 0; i < 4; ++i) rows.push_back(Row(i));
    });
    AskDeviceDrivers();
    EXPECT_EQ(Trimmed(rows[0]), "C:\\DOS\\HIMEM.SYS");
    EXPECT_EQ(Trimmed(rows[1]), "C:\\DOS\\EMM386.EXE");
    EXPECT_EQ(Trimmed(rows[2]), "C:\\UTIL\\DEEP\\ER\\STILL\\RAMDRIVE.SYS");
    EXPECT_EQ(Trimmed(rows[3]), "C:\\DOS\\SMARTDRV.EXE");
    EXPECT_EQ(Line(kRoleXms), "DEVICE=C:\\DOS\\HIMEM.SYS");
    EXPECT_EQ(Line(kRoleEms), "DEVICE=C:\\DOS\\EMM386.EXE 7808");
    EXPECT_EQ(Line(kRoleRam), "DEVICE=C:\\UTIL\\DEEP\\ER\\STILL\\RAMDRIVE.SYS 4096 /E");
    EXPECT_EQ(Line(kRoleDisk), "C:\\DOS\\SMARTDRV.EXE 8192");
    EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(DriverStep, WithoutAStandardDriverTheRowSaysSo) {
    vpc::P().machine.dosMajor = 3;
    vpc::P().machine.dosMinor = 30;
    Prepare();
    std::vector<std::string> rows;
    Key("F10", [&] {
        for (int i = 0; i < 4; ++i) rows.push_back(Trimmed(Row(i)));
    });
    AskDeviceDrivers();
    EXPECT_EQ(rows, (std::vector<std::string>{"(N/A)", "(N/A)", "(NO DRIVER)", "(N/A)"}));
}

TEST_F(DriverStep, AHiddenDirectoryIsNotEntered) {
    Put('C', "HIDE/RAMDRIVE.SYS", "driver");
    ASSERT_EQ(DosSetAttributes("C:\\HIDE", kAttrDirectory | kAttrHidden), 0);
    Prepare();
    std::string row;
    Key("F10", [&] { row = Row(kRoleRam); });
    AskDeviceDrivers();
    EXPECT_EQ(Trimmed(row), "(NO DRIVER)");
    EXPECT_FALSE(driverRoles[kRoleRam].located);
}

TEST_F(DriverStep, ACustomDriverIsWarnedAboutAndCarriesNoSize) {
    Put('C', "QEMM/QEMM386.SYS", "driver");
    Prepare();
    std::string warning;
    Key("Tab");
    Clear(20);
    Type("c:\\qemm\\qemm386.sys");
    Key("F10");
    Key("Enter", [&] { warning = vpc::test::RectChars(9, 11, 70, 15); });
    std::string row;
    Key("F10", [&] { row = Row(kRoleEms); });
    AskDeviceDrivers();
    std::string words;
    for (char c : warning) words += c == '\n' ? ' ' : c;
    while (words.find("  ") != std::string::npos) words.erase(words.find("  "), 1);
    EXPECT_EQ(Trimmed(words),
              "QEMM386.SYS appears to be a custom (third-party) device driver. When Install is finished, check all "
              "variant file calls to it. You may need to add switches or command-line arguments to those calls.");
    EXPECT_EQ(Trimmed(row), "C:\\QEMM\\QEMM386.SYS");
    const DriverRole& r = driverRoles[kRoleEms];
    EXPECT_TRUE(r.custom);
    EXPECT_TRUE(r.located);
    EXPECT_EQ(Line(kRoleEms), "DEVICE=C:\\QEMM\\QEMM386.SYS");
    // Its line is a new one after the extended-memory manager's.
    EXPECT_EQ(r.line, configLines->next->next);
    EXPECT_TRUE(r.line->text.Empty());
}

TEST_F(DriverStep, TheStandardNameTypedAgainIsNoCustomDriver) {
    Prepare();
    Key("Tab");
    Clear(20);
    Type("C:\\DOS\\EMM386.*");
    Key("F10");
    Key("F10");
    AskDeviceDrivers();
    EXPECT_FALSE(driverRoles[kRoleEms].custom);
    EXPECT_EQ(Line(kRoleEms), "DEVICE=C:\\DOS\\EMM386.EXE 7808");
}

TEST_F(DriverStep, AClearedRowSettlesAsNoDriver) {
    Prepare();
    std::string row;
    Key("Down");
    Key("Down");
    Key("Down");
    Clear(20);
    Key("Up");
    Key("F10", [&] { row = Row(kRoleDisk); });
    AskDeviceDrivers();
    EXPECT_EQ(Str(driverRoles[kRoleDisk].name), "(NO DRIVER)");
    EXPECT_FALSE(driverRoles[kRoleDisk].located);
    EXPECT_TRUE(driverRoles[kRoleDisk].deviceLine.Empty());
    EXPECT_EQ(Trimmed(row), "(NO DRIVER)");
    EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(DriverStep, AnInvalidNameIsRefusedAndTheRowKeepsIt) {
    Prepare();
    std::string error, field;
    Clear(20);
    Type("C:\\TOO LONG\\X.SYS");
    Key("F10");
    Key("R", [&] { error = vpc::test::RectChars(1, 22, 80, 22); });
    // Back in the row with the typed text: mend it.
    Key("Home", [&] { field = Row(kRoleXms); });
    Clear(20);
    Key("F10");
    AskDeviceDrivers();
    EXPECT_NE(error.find("That is not a valid DOS filename."), std::string::npos) << error;
    EXPECT_EQ(Trimmed(field), "C:\\TOO LONG\\X.SYS");
    EXPECT_EQ(Str(driverRoles[kRoleXms].name), "(NO DRIVER)");
}

TEST_F(DriverStep, EscAsksToQuitAndNKeepsTheRow) {
    Prepare();
    std::string question, field;
    Clear(20);
    Type("X.SYS");
    Key("Esc");
    Key("N", [&] { question = vpc::test::RectChars(1, 22, 80, 22); });
    Key("F10", [&] { field = Row(kRoleXms); });
    Key("Enter");  // the custom-driver warning
    Key("F10");
    AskDeviceDrivers();
    EXPECT_NE(question.find("The installation is not complete.  Quit anyway (Y/N)?"), std::string::npos) << question;
    EXPECT_EQ(Trimmed(field), "X.SYS");
    // X.SYS is nowhere: after the next pass the row says so.
    EXPECT_EQ(Str(driverRoles[kRoleXms].name), "(NO DRIVER)");
    EXPECT_TRUE(driverRoles[kRoleXms].custom);
}

// The template of `zorvpc new`: its working files and the drivers in C:\DOS
// give the device lines of its installed variant files.
TEST_F(DriverStep, TheTemplatePcsDeviceLines) {
    std::string error;
    ASSERT_TRUE(vpc::MakePcFromTemplate(base_ + "/template", false, ZV_BIN_DIR, error)) << error;
    vpc::DriveConfig& c = vpc::P().machine.drives[2];
    std::snprintf(c.hostDir, sizeof c.hostDir, "%s", (base_ + "/template/drives/C").c_str());
    Boot();
    Prepare();
    SearchDrivers();
    EXPECT_EQ(Line(kRoleXms), "DEVICE=C:\\DOS\\HIMEM.SYS");
    EXPECT_EQ(Line(kRoleEms), "DEVICE=C:\\DOS\\EMM386.EXE 7808");
    EXPECT_EQ(Line(kRoleRam), "DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E");
    EXPECT_EQ(Line(kRoleDisk), "C:\\DOS\\SMARTDRV.EXE 8192");
    EXPECT_EQ(Str(driverRoles[kRoleXms].line->text), "DEVICE=C:\\DOS\\HIMEM.SYS");
    EXPECT_EQ(Str(driverRoles[kRoleDisk].line->text), "C:\\DOS\\SMARTDRV.EXE");
}

}  // namespace
