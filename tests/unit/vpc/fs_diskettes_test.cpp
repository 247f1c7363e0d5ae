// Diskettes that can be changed: machine.ini's [diskette NAME], what the
// drives see as diskettes go in and out, and the key script's tokens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/scenario.h"
#include "platform/dos.h"
#include "vpc/fs/diskettes.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/machine_ini.h"
#include "vpc/term/headless.h"
#include "vpc/term/keyscript.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::MachineConfig;

bool Parse(const std::string& text, MachineConfig& config, std::vector<std::string>& errors) {
    return vpc::ParseMachineIni(text, "/pc/machine.ini", "/pc", false, config, errors);
}

const char* const kBase = "[machine]\n[drive C]\nkind = hard\n";

TEST(Diskettes, MachineIniLinesAndTheirProblems) {
    MachineConfig m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Parse(std::string(kBase) +
                          "[drive A]\nkind = diskette\ndiskette = dist\n[drive B]\nkind = diskette\nmedia = no\n"
                          "[diskette DIST]\nsize = 720K\nfree = 100K\nwrite-protected = yes\noem = IBM  4.0\n"
                          "[Diskette blank-2]\nfolder = /elsewhere\n",
                      m, errors))
        << errors[0];
    ASSERT_EQ(m.disketteCount, 3);  // DIST, BLANK-2 and drive B's own
    EXPECT_EQ(m.drives[0].diskette, 0);
    EXPECT_STREQ(m.diskettes[0].name, "DIST");
    EXPECT_STREQ(m.diskettes[0].hostDir, "/pc/diskettes/DIST");
    EXPECT_EQ(m.diskettes[0].sizeBytes, 720 * 1024);
    EXPECT_EQ(m.diskettes[0].freeBytes, 100 * 1024);
    EXPECT_EQ(m.diskettes[0].writeProtected, 1);
    EXPECT_STREQ(m.diskettes[0].oemName, "IBM  4.0");
    EXPECT_STREQ(m.diskettes[1].name, "BLANK-2");
    EXPECT_STREQ(m.diskettes[1].hostDir, "/elsewhere");
    EXPECT_STREQ(m.diskettes[1].oemName, "MSDOS5.0");
    EXPECT_EQ(m.drives[1].diskette, 2);
    EXPECT_STREQ(m.diskettes[2].name, "");
    EXPECT_STREQ(m.diskettes[2].hostDir, "/pc/drives/B");

    struct Case {
        const char* lines;
        const char* error;
    } cases[] = {
        {"[diskette]\n", "line 4: a diskette needs a name of 1 to 12 letters, digits, '-' and '_', not ''"},
        {"[diskette TOO.LONG]\n", "line 4: a diskette needs a name of 1 to 12 letters, digits, '-' and '_', not 'TOO.LONG'"},
        {"[diskette X]\n[diskette x]\n", "line 5: diskette X is described twice"},
        {"[diskette X]\nmedia = no\n", "line 5: unknown key 'media' in [diskette X]"},
        {"[diskette X]\nsize = 10K\nfree = 20K\n", "line 4: diskette X has more free space than its size"},
        {"[drive A]\nkind = diskette\ndiskette = NONE\n",
         "line 6: diskette NONE of drive A: is not described (add a [diskette NONE] section)"},
        {"[drive A]\nkind = diskette\ndiskette = X\nfree = 1K\n[diskette X]\n",
         "line 7: drive A: takes its folder, size, free space, write protection, OEM name and bootability from diskette X"},
        {"[drive A]\nkind = diskette\ndiskette = X\n[drive B]\nkind = diskette\ndiskette = X\n[diskette X]\n",
         "line 9: diskette X is in drive A: already"},
        {"[drive D]\nkind = hard\ndiskette = X\n[diskette X]\n",
         "line 6: drive D: is a hard drive: 'diskette' is for diskette drives"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Parse(std::string(kBase) + c.lines, m, errors)) << c.lines;
        ASSERT_FALSE(errors.empty()) << c.lines;
        EXPECT_EQ(errors[0], std::string("/pc/machine.ini, ") + c.error) << c.lines;
    }
    std::string many = kBase;
    for (int i = 0; i < 17; ++i) many += "[diskette D" + std::to_string(i) + "]\n";
    EXPECT_FALSE(Parse(many, m, errors));
    EXPECT_EQ(errors[0], "/pc/machine.ini, line 20: a PC has at most 16 diskettes");
}

class DisketteDrives : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scenario::TempDir("diskettes");
        for (const char* d : {"drives/C", "drives/A", "diskettes/BLANK", "diskettes/OTHER"})
            std::filesystem::create_directories(dir_ + "/" + d);
        std::ofstream(dir_ + "/drives/A/INSTALL.EXE") << "dist";
        std::ofstream(dir_ + "/diskettes/OTHER/README.TXT") << "other";
        MachineConfig m;
        std::vector<std::string> errors;
        ASSERT_TRUE(vpc::ParseMachineIni(
            "[machine]\n[drive C]\nkind = hard\n[drive A]\nkind = diskette\ndiskette = DIST\n"
            "[drive B]\nkind = diskette\nmedia = no\nfolder = drives/A\n"
            "[diskette DIST]\nfolder = drives/A\nfree = 50K\n"
            "[diskette BLANK]\nfree = 1000\n[diskette OTHER]\nwrite-protected = yes\n",
            dir_ + "/machine.ini", dir_, true, m, errors))
            << errors[0];
        vpc::test::PowerOn(m);
    }

    static std::vector<std::string> Names(const char* pattern) {
        std::vector<std::string> out;
        DosSearchRec rec;
        for (uint16_t e = DosFindFirst(pattern, 0x37, rec); e == 0; e = DosFindNext(rec)) out.push_back(rec.name);
        return out;
    }
    static uint64_t Free(uint8_t drive) {
        DosDiskSpace s;
        if (!DosGetDiskSpace(drive, s)) return 0;
        return uint64_t(s.freeClusters) * s.sectorsPerCluster * s.bytesPerSector;
    }
    static uint16_t Write(const char* path, const std::string& data) {
        DosHandle h = 0;
        if (uint16_t e = DosCreate(path, 0, h)) return e;
        uint16_t done = 0;
        uint16_t e = DosWrite(h, data.data(), uint16_t(data.size()), done);
        DosClose(h);
        return e ? e : done == data.size() ? 0 : 0xFFFF;
    }

    std::string dir_;
    std::string error_;
};

TEST_F(DisketteDrives, ChangingDisketteKeepsEachOnesFiguresAndProtection) {
    EXPECT_EQ(Names("A:\\*.*"), std::vector<std::string>{"INSTALL.EXE"});
    ASSERT_EQ(DosMakeDirectory("A:\\SUB"), 0);
    ASSERT_EQ(DosChangeDirectory("A:\\SUB"), 0);

    ASSERT_TRUE(vpc::InsertDiskette('a', "blank", error_)) << error_;
    EXPECT_EQ(Names("A:\\*.*"), std::vector<std::string>{});
    char cwd[65];
    ASSERT_EQ(DosGetCurrentDirectory(1, cwd), 0);
    EXPECT_STREQ(cwd, "") << "a new diskette starts at its root";
    EXPECT_EQ(Free(1), 1000u);
    ASSERT_EQ(Write("A:\\CONFIG.SYS", std::string(300, 'x')), 0);
    EXPECT_EQ(Free(1), 700u);

    ASSERT_TRUE(vpc::InsertDiskette('A', "OTHER", error_)) << error_;
    EXPECT_EQ(Names("A:\\*.*"), std::vector<std::string>{"README.TXT"});
    EXPECT_EQ(Write("A:\\NEW.TXT", "n"), 150) << "OTHER is write-protected";
    ASSERT_TRUE(vpc::ProtectDiskette('A', false, error_));
    EXPECT_EQ(Write("A:\\NEW.TXT", "n"), 0);

    // BLANK comes back with its file and what is left of its space.
    ASSERT_TRUE(vpc::InsertDiskette('A', "BLANK", error_));
    EXPECT_EQ(Names("A:\\*.*"), std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_EQ(Free(1), 700u);
    vpc::DisketteStatus other = vpc::DisketteAt(vpc::FindDiskette("other"));
    EXPECT_FALSE(other.writeProtected) << "the protection went with the diskette";
    EXPECT_EQ(other.drive, 0);

    // Out and back in.
    ASSERT_TRUE(vpc::EjectDiskette('A', error_));
    DosSearchRec rec;
    EXPECT_EQ(DosFindFirst("A:\\*.*", 0x37, rec), 152);
    vpc::DisketteStatus blank = vpc::DisketteAt(vpc::FindDiskette("BLANK"));
    EXPECT_EQ(blank.drive, 'A');
    EXPECT_FALSE(blank.inserted);
    ASSERT_TRUE(vpc::InsertDiskette('A', "", error_));
    EXPECT_EQ(Names("A:\\*.*"), std::vector<std::string>{"CONFIG.SYS"});

    // Into drive B: it leaves A, which then has nothing to put back.
    ASSERT_TRUE(vpc::InsertDiskette('B', "BLANK", error_));
    EXPECT_EQ(Names("B:\\*.*"), std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_EQ(DosFindFirst("A:\\*.*", 0x37, rec), 152);
    EXPECT_FALSE(vpc::InsertDiskette('A', "", error_));
    EXPECT_EQ(error_, "drive A: has no diskette to put back (name one)");
    EXPECT_FALSE(vpc::InsertDiskette('A', "NOPE", error_));
    EXPECT_EQ(error_, "this PC has no diskette NOPE");
    EXPECT_FALSE(vpc::InsertDiskette('C', "BLANK", error_));
    EXPECT_EQ(error_, "this PC has no diskette drive C:");

    // What a menu lists.
    ASSERT_EQ(vpc::DisketteCount(), 4);
    EXPECT_EQ(vpc::DisketteAt(vpc::FindDiskette("DIST")).drive, 0);
    EXPECT_EQ(vpc::DisketteAt(3).label, "drive B's own");
}

TEST(DisketteTokens, InsertTakesANameWhenOneFollows) {
    std::vector<vpc::term::ScriptItem> items;
    std::string error;
    ASSERT_TRUE(vpc::term::ParseKeyScript("insert A BLANK Enter insert b: Enter insert A unprotect A insert A \"x\" "
                                          "insert a dist",
                                          items, error))
        << error;
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0].op, vpc::ScriptOp::Insert);
    EXPECT_EQ(items[0].name, "BLANK");
    EXPECT_EQ(items[1].op, vpc::ScriptOp::Key);
    EXPECT_EQ(items[2].arg, 1u);
    EXPECT_EQ(items[2].name, "") << "a key name after the drive is a key";
    EXPECT_EQ(items[4].name, "");
    EXPECT_EQ(items[5].op, vpc::ScriptOp::Unprotect);
    EXPECT_EQ(items[6].name, "");
    EXPECT_EQ(items[7].op, vpc::ScriptOp::Key) << "quoted text is typed";
    EXPECT_EQ(items[8].name, "dist");
}

TEST(DisketteTokens, AnUnknownNameStopsTheRunBeforeItStarts) {
    MachineConfig m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Parse(std::string(kBase) + "[drive A]\nkind = diskette\n[diskette BLANK]\n", m, errors));
    vpc::test::PowerOn(m);
    std::string dir = scenario::TempDir("tokens");
    vpc::RunOptions options;
    options.keysFile = dir + "/keys.txt";
    scenario::WriteFile(options.keysFile, "Esc\ninsert A BLANK insert A BLNK");
    std::string error;
    EXPECT_FALSE(vpc::SetupHeadless(options, "", error));
    EXPECT_EQ(error, options.keysFile + ": line 2: insert A BLNK: this PC has no diskette BLNK");
}

}  // namespace
