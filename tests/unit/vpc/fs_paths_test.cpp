// DOS names and paths on host folders: 8.3 matching, invisible host
// entries, paths that must not leave their drive, current directories.
#include <set>

#include "fs_fixture.h"

namespace {

using fstest::FsTest;

// A set drops order and duplicates, so a name found twice would pass unnoticed here. The loop ends
// at the first nonzero code whatever it is, so a folder that can't be searched gives the same
// empty set as one without matches.
std::set<std::string> Listing(const char* pattern, uint8_t mask) {
    std::set<std::string> names;
    DosSearchRec rec;
    for (uint16_t err = DosFindFirst(pattern, mask, rec); err == 0; err = DosFindNext(rec)) names.insert(rec.name);
    return names;
}

// The files are put after the power-on, so they must be found on the host without another Boot.
// Names that don't fit 8.3 are expected to be left out, not shortened to a made-up alias.
TEST_F(FsTest, HostNamesMatchCaseInsensitivelyAndOnlyValid83NamesAreVisible) {
    Drive('C');
    Boot();
    Put('C', "config.sys", "lower");
    Put('C', "Readme.Txt", "mixed");
    Put('C', "OK~1.$$$", "odd characters");
    Put('C', "longfilename.txt", "long");
    Put('C', "a.b.c", "two dots");
    Put('C', "has space.txt", "blank");
    Put('C', "name.", "trailing dot");
    Put('C', ".hidden", "dot first");
    Put('C', "file.text", "long extension");
    Put('C', "caf\xc3\xa9.txt", "utf-8");
    // Needs a case-sensitive host file system, where these are two files. DOS sees one name, and
    // the all-upper-case file wins.
    Put('C', "dup.txt", "lower duplicate");
    Put('C', "DUP.TXT", "upper duplicate");
    std::filesystem::create_directory(Host('C', "Sub"));
    // A plain blocking open of a FIFO for reading waits for a writer, so a reader that treated it
    // as a file could hang instead of giving error 2.
    ASSERT_EQ(mkfifo(Host('C', "PIPE").c_str(), 0644), 0);

    struct Case {
        const char* path;
        uint16_t error;
        const char* content;
    } cases[] = {
        {"C:\\CONFIG.SYS", 0, "lower"},
        {"c:\\config.sys", 0, "lower"},
        {"C:\\README.TXT", 0, "mixed"},
        {"C:\\ok~1.$$$", 0, "odd characters"},
        {"C:\\DUP.TXT", 0, "upper duplicate"},
        {"C:\\LONGFILENAME.TXT", 2, ""},  // DOS cuts it to LONGFILE.TXT, which is not there
        {"C:\\LONGFILE.TXT", 2, ""},
        {"C:\\FILE.TEX", 2, ""},
        {"C:\\PIPE", 2, ""},              // neither a file nor a directory
        {"C:\\SUB", 5, ""},               // a directory
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a ReadDos that left the error unset would fail the
        // case.
        uint16_t err = 0xFFFF;
        std::string content = ReadDos(c.path, &err);
        EXPECT_EQ(err, c.error) << c.path;
        if (c.error == 0) {
            EXPECT_EQ(content, c.content) << c.path;
        }
    }
    // Mask 0x37 is read-only, hidden, system, directory and archive (01h+02h+04h+10h+20h), leaving
    // out only the volume label, 08h. SUB is listed because of the 10h bit, and the root has no
    // "." or "..".
    EXPECT_EQ(Listing("C:\\*.*", 0x37),
              (std::set<std::string>{"CONFIG.SYS", "DUP.TXT", "OK~1.$$$", "README.TXT", "SUB"}));

    // Writing a visible lower-case file writes that host file, not a second one.
    ASSERT_EQ(WriteDos("C:\\CONFIG.SYS", "rewritten"), 0);
    EXPECT_EQ(Get('C', "config.sys"), "rewritten");
    EXPECT_FALSE(HostExists(Host('C', "CONFIG.SYS")));
    // A new file gets the upper-case DOS name on the host.
    ASSERT_EQ(WriteDos("C:\\sub\\new.txt", "x"), 0);
    // The folder keeps its host spelling, Sub, and only the newly made name is put in upper case.
    EXPECT_EQ(Get('C', "Sub/NEW.TXT"), "x");
}

TEST_F(FsTest, PathsNeverLeaveTheirDrive) {
    Drive('C');
    Boot();
    // The target really exists, so a path that got out would return 0 and not fail merely because
    // nothing was there.
    std::string outside = base_ + "/outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside + "/SECRET.TXT") << "secret";
    Put('C', "X.TXT", "x");
    Put('C', "SUB/Y.TXT", "y");
    std::filesystem::create_directory_symlink(outside, Host('C', "LINK"));
    std::filesystem::create_symlink(outside + "/SECRET.TXT", Host('C', "LNK.TXT"));
    // No host entry is called LOW.TXT, so this link can be reached only by the look for other
    // cases, which must refuse links as the exact look does.
    std::filesystem::create_symlink(outside + "/SECRET.TXT", Host('C', "low.txt"));
    // This link leads back to the drive's own root, where X.TXT exists. It is refused all the
    // same: a directory link isn't followed, wherever it points.
    std::filesystem::create_directory_symlink("..", Host('C', "SUB/UP"));

    DosHandle h = 0;
    DosSearchRec sr;
    // The calls run while the array is being filled, from top to bottom, so all of them are done
    // before the first result is compared. A bad last name is 2 (not found) when opening but 3
    // when creating; a bad directory part is 3 in both.
    struct Case {
        const char* what;
        uint16_t got;
        uint16_t want;
    } cases[] = {
        {"open .. at the root", DosOpen("C:\\..\\outside\\SECRET.TXT", kOpenRead, h), 3},
        {"open .. past the root", DosOpen("C:\\SUB\\..\\..\\X.TXT", kOpenRead, h), 3},
        {"relative .. at the root", DosOpen("..\\X.TXT", kOpenRead, h), 3},
        {"directory link", DosOpen("C:\\LINK\\SECRET.TXT", kOpenRead, h), 3},
        {"link to ..", DosOpen("C:\\SUB\\UP\\X.TXT", kOpenRead, h), 3},
        {"file link", DosOpen("C:\\LNK.TXT", kOpenRead, h), 2},
        {"file link for writing", DosOpen("C:\\LNK.TXT", kOpenReadWrite, h), 2},
        {"create over a link", DosCreate("C:\\LNK.TXT", 0, h), 5},
        {"create beside a link", DosCreate("C:\\SUB\\..\\..\\ESCAPE.TXT", 0, h), 3},
        {"slash in a name", DosOpen("C:\\SUB/Y.TXT", kOpenRead, h), 2},
        {"slash in a directory", DosOpen("C:\\SUB/..\\X.TXT", kOpenRead, h), 3},
        {"create with a slash", DosCreate("C:\\A/B.TXT", 0, h), 3},
        {"control character", DosCreate("C:\\BAD\x01.TXT", 0, h), 3},
        {"escape character", DosOpen("C:\\X.TXT\x1b", kOpenRead, h), 2},
        {"byte from 80h up", DosCreate("C:\\CAF\x82.TXT", 0, h), 3},
        {"colon inside", DosCreate("C:\\A:B", 0, h), 3},
        {"empty component", DosOpen("C:\\\\X.TXT", kOpenRead, h), 3},
        {"mkdir above the root", DosMakeDirectory("C:\\..\\ESC"), 3},
        {"mkdir in a link", DosMakeDirectory("C:\\LINK\\ESC"), 3},
        {"chdir into a link", DosChangeDirectory("C:\\LINK"), 3},
        {"chdir above the root", DosChangeDirectory(".."), 3},
        {"rename out of the drive", DosRename("C:\\X.TXT", "C:\\..\\X.TXT"), 3},
        {"rename to a slash", DosRename("C:\\X.TXT", "C:\\SUB/Z.TXT"), 3},
        {"rename a link", DosRename("C:\\LNK.TXT", "C:\\MINE.TXT"), 2},
        {"delete a link", DosDelete("C:\\LNK.TXT"), 2},
        {"delete a lower-case link", DosDelete("C:\\LOW.TXT"), 2},
        {"attributes of a link", DosSetAttributes("C:\\LNK.TXT", 0x01), 2},
        {"search in a link", DosFindFirst("C:\\LINK\\*.*", 0x37, sr), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // The rows share one handle variable, so a handle opened by mistake would be lost; this closes
    // them all before the folders are looked at.
    vpc::CloseAllFiles();

    EXPECT_EQ(Listing("C:\\*.*", 0x37), (std::set<std::string>{"SUB", "X.TXT"}));
    EXPECT_EQ(Listing("C:\\SUB\\*.*", 0x37), (std::set<std::string>{".", "..", "Y.TXT"}));
    // Nothing outside changed, nothing appeared there, the links are still links.
    EXPECT_EQ(Slurp(outside + "/SECRET.TXT"), "secret");
    // Counts the entries: SECRET.TXT alone makes 1, so anything made through LINK would show.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), std::filesystem::directory_iterator()), 1);
    EXPECT_FALSE(HostExists(base_ + "/ESC"));
    EXPECT_FALSE(HostExists(base_ + "/ESCAPE.TXT"));
    // is_symlink looks at the entry itself, so a regular file put in the link's place would fail
    // here.
    EXPECT_TRUE(std::filesystem::is_symlink(Host('C', "LNK.TXT")));
    EXPECT_TRUE(std::filesystem::is_symlink(Host('C', "low.txt")));
    // Creating a name that only a differently-cased link holds makes a new file beside it.
    ASSERT_EQ(WriteDos("C:\\LOW.TXT", "mine"), 0);
    // Following low.txt would have overwritten this file. LNK.TXT gave error 5 on create because
    // that exact host name was taken, while LOW.TXT was still free.
    EXPECT_EQ(Slurp(outside + "/SECRET.TXT"), "secret");
    EXPECT_EQ(ReadDos("C:\\LOW.TXT"), "mine");
}

TEST_F(FsTest, CurrentDirectoriesAndRelativePaths) {
    Drive('A', vpc::DriveKind::Diskette);
    Drive('C');
    Drive('D');
    Boot();
    Put('C', "SUB/DEEP/F.TXT", "f");
    Put('C', "X.TXT", "x");
    Put('D', "TOOLS/T.TXT", "t");

    char cur[65];
    // The steps build on each other: each starts where the last one left C:, and a failed one
    // leaves the directory alone. D:\TOOLS moves only D:, so C: stays in SUB.
    struct Step {
        const char* path;
        uint16_t error;
        const char* currentOfC;
    } steps[] = {
        {"C:\\SUB", 0, "SUB"},     {"DEEP", 0, "SUB\\DEEP"}, {"..", 0, "SUB"},     {".\\deep\\.", 0, "SUB\\DEEP"},
        {"\\", 0, ""},             {"C:\\NOPE", 3, ""},      {"C:\\X.TXT", 3, ""}, {"SUB\\", 0, "SUB"},
        {"Q:\\", 15, "SUB"},       {"1:\\", 15, "SUB"},      {"D:\\TOOLS", 0, "SUB"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(DosChangeDirectory(s.path), s.error) << s.path;
        // Drives count from 1 here (3 is C:, 0 the current drive), but from 0 in DosSelectDisk,
        // where 3 is D:. The text has no drive letter or leading backslash, so the root is empty.
        ASSERT_EQ(DosGetCurrentDirectory(3, cur), 0);
        EXPECT_STREQ(cur, s.currentOfC) << s.path;
    }
    ASSERT_EQ(DosGetCurrentDirectory(4, cur), 0);
    EXPECT_STREQ(cur, "TOOLS");
    EXPECT_EQ(DosGetCurrentDirectory(0, cur), 0) << "drive 0 is the current drive (C:)";
    EXPECT_STREQ(cur, "SUB");
    EXPECT_EQ(DosGetCurrentDirectory(17, cur), 15);

    // Relative paths start at the drive's current directory, on any drive.
    EXPECT_EQ(ReadDos("DEEP\\F.TXT"), "f");
    // Without a backslash after the colon the path starts in D:'s own directory, giving
    // D:\TOOLS\T.TXT though C: is current.
    EXPECT_EQ(ReadDos("D:T.TXT"), "t");
    EXPECT_EQ(ReadDos("..\\X.TXT"), "x");
    vpc::ResolvedPath r;
    ASSERT_EQ(vpc::ResolvePath("deep\\f.txt", r), 0);
    EXPECT_STREQ(r.dosPath, "C:\\SUB\\DEEP\\F.TXT");
    EXPECT_EQ(r.hostPath, Host('C', "SUB/DEEP/F.TXT"));
    EXPECT_TRUE(r.exists);
    EXPECT_FALSE(r.directory);
    ASSERT_EQ(vpc::ResolvePath("D:", r), 0);
    EXPECT_STREQ(r.dosPath, "D:\\TOOLS");
    EXPECT_TRUE(r.directory);
    // A missing last name still resolves with 0 and tells where the file would go; a missing
    // directory on the way is error 3.
    ASSERT_EQ(vpc::ResolvePath("C:\\NEW.EXE", r), 0);
    EXPECT_FALSE(r.exists);
    EXPECT_EQ(r.hostPath, Host('C', "NEW.EXE"));
    EXPECT_EQ(vpc::ResolvePath("C:\\*.EXE", r), 2);
    EXPECT_EQ(vpc::ResolvePath("C:\\NOPE\\A.EXE", r), 3);
    EXPECT_EQ(vpc::ResolvePath("B:\\A.EXE", r), 15);

    // Select disk: the current drive changes only to a drive that exists;
    // the answer is the number of drive letters (LASTDRIVE).
    EXPECT_EQ(DosSelectDisk(3), 5);
    EXPECT_EQ(DosCurrentDisk(), 3);
    // The return value is 5 here too, so a refused drive shows only in DosCurrentDisk.
    EXPECT_EQ(DosSelectDisk(1), 5);
    EXPECT_EQ(DosCurrentDisk(), 3) << "B: does not exist";
    EXPECT_EQ(DosSelectDisk(0), 5) << "selecting a diskette drive does not touch the diskette";
    EXPECT_EQ(DosCurrentDisk(), 0);
    Drive('Z');
    Boot();
    // The count is 5 with D: as the last drive and grows to 26 once Z: exists.
    EXPECT_EQ(DosSelectDisk(25), 26);
    EXPECT_EQ(DosCurrentDisk(), 25);
}

TEST_F(FsTest, DirectoriesMakeRemoveAndRename) {
    Drive('C');
    Drive('D');
    Boot();
    ASSERT_EQ(DosMakeDirectory("C:\\ZORV"), 0);
    ASSERT_EQ(DosMakeDirectory("C:\\ZORV\\CONFIG"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(Host('C', "ZORV/CONFIG")));
    EXPECT_EQ(DosMakeDirectory("C:\\zorv"), 5) << "exists";
    EXPECT_EQ(DosMakeDirectory("C:\\NONE\\SUB"), 3);
    EXPECT_EQ(DosMakeDirectory("C:\\A*"), 3);
    ASSERT_EQ(WriteDos("C:\\ZORV\\CONFIG\\CONFIG.PAT", "p"), 0);
    EXPECT_EQ(DosRemoveDirectory("C:\\ZORV\\CONFIG"), 5) << "not empty";
    EXPECT_EQ(DosRemoveDirectory("C:\\ZORV\\CONFIG\\CONFIG.PAT"), 3) << "a file";
    EXPECT_EQ(DosRemoveDirectory("C:\\"), 5);
    ASSERT_EQ(DosChangeDirectory("C:\\ZORV\\CONFIG"), 0);
    // The file goes first: in an empty directory, error 16 can't be mistaken for the 5 of one that
    // isn't empty.
    ASSERT_EQ(DosDelete("C:\\ZORV\\CONFIG\\CONFIG.PAT"), 0);
    EXPECT_EQ(DosRemoveDirectory("C:\\ZORV\\CONFIG"), 16) << "the current directory";
    // Leaves C: in ZORV, which the relative CONFIG below depends on.
    ASSERT_EQ(DosChangeDirectory(".."), 0);
    EXPECT_EQ(DosRemoveDirectory("CONFIG"), 0);
    EXPECT_FALSE(HostExists(Host('C', "ZORV/CONFIG")));
    EXPECT_EQ(DosRemoveDirectory("CONFIG"), 3);

    ASSERT_EQ(WriteDos("C:\\A.TXT", "a"), 0);
    ASSERT_EQ(WriteDos("C:\\B.TXT", "b"), 0);
    // Order matters: A.TXT must stay until the refused renames are done, then it moves into ZORV,
    // which is renamed last. B.TXT blocks b.txt too, as both are one DOS name.
    struct Case {
        const char* from;
        const char* to;
        uint16_t error;
    } cases[] = {
        {"C:\\A.TXT", "D:\\A.TXT", 17}, {"C:\\A.TXT", "C:\\B.TXT", 5},  {"C:\\A.TXT", "C:\\b.txt", 5},
        {"C:\\NONE.TXT", "C:\\C.TXT", 2}, {"C:\\A.TXT", "C:\\NONE\\C.TXT", 3}, {"C:\\*.TXT", "C:\\C.TXT", 2},
        {"C:\\A.TXT", "C:\\C?.TXT", 3}, {"C:\\ZORV", "C:\\DOS\\ZORV", 3}, {"C:\\A.TXT", "C:\\ZORV\\MOVED.TXT", 0},
        {"C:\\ZORV", "C:\\ZV", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DosRename(c.from, c.to), c.error) << c.from << " -> " << c.to;
    // The file came along with its directory, although ZORV was still C:'s current directory when
    // it was renamed.
    EXPECT_EQ(Get('C', "ZV/MOVED.TXT"), "a");
    EXPECT_EQ(Get('C', "B.TXT"), "b");
}

}  // namespace
