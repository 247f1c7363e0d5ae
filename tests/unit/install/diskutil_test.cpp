// The disk and directory operations on an in-process PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shared/errors_testpc.h"
#include "diskutil/diskutil.h"
#include "platform/heap.h"

namespace {

using storetest::StorePc;

class DiskUtil : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Drive('A', vpc::DriveKind::Diskette);
        Drive('D');
    }

    static std::string Cwd(uint8_t drive) {
        char dir[65];
        EXPECT_EQ(DosGetCurrentDirectory(drive, dir), 0);
        return dir;
    }
    // The tree's current part, as paths.
    static std::vector<std::string> Part() {
        std::vector<std::string> out;
        for (const DirNode* n = FirstDirNode(); n; n = n->next) out.push_back(Str(n->path));
        return out;
    }
    // What DOS lists (the file layer keeps its work out of sight).
    static std::vector<std::string> DosFiles(const char* pattern) {
        std::vector<std::string> out;
        DosSearchRec rec;
        for (uint16_t e = DosFindFirst(pattern, 0x37, rec); e == 0; e = DosFindNext(rec)) out.push_back(rec.name);
        return out;
    }
    // Every part of the tree of `root`, in order.
    static std::vector<std::string> WholeTree(const char* root, int& parts) {
        std::vector<std::string> all;
        parts = 0;
        EXPECT_EQ(BeginDirectoryTree(root), 0);
        do {
            EXPECT_EQ(ScanDirectoryTree(), 0);
            ++parts;
            for (const std::string& p : Part()) all.push_back(p);
        } while (DirectoryTreeHasMore());
        FreeDirectoryTree();
        return all;
    }
};

TEST_F(DiskUtil, DriveLettersAndNumbers) {
    EXPECT_EQ(DriveNumber('c'), 3);
    EXPECT_EQ(DriveNumber('A'), 1);
    EXPECT_EQ(DriveNumber('Z'), 26);
    EXPECT_EQ(DriveNumber('1'), 0);
    EXPECT_EQ(DriveLetter(1), 'A');
    EXPECT_EQ(DriveLetter(26), 'Z');
    EXPECT_EQ(DriveLetter(27), 0);
    EXPECT_EQ(DriveLetter(0), 0);
    struct Case {
        const char* path;
        uint8_t drive;
    } cases[] = {{"d:\\x", 'D'}, {"C:", 'C'}, {":\\ZORV", 0}, {"\\ZORV", 0}, {"1:\\X", 0}, {"AB:\\X", 'B'}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(DriveOfPath(c.path), c.drive) << c.path;
}

TEST_F(DiskUtil, DirectoryExistsLeavesTheCurrentDirectoriesAlone) {
    Put('C', "ZORV/CONFIG/X", "");
    Put('D', "UTIL/Y", "");
    Boot();
    ASSERT_EQ(DosChangeDirectory("C:\\ZORV"), 0);
    ASSERT_EQ(DosChangeDirectory("D:\\UTIL"), 0);
    for (const char* path : {"D:\\UTIL", "D:\\NOWHERE", "C:\\ZORV\\CONFIG", "C:\\", "D:\\UTIL\\Y\\Z"}) {
        uint16_t e = DirectoryExists(path);
        std::string p = path;
        EXPECT_EQ(e, p.find("NOWHERE") != std::string::npos || p.find("Y\\Z") != std::string::npos ? 3 : 0) << path;
        EXPECT_EQ(DosCurrentDisk(), 2) << path;
        EXPECT_EQ(Cwd(3), "ZORV") << path;
        EXPECT_EQ(Cwd(4), "UTIL") << path;
    }
    EXPECT_EQ(FileExists("C:\\ZORV\\CONFIG\\X"), 0);
    EXPECT_EQ(FileExists("C:\\ZORV\\CONFIG\\NONE"), 2);
}

TEST_F(DiskUtil, MakeDirectoryPathLevelByLevel) {
    Boot();
    ASSERT_EQ(DosChangeDirectory("C:\\"), 0);
    EXPECT_EQ(MakeDirectoryPath("C:\\ZORV\\CONFIG"), 0);
    EXPECT_TRUE(Exists('C', "ZORV/CONFIG"));
    // An existing path changes nothing.
    Put('C', "ZORV/CONFIG/KEEP", "x");
    EXPECT_EQ(MakeDirectoryPath("C:\\ZORV\\CONFIG"), 0);
    EXPECT_EQ(Get('C', "ZORV/CONFIG/KEEP"), "x");
    EXPECT_EQ(MakeDirectoryPath("D:\\A\\B\\C\\"), 0);
    EXPECT_TRUE(Exists('D', "A/B/C"));
    EXPECT_EQ(MakeDirectoryPath("C:\\TOOLONGNAME\\X"), 3);
    EXPECT_EQ(MakeDirectoryPath("C:\\BAD DIR"), 1);
    EXPECT_FALSE(Exists('C', "TOOLONGNAME"));
    // A file in the way.
    Put('C', "FILE", "x");
    EXPECT_NE(MakeDirectoryPath("C:\\FILE\\SUB"), 0);
    EXPECT_EQ(DosCurrentDisk(), 2);
    EXPECT_EQ(Cwd(3), "");
}

TEST_F(DiskUtil, HardDrivesAreTheReachableNonDiskettes) {
    Drive('B', vpc::DriveKind::Diskette);
    Drive('F');  // no BIOS disk of its own at 83h: counts when reachable
    Drive('E').notReady = 1;
    Boot();
    ShortString<26> drives;
    EXPECT_EQ(EnumerateHardDrives(26, drives), 0);
    EXPECT_EQ(Str(drives), "CDF");
    EXPECT_EQ(EnumerateHardDrives(2, drives), 0);
    EXPECT_EQ(Str(drives), "CD");
}

TEST_F(DiskUtil, BootOemNameInBothReadForms) {
    vpc::DriveConfig& d = Drive('D');
    d.sizeBytes = 40LL * 1024 * 1024;  // needs the packet form
    std::snprintf(d.oemName, sizeof d.oemName, "IBM  4.0");
    vpc::DriveConfig& c = vpc::P().machine.drives[2];
    c.sizeBytes = 32LL * 1024 * 1024;
    std::snprintf(c.oemName, sizeof c.oemName, "MSDOS5.0");
    Runtime('A');
    Boot();
    ShortString<8> oem;
    EXPECT_EQ(ReadBootOemName('D', oem), 0);
    EXPECT_EQ(Str(oem), "IBM  4.0");
    EXPECT_EQ(ReadBootOemName('c', oem), 0);
    EXPECT_EQ(Str(oem), "MSDOS5.0");
    Runtime('A').mediaPresent = 0;
    EXPECT_EQ(ReadBootOemName('A', oem), 152);  // drive not ready
    EXPECT_EQ(ReadBootOemName('Q', oem), 151);  // unknown unit
}

TEST_F(DiskUtil, TreeInPreOrderWithoutHiddenDirectories) {
    for (const char* f : {"A/A1/A11/F", "A/A2/F", "B/F", "C/C1/F", "HIDE/H1/F", "DRV/DEEP/DEEPER/HIMEM.SYS",
                          "A/A2/HIMEM.EXE"})
        Put('C', f, "x");
    Boot();
    ASSERT_EQ(DosSetAttributes("C:\\HIDE", kAttrDirectory | kAttrHidden), 0);
    ASSERT_EQ(DosSetAttributes("C:\\C\\C1", kAttrDirectory | kAttrArchive), 0);  // not exactly 10h either
    int parts = 0;
    std::vector<std::string> tree = WholeTree("c:\\", parts);
    EXPECT_EQ(parts, 1);
    EXPECT_EQ(tree, (std::vector<std::string>{"C:\\", "C:\\A", "C:\\A\\A1", "C:\\A\\A1\\A11", "C:\\A\\A2", "C:\\B",
                                              "C:\\C", "C:\\DRV", "C:\\DRV\\DEEP", "C:\\DRV\\DEEP\\DEEPER"}));

    ASSERT_EQ(BeginDirectoryTree("C:\\"), 0);
    ASSERT_EQ(ScanDirectoryTree(), 0);
    ShortString<12> pattern = "HIMEM.*";
    EXPECT_EQ(Str(FindInDirectoryTree(pattern, 0x27)), "C:\\A\\A2\\");
    EXPECT_EQ(Str(pattern), "HIMEM.EXE");
    pattern = "NOWHERE.*";
    EXPECT_EQ(Str(FindInDirectoryTree(pattern, 0x27)), "");
    EXPECT_EQ(Str(pattern), "NOWHERE.*");
    FreeDirectoryTree();

    EXPECT_EQ(BeginDirectoryTree("C:\\BAD NAME"), 2);
}

// A heap that holds only a few nodes at a time: the tree comes in parts
// that together are the whole tree in its order.
TEST_F(DiskUtil, ATreeLargerThanTheHeapComesInParts) {
    std::vector<std::string> expected = {"D:\\"};
    for (int i = 0; i < 6; ++i) {
        std::string top = "T" + std::to_string(i);
        expected.push_back("D:\\" + top);
        Put('D', top + "/FILE", "x");
        for (int k = 0; k < 3; ++k) {
            std::string sub = top + "/S" + std::to_string(k);
            expected.push_back("D:\\" + top + "\\S" + std::to_string(k));
            Put('D', sub + "/FILE" + std::to_string(k), "x");
            if (k == 1) {
                Put('D', sub + "/DEEP/FILE", "x");
                expected.push_back("D:\\" + top + "\\S1\\DEEP");
            }
        }
    }
    Boot();
    int parts = 0;
    ASSERT_EQ(WholeTree("D:\\", parts), expected);
    ASSERT_EQ(parts, 1);

    // Room for five nodes above the reserve.
    uint32_t keep = 8192 + 5 * 96 + 40;
    uint32_t block = HeapMaxAvail() - keep;
    void* ballast = HeapGetMem(block);
    ASSERT_NE(ballast, nullptr);
    std::vector<std::string> inParts = WholeTree("D:\\", parts);
    EXPECT_EQ(inParts, expected);
    EXPECT_GT(parts, 4);

    // A search over the parts finds what one over the whole tree finds.
    Put('D', "T4/S2/RAMDRIVE.SYS", "x");
    Put('D', "T5/S1/DEEP/RAMDRIVE.SYS", "x");
    ASSERT_EQ(BeginDirectoryTree("D:\\"), 0);
    ShortString<67> found;
    ShortString<12> pattern = "RAMDRIVE.*";
    do {
        ASSERT_EQ(ScanDirectoryTree(), 0);
        found = FindInDirectoryTree(pattern, 0x27);
    } while (found.Empty() && DirectoryTreeHasMore());
    FreeDirectoryTree();
    EXPECT_EQ(Str(found), "D:\\T4\\S2\\");

    // No room for a single node: out of memory.
    HeapFreeMem(ballast, block);
    ballast = HeapGetMem(HeapMaxAvail() - 8100);
    EXPECT_EQ(BeginDirectoryTree("D:\\"), 1);
}

// The names watched by the scan get the answers a search of every
// directory of every part gives: on trees of many shapes, with heaps that
// cut them into parts anywhere, drivers in many places, hidden and system
// ones, and directories the scan leaves unfinished when a part fills up.
TEST_F(DiskUtil, WatchedNamesGetTheAnswersOfTheFullSearch) {
    const char* patterns[] = {"HIMEM.*", "EMM386.*", "RAMDRIVE.SYS", "SMART*.EXE", "CACHE"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int foundAnswers = 0;
    for (int shape = 0; shape < 12; ++shape) {
        std::string root = "W" + std::to_string(shape);
        std::vector<std::string> dirs = {root};
        for (int i = 0; i < 30; ++i) dirs.push_back(dirs[next(uint32_t(dirs.size()))] + "/D" + std::to_string(i));
        for (const std::string& d : dirs) Put('D', d + "/FILLER.TXT", "x");
        const char* names[] = {"HIMEM.SYS", "HIMEM.EXE", "EMM386.EXE", "RAMDRIVE.SYS", "SMARTDRV.EXE", "CACHE"};
        for (int k = 0; k < 8; ++k) Put('D', dirs[next(uint32_t(dirs.size()))] + "/" + names[next(6)], "driver");
        if (shape == 0) Boot();
        // A driver hidden: the search with attributes 27h takes it all the same.
        std::string hidden = "D:\\" + dirs[next(uint32_t(dirs.size()))] + "\\HIMEM.SYS";
        for (char& c : hidden) c = c == '/' ? '\\' : c;
        uint8_t attributes = 0;
        if (DosGetAttributes(hidden.c_str(), attributes) == 0) DosSetAttributes(hidden.c_str(), kAttrHidden);

        for (uint32_t room : {100000u, 8192u + 3 * 96u, 8192u + 7 * 96u}) {
            void* ballast = nullptr;
            uint32_t block = 0;
            if (HeapMaxAvail() > room) {
                block = HeapMaxAvail() - room;
                ballast = HeapGetMem(block);
            }
            std::string answers[2][5];
            for (int watched = 0; watched < 2; ++watched) {
                ShortString<12> wanted[5];
                for (int i = 0; i < 5; ++i) wanted[i] = patterns[i];
                WatchInDirectoryTree(wanted, watched ? 5 : 0);
                ASSERT_EQ(BeginDirectoryTree(("D:\\" + root).c_str()), 0);
                bool open[5] = {true, true, true, true, true};
                do {
                    ASSERT_EQ(ScanDirectoryTree(), 0);
                    for (int i = 0; i < 5; ++i) {
                        if (!open[i]) continue;
                        ShortString<12> pattern = patterns[i];
                        ShortString<67> dir = FindInDirectoryTree(pattern, 0x27);
                        if (dir.Empty()) continue;
                        answers[watched][i] = Str(dir) + Str(pattern);
                        open[i] = false;
                    }
                } while (DirectoryTreeHasMore());
                FreeDirectoryTree();
            }
            WatchInDirectoryTree(nullptr, 0);
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(answers[1][i], answers[0][i]) << "shape " << shape << " room " << room << " " << patterns[i];
                if (!answers[0][i].empty()) ++foundAnswers;
            }
            if (ballast) HeapFreeMem(ballast, block);
        }
    }
    EXPECT_GT(foundAnswers, 100) << "most names are somewhere";
}

TEST_F(DiskUtil, CopyKeepsDateAndTimeAndFailsWithoutHarm) {
    std::string data(70000, 'z');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 31 % 251);
    Put('C', "SRC/BIG.EXE", data);
    Put('D', "OLD.EXE", "old contents");
    Boot();
    const uint32_t stamp = storetest::Packed(1994, 5, 6, 7, 8, 10);
    SetFileTime("C:\\SRC\\BIG.EXE", stamp);

    CopyErrors e = CopyFile("C:\\SRC\\BIG.EXE", "D:\\NEW.EXE");
    EXPECT_EQ(e.First(), 0);
    EXPECT_EQ(Get('D', "NEW.EXE"), data);
    EXPECT_EQ(FileTime("D:\\NEW.EXE"), stamp);

    // Over an existing file, into a disk too full for it: the copy phase
    // fails, both files are closed and the old file stays.
    Runtime('D').freeBytes = 20000;
    e = CopyFile("C:\\SRC\\BIG.EXE", "D:\\OLD.EXE");
    EXPECT_EQ(e.open, 0);
    EXPECT_NE(e.copy, 0);
    EXPECT_EQ(Get('D', "OLD.EXE"), "old contents");
    EXPECT_EQ(DosFiles("D:\\*.*"), (std::vector<std::string>{"NEW.EXE", "OLD.EXE"}));
    EXPECT_EQ(DosDelete("C:\\SRC\\BIG.EXE"), 0) << "the source is closed";

    // A missing source is an open-phase error; nothing is created.
    e = CopyFile("C:\\SRC\\NONE.EXE", "D:\\NONE.EXE");
    EXPECT_EQ(e.open, 2);
    EXPECT_EQ(DosFiles("D:\\*.*"), (std::vector<std::string>{"NEW.EXE", "OLD.EXE"}));
}

}  // namespace
