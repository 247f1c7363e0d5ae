// Disk-level services: free space figures, the boot sector through the
// absolute disk read, BIOS disk types.
#include <vector>

#include "fs_fixture.h"
#include "platform/bios.h"

namespace {

using fstest::FsTest;

uint64_t FreeOf(const DosDiskSpace& s) {
    return uint64_t(s.freeClusters) * s.sectorsPerCluster * s.bytesPerSector;
}
uint64_t TotalOf(const DosDiskSpace& s) {
    return uint64_t(s.totalClusters) * s.sectorsPerCluster * s.bytesPerSector;
}

constexpr int64_t kMB = 1024 * 1024;

TEST_F(FsTest, DiskSpaceFiguresMultiplyToTheConfiguredFreeBytes) {
    struct Case {
        int64_t size, free;
        bool exact;  // representable with 16-bit figures
    } cases[] = {
        {40 * kMB, 500000, true},       // the installer's threshold: accepted...
        {40 * kMB, 499999, true},       // ...and refused (31 x 127 x 127)
        {1474560, 500000, true},
        {1474560, 1457664, true},       // a fresh 1.44 MB diskette
        {32 * kMB, 20 * kMB, true},
        {2000 * kMB, 1500 * kMB, true},
        {40 * kMB, 1, false},           // no cluster size fits both the total and one byte
        {40 * kMB, 0, true},
        {40 * kMB, 1000003, false},     // a prime above 65535: the nearest lower figure
        {4000 * kMB, 2147483647, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, " << c.free << " free");
        vpc::DriveConfig& d = Drive('C');
        d.sizeBytes = c.size;
        d.freeBytes = c.free;
        Boot();
        DosDiskSpace s;
        ASSERT_TRUE(DosGetDiskSpace(0, s));
        EXPECT_GT(s.bytesPerSector, 0);
        EXPECT_GT(s.sectorsPerCluster, 0);
        if (c.exact) {
            EXPECT_EQ(FreeOf(s), uint64_t(c.free));
        } else {
            EXPECT_LT(int64_t(FreeOf(s)), c.free);
            EXPECT_LT(c.free - int64_t(FreeOf(s)), 4096) << "the nearest lower figure, or close to it";
        }
        EXPECT_LE(TotalOf(s), uint64_t(c.size)) << "the total fits the drive";
        EXPECT_GT(TotalOf(s) + uint64_t(s.sectorsPerCluster) * s.bytesPerSector, uint64_t(c.size))
            << "and misses less than a cluster";
        EXPECT_GE(s.totalClusters, s.freeClusters);
    }

    // The figure follows the files.
    vpc::DriveConfig& d = Drive('C');
    d.sizeBytes = 40 * kMB;
    d.freeBytes = 501000;
    Boot();
    ASSERT_EQ(WriteDos("C:\\K.DAT", std::string(1000, 'k')), 0);
    DosDiskSpace s;
    ASSERT_TRUE(DosGetDiskSpace(3, s));
    EXPECT_EQ(FreeOf(s), 500000u);
    EXPECT_FALSE(DosGetDiskSpace(2, s)) << "B: does not exist";
    EXPECT_FALSE(DosGetDiskSpace(27, s));
    // A drive without a figure reports the host's free space.
    Drive('D');
    Boot();
    ASSERT_TRUE(DosGetDiskSpace(4, s));
    EXPECT_EQ(s.bytesPerSector, 512);
}

// The figures a program sees for odd free byte counts (after writes to a
// drive of configured free space), cluster size and count as the search
// chooses them: another way to find figures must choose the same.
TEST_F(FsTest, DiskSpaceFiguresOfOddFreeByteCounts) {
    struct Case {
        int64_t free;
        uint16_t bytesPerSector, sectorsPerCluster, freeClusters;
    } cases[] = {
        {83886080, 512, 4, 40960},   // 80 MB: 2 KB clusters
        {83886064, 2587, 1, 32426},  // 16 bytes less
        {83886097, 2436, 1, 34436},  // a prime count of bytes: the nearest lower figure
        {83881759, 2282, 1, 36758},
        {83885737, 7691, 1, 10907},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.free << " free");
        vpc::DriveConfig& d = Drive('C');
        d.sizeBytes = 120 * kMB;
        d.freeBytes = c.free;
        Boot();
        DosDiskSpace s;
        ASSERT_TRUE(DosGetDiskSpace(0, s));
        EXPECT_EQ(s.bytesPerSector, c.bytesPerSector);
        EXPECT_EQ(s.sectorsPerCluster, c.sectorsPerCluster);
        EXPECT_EQ(s.freeClusters, c.freeClusters);
    }
}

TEST_F(FsTest, BootSectorCarriesTheOemNameAndLargeDrivesNeedThePacketForm) {
    vpc::DriveConfig& a = Drive('A', vpc::DriveKind::Diskette);
    a.sizeBytes = 1474560;
    std::snprintf(a.oemName, sizeof a.oemName, "MSDOS5.0");
    vpc::DriveConfig& c = Drive('C');
    c.sizeBytes = 40 * kMB;
    c.freeBytes = 10 * kMB;
    std::snprintf(c.oemName, sizeof c.oemName, "IBM  4.0");
    vpc::DriveConfig& d = Drive('D');
    d.sizeBytes = 32 * kMB;
    d.freeBytes = kMB;
    std::snprintf(d.oemName, sizeof d.oemName, "PCDOS");
    Boot();
    std::vector<uint8_t> buffer(8192);
    auto word = [&](int at) { return buffer[at] | buffer[at + 1] << 8; };
    auto dword = [&](int at) { return uint32_t(word(at)) | uint32_t(word(at + 2)) << 16; };
    auto oem = [&] { return std::string(buffer.begin() + 3, buffer.begin() + 11); };

    // C: is over 32 MB: the classic form fails as DOS 4 and later fail it.
    DosDiskSpace s;
    ASSERT_TRUE(DosGetDiskSpace(3, s));
    EXPECT_GT(TotalOf(s), 33554432u) << "what the installer's size test sees";
    EXPECT_EQ(DosAbsoluteRead(2, 0, 1, buffer.data()) & 0xFF, 0x07) << "unknown media";
    ASSERT_EQ(DosAbsoluteReadLarge(2, 0, 1, buffer.data()), 0);
    EXPECT_EQ(oem(), "IBM  4.0");
    EXPECT_EQ(buffer[0], 0xEB);
    EXPECT_EQ(word(11), 512);
    EXPECT_EQ(word(19), 0) << "too many sectors for the 16-bit count";
    EXPECT_EQ(dword(32), uint32_t(40 * kMB / 512));
    EXPECT_EQ(buffer[21], 0xF8);
    EXPECT_EQ(buffer[510], 0x55);
    EXPECT_EQ(buffer[511], 0xAA);
    EXPECT_GE(uint64_t(buffer[13]) * 512 * 65524, uint64_t(40 * kMB)) << "clusters fit a 16-bit FAT";

    // D: is exactly 32 MB: the classic form works.
    ASSERT_TRUE(DosGetDiskSpace(4, s));
    EXPECT_LE(TotalOf(s), 33554432u);
    ASSERT_EQ(DosAbsoluteRead(3, 0, 1, buffer.data()), 0);
    EXPECT_EQ(oem(), "PCDOS   ") << "a short name is filled with blanks";
    EXPECT_EQ(word(19), 0) << "65536 sectors";
    EXPECT_EQ(dword(32), uint32_t(32 * kMB / 512));

    // A: 1.44 MB diskette geometry.
    ASSERT_EQ(DosAbsoluteRead(0, 0, 1, buffer.data()), 0);
    EXPECT_EQ(oem(), "MSDOS5.0");
    EXPECT_EQ(word(19), 2880);
    EXPECT_EQ(buffer[21], 0xF0);
    EXPECT_EQ(word(24), 18);
    EXPECT_EQ(word(26), 2);

    // Failures: the low byte is the critical-error code (150 + code).
    EXPECT_EQ(DosAbsoluteRead(1, 0, 1, buffer.data()) & 0xFF, 0x01) << "B: unknown unit";
    EXPECT_EQ(DosAbsoluteRead(0, 2880, 1, buffer.data()) & 0xFF, 0x08) << "past the end: sector not found";
    vpc::P().fs.drives[0].mediaPresent = 0;
    EXPECT_EQ(150 + (DosAbsoluteRead(0, 0, 1, buffer.data()) & 0xFF), 152);
    vpc::P().fs.drives[3].notReady = 1;
    EXPECT_EQ(150 + (DosAbsoluteReadLarge(3, 0, 1, buffer.data()) & 0xFF), 152);
}

TEST_F(FsTest, BiosDiskTypesByDriveNumber) {
    vpc::DriveConfig& a = Drive('A', vpc::DriveKind::Diskette);
    a.mediaPresent = 0;  // the drive is still there without a diskette
    Drive('B', vpc::DriveKind::Diskette);
    Drive('C');  // no BIOS number given: the first hard disk
    vpc::DriveConfig& d = Drive('D');
    d.biosNumber = 0x81;
    Drive('E');  // the next free one
    Boot();
    struct Case {
        uint8_t drive;
        bool carry;
        uint8_t type;
    } cases[] = {
        {0x00, false, 2}, {0x01, false, 2}, {0x80, false, 3}, {0x81, false, 3},
        {0x82, false, 3}, {0x83, false, 0}, {0xFF, false, 0}, {0x02, false, 0},
    };
    for (const Case& c : cases) {
        DiskTypeResult r = BiosGetDiskType(c.drive);
        EXPECT_EQ(r.carry, c.carry) << std::hex << int(c.drive);
        EXPECT_EQ(r.type, c.type) << std::hex << int(c.drive);
    }
}

}  // namespace
