// File handles: reading and writing, DOS errors, device faults, full
// disks, file times, attributes.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "fs_fixture.h"
#include "vpc/bios/clock.h"
#include "vpc/testing/inprocess.h"

namespace {

using fstest::FsTest;

uint32_t Packed(int year, int month, int day, int hours, int minutes, int seconds) {
    uint32_t date = uint32_t((year - 1980) << 9 | month << 5 | day);
    uint32_t time = uint32_t(hours << 11 | minutes << 5 | seconds / 2);
    return date << 16 | time;
}

TEST_F(FsTest, HandlesReadWriteSeekAndTruncate) {
    Drive('C');
    Boot();
    DosHandle h = 0;
    ASSERT_EQ(DosCreate("C:\\DATA.BIN", 0, h), 0);
    EXPECT_GE(h, 5) << "0 to 4 are the standard devices";
    uint16_t done = 0;
    ASSERT_EQ(DosWrite(h, "Hello, world", 12, done), 0);
    EXPECT_EQ(done, 12);
    uint32_t pos = 0;
    ASSERT_EQ(DosSeek(h, 7, kSeekStart, pos), 0);
    EXPECT_EQ(pos, 7u);
    ASSERT_EQ(DosWrite(h, "DOS!!", 5, done), 0);
    ASSERT_EQ(DosSeek(h, -3, kSeekEnd, pos), 0);
    EXPECT_EQ(pos, 9u);
    char buffer[16] = {};
    ASSERT_EQ(DosRead(h, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "S!!");
    ASSERT_EQ(DosRead(h, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(done, 0) << "end of file";
    // A write of nothing cuts the file at the position.
    ASSERT_EQ(DosSeek(h, 5, kSeekStart, pos), 0);
    ASSERT_EQ(DosWrite(h, "", 0, done), 0);
    ASSERT_EQ(DosSeek(h, 0, kSeekCurrent, pos), 0);
    EXPECT_EQ(pos, 5u);
    EXPECT_EQ(DosSeek(h, 0, DosSeekOrigin(3), pos), 1);
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(Get('C', "DATA.BIN"), "Hello");
    EXPECT_EQ(DosClose(h), 6) << "closed twice";

    // Opening again does not truncate; create does.
    ASSERT_EQ(DosOpen("C:\\DATA.BIN", kOpenWrite, h), 0);
    ASSERT_EQ(DosWrite(h, "J", 1, done), 0);
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(Get('C', "DATA.BIN"), "Jello");
    ASSERT_EQ(WriteDos("C:\\DATA.BIN", "new"), 0);
    EXPECT_EQ(Get('C', "DATA.BIN"), "new");
}

TEST_F(FsTest, FileErrorsAreDosErrorNumbers) {
    Drive('C');
    Boot();
    Put('C', "RO.TXT", "read only");
    ASSERT_EQ(DosSetAttributes("C:\\RO.TXT", kAttrReadOnly), 0);
    Put('C', "RW.TXT", "rw");
    std::filesystem::create_directory(Host('C', "DIR"));
    DosHandle h = 0, readOnly = 0, writeOnly = 0;
    ASSERT_EQ(DosOpen("C:\\RW.TXT", kOpenRead, readOnly), 0);
    ASSERT_EQ(DosOpen("C:\\RW.TXT", kOpenWrite, writeOnly), 0);
    char buffer[4];
    uint16_t done = 0;
    struct Case {
        const char* what;
        uint16_t got;
        uint16_t want;
    } cases[] = {
        {"open a missing file", DosOpen("C:\\NONE.TXT", kOpenRead, h), 2},
        {"open in a missing directory", DosOpen("C:\\NONE\\A.TXT", kOpenRead, h), 3},
        {"open a directory", DosOpen("C:\\DIR", kOpenRead, h), 5},
        {"open with wildcards", DosOpen("C:\\*.TXT", kOpenRead, h), 2},
        {"bad access code", DosOpen("C:\\RW.TXT", DosOpenMode(3), h), 12},
        {"read-only file for writing", DosOpen("C:\\RO.TXT", kOpenReadWrite, h), 5},
        {"read-only file for write only", DosOpen("C:\\RO.TXT", kOpenWrite, h), 5},
        {"create over a read-only file", DosCreate("C:\\RO.TXT", 0, h), 5},
        {"create over a directory", DosCreate("C:\\DIR", 0, h), 5},
        {"create a volume label", DosCreate("C:\\LABEL", kAttrVolume, h), 5},
        {"delete a read-only file", DosDelete("C:\\RO.TXT"), 5},
        {"delete a directory", DosDelete("C:\\DIR"), 5},
        {"delete a missing file", DosDelete("C:\\NONE.TXT"), 2},
        {"write on a read handle", DosWrite(readOnly, "x", 1, done), 5},
        {"read on a write handle", DosRead(writeOnly, buffer, 1, done), 5},
        {"read on handle 3 (no AUX)", DosRead(3, buffer, 1, done), 6},
        {"write on a bad handle", DosWrite(19, "x", 1, done), 6},
        {"handle out of range", DosClose(400), 6},
        {"drive that does not exist", DosOpen("B:\\A.TXT", kOpenRead, h), 15},
        {"directory attribute on a file", DosSetAttributes("C:\\RW.TXT", kAttrDirectory), 5},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(ReadDos("C:\\RO.TXT"), "read only") << "a read-only file still opens for reading";
    EXPECT_EQ(Get('C', "RO.TXT"), "read only");

    // Twenty handles per process: 0 to 4 are taken, so 15 files (two are open here).
    int opened = 2;
    uint16_t err = 0;
    while ((err = DosOpen("C:\\RW.TXT", kOpenRead, h)) == 0) ++opened;
    EXPECT_EQ(err, 4);
    EXPECT_EQ(opened, 15);
    vpc::CloseAllFiles();
    EXPECT_EQ(DosOpen("C:\\RW.TXT", kOpenRead, h), 0) << "handles come back when the process ends";
}

TEST_F(FsTest, ConsoleHandles) {
    Drive('C');
    Boot();
    uint16_t done = 0;
    ASSERT_EQ(DosWrite(kStdOut, "on screen", 9, done), 0);
    EXPECT_EQ(done, 9);
    EXPECT_EQ(vpc::test::ScreenLine(1).substr(0, 9), "on screen");
    vpc::test::Keys("\"ab\" Backspace \"c\" Enter");
    char line[8] = {};
    ASSERT_EQ(DosRead(kStdIn, line, 2, done), 0);
    EXPECT_EQ(std::string(line, done), "ac");
    ASSERT_EQ(DosRead(kStdIn, line, sizeof line, done), 0);
    EXPECT_EQ(std::string(line, done), "\r\n") << "the rest of the typed line";
}

TEST_F(FsTest, WriteProtectedDisketteGives150AndNotReadyGives152) {
    vpc::DriveConfig& a = Drive('A', vpc::DriveKind::Diskette);
    a.writeProtected = 1;
    vpc::DriveConfig& b = Drive('B', vpc::DriveKind::Diskette);
    b.mediaPresent = 0;
    vpc::DriveConfig& d = Drive('D');
    d.notReady = 1;
    Drive('C');
    Boot();
    Put('A', "OLD.TXT", "old");
    Put('A', "SUB/KEEP.TXT", "keep");
    Put('B', "ON.TXT", "on the diskette that is not in the drive");
    DosHandle h = 0, opened = 0;
    ASSERT_EQ(DosOpen("A:\\OLD.TXT", kOpenReadWrite, opened), 0) << "DOS opens; the write fails";
    uint16_t done = 0;
    uint8_t attr = 0;
    DosSearchRec rec;
    struct Case {
        const char* what;
        uint16_t got;
        uint16_t want;
    } cases[] = {
        {"create", DosCreate("A:\\NEW.TXT", 0, h), 150},
        {"create over", DosCreate("A:\\OLD.TXT", 0, h), 150},
        {"write", DosWrite(opened, "x", 1, done), 150},
        {"truncate", DosWrite(opened, "", 0, done), 150},
        {"set time", DosSetFileTime(opened, 0x12345678), 150},
        {"delete", DosDelete("A:\\OLD.TXT"), 150},
        {"rename", DosRename("A:\\OLD.TXT", "A:\\NEW.TXT"), 150},
        {"mkdir", DosMakeDirectory("A:\\NEWDIR"), 150},
        {"rmdir", DosRemoveDirectory("A:\\SUB"), 150},
        {"set attributes", DosSetAttributes("A:\\OLD.TXT", kAttrHidden), 150},
        {"open, no diskette", DosOpen("B:\\ON.TXT", kOpenRead, h), 152},
        {"create, no diskette", DosCreate("B:\\NEW.TXT", 0, h), 152},
        {"find, no diskette", DosFindFirst("B:\\*.*", 0x37, rec), 152},
        {"chdir, no diskette", DosChangeDirectory("B:\\"), 152},
        {"attributes, no diskette", DosGetAttributes("B:\\ON.TXT", attr), 152},
        {"open, drive not ready", DosOpen("D:\\A.TXT", kOpenRead, h), 152},
        {"mkdir, drive not ready", DosMakeDirectory("D:\\X"), 152},
        {"delete, drive not ready", DosDelete("D:\\A.TXT"), 152},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Reading a write-protected diskette works.
    char buffer[8];
    ASSERT_EQ(DosRead(opened, buffer, sizeof buffer, done), 0);
    EXPECT_EQ(std::string(buffer, done), "old");
    EXPECT_EQ(ReadDos("A:\\SUB\\KEEP.TXT"), "keep");
    DosDiskSpace space;
    EXPECT_FALSE(DosGetDiskSpace(2, space)) << "B: without a diskette";
    EXPECT_FALSE(DosGetDiskSpace(4, space)) << "D: not ready";
    EXPECT_TRUE(DosGetDiskSpace(1, space));

    // Nothing changed on the protected diskette.
    EXPECT_EQ(Get('A', "OLD.TXT"), "old");
    EXPECT_FALSE(HostExists(Host('A', "NEW.TXT")));
    EXPECT_FALSE(HostExists(Host('A', "NEWDIR")));

    // Removing the protection (the retry after the user moved the tab) lets the write through.
    vpc::P().fs.drives[0].writeProtected = 0;
    uint32_t pos = 0;
    ASSERT_EQ(DosSeek(opened, 0, kSeekStart, pos), 0);
    ASSERT_EQ(DosWrite(opened, "new", 3, done), 0);
    ASSERT_EQ(DosClose(opened), 0);
    EXPECT_EQ(Get('A', "OLD.TXT"), "new");
    // A diskette taken out while a file is open: the next read is "not ready".
    ASSERT_EQ(DosOpen("A:\\OLD.TXT", kOpenRead, opened), 0);
    vpc::P().fs.drives[0].mediaPresent = 0;
    EXPECT_EQ(DosRead(opened, buffer, 1, done), 152);
    EXPECT_EQ(DosAbsoluteRead(0, 0, 1, buffer) & 0xFF, 0x02) << "INT 25h: 02h not ready, 150 + 2 = 152";
}

TEST_F(FsTest, FullDiskWritesWhatFitsAndReportsTheShortCount) {
    vpc::DriveConfig& c = Drive('C');
    c.sizeBytes = 1474560;
    c.freeBytes = 1000;
    Boot();
    std::string data(1500, 'x');
    DosHandle h = 0;
    ASSERT_EQ(DosCreate("C:\\BIG.DAT", 0, h), 0);
    uint16_t done = 0;
    EXPECT_EQ(DosWrite(h, data.data(), 1500, done), 0) << "a full disk is not an error of the call";
    EXPECT_EQ(done, 1000);
    EXPECT_EQ(DosWrite(h, data.data(), 10, done), 0);
    EXPECT_EQ(done, 0);
    // Rewriting what is already there needs no space.
    uint32_t pos = 0;
    ASSERT_EQ(DosSeek(h, 0, kSeekStart, pos), 0);
    ASSERT_EQ(DosWrite(h, "HEAD", 4, done), 0);
    EXPECT_EQ(done, 4);
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(std::filesystem::file_size(Host('C', "BIG.DAT")), 1000u);
    EXPECT_EQ(WriteDos("C:\\MORE.DAT", "y"), 0xFFFF) << "the whole-file helper sees the short write";

    DosDiskSpace s;
    ASSERT_TRUE(DosGetDiskSpace(3, s));
    EXPECT_EQ(s.freeClusters, 0);
    // Deleting and truncating give the space back, to the byte.
    ASSERT_EQ(DosDelete("C:\\BIG.DAT"), 0);
    ASSERT_TRUE(DosGetDiskSpace(3, s));
    EXPECT_EQ(uint32_t(s.freeClusters) * s.sectorsPerCluster * s.bytesPerSector, 1000u);
    ASSERT_EQ(WriteDos("C:\\HALF.DAT", std::string(600, 'h')), 0);
    EXPECT_EQ(vpc::P().fs.drives[2].freeBytes, 400);
    ASSERT_EQ(WriteDos("C:\\HALF.DAT", std::string(100, 'h')), 0) << "create truncates first";
    EXPECT_EQ(vpc::P().fs.drives[2].freeBytes, 900);
}

TEST_F(FsTest, InjectedFaultsComeBackAsTheirNumbers) {
    vpc::DriveConfig& c = Drive('C');
    c.faults.writeError = 160;
    c.faults.failAfterBytes = 100;
    vpc::DriveConfig& d = Drive('D');
    d.faults.readError = 154;
    Boot();
    Put('D', "CRC.DAT", "unreadable");
    DosHandle h = 0;
    ASSERT_EQ(DosCreate("C:\\F.DAT", 0, h), 0);
    std::string data(150, 'f');
    uint16_t done = 0;
    ASSERT_EQ(DosWrite(h, data.data(), 60, done), 0);
    EXPECT_EQ(DosWrite(h, data.data(), 60, done), 160) << "the 100th byte is the last that goes through";
    EXPECT_EQ(done, 40);
    EXPECT_EQ(DosWrite(h, data.data(), 1, done), 160);
    EXPECT_EQ(done, 0);
    DosClose(h);
    ASSERT_EQ(DosOpen("D:\\CRC.DAT", kOpenRead, h), 0);
    char buffer[16];
    EXPECT_EQ(DosRead(h, buffer, sizeof buffer, done), 154);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(DosAbsoluteReadLarge(3, 0, 1, std::vector<uint8_t>(512).data()) & 0xFF, 154 - 150);
}

TEST_F(FsTest, DateAndTimeSurviveACopy) {
    Drive('A', vpc::DriveKind::Diskette);
    Drive('C');
    Boot();
    vpc::SetVirtualClock(1996, 2, 29, 23, 59, 58);
    const uint32_t stamp = Packed(1993, 3, 4, 5, 6, 8);

    // The source: written, then its time set before closing.
    DosHandle src = 0, dst = 0;
    ASSERT_EQ(DosCreate("C:\\CONFIG.SYS", 0, src), 0);
    uint16_t done = 0;
    ASSERT_EQ(DosWrite(src, "FILES=30\r\n", 10, done), 0);
    ASSERT_EQ(DosSetFileTime(src, stamp), 0);
    ASSERT_EQ(DosClose(src), 0);

    // The copy: time read from one handle, set on another.
    ASSERT_EQ(DosOpen("C:\\CONFIG.SYS", kOpenRead, src), 0);
    uint32_t t = 0;
    ASSERT_EQ(DosGetFileTime(src, t), 0);
    EXPECT_EQ(t, stamp);
    ASSERT_EQ(DosCreate("A:\\CONFIG.SYS", 0, dst), 0);
    char buffer[64];
    ASSERT_EQ(DosRead(src, buffer, sizeof buffer, done), 0);
    ASSERT_EQ(DosWrite(dst, buffer, done, done), 0);
    ASSERT_EQ(DosSetFileTime(dst, t), 0);
    ASSERT_EQ(DosClose(dst), 0);
    ASSERT_EQ(DosClose(src), 0);

    DosSearchRec rec;
    ASSERT_EQ(DosFindFirst("A:\\CONFIG.SYS", 0, rec), 0);
    EXPECT_EQ(rec.packedDateTime, stamp);
    EXPECT_EQ(rec.size, 10u);
    ASSERT_EQ(DosOpen("A:\\CONFIG.SYS", kOpenRead, dst), 0);
    ASSERT_EQ(DosGetFileTime(dst, t), 0);
    EXPECT_EQ(t, stamp);
    DosClose(dst);

    // Written without setting the time: closing stamps it with the PC's clock.
    ASSERT_EQ(WriteDos("C:\\NOW.TXT", "now"), 0);
    ASSERT_EQ(DosFindFirst("C:\\NOW.TXT", 0, rec), 0);
    EXPECT_EQ(rec.packedDateTime, Packed(1996, 2, 29, 23, 59, 58));
    // Opened and only read: the time stays.
    vpc::AdvanceVirtualTime(100 * 3600);
    EXPECT_EQ(ReadDos("C:\\NOW.TXT"), "now");
    ASSERT_EQ(DosFindFirst("C:\\NOW.TXT", 0, rec), 0);
    EXPECT_EQ(rec.packedDateTime, Packed(1996, 2, 29, 23, 59, 58));
    // A host file's time shows as its DOS date and time (two-second steps).
    Put('C', "HOST.TXT", "h");
    tm u{};
    u.tm_year = 2001 - 1900;
    u.tm_mon = 11;
    u.tm_mday = 31;
    u.tm_hour = 12;
    u.tm_min = 34;
    u.tm_sec = 57;
    timespec times[2] = {{timegm(&u), 0}, {timegm(&u), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Host('C', "HOST.TXT").c_str(), times, 0), 0);
    ASSERT_EQ(DosFindFirst("C:\\HOST.TXT", 0, rec), 0);
    EXPECT_EQ(rec.packedDateTime, Packed(2001, 12, 31, 12, 34, 56));
}

TEST_F(FsTest, DirectoriesKeepTheTimeTheyWereMadeAt) {
    Drive('C');
    Boot();
    vpc::SetVirtualClock(1994, 1, 2, 3, 4, 6);
    ASSERT_EQ(DosMakeDirectory("C:\\ZORV"), 0);
    DosSearchRec rec;
    ASSERT_EQ(DosFindFirst("C:\\ZORV", kAttrDirectory, rec), 0);
    const uint32_t made = Packed(1994, 1, 2, 3, 4, 6);
    EXPECT_EQ(rec.packedDateTime, made) << "a new directory carries the PC's clock, not the host's";

    // Entries come and go inside it: its own time stays.
    vpc::AdvanceVirtualTime(100 * 3600);
    ASSERT_EQ(WriteDos("C:\\ZORV\\ZORV.CFG", "x"), 0);
    ASSERT_EQ(DosRename("C:\\ZORV\\ZORV.CFG", "C:\\ZORV\\ZORV.OLD"), 0);
    ASSERT_EQ(WriteDos("C:\\ZORV\\ZORV.CFG", "y"), 0);
    ASSERT_EQ(DosDelete("C:\\ZORV\\ZORV.OLD"), 0);
    ASSERT_EQ(DosMakeDirectory("C:\\ZORV\\CONFIG"), 0);
    ASSERT_EQ(DosRemoveDirectory("C:\\ZORV\\CONFIG"), 0);
    ASSERT_EQ(DosFindFirst("C:\\ZORV", kAttrDirectory, rec), 0);
    EXPECT_EQ(rec.packedDateTime, made);
}

TEST_F(FsTest, AttributesSurviveRenamesAndStayInvisible) {
    Drive('C');
    Boot();
    ASSERT_EQ(WriteDos("C:\\IO.SYS", "io", kAttrHidden | kAttrSystem), 0);
    ASSERT_EQ(WriteDos("C:\\PLAIN.TXT", "plain"), 0);
    ASSERT_EQ(DosMakeDirectory("C:\\DIR"), 0);
    ASSERT_EQ(WriteDos("C:\\DIR\\INNER.TXT", "inner"), 0);
    ASSERT_EQ(DosSetAttributes("C:\\DIR\\INNER.TXT", kAttrHidden | kAttrReadOnly), 0);
    ASSERT_EQ(DosSetAttributes("C:\\DIR", kAttrHidden), 0);

    uint8_t a = 0;
    ASSERT_EQ(DosGetAttributes("C:\\IO.SYS", a), 0);
    EXPECT_EQ(a, kAttrHidden | kAttrSystem | kAttrArchive) << "archive is set on create";
    ASSERT_EQ(DosGetAttributes("C:\\PLAIN.TXT", a), 0);
    EXPECT_EQ(a, kAttrArchive);

    ASSERT_EQ(DosRename("C:\\IO.SYS", "C:\\IBMBIO.COM"), 0);
    ASSERT_EQ(DosRename("C:\\IBMBIO.COM", "C:\\DIR\\IBMBIO.COM"), 0);
    ASSERT_EQ(DosRename("C:\\DIR", "C:\\SYSTEM"), 0);
    ASSERT_EQ(DosGetAttributes("C:\\SYSTEM\\IBMBIO.COM", a), 0);
    EXPECT_EQ(a, kAttrHidden | kAttrSystem | kAttrArchive);
    ASSERT_EQ(DosGetAttributes("C:\\SYSTEM\\INNER.TXT", a), 0);
    EXPECT_EQ(a, kAttrHidden | kAttrReadOnly) << "set attributes sets exactly the bits given";
    ASSERT_EQ(DosGetAttributes("C:\\SYSTEM", a), 0);
    EXPECT_EQ(a, kAttrDirectory | kAttrHidden);
    EXPECT_EQ(std::filesystem::status(Host('C', "SYSTEM/INNER.TXT")).permissions() &
                  std::filesystem::perms::owner_write,
              std::filesystem::perms::none)
        << "read-only is the host write permission";
    // A new file under an old name does not inherit the old file's bits.
    ASSERT_EQ(WriteDos("C:\\IO.SYS", "new"), 0);
    ASSERT_EQ(DosGetAttributes("C:\\IO.SYS", a), 0);
    EXPECT_EQ(a, kAttrArchive);

    // Archive: cleared by the program, set again by a write, not by a read.
    ASSERT_EQ(DosSetAttributes("C:\\PLAIN.TXT", 0), 0);
    EXPECT_EQ(ReadDos("C:\\PLAIN.TXT"), "plain");
    ASSERT_EQ(DosGetAttributes("C:\\PLAIN.TXT", a), 0);
    EXPECT_EQ(a, 0);
    DosHandle h = 0;
    uint16_t done = 0;
    ASSERT_EQ(DosOpen("C:\\PLAIN.TXT", kOpenReadWrite, h), 0);
    ASSERT_EQ(DosWrite(h, "P", 1, done), 0);
    ASSERT_EQ(DosClose(h), 0);
    ASSERT_EQ(DosGetAttributes("C:\\PLAIN.TXT", a), 0);
    EXPECT_EQ(a, kAttrArchive);

    // The bits are in a host file that DOS never lists, and they outlive
    // this process's memory of them (the store is read from disk).
    DosSearchRec rec;
    std::vector<std::string> names;
    for (uint16_t err = DosFindFirst("C:\\*.*", 0x37, rec); err == 0; err = DosFindNext(rec)) names.push_back(rec.name);
    EXPECT_EQ(names, (std::vector<std::string>{"IO.SYS", "PLAIN.TXT", "SYSTEM"}));
    std::string store = Get('C', ".zorvpc-attributes");
    EXPECT_NE(store.find("SYSTEM\\IBMBIO.COM"), std::string::npos);
    std::filesystem::copy(Host('C'), base_ + "/copy", std::filesystem::copy_options::recursive);
    std::snprintf(vpc::P().machine.drives[3].hostDir, sizeof vpc::P().machine.drives[3].hostDir, "%s/copy",
                  base_.c_str());
    vpc::P().machine.drives[3].kind = vpc::DriveKind::Hard;
    vpc::InitFs();
    ASSERT_EQ(DosGetAttributes("D:\\SYSTEM\\IBMBIO.COM", a), 0);
    EXPECT_EQ(a, kAttrHidden | kAttrSystem | kAttrArchive);
}

}  // namespace
