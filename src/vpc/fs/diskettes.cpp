#include "vpc/fs/diskettes.h"

#include <cctype>

#include "vpc/fs/fs_internal.h"

namespace vpc {

namespace {

static_assert(kFsDiskettes == kMaxDiskettes, "one diskette record per diskette of machine.ini");

constexpr uint8_t kNoDrive = kNoMedium;

bool DisketteDrive(char letter, uint8_t& drive, std::string& error) {
    char up = char(std::toupper(static_cast<unsigned char>(letter)));
    drive = uint8_t(up - 'A');
    if (up < 'A' || up > 'Z' || P().machine.drives[drive].kind != DriveKind::Diskette) {
        error = std::string("this PC has no diskette drive ") + up + ":";
        return false;
    }
    return true;
}

// The drive's figures go back into its current diskette's record.
void Park(uint8_t drive) {
    DriveRuntime& rt = P().fs.drives[drive];
    if (rt.diskette < P().machine.disketteCount) {
        DisketteRuntime& k = P().fs.diskettes[rt.diskette];
        k.freeBytes = rt.freeBytes;
        k.writeProtected = rt.writeProtected;
        k.drive = kNoDrive;
    }
    rt.diskette = kNoMedium;
    rt.mediaPresent = 0;
}

// A change of medium: DOS starts again at the root, and what the file
// layer remembers of the drive is asked again.
void MediumChanged(uint8_t drive) {
    P().dos.currentDir[drive][0] = 0;
    fs::NoteFsChange();
}

// Diskette `k` becomes the drive's current one (taken out of any other drive).
void PutIn(uint8_t drive, int k) {
    DriveRuntime& rt = P().fs.drives[drive];
    DisketteRuntime& disk = P().fs.diskettes[k];
    if (disk.drive != kNoDrive && disk.drive != drive) Park(disk.drive);
    if (rt.diskette != k) {
        Park(drive);
        rt.diskette = uint8_t(k);
        rt.freeBytes = disk.freeBytes;
        rt.writeProtected = disk.writeProtected;
        disk.drive = drive;
    }
}

}  // namespace

int DisketteCount() { return P().machine.disketteCount; }

DisketteStatus DisketteAt(int index) {
    DisketteStatus s;
    if (index < 0 || index >= DisketteCount()) return s;
    const DisketteConfig& c = P().machine.diskettes[index];
    const DisketteRuntime& rt = P().fs.diskettes[index];
    s.name = c.name;
    s.hostFolder = c.hostDir;
    s.sizeBytes = c.sizeBytes >= 0 ? c.sizeBytes : 1474560;
    s.freeBytes = rt.freeBytes;
    s.writeProtected = rt.writeProtected != 0;
    if (rt.drive < 26) {
        const DriveRuntime& d = P().fs.drives[rt.drive];
        s.drive = char('A' + rt.drive);
        s.inserted = d.mediaPresent != 0;
        s.freeBytes = d.freeBytes;
        s.writeProtected = d.writeProtected != 0;
    }
    s.label = s.name;
    if (s.label.empty()) {
        for (int d = 0; d < 26; ++d)
            if (P().machine.drives[d].diskette == index) s.label = std::string("drive ") + char('A' + d) + "'s own";
    }
    return s;
}

int FindDiskette(const std::string& name) {
    std::string up;
    for (char c : name) up += char(std::toupper(static_cast<unsigned char>(c)));
    if (up.empty()) return -1;
    for (int i = 0; i < DisketteCount(); ++i)
        if (up == P().machine.diskettes[i].name) return i;
    return -1;
}

bool InsertDiskette(char letter, const std::string& name, std::string& error) {
    uint8_t drive = 0;
    if (!DisketteDrive(letter, drive, error)) return false;
    DriveRuntime& rt = P().fs.drives[drive];
    if (name.empty()) {
        // (An in-process test PC's drive has a folder of its own and no diskette record.)
        if (rt.diskette == kNoMedium && P().machine.drives[drive].diskette != kNoDiskette) {
            error = std::string("drive ") + char('A' + drive) + ": has no diskette to put back (name one)";
            return false;
        }
        if (!rt.mediaPresent) {
            rt.mediaPresent = 1;
            MediumChanged(drive);
        }
        return true;
    }
    int k = FindDiskette(name);
    if (k < 0) {
        error = "this PC has no diskette " + name;
        return false;
    }
    PutIn(drive, k);
    rt.mediaPresent = 1;
    MediumChanged(drive);
    return true;
}

bool EjectDiskette(char letter, std::string& error) {
    uint8_t drive = 0;
    if (!DisketteDrive(letter, drive, error)) return false;
    P().fs.drives[drive].mediaPresent = 0;
    MediumChanged(drive);
    return true;
}

bool ProtectDiskette(char letter, bool on, std::string& error) {
    uint8_t drive = 0;
    if (!DisketteDrive(letter, drive, error)) return false;
    P().fs.drives[drive].writeProtected = on ? 1 : 0;
    return true;
}

DriveDiskette DisketteOfDrive(char letter) {
    DriveDiskette d;
    uint8_t drive = 0;
    std::string error;
    if (!DisketteDrive(letter, drive, error)) return d;
    const DriveRuntime& rt = P().fs.drives[drive];
    if (rt.diskette < DisketteCount()) d.index = rt.diskette;
    d.inserted = rt.mediaPresent != 0;
    return d;
}

void PutBackDiskette(char letter, const DriveDiskette& before) {
    uint8_t drive = 0;
    std::string error;
    if (!DisketteDrive(letter, drive, error) || before.index < 0 || before.index >= DisketteCount()) return;
    PutIn(drive, before.index);
    P().fs.drives[drive].mediaPresent = before.inserted ? 1 : 0;
    MediumChanged(drive);
}

}  // namespace vpc
