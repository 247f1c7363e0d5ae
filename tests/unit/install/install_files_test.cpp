// The steps that write: the backup to diskette, the installation
// directory with its checks, the program files and the launcher, on an
// in-process PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shared/errors_testpc.h"
#include "install/helppages.h"
#include "install/patternlines.h"
#include "install/state.h"
#include "install/steps.h"
#include "ui/colors.h"

namespace {

using storetest::StorePc;

class InstallFiles : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Drive('A', vpc::DriveKind::Diskette);
        // Drives of a configured size, so that free space is told to the byte.
        Drive('D').sizeBytes = 40 << 20;
        vpc::P().machine.drives[2].sizeBytes = 40 << 20;
        Boot();
        ResetInstallState();
        RegisterInstallHelpPages();
        uiColors = UiColors{};
        AllocatePatternLists();
        installSourceDir = "C:\\INST\\";
        hardDrives = "CD";
        bootDrive = 'C';
    }
    void TearDown() override {
        FreePatternLists();
        StorePc::TearDown();
    }
    static void Lines(PatternLine* head, const std::vector<const char*>& lines) {
        PatternLine* tail = head;
        for (const char* l : lines) tail = NewPatternLine(tail, l, head == configLines ? 'C' : 'A');
    }
    void Type(const std::string& text) {
        for (char c : text) Key(std::string(1, c));
    }
    // Empties the directory field (its text is at most `length` characters).
    void Clear(int length = 60) {
        Key("End");
        for (int i = 0; i < length; ++i) Key("Backspace");
    }
    static std::string Screen(int row) { return vpc::test::RectChars(1, row, 80, row); }
};

TEST_F(InstallFiles, BackupCopiesAndNumbers) {
    struct Case {
        std::vector<std::string> onDiskette;  // files there before
        std::vector<const char*> autoexec;
        bool rootCopies;
        const char* number;
    } cases[] = {
        {{}, {"PROMPT $P$G"}, true, "000"},
        {{"CONFIG.SYS"}, {"PROMPT $P$G"}, false, "000"},                  // one root file: neither is written
        {{"CONFIG/CONFIG.000"}, {"PROMPT $P$G"}, true, "001"},            // .000 taken by one copy: .001
        {{"AUTOEXEC/AUTOEXEC.000", "CONFIG/CONFIG.001"}, {}, true, "002"},  // an empty AUTOEXEC list
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Host('A'));
        std::filesystem::create_directories(Host('A'));
        for (const std::string& f : c.onDiskette) Put('A', f, "old");
        FreePatternLists();
        AllocatePatternLists();
        Lines(configLines, {"DEVICE=C:\\DOS\\HIMEM.SYS", "", "FILES=30"});
        Lines(autoexecLines, c.autoexec);
        Key("a");
        BackupSystemFiles();
        const std::string config = "DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\n";
        const std::string autoexec = c.autoexec.empty() ? "" : "PROMPT $P$G\r\n";
        std::string n = c.number;
        EXPECT_EQ(Get('A', "CONFIG/CONFIG." + n), config) << n;
        EXPECT_EQ(Get('A', "AUTOEXEC/AUTOEXEC." + n), autoexec) << n;
        uint8_t attributes = 0;
        ASSERT_EQ(DosGetAttributes(("A:\\CONFIG\\CONFIG." + n).c_str(), attributes), 0);
        EXPECT_EQ(attributes, kAttrReadOnly | kAttrArchive);
        ASSERT_EQ(DosGetAttributes(("A:\\AUTOEXEC\\AUTOEXEC." + n).c_str(), attributes), 0);
        EXPECT_EQ(attributes, kAttrReadOnly | kAttrArchive);
        EXPECT_EQ(Exists('A', "AUTOEXEC.BAT"), c.rootCopies) << n;
        EXPECT_EQ(Get('A', "CONFIG.SYS"), c.rootCopies ? config : std::string("old")) << n;
        EXPECT_EQ(KeysLeft(), 0u);
    }
}

TEST_F(InstallFiles, BackupToTheInstallationDriveAsksForItsDisketteBack) {
    installSourceDir = "A:\\";
    Put('A', "ZORV.EXE", "z");
    Put('A', "INSTALL.EXE", "i");
    Lines(configLines, {"FILES=30"});
    std::string asked;
    Key("A", [&] { std::filesystem::remove(Host('A', "INSTALL.EXE")); });  // another diskette went in
    Key("F10", [&] { asked = Screen(9); });
    Key("Enter", [&] { Put('A', "INSTALL.EXE", "i"); });
    BackupSystemFiles();
    EXPECT_NE(asked.find("Please reinsert the installation diskette in the A: drive."), std::string::npos) << asked;
    EXPECT_EQ(KeysLeft(), 0u) << "asked again until both files were back";
    EXPECT_EQ(DosCurrentDisk(), 0) << "INSTALL's own directory is the current one again";
}

TEST_F(InstallFiles, DirectoryMessages) {
    Put('C', "INST/INSTALL.EXE", "i");
    Put('C', "OLD/KEEP.TXT", "k");
    Runtime('C').freeBytes = 499999;
    Runtime('D').freeBytes = 500000;
    struct Step {
        const char* typed;
        const char* message;  // in the box that answers it
    } steps[] = {
        {"C:\\", "Cannot install to root directory."},
        {"C:", "Cannot install to root directory."},
        {"A:\\ZORV", "Specify a valid drive."},
        {"E:\\ZORV", "Specify a valid drive."},
        {"C:\\INST", "Cannot install to current directory."},
        {"C:\\TOO LONG", "That is not a valid DOS directory."},
        {"C:ZORV", "That is not a valid DOS directory."},  // below C:'s current directory, whatever it is
        {"C:\\ZORV", "Insufficient free space on drive C:"},
    };
    std::vector<std::string> seen;
    for (const Step& s : steps) {
        Clear();
        Type(s.typed);
        Key("F10");
        Key("r", [&] { seen.push_back(Screen(12) + Screen(15)); });
    }
    // An existing directory: N edits again with the text kept.
    Clear();
    Type("d:\\old");
    std::string question, kept;
    Put('D', "OLD/KEEP.TXT", "k");
    Key("Enter");
    Key("n", [&] { question = Screen(15) + Screen(16); });
    Key("End", [&] { kept = vpc::test::RectChars(31, 9, 73, 9); });
    for (int i = 0; i < 3; ++i) Key("Backspace");
    Type("ZORV");
    Key("F10");
    AskInstallDirectory();
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NE(seen[i].find(steps[i].message), std::string::npos) << seen[i];
    EXPECT_NE(question.find("Directory D:\\OLD already exists."), std::string::npos) << question;
    EXPECT_NE(question.find(" Use it anyway (Y/N)? "), std::string::npos) << question;
    EXPECT_EQ(kept.substr(0, 7), "D:\\OLD ");
    EXPECT_EQ(Str(mainDir), "D:\\ZORV\\");
    EXPECT_EQ(Str(configDir), "D:\\ZORV\\CONFIG\\");
    EXPECT_EQ(Str(autoexecDir), "D:\\ZORV\\AUTOEXEC\\");
    EXPECT_TRUE(Exists('D', "ZORV/CONFIG"));
    EXPECT_TRUE(Exists('D', "ZORV/AUTOEXEC"));
    EXPECT_EQ(KeysLeft(), 0u);
}

// 57 characters: the AUTOEXEC subdirectory with its trailing backslash
// still fits, and DOS can make it.
TEST_F(InstallFiles, TheLongestDirectoryTakes57Characters) {
    std::string longest = "D:\\";
    for (int i = 0; i < 13; ++i) longest += "ABC\\";
    longest += "ABXYZ";  // the field stops at B
    Clear();
    Type(longest);
    Key("F10");
    AskInstallDirectory();
    EXPECT_EQ(Str(mainDir), longest.substr(0, 57) + "\\");
    EXPECT_EQ(Str(autoexecDir), longest.substr(0, 57) + "\\AUTOEXEC\\");
    uint8_t attributes = 0;
    EXPECT_EQ(DosGetAttributes((longest.substr(0, 57) + "\\AUTOEXEC").c_str(), attributes), 0);
    EXPECT_EQ(attributes, kAttrDirectory);
}

TEST_F(InstallFiles, LauncherOnCOrOnTheProgramDrive) {
    struct Case {
        const char* drives;
        const char* main;
        const char* path;
        const char* lines;
    } cases[] = {
        {"CD", "C:\\ZORV\\", "ZORV.BAT", "@ECHO OFF\r\nC:\r\nCD \\ZORV\r\nZORV %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"},
        {"CD", "D:\\ZORV\\", "ZORV.BAT", "@ECHO OFF\r\nD:\r\nCD \\ZORV\r\nZORV %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"},
        {"D", "D:\\UTIL\\ZORV\\", "ZORV.BAT", "@ECHO OFF\r\nD:\r\nCD \\UTIL\\ZORV\r\nZORV %1 %2 %3 %4 %5 %6 %7 %8 %9\r\n"},
    };
    for (const Case& c : cases) {
        hardDrives = c.drives;
        mainDir = c.main;
        std::filesystem::remove(Host('C', "ZORV.BAT"));
        std::filesystem::remove(Host('D', "ZORV.BAT"));
        WriteLauncher();
        char drive = std::string(c.drives).find('C') != std::string::npos ? 'C' : 'D';
        EXPECT_EQ(Get(drive, c.path), c.lines) << c.main;
    }
    // An existing launcher: N keeps it.
    Put('D', "ZORV.BAT", "mine");
    std::string question;
    Key("n", [&] { question = Screen(15); });
    WriteLauncher();
    EXPECT_EQ(Get('D', "ZORV.BAT"), "mine");
    EXPECT_NE(question.find("D:\\ZORV.BAT already exists.  Overwrite (Y/N)?"), std::string::npos) << question;
}

TEST_F(InstallFiles, ProgramFilesWithTheirDatesAndEveryAttribute) {
    Put('C', "INST/ZORV.EXE", "zorv");
    Put('C', "INST/README.TXT", "read me");
    Put('C', "INST/HIDDEN.DAT", "hidden");
    Put('C', "INST/SUB/NOT.COP", "no");
    ASSERT_EQ(DosSetAttributes("C:\\INST\\README.TXT", kAttrReadOnly), 0);
    ASSERT_EQ(DosSetAttributes("C:\\INST\\HIDDEN.DAT", kAttrHidden), 0);
    const uint32_t stamp = storetest::Packed(1994, 2, 3, 4, 5, 6);
    SetFileTime("C:\\INST\\ZORV.EXE", stamp);
    Put('C', "ZORV/ZORV.EXE", "older zorv");
    mainDir = "C:\\ZORV\\";
    std::string question;
    Key("n", [&] { question = Screen(19); });
    CopyProgramFiles();
    EXPECT_NE(question.find("C:\\ZORV\\ZORV.EXE already exists.  Overwrite (Y/N)?"), std::string::npos) << question;
    EXPECT_EQ(Get('C', "ZORV/ZORV.EXE"), "older zorv");
    EXPECT_EQ(Get('C', "ZORV/README.TXT"), "read me");
    EXPECT_EQ(Get('C', "ZORV/HIDDEN.DAT"), "hidden");
    EXPECT_FALSE(Exists('C', "ZORV/SUB"));
    for (int i = 0; i < 3; ++i) Key("y");  // every file is there now
    CopyProgramFiles();
    EXPECT_EQ(Get('C', "ZORV/ZORV.EXE"), "zorv");
    EXPECT_EQ(FileTime("C:\\ZORV\\ZORV.EXE"), stamp);
    EXPECT_EQ(KeysLeft(), 0u);
}

}  // namespace
