// Variant sets over the working system files, and the time stamps that
// reveal changes made behind ZORV's back.
#include <gtest/gtest.h>

#include "../shared/errors_testpc.h"
#include "config/help_pages.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "config/variants.h"
#include "errors/errors_help.h"

namespace {

using storetest::Packed;
using storetest::StorePc;

class Variants : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Boot();
        for (int i = 0; i < 23; ++i) pages[i] = HelpPage{};
        pages[kHelpModifiedFiles - 1] = helpPageModifiedFiles;
        pages[kHelpErrors - 1] = helpPageErrors;
        pages[kHelpChangedOnDisk - 1] = helpPageChangedOnDisk;
        RegisterHelpPages(pages, 23);
        programDir = "C:\\ZORV\\";
        configPath = "C:\\ZORV\\ZORV.CFG";
        bootDrive = 'C';
        configSysModified = autoexecModified = false;
        savedTimes = timeStampBlock;
        PutExe();
        ASSERT_FALSE(CreateConfigList());
    }
    void TearDown() override {
        FreeConfigList();
        timeStampBlock = savedTimes;
        RegisterHelpPages(nullptr, 0);
        StorePc::TearDown();
    }

    // A prepared executable holding the time-stamp block at offset 100.
    void PutExe() {
        timeStampBlock = ShippedTimeStampBlock();
        timeStampBlock.Ref().setBlockOffset(100);
        std::string exe(400, '\0');
        exe.replace(100, 23, std::string(reinterpret_cast<const char*>(timeStampBlock.bytes), 23));
        Put('C', "ZORV/ZORV.EXE", exe);
    }
    TimeStampBlock StampsInExe() {
        TimeStampBlock t;
        std::memcpy(t.bytes, Get('C', "ZORV/ZORV.EXE").data() + 100, 23);
        return t;
    }
    static std::string Piece(uint8_t page, int piece) {
        return Str(HelpPageAt(page)->lines[piece - 1]);
    }

    HelpPage pages[23];
    TimeStampBlock savedTimes;
};

TEST_F(Variants, FileNames) {
    ShortString<3> ext("ABC");
    EXPECT_TRUE(ConfigVariantPath(ext) == "C:\\ZORV\\CONFIG\\CONFIG.ABC");
    EXPECT_TRUE(AutoexecVariantPath(ext) == "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.ABC");
    EXPECT_TRUE(ConfigPatternPath() == "C:\\ZORV\\CONFIG\\CONFIG.PAT");
    EXPECT_TRUE(AutoexecPatternPath() == "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.PAT");
    bootDrive = 'D';
    EXPECT_TRUE(WorkingConfigSys() == "D:\\CONFIG.SYS");
    EXPECT_TRUE(WorkingAutoexecBat() == "D:\\AUTOEXEC.BAT");
}

TEST_F(Variants, CopyNormalisesLineEndsCutsLongLinesAndStopsAtCtrlZ) {
    Put('C', "ZORV/CONFIG/CONFIG.STD", "DOS=HIGH\nFILES=30\r" + std::string(300, 'x') + "\r\nLAST LINE");
    Put('C', "CONFIG.SYS", "old content that is longer than the new one\r\n");
    CopyTextFile("C:\\ZORV\\CONFIG\\CONFIG.STD", "C:\\CONFIG.SYS");
    EXPECT_EQ(IoStatus, 0);
    EXPECT_EQ(Get('C', "CONFIG.SYS"), "DOS=HIGH\r\nFILES=30\r\n" + std::string(255, 'x') + "\r\nLAST LINE\r\n");
    Put('C', "ZORV/CONFIG/CONFIG.EOF", "A\r\nB\x1A" "C\r\n");
    CopyTextFile("C:\\ZORV\\CONFIG\\CONFIG.EOF", "C:\\CONFIG.SYS");
    EXPECT_EQ(Get('C', "CONFIG.SYS"), "A\r\nB\r\n");
}

TEST_F(Variants, InstallingRecordsStampsSoTheNextStartSeesNoChange) {
    Put('C', "ZORV/CONFIG/CONFIG.WIN", "FILES=40\r\n");
    Put('C', "ZORV/AUTOEXEC/AUTOEXEC.WIN", "WIN\r\n");
    Put('C', "ZORV/ZORV.CFG", "\"/Windows\" WIN\r\n");
    ReadConfigFile();
    ConfigEntry* win = configList.sentinel->next;
    ASSERT_NE(win, nullptr);
    InstallVariantSet(*win);
    EXPECT_EQ(Get('C', "CONFIG.SYS"), "FILES=40\r\n");
    EXPECT_EQ(Get('C', "AUTOEXEC.BAT"), "WIN\r\n");
    EXPECT_EQ(Get('C', "ZORV/ZORV.CFG"), "\"/Windows\" WIN *\r\n");
    TimeStampBlock recorded = StampsInExe();
    EXPECT_NE(recorded.configSysStamp(), 0u);
    EXPECT_NE(recorded.autoexecStamp(), 0u);
    EXPECT_EQ(recorded.blockOffset(), 100);

    CheckTimeStamps();  // as the next start does
    EXPECT_FALSE(configSysModified);
    EXPECT_FALSE(autoexecModified);

    // Touching AUTOEXEC.BAT alone names it alone.
    SetFileTime("C:\\AUTOEXEC.BAT", Packed(2001, 2, 3, 4, 5, 6));
    CheckTimeStamps();
    EXPECT_FALSE(configSysModified);
    EXPECT_TRUE(autoexecModified);
    EXPECT_EQ(Piece(kHelpModifiedFiles, 1), "C:\\AUTOEXEC.BAT was ");

    // Ctrl-F9 records the new stamps; the next start is quiet again.
    std::vector<std::string> prompt;
    KeySeeing("Enter", 12, prompt);
    RecordTimeStampsCommand();
    ASSERT_EQ(prompt.size(), 1u);
    EXPECT_NE(prompt[0].find("C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT time stamps recorded."), std::string::npos)
        << prompt[0];
    EXPECT_EQ(StampsInExe().autoexecStamp(), Packed(2001, 2, 3, 4, 5, 6));
    CheckTimeStamps();
    EXPECT_FALSE(autoexecModified);
}

TEST_F(Variants, MissingAndNeverRecordedFiles) {
    Put('C', "CONFIG.SYS", "A\r\n");
    Put('C', "AUTOEXEC.BAT", "B\r\n");
    // Never recorded (both 0) with both files present: both modified.
    CheckTimeStamps();
    EXPECT_TRUE(configSysModified);
    EXPECT_TRUE(autoexecModified);
    EXPECT_EQ(Piece(kHelpModifiedFiles, 1), "C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT were ");

    RecordTimeStamps();
    std::filesystem::remove(Host('C', "CONFIG.SYS"));
    CheckTimeStamps();
    EXPECT_FALSE(configSysModified) << "a deleted CONFIG.SYS is no modification";
    EXPECT_FALSE(autoexecModified);

    RecordTimeStamps();
    EXPECT_EQ(StampsInExe().configSysStamp(), 0u) << "a missing file is recorded as 0";
    SetFileTime("C:\\AUTOEXEC.BAT", Packed(1999, 12, 31, 23, 59, 58));
    Put('C', "CONFIG.SYS", "new\r\n");
    CheckTimeStamps();
    EXPECT_TRUE(configSysModified);
    EXPECT_TRUE(autoexecModified);
}

TEST_F(Variants, ShiftF9InstallsAndShowsTheChangedOnDiskPage) {
    Put('C', "ZORV/CONFIG/CONFIG.STD", "FILES=20\r\n");
    Put('C', "ZORV/AUTOEXEC/AUTOEXEC.STD", "PROMPT $P$G\r\n");
    Put('C', "ZORV/ZORV.CFG", "\"/Standard\" STD\r\n");
    ReadConfigFile();
    std::vector<std::string> screens;
    Key("Esc", [&] { screens.push_back(vpc::test::ScreenText()); });
    CopyVariantSetCommand(*configList.sentinel->next);
    EXPECT_EQ(Get('C', "AUTOEXEC.BAT"), "PROMPT $P$G\r\n");
    EXPECT_EQ(Get('C', "ZORV/ZORV.CFG"), "\"/Standard\" STD *\r\n");
    EXPECT_EQ(configList.activeEntry, nullptr) << "Shift-F9 does not change the active entry";
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_NE(screens[0].find("Memory Configuration Changed On Disk"), std::string::npos) << screens[0];
    EXPECT_EQ(Piece(kHelpChangedOnDisk, 3), "\xF9  C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT have been updated.\r\n");
    EXPECT_EQ(Piece(kHelpChangedOnDisk, 4), "\xF9  Their time stamps have been recorded.\r\n");
    EXPECT_EQ(Piece(kHelpChangedOnDisk, 5), "\xF9  C:\\ZORV\\ZORV.CFG has been updated.\r\n\r\n");
}

TEST_F(Variants, AMissingVariantGivesTheFileNotFoundBox) {
    Put('C', "ZORV/ZORV.CFG", "\"/Standard\" STD\r\n");
    std::filesystem::create_directories(Host('C', "ZORV/CONFIG"));
    ReadConfigFile();
    std::vector<std::string> box;
    KeySeeing("Q", 12, box);
    Key("Y");
    EXPECT_EQ(Run([] { CopyVariantSetCommand(*configList.sentinel->next); }), 1);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(box[0].find("C:\\ZORV\\CONFIG\\CONFIG.STD - File not found."), std::string::npos) << box[0];
}

}  // namespace
