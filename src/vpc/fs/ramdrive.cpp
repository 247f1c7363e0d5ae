#include "vpc/fs/ramdrive.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/realmem.h"
#include "vpc/dos/kernel.h"
#include "vpc/fs/fs_internal.h"

namespace vpc {

namespace {

std::string RamDriveFolder() {
    std::string pc = P().pcDir;
    return pc.empty() ? std::string() : pc + "/ramdrive";
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW* ftw) {
    if (ftw->level > 0) remove(path);
    return 0;
}

// Empties `folder` without following links out of it.
void Empty(const std::string& folder) {
    nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The bytes a fresh drive of `bytes` keeps for its files: the whole less
// the boot sector, one FAT (a cluster is a sector) and the root directory.
int64_t DataBytes(uint32_t bytes, uint32_t sector, uint32_t rootEntries) {
    uint32_t sectors = bytes / sector;
    uint32_t fatBytes = sectors < 4085 ? (sectors * 3 + 1) / 2 : sectors * 2;
    uint32_t system = 1 + (fatBytes + sector - 1) / sector + (rootEntries * 32 + sector - 1) / sector;
    return sectors > system ? int64_t(sectors - system) * sector : 0;
}

}  // namespace

void ClearRamDrives() {
    std::string folder = RamDriveFolder();
    if (!folder.empty()) Empty(folder);
}

char AddRamDrive(uint32_t kb, uint32_t sectorBytes, uint32_t rootEntries) {
    std::string folder = RamDriveFolder();
    if (folder.empty()) return 0;
    MachineConfig& m = P().machine;
    int index = 2;  // C: at the earliest
    for (int d = 0; d < 26; ++d)
        if (m.drives[d].kind != DriveKind::None && d + 1 > index) index = d + 1;
    if (index >= 26) return 0;
    char letter = char('A' + index);
    std::string host = folder + "/" + letter;
    if ((mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) || (mkdir(host.c_str(), 0755) != 0 && errno != EEXIST))
        return 0;
    Empty(host);
    if (host.size() >= sizeof m.drives[index].hostDir) return 0;

    DriveConfig& d = m.drives[index];
    d = DriveConfig{};
    d.kind = DriveKind::Hard;
    d.letter = letter;
    std::snprintf(d.hostDir, sizeof d.hostDir, "%s", host.c_str());
    d.sizeBytes = int64_t(kb) * 1024;
    d.freeBytes = DataBytes(kb * 1024, sectorBytes, rootEntries);
    d.biosNumber = 0xFF;  // a DOS drive only: the BIOS has no disk behind it
    DriveRuntime& rt = P().fs.drives[index];
    rt = DriveRuntime{};
    rt.freeBytes = d.freeBytes;
    rt.biosNumber = d.biosNumber;
    P().dos.currentDir[index][0] = 0;
    // DOS's count of block devices in its list of lists.
    uint16_t count = PeekByte(kDosDataSeg, uint16_t(kListOfListsOff + 0x20));
    PokeByte(kDosDataSeg, uint16_t(kListOfListsOff + 0x20), uint8_t(count + 1));
    return letter;
}

}  // namespace vpc
