// Directories and names: make, remove and change directory, delete,
// rename, attributes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "vpc/fs/fs_internal.h"
#include "vpc/fs/hostops.h"

using namespace vpc::fs;

namespace {

// The entry a lookup names as a whole: its name, or the directory itself
// for a path that ends in "\", ".", ".." or a bare drive.
struct Target {
    bool exists = false;
    bool directory = false;
    bool root = false;
    std::string host, rel;
    struct stat st {};
};

Target TargetOf(const Lookup& l) {
    Target t;
    t.host = l.HostPath();
    t.rel = l.Rel();
    if (!l.hasName) {
        t.exists = true;
        t.directory = true;
        t.root = l.dirs.empty();
        lstat(t.host.c_str(), &t.st);
    } else if (l.found) {
        t.exists = true;
        t.directory = l.entry.IsDirectory();
        t.st = l.entry.st;
    }
    return t;
}

bool RelIsWithin(const std::string& rel, const std::string& dir) {
    return rel == dir || (rel.size() > dir.size() && rel.compare(0, dir.size(), dir) == 0 && rel[dir.size()] == '\\');
}

}  // namespace

uint16_t DosMakeDirectory(const char* path) {
    NoteFsChange();
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (!l.hasName || l.nameState != NameState::Ok) return kErrPathNotFound;
    if (l.found || l.device != DeviceKind::None) return kErrAccessDenied;
    if (l.Rel().size() > 63) return kErrPathNotFound;
    if (WriteProtected(l.drive)) return kErrWriteProtected;
    FolderTimeKeeper keep(l.HostPath());
    if (host::MakeDir(l.HostPath(), 0755) != 0) return errno == ENOENT ? kErrPathNotFound : ErrnoToDos(errno);
    SetHostPathTime(l.HostPath(), DosNowPacked());
    ForgetAttributes(l.drive, l.Rel());
    return 0;
}

uint16_t DosRemoveDirectory(const char* path) {
    NoteFsChange();
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (l.hasName && l.nameState != NameState::Ok) return kErrPathNotFound;
    Target t = TargetOf(l);
    if (!t.exists || !t.directory) return kErrPathNotFound;
    if (t.root) return kErrAccessDenied;
    if (RelIsWithin(vpc::P().dos.currentDir[l.drive], t.rel)) return kErrCurrentDirectory;
    if (WriteProtected(l.drive)) return kErrWriteProtected;
    FolderTimeKeeper keep(t.host);
    if (host::RemoveDir(t.host) != 0) return errno == ENOENT ? kErrPathNotFound : kErrAccessDenied;
    ForgetAttributes(l.drive, t.rel);
    return 0;
}

uint16_t DosChangeDirectory(const char* path) {
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (l.hasName && l.nameState != NameState::Ok) return kErrPathNotFound;
    Target t = TargetOf(l);
    if (!t.exists || !t.directory || t.rel.size() > 63) return kErrPathNotFound;
    char* cur = vpc::P().dos.currentDir[l.drive];
    std::memset(cur, 0, 65);
    std::memcpy(cur, t.rel.data(), t.rel.size());
    return 0;
}

uint16_t DosDelete(const char* path) {
    NoteFsChange();
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (l.device != DeviceKind::None) return kErrAccessDenied;
    if (!l.hasName || l.nameState != NameState::Ok || !l.found) return kErrFileNotFound;
    if (l.entry.IsDirectory() || !(l.entry.st.st_mode & S_IWUSR)) return kErrAccessDenied;
    if (WriteProtected(l.drive)) return kErrWriteProtected;
    FolderTimeKeeper keep(l.HostPath());
    if (host::Unlink(l.HostPath()) != 0) return ErrnoToDos(errno);
    ChargeSpace(l.drive, -int64_t(l.entry.st.st_size));
    ForgetAttributes(l.drive, l.Rel());
    return 0;
}

uint16_t DosRename(const char* oldPath, const char* newPath) {
    NoteFsChange();
    if (DriveOfPath(oldPath) != DriveOfPath(newPath)) return kErrNotSameDevice;
    Lookup from;
    if (uint16_t err = LookupPath(oldPath, from)) return err;
    if (from.device != DeviceKind::None) return kErrAccessDenied;
    if (!from.hasName || from.nameState != NameState::Ok || !from.found) return kErrFileNotFound;
    Lookup to;
    if (uint16_t err = LookupPath(newPath, to)) return err;
    if (!to.hasName || to.nameState != NameState::Ok) return kErrPathNotFound;
    if (to.found || to.device != DeviceKind::None) return kErrAccessDenied;
    bool directory = from.entry.IsDirectory();
    if (directory && to.dirs != from.dirs) return kErrAccessDenied;  // directories stay in their parent
    if (to.Rel().size() > 63 && directory) return kErrPathNotFound;
    if (WriteProtected(from.drive)) return kErrWriteProtected;
    FolderTimeKeeper keepFrom(from.HostPath());
    FolderTimeKeeper keepTo(to.HostPath());
    if (host::Rename(from.HostPath(), to.HostPath(), true) != 0) return ErrnoToDos(errno);
    MoveAttributes(from.drive, from.Rel(), to.Rel());
    return 0;
}

uint16_t DosGetAttributes(const char* path, uint8_t& attributes) {
    attributes = 0;
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (l.hasName && l.nameState != NameState::Ok) return kErrFileNotFound;
    Target t = TargetOf(l);
    if (!t.exists) return kErrFileNotFound;
    attributes = t.root ? kAttrDir : AttributesOf(l.drive, t.rel, t.st);
    return 0;
}

uint16_t DosSetAttributes(const char* path, uint8_t attributes) {
    NoteFsChange();
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (l.hasName && l.nameState != NameState::Ok) return kErrFileNotFound;
    Target t = TargetOf(l);
    if (!t.exists) return kErrFileNotFound;
    if (t.root || (attributes & kAttrVol) || ((attributes & kAttrDir) && !t.directory)) return kErrAccessDenied;
    if (WriteProtected(l.drive)) return kErrWriteProtected;
    if (t.directory) return StoreAttributes(l.drive, t.rel, attributes, true) ? 0 : kErrAccessDenied;
    mode_t mode = t.st.st_mode & 07777;
    mode = (attributes & kAttrRO) ? mode_t(mode & ~0222) : mode_t(mode | S_IWUSR);
    if (host::ChangeModeAt(t.host, mode) != 0) return ErrnoToDos(errno);
    return StoreAttributes(l.drive, t.rel, attributes, false) ? 0 : kErrAccessDenied;
}
