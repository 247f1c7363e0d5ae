// Drives: power-on state, readiness, free space, current drive and
// directory, the BIOS disk type and the absolute disk read.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/fs/fs_internal.h"
#include "vpc/fs/replace.h"
#include "vpc/machine/init.h"

namespace vpc::fs {

bool DriveExists(uint8_t drive) { return drive < 26 && P().machine.drives[drive].kind != DriveKind::None; }
const DriveConfig& Config(uint8_t drive) { return P().machine.drives[drive]; }
DriveRuntime& Runtime(uint8_t drive) { return P().fs.drives[drive]; }

const DisketteConfig* Medium(uint8_t drive) {
    if (Config(drive).kind != DriveKind::Diskette) return nullptr;
    uint8_t k = Runtime(drive).diskette;
    return k < P().machine.disketteCount ? &P().machine.diskettes[k] : nullptr;
}

std::string DriveRoot(uint8_t drive) {
    const DisketteConfig* medium = Medium(drive);
    std::string root = medium ? medium->hostDir : Config(drive).hostDir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

uint16_t DriveStateReady(uint8_t drive) {
    if (!DriveExists(drive)) return kErrInvalidDrive;
    const DriveRuntime& rt = Runtime(drive);
    if (rt.notReady) return kErrNotReady;
    if (Config(drive).kind == DriveKind::Diskette && !rt.mediaPresent) return kErrNotReady;
    return 0;
}

uint16_t DriveReady(uint8_t drive) {
    if (uint16_t err = DriveStateReady(drive)) return err;
    struct stat st {};
    if (stat(DriveRoot(drive).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrNotReady;
    return 0;
}

bool WriteProtected(uint8_t drive) { return Runtime(drive).writeProtected != 0; }

bool DatedFolder(const std::string& hostFolder) {
    if (!IsAttached()) return true;
    bool root = false, inside = false;
    auto consider = [&](const char* dir) {
        size_t n = strnlen(dir, sizeof DriveConfig::hostDir);
        while (n > 1 && dir[n - 1] == '/') --n;
        if (n == 0) return;
        if (hostFolder.size() == n && hostFolder.compare(0, n, dir, n) == 0)
            root = true;
        else if (hostFolder.size() > n && hostFolder[n] == '/' && hostFolder.compare(0, n, dir, n) == 0)
            inside = true;
    };
    for (uint8_t d = 0; d < 26; ++d)
        if (DriveExists(d)) consider(Config(d).hostDir);
    for (uint8_t k = 0; k < P().machine.disketteCount && k < kFsDiskettes; ++k) consider(P().machine.diskettes[k].hostDir);
    return inside || !root;
}

int64_t ConfiguredFree(uint8_t drive) { return Runtime(drive).freeBytes; }

namespace {
uint64_t generation = 0;
}

uint64_t FsGeneration() { return generation; }
void NoteFsChange() { ++generation; }

void ChargeSpace(uint8_t drive, int64_t delta) {
    DriveRuntime& rt = Runtime(drive);
    if (rt.freeBytes < 0 || delta == 0) return;
    rt.freeBytes -= delta;
    if (rt.freeBytes < 0) rt.freeBytes = 0;
}

uint16_t ErrnoToDos(int err) {
    switch (err) {
        case ENOENT: case ENOTDIR: case ELOOP: case ENAMETOOLONG:
            return kErrFileNotFound;
        case EMFILE: case ENFILE:
            return kErrTooManyOpen;
        case EROFS:
            return kErrWriteProtected;
        case EIO:
            return 162;  // hardware failure
        case ENOSPC: case EDQUOT: case EFBIG:
            return kErrDiskFull;
        default:
            return kErrAccessDenied;
    }
}

namespace {

// ---- Disk size figures ------------------------------------------------------------------

struct Sizes {
    uint64_t total = 0, free = 0;
    bool exactFree = false;  // the free figure is the configured one
};

// The bytes DOS's files and directories take on a drive: each file rounded
// up to whole clusters of `cluster` bytes, a cluster for each directory.
uint64_t UsedBytes(const std::string& hostDir, uint64_t cluster, int depth = 0) {
    std::vector<Entry> entries;
    if (depth > 32 || !ListDirectory(hostDir, entries)) return 0;
    uint64_t used = 0;
    for (const Entry& e : entries) {
        if (e.IsDirectory())
            used += cluster + UsedBytes(hostDir + "/" + e.hostName, cluster, depth + 1);
        else
            used += (uint64_t(e.st.st_size) + cluster - 1) / cluster * cluster;
    }
    return used;
}

// What a drive of `total` bytes holds for files: the whole less the boot
// sector, two FATs and the root directory (a 1.44 MB diskette: 1,457,664
// bytes), and its cluster size.
uint64_t DataAreaBytes(uint64_t total, uint64_t& cluster) {
    uint64_t sectors = total / 512;
    uint64_t spc = 1;
    while (spc < 128 && sectors / spc > 65524) spc *= 2;
    if (total == 1474560) spc = 1;
    cluster = spc * 512;
    uint64_t clusters = sectors / spc;
    uint64_t fatBytes = clusters > 4084 ? (clusters + 2) * 2 : ((clusters + 2) * 3 + 1) / 2;
    uint64_t rootSectors = total <= 2949120 ? 14 : 32;
    uint64_t system = 1 + 2 * ((fatBytes + 511) / 512) + rootSectors;
    return sectors > system ? (sectors - system) / spc * cluster : 0;
}

bool DriveSizes(uint8_t drive, Sizes& s) {
    const DriveConfig& c = Config(drive);
    const DisketteConfig* medium = Medium(drive);
    int64_t size = medium ? medium->sizeBytes : c.sizeBytes;
    struct statvfs vfs {};
    bool host = statvfs(DriveRoot(drive).c_str(), &vfs) == 0;
    int64_t configuredFree = Runtime(drive).freeBytes;
    if (configuredFree >= 0) {
        s.free = uint64_t(configuredFree);
        s.exactFree = true;
    } else if (size >= 0) {
        // A drive of a given size is as full as its files make it.
        uint64_t cluster = 512;
        uint64_t data = DataAreaBytes(uint64_t(size), cluster);
        uint64_t used = UsedBytes(DriveRoot(drive), cluster);
        s.free = used < data ? data - used : 0;
        s.exactFree = true;
    } else if (host) {
        s.free = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    } else {
        return false;
    }
    if (size >= 0) {
        s.total = uint64_t(size);
    } else if (c.kind == DriveKind::Diskette) {
        s.total = 1474560;
    } else if (host) {
        s.total = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    } else {
        return false;
    }
    // The host's free space on a drive of a configured size is at most that size.
    if (!s.exactFree && s.free > s.total) s.free = s.total;
    if (s.total < s.free) s.total = s.free;
    return true;
}

constexpr uint64_t k16 = 65535;

// The divisors of n (n > 0), smallest first, from its prime factors.
std::vector<uint64_t> Divisors(uint64_t n) {
    std::vector<uint64_t> divisors{1};
    auto multiply = [&](uint64_t prime, int power) {
        size_t count = divisors.size();
        uint64_t factor = 1;
        for (int k = 0; k < power; ++k) {
            factor *= prime;
            for (size_t i = 0; i < count; ++i) divisors.push_back(divisors[i] * factor);
        }
    };
    for (uint64_t p = 2; p * p <= n; p += p == 2 ? 1 : 2) {
        int power = 0;
        for (; n % p == 0; n /= p) ++power;
        if (power) multiply(p, power);
    }
    if (n > 1) multiply(n, 1);
    std::sort(divisors.begin(), divisors.end());
    return divisors;
}

// Finds 16-bit figures whose product is exactly `free`, with a cluster
// size of at least `minUnit` (so that the total fits in 16-bit clusters).
// Cluster sizes of 512 × 2^k are preferred, then other clusters of 512-byte
// sectors, the smallest first, then the most clusters of any size, split
// into the largest sector size that leaves a 16-bit sector count. Every
// candidate is a divisor of `free`: they are listed once instead of tried
// one number after another.
bool ExactFigures(uint64_t free, uint64_t minUnit, DosDiskSpace& out) {
    if (free == 0) return false;
    auto put = [&](uint64_t bps, uint64_t spc) {
        out.bytesPerSector = uint16_t(bps);
        out.sectorsPerCluster = uint16_t(spc);
        out.freeClusters = uint16_t(free / (bps * spc));
        return true;
    };
    // A cluster of 512-byte sectors that holds `free` in 16-bit clusters.
    auto sectors512 = [&](uint64_t unit) {
        return unit >= minUnit && unit % 512 == 0 && unit / 512 <= k16 && free % unit == 0 && free / unit <= k16;
    };
    for (uint64_t spc = 1; spc <= 32768; spc *= 2)
        if (sectors512(512 * spc)) return put(512, spc);
    std::vector<uint64_t> d = Divisors(free);
    if (free % 512 == 0)
        for (uint64_t unit : d)
            if (sectors512(unit)) return put(512, unit / 512);
    uint64_t cMax = free / minUnit;
    if (cMax > k16) cMax = k16;
    for (size_t i = d.size(); i-- > 0;) {
        uint64_t clusters = d[i];
        if (clusters > cMax) continue;
        uint64_t unit = free / clusters;
        if (unit % 512 == 0 && unit / 512 <= k16) return put(512, unit / 512);
        uint64_t lo = (unit + k16 - 1) / k16, hi = unit < k16 ? unit : k16;
        for (size_t j = d.size(); j-- > 0 && d[j] >= lo;)
            if (d[j] <= hi && unit % d[j] == 0) return put(d[j], unit / d[j]);
    }
    return false;
}

// Plain figures: 512-byte sectors, a power-of-two cluster big enough for
// the total (the free figure rounded down to whole clusters).
void RoundedFigures(uint64_t total, uint64_t free, DosDiskSpace& out) {
    uint64_t spc = 1;
    while (spc < 32768 && total / (512 * spc) > k16) spc *= 2;
    uint64_t clusters = free / (512 * spc);
    out.bytesPerSector = 512;
    out.sectorsPerCluster = uint16_t(spc);
    out.freeClusters = uint16_t(clusters > k16 ? k16 : clusters);
}

bool ComputeSpace(uint8_t drive, DosDiskSpace& out) {
    Sizes s;
    if (!DriveSizes(drive, s)) return false;
    // The search below can take a while for awkward figures: remember the last answer.
    static Sizes lastSizes;
    static DosDiskSpace lastSpace;
    static bool haveLast = false;
    if (haveLast && s.exactFree && lastSizes.exactFree && s.total == lastSizes.total && s.free == lastSizes.free) {
        out = lastSpace;
        return true;
    }
    out = DosDiskSpace{};
    bool done = false;
    if (s.exactFree && s.free > 0) {
        uint64_t minUnit = (s.total + k16 - 1) / k16;
        if (minUnit == 0) minUnit = 1;
        // The figure itself when it can be written exactly, else the
        // nearest lower one that can (searched over a short distance).
        for (uint64_t m = s.free, tries = 0; m > 0 && tries < 256 && !done; --m, ++tries)
            done = ExactFigures(m, minUnit, out);
    }
    if (!done) RoundedFigures(s.total, s.free, out);
    uint64_t unit = uint64_t(out.bytesPerSector) * out.sectorsPerCluster;
    uint64_t totalClusters = s.total / unit;
    if (totalClusters > k16) totalClusters = k16;
    if (totalClusters < out.freeClusters) totalClusters = out.freeClusters;
    out.totalClusters = uint16_t(totalClusters);
    lastSizes = s;
    lastSpace = out;
    haveLast = true;
    return true;
}

uint64_t ReportedTotal(const DosDiskSpace& s) {
    return uint64_t(s.totalClusters) * s.sectorsPerCluster * s.bytesPerSector;
}

// ---- Boot sector ---------------------------------------------------------------------------

void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

struct DisketteGeometry {
    uint32_t sectors;
    uint8_t media, spc;
    uint16_t rootEntries, sectorsPerFat, sectorsPerTrack;
};
constexpr DisketteGeometry kDiskettes[] = {
    {720, 0xFD, 2, 112, 2, 9},      // 360 KB
    {1440, 0xF9, 2, 112, 3, 9},     // 720 KB
    {2400, 0xF9, 1, 224, 7, 15},    // 1.2 MB
    {2880, 0xF0, 1, 224, 9, 18},    // 1.44 MB
    {5760, 0xF0, 2, 240, 9, 36},    // 2.88 MB
};

uint64_t BootSectorSize(uint8_t drive) {
    Sizes s;
    if (DriveSizes(drive, s)) return s.total;
    return 0;
}

void BuildBootSector(uint8_t drive, uint8_t* b) {
    std::memset(b, 0, 512);
    const DriveConfig& c = Config(drive);
    const DisketteConfig* medium = Medium(drive);
    b[0] = 0xEB;
    b[1] = 0x3C;
    b[2] = 0x90;
    char oem[8];
    std::memset(oem, ' ', sizeof oem);
    const char* own = medium ? medium->oemName : c.oemName;
    const char* name = own[0] ? own : "MSDOS5.0";
    for (size_t i = 0; i < 8 && name[i]; ++i) oem[i] = name[i];
    std::memcpy(b + 3, oem, 8);

    uint64_t bytes = BootSectorSize(drive);
    uint64_t sectors64 = bytes / 512;
    uint32_t sectors = sectors64 > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(sectors64);
    uint8_t media = 0xF8, spc = 4, heads = 255;
    uint16_t rootEntries = 512, sectorsPerFat = 0, sectorsPerTrack = 63;
    uint32_t hidden = 63;
    bool fat16 = true;
    bool diskette = false;
    if (c.kind == DriveKind::Diskette) {
        for (const DisketteGeometry& g : kDiskettes) {
            if (g.sectors == sectors) {
                media = g.media;
                spc = g.spc;
                rootEntries = g.rootEntries;
                sectorsPerFat = g.sectorsPerFat;
                sectorsPerTrack = g.sectorsPerTrack;
                diskette = true;
            }
        }
        heads = 2;
        hidden = 0;
        fat16 = false;
    }
    if (!diskette) {
        // Smallest power-of-two cluster that keeps a 16-bit FAT in range.
        spc = 1;
        while (spc < 128 && sectors / spc > 65524) spc = uint8_t(spc * 2);
        uint32_t clusters = sectors / spc;
        fat16 = clusters > 4084;
        uint32_t fatBytes = fat16 ? (clusters + 2) * 2 : ((clusters + 2) * 3 + 1) / 2;
        sectorsPerFat = uint16_t((fatBytes + 511) / 512 > 0xFFFF ? 0xFFFF : (fatBytes + 511) / 512);
    }
    Put16(b + 11, 512);
    b[13] = spc;
    Put16(b + 14, 1);  // reserved sectors
    b[16] = 2;         // FATs
    Put16(b + 17, rootEntries);
    Put16(b + 19, sectors < 65536 ? sectors : 0);
    b[21] = media;
    Put16(b + 22, sectorsPerFat);
    Put16(b + 24, sectorsPerTrack);
    Put16(b + 26, heads);
    Put32(b + 28, hidden);
    Put32(b + 32, sectors < 65536 ? 0 : sectors);
    b[36] = c.kind == DriveKind::Diskette ? 0x00 : 0x80;
    b[38] = 0x29;
    Put32(b + 39, 0x1995'0000u | uint32_t(drive) << 8 | 0x42);
    std::memcpy(b + 43, "NO NAME    ", 11);
    std::memcpy(b + 54, fat16 ? "FAT16   " : "FAT12   ", 8);
    b[510] = 0x55;
    b[511] = 0xAA;
}

// INT 25h error codes: BIOS status in AH, critical-error code in AL.
constexpr uint16_t kAbsUnknownUnit = 0x0101, kAbsNotReady = 0x8002, kAbsUnknownMedia = 0x0207,
                   kAbsSectorNotFound = 0x0408;

uint16_t AbsoluteFaultCode(uint8_t error) {
    uint8_t low = error >= 150 ? uint8_t(error - 150) : error;
    uint8_t high = low == 0x04 ? 0x08 : low == 0x08 ? 0x04 : 0x02;
    return uint16_t(high << 8 | low);
}

uint16_t AbsoluteRead(uint8_t drive, uint32_t sector, uint16_t count, void* buffer, bool large) {
    if (!DriveExists(drive)) return kAbsUnknownUnit;
    if (DriveReady(drive) != 0) return kAbsNotReady;
    DosDiskSpace space;
    if (!ComputeSpace(drive, space)) return kAbsNotReady;
    if (!large && ReportedTotal(space) > 33554432ull) return kAbsUnknownMedia;
    uint8_t fault = Runtime(drive).readError;
    if (fault) return AbsoluteFaultCode(fault);
    uint64_t sectors = BootSectorSize(drive) / 512;
    if (uint64_t(sector) + count > sectors) return kAbsSectorNotFound;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (uint16_t i = 0; i < count; ++i) {
        if (sector + i == 0) {
            BuildBootSector(drive, out);
        } else {
            std::memset(out, 0, 512);
        }
        out += 512;
    }
    return 0;
}

uint8_t LastDrive() {
    uint8_t last = 5;  // LASTDRIVE=E, the DOS default
    for (uint8_t d = 0; d < 26; ++d)
        if (DriveExists(d) && d + 1 > last) last = uint8_t(d + 1);
    return last;
}

}  // namespace

}  // namespace vpc::fs

namespace vpc {

void InitFs() {
    fs::DropAllHandles();
    uint8_t nextHard = 0x80;
    bool disketteNumberUsed[0x80] = {};
    for (uint8_t d = 0; d < 26; ++d) {
        const DriveConfig& c = P().machine.drives[d];
        DriveRuntime& rt = P().fs.drives[d];
        rt = DriveRuntime{};
        if (c.kind == DriveKind::None) continue;
        rt.mediaPresent = c.kind == DriveKind::Diskette ? c.mediaPresent : 1;
        rt.writeProtected = c.writeProtected;
        rt.notReady = c.notReady;
        rt.readError = c.faults.readError;
        rt.writeError = c.faults.writeError;
        rt.failAfterBytes = c.faults.failAfterBytes;
        rt.freeBytes = c.freeBytes;
        if (c.kind == DriveKind::Diskette && c.diskette < P().machine.disketteCount) {
            const DisketteConfig& k = P().machine.diskettes[c.diskette];
            rt.diskette = c.diskette;
            rt.writeProtected = k.writeProtected;
            rt.freeBytes = k.freeBytes;
        }
        rt.bytesWritten = 0;
        rt.biosNumber = c.biosNumber;
        if (c.kind == DriveKind::Hard) {
            if (rt.biosNumber < 0x80) rt.biosNumber = nextHard;
            if (rt.biosNumber >= nextHard) nextHard = uint8_t(rt.biosNumber + 1);
        } else {
            uint8_t n = rt.biosNumber < 0x80 ? rt.biosNumber : 0;
            while (n < 0x7F && disketteNumberUsed[n]) ++n;
            disketteNumberUsed[n] = true;
            rt.biosNumber = n;
        }
        // What a PC that was killed left behind on the drive; in the drives
        // that are the PC's own, inside its folder, beside the files too
        // when the drive is marked for it or the PC was not switched off by
        // this version before (a test's PC in this process always).
        std::string root = fs::DriveRoot(d), pc = P().pcDir;
        bool own = !pc.empty() && root.compare(0, pc.size() + 1, pc + "/") == 0;
        fs::RemoveLeftovers(root, own && (!M().savedWhole || fs::BesideMarked(root)),
                            c.kind == DriveKind::Hard && !rt.writeProtected && !rt.notReady);
    }
    for (uint8_t k = 0; k < P().machine.disketteCount && k < kFsDiskettes; ++k) {
        const DisketteConfig& c = P().machine.diskettes[k];
        DisketteRuntime& rt = P().fs.diskettes[k];
        rt = DisketteRuntime{};
        rt.writeProtected = c.writeProtected;
        rt.freeBytes = c.freeBytes;
        for (uint8_t d = 0; d < 26; ++d)
            if (P().fs.drives[d].diskette == k) rt.drive = d;
    }
}

}  // namespace vpc

using namespace vpc::fs;

uint8_t DosSelectDisk(uint8_t drive0) {
    if (DriveExists(drive0)) vpc::P().dos.currentDrive = drive0;
    return LastDrive();
}

uint8_t DosCurrentDisk() { return vpc::P().dos.currentDrive; }

uint16_t DosGetCurrentDirectory(uint8_t drive, char path[65]) {
    uint8_t d = drive == 0 ? vpc::P().dos.currentDrive : uint8_t(drive - 1);
    path[0] = 0;
    if (!DriveExists(d)) return kErrInvalidDrive;
    std::memcpy(path, vpc::P().dos.currentDir[d], 65);
    path[64] = 0;
    return 0;
}

bool DosGetDiskSpace(uint8_t drive, DosDiskSpace& space) {
    uint8_t d = drive == 0 ? vpc::P().dos.currentDrive : uint8_t(drive - 1);
    space = DosDiskSpace{};
    if (DriveReady(d) != 0) return false;
    return ComputeSpace(d, space);
}

DiskTypeResult BiosGetDiskType(uint8_t drive) {
    for (uint8_t d = 0; d < 26; ++d) {
        if (!DriveExists(d) || Runtime(d).biosNumber != drive) continue;
        DiskTypeResult r;
        r.carry = false;
        r.type = Config(d).kind == vpc::DriveKind::Diskette ? 2 : 3;
        return r;
    }
    DiskTypeResult none;  // AH = 00h: no such drive
    none.carry = false;
    none.type = 0;
    return none;
}

uint16_t DosAbsoluteRead(uint8_t drive0, uint16_t sector, uint16_t count, void* buffer) {
    return AbsoluteRead(drive0, sector, count, buffer, false);
}

uint16_t DosAbsoluteReadLarge(uint8_t drive0, uint32_t sector, uint16_t count, void* buffer) {
    return AbsoluteRead(drive0, sector, count, buffer, true);
}
