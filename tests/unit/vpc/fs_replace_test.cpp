// Files rewritten as a whole: the new version takes the file's place at
// the close and not before; a rewrite that is given up, cut short or left
// open keeps the old file; a full host disk writes in place what fits
// there; one DOS name is one host file; links and devices are no files.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "../../support/small_disk.h"
#include "fs_fixture.h"
#include "vpc/term/cp437.h"

namespace {

using fstest::FsTest;

class Rewrite : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        Drive('C');
        Boot();
    }

    // The host names in a folder of C:, the attribute store left out; in the
    // root, what the drive's work folder for new versions holds.
    std::set<std::string> HostNames(const std::string& rel = "") const {
        std::set<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(Host('C', rel))) {
            std::string n = e.path().filename().string();
            if (n == ".zorvpc-new") {
                for (auto& w : std::filesystem::directory_iterator(e.path()))
                    names.insert(n + "/" + w.path().filename().string());
            } else if (n != ".zorvpc-attributes") {
                names.insert(n);
            }
        }
        return names;
    }

    static DosHandle Open(const char* path, DosOpenMode mode) {
        DosHandle h = 0;
        EXPECT_EQ(DosOpen(path, mode, h), 0) << path;
        return h;
    }
    static uint16_t Write(DosHandle h, const std::string& data) {
        uint16_t done = 0;
        EXPECT_EQ(DosWrite(h, data.data(), uint16_t(data.size()), done), 0);
        return done;
    }
    static std::string ReadHandle(DosHandle h) {
        uint32_t pos = 0;
        DosSeek(h, 0, kSeekStart, pos);
        std::string out;
        char buffer[256];
        uint16_t done = 0;
        while (DosRead(h, buffer, sizeof buffer, done) == 0 && done > 0) out.append(buffer, done);
        return out;
    }
};

TEST_F(Rewrite, TheNewVersionTakesThePlaceAtTheCloseAndNotBefore) {
    Put('C', "DATA.TXT", "old contents");
    const std::set<std::string> names = HostNames();

    // Created over: other handles read the old file until the close.
    DosHandle h = 0;
    ASSERT_EQ(DosCreate("C:\\DATA.TXT", 0, h), 0);
    EXPECT_EQ(ReadHandle(h), "") << "the handle sees its own, empty, version";
    EXPECT_EQ(Write(h, "new"), 3);
    EXPECT_EQ(ReadDos("C:\\DATA.TXT"), "old contents");
    EXPECT_EQ(Get('C', "DATA.TXT"), "old contents");
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(Get('C', "DATA.TXT"), "new");

    // Opened for writing: a copy the handle changes in place.
    h = Open("C:\\DATA.TXT", kOpenReadWrite);
    uint32_t pos = 0;
    ASSERT_EQ(DosSeek(h, 1, kSeekStart, pos), 0);
    EXPECT_EQ(Write(h, "EWER"), 4);
    EXPECT_EQ(ReadHandle(h), "nEWER");
    EXPECT_EQ(Get('C', "DATA.TXT"), "new");
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(Get('C', "DATA.TXT"), "nEWER");
    EXPECT_EQ(HostNames(), names) << "no sibling is left";
}

TEST_F(Rewrite, ARewriteThatIsNotFinishedKeepsTheOldFile) {
    struct Case {
        const char* what;
        bool create;
        std::function<void(DosHandle)> end;
        bool spaceBack = true;  // the free-space figure is as before the rewrite
    } cases[] = {
        {"created over, then given up", true, [](DosHandle h) { EXPECT_EQ(DosAbandon(h), 0); }},
        {"opened for writing, then given up", false, [](DosHandle h) { EXPECT_EQ(DosAbandon(h), 0); }},
        {"the program ends without closing it", true, [](DosHandle) { vpc::CloseAllFiles(); }},
        {"a write came back short (the drive was full), then the close", true,
         [](DosHandle h) {
             vpc::P().fs.drives[2].freeBytes = 0;
             uint16_t done = 0;
             EXPECT_EQ(DosWrite(h, std::string(100, 'x').data(), 100, done), 0);
             EXPECT_EQ(done, 0);
             EXPECT_EQ(DosClose(h), 0);
         },
         false},
        {"a write fault, then the close", false,
         [](DosHandle h) {
             vpc::P().fs.drives[2].writeError = 160;
             uint16_t done = 0;
             EXPECT_EQ(DosWrite(h, "x", 1, done), 160);
             vpc::P().fs.drives[2].writeError = 0;
             EXPECT_EQ(DosClose(h), 0);
         }},
        {"the drive was not ready for a write, then the close", true,
         [](DosHandle h) {
             vpc::P().fs.drives[2].notReady = 1;
             uint16_t done = 0;
             EXPECT_EQ(DosWrite(h, "x", 1, done), 152);
             vpc::P().fs.drives[2].notReady = 0;
             EXPECT_EQ(DosClose(h), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put('C', "KEEP.TXT", "the old file");
        vpc::P().fs.drives[2].freeBytes = 5000;
        const std::set<std::string> names = HostNames();
        DosHandle h = 0;
        if (c.create) {
            ASSERT_EQ(DosCreate("C:\\KEEP.TXT", 0, h), 0);
        } else {
            h = Open("C:\\KEEP.TXT", kOpenReadWrite);
        }
        EXPECT_EQ(Write(h, "partly new"), 10);
        c.end(h);
        EXPECT_EQ(Get('C', "KEEP.TXT"), "the old file");
        EXPECT_EQ(HostNames(), names);
        if (c.spaceBack) {
            EXPECT_EQ(vpc::P().fs.drives[2].freeBytes, 5000) << "the new version's space comes back";
        }
    }
}

TEST_F(Rewrite, AWriteDoneAgainAfterAFailureIsKept) {
    Put('C', "RETRY.TXT", "old");
    DosHandle h = Open("C:\\RETRY.TXT", kOpenReadWrite);
    vpc::P().fs.drives[2].freeBytes = 4;
    uint16_t done = 0;
    ASSERT_EQ(DosWrite(h, "0123456789", 10, done), 0);
    ASSERT_EQ(done, 7) << "over the three old bytes, and four free";
    vpc::P().fs.drives[2].freeBytes = 100;  // the user made room, then Retry
    ASSERT_EQ(DosWrite(h, "789", 3, done), 0);
    ASSERT_EQ(done, 3);
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(Get('C', "RETRY.TXT"), "0123456789");

    // A close the drive refuses keeps the handle for another try.
    ASSERT_EQ(DosCreate("C:\\RETRY.TXT", 0, h), 0);
    Write(h, "third");
    vpc::P().fs.drives[2].notReady = 1;
    EXPECT_EQ(DosClose(h), 152);
    EXPECT_EQ(Get('C', "RETRY.TXT"), "0123456789");
    vpc::P().fs.drives[2].notReady = 0;
    EXPECT_EQ(DosClose(h), 0);
    EXPECT_EQ(Get('C', "RETRY.TXT"), "third");
}

// A new version is written through its descriptor; the drive's folder
// gone on the host shows at the close, which keeps the handle for another
// try.
TEST_F(Rewrite, ADriveFolderGoneWhileAFileIsWrittenIsNotReadyAtTheClose) {
    Put('C', "ROOT.TXT", "old");
    DosHandle h = Open("C:\\ROOT.TXT", kOpenReadWrite);
    EXPECT_EQ(Write(h, "new"), 3);
    std::filesystem::rename(Host('C'), Host('C') + "-away");
    EXPECT_EQ(Write(h, " and more"), 9);
    EXPECT_EQ(DosClose(h), 152);
    std::filesystem::rename(Host('C') + "-away", Host('C'));
    EXPECT_EQ(DosClose(h), 0);
    EXPECT_EQ(Get('C', "ROOT.TXT"), "new and more");
}

TEST_F(Rewrite, OnlyATimeSetNeedsNoNewVersion) {
    Put('C', "STAMP.TXT", "same");
    struct stat before {};
    ASSERT_EQ(stat(Host('C', "STAMP.TXT").c_str(), &before), 0);
    DosHandle h = Open("C:\\STAMP.TXT", kOpenReadWrite);
    const uint32_t stamp = (uint32_t((1994 - 1980) << 9 | 3 << 5 | 4) << 16) | (12u << 11);
    ASSERT_EQ(DosSetFileTime(h, stamp), 0);
    ASSERT_EQ(DosClose(h), 0);
    struct stat after {};
    ASSERT_EQ(stat(Host('C', "STAMP.TXT").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a copy";
    DosSearchRec rec;
    ASSERT_EQ(DosFindFirst("C:\\STAMP.TXT", 0, rec), 0);
    EXPECT_EQ(rec.packedDateTime, stamp);
}

TEST_F(Rewrite, SiblingsAKilledPcLeftGoAtPowerOn) {
    // 99999999 is above any process number Linux gives: that process has ended.
    const std::string live = std::to_string(getpid()) + "-1-LIVE.TXT";
    Put('C', "CONFIG.SYS", "kept");
    Put('C', ".zorvpc-new/99999999-3-CONFIG.SYS", "half a new version");
    Put('C', ".zorvpc-new/" + live, "another PC on this folder is writing it");
    Put('C', "ZORV/ZORV.EXE", "program");
    Put('C', "ZORV/.zorvpc-99999999-12-ZORV.EXE", "an earlier version's copy of a running program");
    Put('C', ".zorvpc-attributes.new", "an interrupted attribute store");
    Put('C', ".zorvpc-notes", "not a sibling's name");
    Put('C', "not 8.3 folder/.zorvpc-99999999-1-X", "where DOS cannot go");
    std::filesystem::create_symlink("/nonexistent", Host('C', ".zorvpc-99999999-5-LINK"));
    // Beside the files, siblings are looked for in the drives inside the PC folder.
    std::snprintf(vpc::P().pcDir, sizeof vpc::P().pcDir, "%s", base_.c_str());
    Boot();  // power-on
    EXPECT_EQ(HostNames(), (std::set<std::string>{"CONFIG.SYS", "ZORV", ".zorvpc-notes", "not 8.3 folder",
                                                  ".zorvpc-99999999-5-LINK", ".zorvpc-new/" + live}));
    EXPECT_EQ(HostNames("ZORV"), std::set<std::string>{"ZORV.EXE"});
    EXPECT_TRUE(HostExists(Host('C', "not 8.3 folder/.zorvpc-99999999-1-X")));
    EXPECT_EQ(Get('C', "CONFIG.SYS"), "kept");
    // An empty work folder stays for the next save, which uses it.
    std::filesystem::remove(Host('C', ".zorvpc-new/" + live));
    Boot();
    ASSERT_TRUE(std::filesystem::is_directory(Host('C', ".zorvpc-new")));
    EXPECT_TRUE(std::filesystem::is_empty(Host('C', ".zorvpc-new")));
    ASSERT_EQ(WriteDos("C:\\CONFIG.SYS", "new"), 0);
    EXPECT_EQ(Get('C', "CONFIG.SYS"), "new");
    EXPECT_TRUE(std::filesystem::is_empty(Host('C', ".zorvpc-new")));
}

TEST_F(Rewrite, ThePowerOnMakesTheWorkFolderOfAHardDriveDosMayWrite) {
    EXPECT_TRUE(std::filesystem::is_directory(Host('C', ".zorvpc-new")));
    Drive('A', vpc::DriveKind::Diskette).mediaPresent = 1;
    Drive('D').writeProtected = 1;
    Boot();
    EXPECT_FALSE(HostExists(Host('A', ".zorvpc-new"))) << "a diskette gets it at its first save";
    EXPECT_FALSE(HostExists(Host('D', ".zorvpc-new")));
    ASSERT_EQ(WriteDos("A:\\NEW.TXT", "saved"), 0);
    EXPECT_EQ(Get('A', "NEW.TXT"), "saved");
    EXPECT_TRUE(std::filesystem::is_directory(Host('A', ".zorvpc-new")));
}

// DIR shows a directory's date and time: saves inside keep the host
// folder's. A drive whose folder is a directory of another drive keeps its
// time too; a drive's own root has none DOS shows.
TEST_F(Rewrite, ADirectoryKeepsItsTimeWhileFilesAreSavedInIt) {
    Put('C', "SUB/OLD.TXT", "old");
    std::filesystem::create_directories(Host('C', "SUB/INNER"));
    vpc::DriveConfig& d = Drive('D');
    std::snprintf(d.hostDir, sizeof d.hostDir, "%s", Host('C', "SUB/INNER").c_str());
    Boot();
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
    for (const char* rel : {"SUB", "SUB/INNER"}) std::filesystem::last_write_time(Host('C', rel), stamp);
    ASSERT_EQ(WriteDos("C:\\SUB\\NEW.TXT", "made"), 0);
    ASSERT_EQ(WriteDos("C:\\SUB\\OLD.TXT", "rewritten"), 0);
    ASSERT_EQ(WriteDos("D:\\ROOT.TXT", "made at a drive's root"), 0);
    EXPECT_EQ(Get('C', "SUB/OLD.TXT"), "rewritten");
    EXPECT_EQ(Get('C', "SUB/INNER/ROOT.TXT"), "made at a drive's root");
    EXPECT_EQ(std::filesystem::last_write_time(Host('C', "SUB")), stamp);
    EXPECT_EQ(std::filesystem::last_write_time(Host('C', "SUB/INNER")), stamp) << "C:\\SUB\\INNER is dated";
}

TEST_F(Rewrite, ASiblingBesideItsFileMarksTheDriveAndTheSweepTakesBoth) {
    // A file where the work folder would be (the power-on made the folder):
    // new versions go beside their files.
    std::filesystem::remove(Host('C', ".zorvpc-new"));
    Put('C', ".zorvpc-new", "not a folder");
    Put('C', "SUB/A.TXT", "old");
    ASSERT_EQ(WriteDos("C:\\SUB\\A.TXT", "new"), 0);
    EXPECT_EQ(Get('C', "SUB/A.TXT"), "new");
    EXPECT_TRUE(HostExists(Host('C', ".zorvpc-beside"))) << "marked before the sibling was made";
    EXPECT_EQ(HostNames("SUB"), std::set<std::string>{"A.TXT"});
    // What a killed PC left beside a file goes at the next power-on, and the
    // mark with it; a sibling of a process that runs keeps the mark.
    std::snprintf(vpc::P().pcDir, sizeof vpc::P().pcDir, "%s", base_.c_str());
    const std::string live = ".zorvpc-" + std::to_string(getpid()) + "-7-B.TXT";
    Put('C', "SUB/.zorvpc-99999999-1-A.TXT", "half a new version");
    Put('C', "SUB/" + live, "being written");
    Boot();
    EXPECT_EQ(HostNames("SUB"), (std::set<std::string>{"A.TXT", live}));
    EXPECT_TRUE(HostExists(Host('C', ".zorvpc-beside")));
    std::filesystem::remove(Host('C', "SUB/" + live));
    Boot();
    EXPECT_FALSE(HostExists(Host('C', ".zorvpc-beside")));
}

TEST_F(Rewrite, OneDosNameIsOneHostFile) {
    // Three host names for C:\CONFIG.SYS: the all-upper-case one is the file.
    Put('C', "config.sys", "stale lower case");
    Put('C', "CONFIG.SYS", "the real one");
    Put('C', "Config.Sys", "mixed case");
    Put('C', "zorv.cfg", "lower");
    Put('C', "Zorv.Cfg", "first in byte order");
    std::filesystem::create_directories(Host('C', "dir"));
    Put('C', "DIR/INSIDE.TXT", "in DIR");
    DosSearchRec rec;
    std::vector<std::string> listed;
    for (uint16_t e = DosFindFirst("C:\\*.*", kAttrDirectory, rec); e == 0; e = DosFindNext(rec)) {
        listed.push_back(rec.name);
        if (std::string(rec.name) == "CONFIG.SYS") {
            EXPECT_EQ(rec.size, 12u);
        }
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"CONFIG.SYS", "DIR", "ZORV.CFG"}));
    EXPECT_EQ(ReadDos("C:\\CONFIG.SYS"), "the real one");
    EXPECT_EQ(ReadDos("C:\\ZORV.CFG"), "first in byte order");
    EXPECT_EQ(ReadDos("C:\\DIR\\INSIDE.TXT"), "in DIR");

    ASSERT_EQ(WriteDos("C:\\CONFIG.SYS", "rewritten"), 0);
    ASSERT_EQ(WriteDos("C:\\ZORV.CFG", "rewritten too"), 0);
    DosHandle h = Open("C:\\CONFIG.SYS", kOpenReadWrite);
    Write(h, "R");
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(Get('C', "CONFIG.SYS"), "Rewritten");
    EXPECT_EQ(Get('C', "Zorv.Cfg"), "rewritten too") << "the host name stays as it was";
    EXPECT_EQ(Get('C', "config.sys"), "stale lower case");
    EXPECT_EQ(Get('C', "Config.Sys"), "mixed case");
    EXPECT_EQ(Get('C', "zorv.cfg"), "lower");

    // Rename and delete move or remove that one file; the next in byte order
    // is then what the name shows.
    ASSERT_EQ(DosRename("C:\\CONFIG.SYS", "C:\\CONFIG.OLD"), 0);
    EXPECT_EQ(Get('C', "CONFIG.OLD"), "Rewritten");
    EXPECT_EQ(ReadDos("C:\\CONFIG.SYS"), "mixed case");
    ASSERT_EQ(DosDelete("C:\\CONFIG.SYS"), 0);
    EXPECT_FALSE(HostExists(Host('C', "Config.Sys")));
    EXPECT_EQ(Get('C', "config.sys"), "stale lower case");
}

TEST_F(Rewrite, HardLinkedFilesAreAbsentAsLinksAre) {
    std::string outside = base_ + "/outside.txt";
    { std::ofstream(outside) << "not the PC's"; }
    ASSERT_EQ(link(outside.c_str(), Host('C', "LINKED.TXT").c_str()), 0);
    uint16_t error = 0;
    EXPECT_EQ(ReadDos("C:\\LINKED.TXT", &error), "");
    EXPECT_EQ(error, 2);
    uint8_t attributes = 0;
    EXPECT_EQ(DosGetAttributes("C:\\LINKED.TXT", attributes), 2);
    DosSearchRec rec;
    EXPECT_EQ(DosFindFirst("C:\\*.*", 0x37, rec), 18);
    DosHandle h = 0;
    EXPECT_EQ(DosOpen("C:\\LINKED.TXT", kOpenReadWrite, h), 2);
    EXPECT_EQ(DosCreate("C:\\LINKED.TXT", 0, h), 5) << "the host name is taken";
    EXPECT_EQ(DosDelete("C:\\LINKED.TXT"), 2);
    EXPECT_EQ(Slurp(outside), "not the PC's");
}

TEST_F(Rewrite, DeviceNamesAreDevicesInEveryFolder) {
    Put('C', "NUL", "a host file called NUL");
    Put('C', "CON.TXT", "and one called CON.TXT");
    Put('C', "SUB/A.TXT", "a");
    // Writes to NUL go nowhere, PRN and AUX take them too, CON shows them.
    for (const char* path : {"C:\\NUL", "C:\\SUB\\NUL.TXT", "PRN", "C:\\AUX", "LPT1", "COM2"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(WriteDos(path, "gone"), 0);
        uint16_t error = 1;
        EXPECT_EQ(ReadDos(path, &error), "") << "nothing to read";
        EXPECT_EQ(error, 0);
    }
    ASSERT_EQ(WriteDos("CON", "on the screen"), 0);
    EXPECT_EQ(vpc::test::ScreenLine(1).substr(0, 13), "on the screen");
    EXPECT_EQ(Get('C', "NUL"), "a host file called NUL");
    EXPECT_EQ(Get('C', "CON.TXT"), "and one called CON.TXT");

    // CLOCK$ reads as the clock's record: days since 1980, minutes, hours,
    // hundredths, seconds.
    std::string clock = ReadDos("C:\\CLOCK$");
    ASSERT_EQ(clock.size(), 6u);
    DosDate d = DosGetDate();
    tm day{};
    day.tm_year = d.year - 1900;
    day.tm_mon = d.month - 1;
    day.tm_mday = d.day;
    unsigned days = unsigned((timegm(&day) - 315532800) / 86400);
    EXPECT_EQ(uint8_t(clock[0]) | uint8_t(clock[1]) << 8, days);
    EXPECT_EQ(uint8_t(clock[3]), DosGetTime().hours);

    // A search finds a device wherever the folder exists (IF EXIST DIR\NUL).
    DosSearchRec rec;
    EXPECT_EQ(DosFindFirst("C:\\SUB\\NUL", 0, rec), 0);
    EXPECT_STREQ(rec.name, "NUL");
    EXPECT_EQ(DosFindFirst("C:\\NOSUB\\NUL", 0, rec), 3);
    std::vector<std::string> listed;
    for (uint16_t e = DosFindFirst("C:\\*.*", 0x37, rec); e == 0; e = DosFindNext(rec)) listed.push_back(rec.name);
    EXPECT_EQ(listed, std::vector<std::string>{"SUB"}) << "host files under device names are never seen";

    uint8_t attributes = 0;
    EXPECT_EQ(DosGetAttributes("C:\\NUL", attributes), 2) << "a device is no file";
    EXPECT_EQ(DosDelete("C:\\NUL"), 5);
    EXPECT_EQ(DosRename("C:\\SUB\\A.TXT", "C:\\SUB\\PRN"), 5);
    EXPECT_EQ(DosMakeDirectory("C:\\AUX"), 5);
    EXPECT_EQ(DosChangeDirectory("C:\\NUL"), 3);
    DosHandle h = 0;
    EXPECT_EQ(DosOpen("C:\\NUL\\A.TXT", kOpenRead, h), 3) << "no folder has a device's name";
}

TEST_F(Rewrite, AFullHostDiskWritesInPlaceWhatFitsThere) {
    std::string drive = Host('C');
    ZV_ON_SMALL_DISK(drive, "size=64k", [&] {
        Put('C', "OLD.DAT", std::string(40 * 1024, 'o'));
        // Fill the disk up to a few KB.
        {
            std::ofstream filler(Host('C', "FILLER.BIN"), std::ios::binary);
            std::string block(1024, 'f');
            while (filler.write(block.data(), block.size()) && filler.flush()) {
            }
        }
        std::filesystem::resize_file(Host('C', "FILLER.BIN"),
                                     std::filesystem::file_size(Host('C', "FILLER.BIN")) - 8 * 1024);
        const std::set<std::string> names = HostNames();

        // 30 KB fit where the 40 KB were, though not beside them.
        DosHandle h = 0;
        ASSERT_EQ(DosCreate("C:\\OLD.DAT", 0, h), 0);
        std::string fresh(30 * 1024, 'n');
        for (size_t at = 0; at < fresh.size(); at += 1024) EXPECT_EQ(Write(h, fresh.substr(at, 1024)), 1024);
        EXPECT_EQ(ReadDos("C:\\OLD.DAT").size(), 40u * 1024) << "the old file until the close";
        ASSERT_EQ(DosClose(h), 0);
        EXPECT_TRUE(Get('C', "OLD.DAT") == fresh);
        EXPECT_EQ(HostNames(), names);

        // 60 KB fit nowhere: the write comes back short and the file stays.
        ASSERT_EQ(DosCreate("C:\\OLD.DAT", 0, h), 0);
        uint32_t written = 0;
        uint16_t done = 0;
        std::string block(1024, 'b');
        while (written < 60 * 1024 && DosWrite(h, block.data(), 1024, done) == 0 && done == 1024) written += done;
        EXPECT_LT(written, 60u * 1024) << "the disk is full";
        EXPECT_EQ(DosClose(h), 0);
        EXPECT_TRUE(Get('C', "OLD.DAT") == fresh) << "the old contents stay";
        EXPECT_EQ(HostNames(), names);
    });
}

TEST_F(Rewrite, NoRoomOnTheHostIsTheDiskFullError) {
    std::string drive = Host('C');
    ZV_ON_SMALL_DISK(drive, "size=64k,nr_inodes=4", [&] {
        Put('C', "A.TXT", "a");
        DosHandle h = 0;
        uint16_t err = 0;
        for (int i = 0; i < 8 && err == 0; ++i) {
            std::string name = "C:\\F" + std::to_string(i) + ".TXT";
            err = DosCreate(name.c_str(), 0, h);
            if (err == 0) DosClose(h);
        }
        EXPECT_EQ(err, 101) << "a file that cannot be made for lack of room";
        EXPECT_EQ(DosMakeDirectory("C:\\NEWDIR"), 101);
    });
}

}  // namespace
