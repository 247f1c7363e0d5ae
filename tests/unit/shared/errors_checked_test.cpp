// The checked file operations and the retry dialogue on an in-process PC:
// device faults changed between keys, the three dialogue modes, the sticky
// status, and rewrites that never lose the old file.
#include <gtest/gtest.h>

#include "errors/checkedfile.h"
#include "errors_testpc.h"

namespace {

using storetest::StorePc;

class CheckedFiles : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Drive('A', vpc::DriveKind::Diskette);
        Boot();
    }

    // Writes `lines` to `path` through the checked operations.
    static void WriteLines(const char* path, const std::vector<std::string>& lines) {
        TextFile f;
        AssignText(f, path);
        CheckedRewrite(f);
        for (const std::string& l : lines) CheckedWriteLn(f, String255(l.c_str()));
        CheckedCloseText(f);
    }

    bool NoSiblingsLeft(char letter, const std::string& dir) {
        for (const std::string& n : Files(letter, dir))
            if (n.find(".$$$") != std::string::npos) return false;
        return true;
    }
};

TEST_F(CheckedFiles, WithoutAHandlerNothingHappens) {
    SetIoErrorCallback(nullptr);
    Put('C', "OLD.TXT", "old\r\n");
    WriteLines("C:\\NEW.TXT", {"x"});
    EXPECT_FALSE(Exists('C', "NEW.TXT"));
    CheckedErase("C:\\OLD.TXT");
    EXPECT_TRUE(Exists('C', "OLD.TXT"));
    EXPECT_EQ(CheckedFileExists("C:\\MISSING.TXT"), 0);
    EXPECT_EQ(CheckedFileExists("C:\\NODIR\\MISSING.TXT"), 0);
    EXPECT_EQ(IoStatus, 0);
}

TEST_F(CheckedFiles, FileExistsAnswersWithoutADialogue) {
    Put('C', "HERE.TXT", "x");
    EXPECT_EQ(CheckedFileExists("C:\\HERE.TXT"), 0);
    EXPECT_EQ(CheckedFileExists("C:\\MISSING.TXT"), 2);
    EXPECT_EQ(IoStatus, 0) << "a missing file is no failure";
    EXPECT_EQ(fileMode, kOpenReadWrite) << "the probe puts the open mode back";
}

TEST_F(CheckedFiles, FileExistsReportsAMissingDirectory) {
    IoErrorMode = 2;
    std::vector<std::string> seen;
    KeySeeing("C", 12, seen);
    EXPECT_EQ(CheckedFileExists("C:\\NODIR\\MISSING.TXT"), -1);
    EXPECT_EQ(IoStatus, -1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("C:\\NODIR\\MISSING.TXT - Path not found."), std::string::npos) << seen[0];
}

TEST_F(CheckedFiles, NotReadyDriveRetryAfterQuitDeclined) {
    // A configuration file whose path is longer than 35 characters.
    const char* path = "C:\\ZORVIDAN\\PROGRAMS\\SETTINGS\\ZORV.CFG";
    std::filesystem::create_directories(Host('C', "ZORVIDAN/PROGRAMS/SETTINGS"));
    Runtime('C').notReady = 1;
    std::vector<std::string> box, confirm;
    KeySeeing("Q", 12, box);      // the error box
    KeySeeing("N", 12, confirm);  // the quit confirmation
    Key("R", [&] {
        box.push_back(vpc::test::ScreenLine(12));  // the same box again
        Runtime('C').notReady = 0;                 // the fault is cleared
    });
    WriteLines(path, {"\"/Standard\" STD *"});
    EXPECT_EQ(KeysLeft(), 0u);
    EXPECT_EQ(IoStatus, 0);
    ASSERT_EQ(box.size(), 2u);
    EXPECT_NE(box[0].find("C:\\...\\PROGRAMS\\SETTINGS\\ZORV.CFG - Drive not ready."), std::string::npos)
        << box[0];
    EXPECT_EQ(box[1], box[0]);
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_NE(confirm[0].find("Quit Zorvidan (Y/N)?"), std::string::npos) << confirm[0];
    EXPECT_EQ(Get('C', "ZORVIDAN/PROGRAMS/SETTINGS/ZORV.CFG"), "\"/Standard\" STD *\r\n");
}

TEST_F(CheckedFiles, QuitConfirmedEndsTheProgramAndKeepsTheOldFile) {
    Put('C', "ZORV/ZORV.CFG", "\"/Old\" OLD *\r\n");
    Key("Q");
    Key("Y");
    int code = Run([&] {
        TextFile f;
        AssignText(f, "C:\\ZORV\\ZORV.CFG");
        CheckedRewrite(f);
        CheckedWriteLn(f, "\"/New\" NEW *");
        Runtime('C').freeBytes = 0;  // the disk fills up before the data is out
        CheckedCloseText(f);
    });
    EXPECT_EQ(code, 1);
    EXPECT_NE(vpc::test::ScreenText().find("Zorvidan canceled by user."), std::string::npos);
    EXPECT_EQ(Get('C', "ZORV/ZORV.CFG"), "\"/Old\" OLD *\r\n") << "the old file stays";
    EXPECT_TRUE(NoSiblingsLeft('C', "ZORV")) << "the unfinished copy is removed";
}

TEST_F(CheckedFiles, QuitWhileTheDriveIsNotReadyKeepsTheOldFile) {
    Put('C', "ZORV/ZORV.CFG", "\"/Old\" OLD *\r\n");
    Key("Q");
    Key("Y");
    EXPECT_EQ(Run([&] {
                  TextFile f;
                  AssignText(f, "C:\\ZORV\\ZORV.CFG");
                  CheckedRewrite(f);
                  CheckedWriteLn(f, "\"/New\" NEW *");
                  Runtime('C').notReady = 1;
                  CheckedCloseText(f);
              }),
              1);
    Runtime('C').notReady = 0;
    EXPECT_EQ(Get('C', "ZORV/ZORV.CFG"), "\"/Old\" OLD *\r\n");
}

TEST_F(CheckedFiles, CancelSkipsEverythingAfterAndKeepsTheOldFile) {
    IoErrorMode = 2;
    Put('A', "DATA.TXT", "old\r\n");
    Runtime('A').writeProtected = 1;
    std::vector<std::string> box;
    Key("C", [&] {
        box.push_back(vpc::test::ScreenLine(12));
        box.push_back(vpc::test::ScreenLine(13));
    });
    TextFile f;
    AssignText(f, "A:\\DATA.TXT");
    CheckedRewrite(f);
    ASSERT_EQ(box.size(), 2u);
    EXPECT_NE(box[0].find("A:\\DATA.TXT - Disk is write-protected."), std::string::npos) << box[0];
    EXPECT_NE(box[1].find(" (R)etry or (C)ancel? "), std::string::npos) << box[1];
    EXPECT_EQ(IoStatus, -1);
    // No keys are left: a further dialogue would end the test with KeysExhausted.
    Runtime('A').writeProtected = 0;
    CheckedWriteLn(f, "new");
    CheckedCloseText(f);
    CheckedErase("A:\\DATA.TXT");
    EXPECT_EQ(CheckedFileExists("A:\\DATA.TXT"), 0) << "skipped: answers 0";
    EXPECT_EQ(IoStatus, -1);
    EXPECT_EQ(Get('A', "DATA.TXT"), "old\r\n");
}

TEST_F(CheckedFiles, CancelHalfWayThroughARewriteKeepsTheOldFile) {
    IoErrorMode = 2;
    Put('A', "DATA.TXT", "old\r\n");
    Key("C");
    TextFile f;
    AssignText(f, "A:\\DATA.TXT");
    CheckedRewrite(f);
    for (int i = 0; i < 100; ++i) {
        if (i == 50) Runtime('A').mediaPresent = 0;  // the diskette is taken out
        CheckedWriteLn(f, String255(std::string(40, char('a' + i % 26)).c_str()));
    }
    CheckedCloseText(f);
    EXPECT_EQ(IoStatus, -1);
    Runtime('A').mediaPresent = 1;
    EXPECT_EQ(Get('A', "DATA.TXT"), "old\r\n");
    // Once the caller has reset the status, the file variable is usable again.
    IoStatus = 0;
    CheckedCloseText(f);
    EXPECT_EQ(IoStatus, 0);
}

TEST_F(CheckedFiles, WriteProtectedDisketteRetryAfterTheProtectionIsRemoved) {
    Runtime('A').writeProtected = 1;
    std::vector<std::string> box;
    Key("R", [&] {
        box.push_back(vpc::test::ScreenLine(12));
        Runtime('A').writeProtected = 0;
    });
    WriteLines("A:\\NEW.TXT", {"one", "two"});
    EXPECT_EQ(IoStatus, 0);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(box[0].find("A:\\NEW.TXT - Disk is write-protected."), std::string::npos) << box[0];
    EXPECT_EQ(Get('A', "NEW.TXT"), "one\r\ntwo\r\n");
}

TEST_F(CheckedFiles, ARewriteReplacesTheFileOnlyAtTheClose) {
    Put('C', "DIR/FILE.TXT", "old\r\n");
    Put('C', "DIR/OTHER.TXT", "other");
    TextFile f;
    AssignText(f, "C:\\DIR\\FILE.TXT");
    CheckedRewrite(f);
    CheckedWriteLn(f, "new");
    EXPECT_EQ(Get('C', "DIR/FILE.TXT"), "old\r\n") << "still the old content while writing";
    CheckedCloseText(f);
    EXPECT_EQ(IoStatus, 0);
    EXPECT_EQ(Get('C', "DIR/FILE.TXT"), "new\r\n");
    EXPECT_EQ(Files('C', "DIR"), (std::vector<std::string>{"FILE.TXT", "OTHER.TXT"}));
}

TEST_F(CheckedFiles, ANewFileAppearsOnlyWhenItIsComplete) {
    TextFile f;
    AssignText(f, "C:\\DIR\\NEW.TXT");
    Put('C', "DIR/OTHER.TXT", "other");
    CheckedRewrite(f);
    CheckedWriteLn(f, "new");
    EXPECT_FALSE(Exists('C', "DIR/NEW.TXT")) << "not there while it is written";
    CheckedCloseText(f);
    EXPECT_EQ(Get('C', "DIR/NEW.TXT"), "new\r\n");
    EXPECT_EQ(Files('C', "DIR"), (std::vector<std::string>{"NEW.TXT", "OTHER.TXT"}));

    // Cancelled half-way: no file at all, no part of one.
    IoErrorMode = 2;
    Key("C");
    TextFile g;
    AssignText(g, "A:\\HALF.TXT");
    CheckedRewrite(g);
    for (int i = 0; i < 100; ++i) {
        if (i == 50) Runtime('A').freeBytes = 0;  // the diskette fills up
        CheckedWriteLn(g, String255(std::string(40, 'h').c_str()));
    }
    CheckedCloseText(g);
    EXPECT_EQ(IoStatus, -1);
    EXPECT_FALSE(Exists('A', "HALF.TXT"));
    EXPECT_TRUE(NoSiblingsLeft('A', ""));
}

TEST_F(CheckedFiles, RecordFilesAreReplacedAtTheCloseToo) {
    IoErrorMode = 2;
    Put('C', "PROG.EXE", "old program");
    RecordFile f;
    AssignFile(f, "C:\\PROG.EXE");
    CheckedRewriteFile(f, 1);
    CheckedBlockWrite(f, "new program", 11);
    EXPECT_EQ(Get('C', "PROG.EXE"), "old program");
    CheckedCloseFile(f);
    EXPECT_EQ(Get('C', "PROG.EXE"), "new program");

    // Cancelled before the close: the old one stays, the copy is gone.
    CheckedRewriteFile(f, 1);
    CheckedBlockWrite(f, "third", 5);
    Runtime('C').freeBytes = 0;
    Key("C");
    CheckedBlockWrite(f, std::string(2000, 'x').data(), 2000);
    EXPECT_EQ(IoStatus, -1);
    EXPECT_EQ(Get('C', "PROG.EXE"), "new program");
    EXPECT_TRUE(NoSiblingsLeft('C', ""));
}

TEST_F(CheckedFiles, AFullDiskIsAWriteErrorAndTheOldFileStays) {
    IoErrorMode = 2;
    Put('A', "BIG.TXT", "old\r\n");
    Runtime('A').freeBytes = 3000;
    std::vector<std::string> box;
    KeySeeing("C", 12, box);
    WriteLines("A:\\BIG.TXT", std::vector<std::string>(100, std::string(60, 'z')));
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(box[0].find("A:\\BIG.TXT - Disk write error."), std::string::npos) << box[0];
    EXPECT_EQ(Get('A', "BIG.TXT"), "old\r\n");
    EXPECT_TRUE(NoSiblingsLeft('A', ""));
}

TEST_F(CheckedFiles, ReadOnlyFilesAreRefusedAtTheRewrite) {
    IoErrorMode = 2;
    Put('C', "RO.TXT", "keep");
    ASSERT_EQ(DosSetAttributes("C:\\RO.TXT", kAttrReadOnly), 0);
    std::vector<std::string> box;
    KeySeeing("C", 12, box);
    TextFile f;
    AssignText(f, "C:\\RO.TXT");
    CheckedRewrite(f);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(box[0].find("C:\\RO.TXT - File access denied."), std::string::npos) << box[0];
    EXPECT_EQ(Get('C', "RO.TXT"), "keep");
}

TEST_F(CheckedFiles, RecordFilesAndTimeStamps) {
    RecordFile f;
    AssignFile(f, "C:\\REC.BIN");
    CheckedRewriteFile(f, 4);
    const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CheckedBlockWrite(f, data, 3);
    CheckedSeek(f, 1);
    const uint8_t patch[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    CheckedBlockWrite(f, patch, 1);
    const uint32_t stamp = (uint32_t((1995 - 1980) * 512 + 6 * 32 + 15) << 16) | (10 * 2048 + 30 * 32 + 4);
    CheckedSetFTime(f, stamp);
    CheckedCloseFile(f);
    ASSERT_EQ(IoStatus, 0);
    EXPECT_EQ(Get('C', "REC.BIN"), std::string("\x01\x02\x03\x04\xAA\xBB\xCC\xDD\x09\x0A\x0B\x0C", 12));

    TextFile t;
    AssignText(t, "C:\\REC.BIN");
    CheckedReset(t);
    uint32_t read = 0;
    CheckedGetFTime(t, read);
    CheckedCloseText(t);
    EXPECT_EQ(read, stamp);

    CheckedRename("C:\\REC.BIN", "C:\\REC2.BIN");
    EXPECT_EQ(CheckedFileExists("C:\\REC2.BIN"), 0);
    CheckedErase("C:\\REC2.BIN");
    EXPECT_EQ(CheckedFileExists("C:\\REC2.BIN"), 2);
    EXPECT_EQ(IoStatus, 0);
}

int failedAttempts = 0;
void CountAndRecover(const String255& message) {
    IoErrorHandler(message);  // with IoErrorMode 0: returns at once
    if (++failedAttempts == 2) vpc::P().fs.drives[2].notReady = 0;
}

TEST_F(CheckedFiles, OtherModesRetryWithoutADialogue) {
    IoErrorMode = 0;
    failedAttempts = 0;
    SetIoErrorCallback(CountAndRecover);
    Runtime('C').notReady = 1;
    WriteLines("C:\\LATER.TXT", {"done"});  // no key is queued: a dialogue would throw
    EXPECT_EQ(failedAttempts, 2);
    EXPECT_EQ(IoStatus, 0);
    EXPECT_EQ(Get('C', "LATER.TXT"), "done\r\n");
}

}  // namespace
