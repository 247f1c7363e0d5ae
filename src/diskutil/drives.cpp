// Drive letters and numbers, the hard drives, the boot drive and the boot
// sector's OEM name.
#include "diskutil/diskutil.h"
#include "diskutil/remember.h"
#include "platform/bios.h"
#include "platform/dos.h"

using namespace diskutil_detail;

namespace {

constexpr uint64_t kClassicReadLimit = 33554432;  // larger partitions need the packet form

}  // namespace

uint8_t DriveNumber(uint8_t letter) {
    if (letter >= 'a' && letter <= 'z') return uint8_t(letter - 'a' + 1);
    if (letter >= 'A' && letter <= 'Z') return uint8_t(letter - 'A' + 1);
    return 0;
}

uint8_t DriveLetter(uint8_t number) { return number >= 1 && number <= 26 ? uint8_t('A' + number - 1) : 0; }

uint8_t DriveOfPath(const String255& path) {
    for (int i = 1; i <= path.Length(); ++i) {
        if (path.At(i) != ':') continue;
        if (i == 1) return 0;
        return DriveLetter(DriveNumber(path.At(i - 1)));
    }
    return 0;
}

uint16_t EnumerateHardDrives(int maxLength, ShortString<26>& drives) {
    drives.Clear();
    char current[80];
    if (uint16_t e = RememberDirectory(CurrentDriveLetter(), current)) return e;
    for (uint8_t letter = 'C'; letter <= 'Z'; ++letter) {
        DiskTypeResult type = BiosGetDiskType(uint8_t(0x80 + (letter - 'C')));
        if (type.carry || type.type == 1 || type.type == 2) continue;
        char own[80];
        if (RememberDirectory(letter, own) != 0) continue;
        const char root[4] = {char(letter), ':', '\\', 0};
        if (DosChangeDirectory(root) != 0) continue;
        if (drives.Length() < maxLength) drives.Append(letter);
        DosChangeDirectory(own);
    }
    return DosChangeDirectory(current);
}

uint8_t GetBootDrive() {
    // Before DOS 4.0 the call leaves DL as it was: 0 gives no letter.
    return DriveLetter(DosGetBootDrive(0));
}

uint16_t ReadBootOemName(uint8_t letter, ShortString<8>& oemName) {
    static uint8_t sector[8192];
    oemName.Clear();
    uint8_t number = DriveNumber(letter);
    if (number == 0) return 150 + 0x01;  // unknown unit
    DosDiskSpace space;
    bool large = false;
    if (DosGetDiskSpace(number, space)) {
        uint64_t total = uint64_t(space.totalClusters) * space.sectorsPerCluster * space.bytesPerSector;
        large = total > kClassicReadLimit;
    }
    uint8_t drive0 = uint8_t(number - 1);
    uint16_t e = large ? DosAbsoluteReadLarge(drive0, 0, 1, sector) : DosAbsoluteRead(drive0, 0, 1, sector);
    if (e != 0) return uint16_t(150 + (e & 0xFF));
    oemName.Assign(sector + 3, 8);
    return 0;
}
