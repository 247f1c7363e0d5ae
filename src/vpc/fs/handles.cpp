// File handles of this process: create, open, read, write, seek, file
// times, close; the console on handles 0 to 2; busy executables written
// through a sibling file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/bios/console.h"
#include "vpc/fs/fs_internal.h"
#include "vpc/fs/redirect.h"
#include "vpc/machine/power.h"

namespace vpc::fs {

namespace {

constexpr int kMaxHandles = 20;
constexpr int kFirstFileHandle = 5;

enum class Kind : uint8_t { Closed, Console, File };

struct OpenFile {
    Kind kind = Kind::Closed;
    uint8_t drive = 0;
    uint8_t access = kOpenRead;
    int fd = -1;
    uint32_t position = 0;
    std::string hostPath;     // the file as DOS names it
    std::string siblingPath;  // not empty: the data goes to this sibling until close
    std::string rel;          // its path on the drive, for the attribute store
    mode_t originalMode = 0;  // sibling: the permissions to give it
    int64_t originalSize = 0; // sibling: the size the free-space figure counted at open
    bool written = false;     // close sets the file's time
    bool timeSet = false;     // ... to `setTime` instead of now
    bool failed = false;      // a write was short or failed: a sibling is discarded
    uint32_t setTime = 0;
};

OpenFile table[kMaxHandles];
bool tableReady = false;
unsigned siblingCounter = 0;
std::string consoleLine;  // typed console input not yet read

void Prepare() {
    if (tableReady) return;
    for (int h = 0; h < 3; ++h) table[h].kind = Kind::Console;
    tableReady = true;
}

OpenFile* Get(DosHandle h) {
    Prepare();
    if (h >= kMaxHandles || table[h].kind == Kind::Closed) return nullptr;
    return &table[h];
}

int FreeSlot() {
    Prepare();
    for (int h = kFirstFileHandle; h < kMaxHandles; ++h)
        if (table[h].kind == Kind::Closed) return h;
    return -1;
}

void Install(int slot, OpenFile&& f) {
    table[slot] = std::move(f);
    table[slot].kind = Kind::File;
    static bool hooked = false;
    if (!hooked) {
        SetProcessEndHook(CloseAllFiles);
        hooked = true;
    }
}

bool ReadOnlyFile(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

// Makes the sibling of a busy executable: a copy of it (or an empty file
// for a create), with its permissions and time, in the same folder.
uint16_t MakeSibling(const std::string& hostPath, bool copy, OpenFile& f) {
    struct stat st {};
    if (lstat(hostPath.c_str(), &st) != 0) return ErrnoToDos(errno);
    std::string dir = hostPath.substr(0, hostPath.rfind('/'));
    std::string base = hostPath.substr(hostPath.rfind('/') + 1);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "/.zorvpc-%d-%u-", int(getpid()), ++siblingCounter);
    std::string sibling = dir + prefix + base;
    FolderTimeKeeper keep(hostPath);
    int fd = open(sibling.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return ErrnoToDos(errno);
    bool ok = true;
    if (copy) {
        int in = open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ok = in >= 0;
        char buffer[65536];
        while (ok) {
            ssize_t n = read(in, buffer, sizeof buffer);
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            ok = write(fd, buffer, size_t(n)) == n;
        }
        if (in >= 0) close(in);
        timespec times[2] = {st.st_atim, st.st_mtim};
        if (ok) futimens(fd, times);
    }
    if (!ok) {
        close(fd);
        unlink(sibling.c_str());
        return kErrAccessDenied;
    }
    f.fd = fd;
    f.siblingPath = sibling;
    f.originalMode = st.st_mode & 07777;
    f.originalSize = int64_t(st.st_size);
    return 0;
}

// Ends an open file. `discard`: a sibling is thrown away (the process ended
// without closing it).
void Finish(OpenFile& f, bool discard) {
    if (f.kind != Kind::File) {
        f = OpenFile{};
        return;
    }
    bool sibling = !f.siblingPath.empty();
    FolderTimeKeeper keep(sibling ? f.hostPath : std::string());
    if (sibling && (discard || f.failed)) {
        struct stat st {};
        if (fstat(f.fd, &st) == 0) ChargeSpace(f.drive, f.originalSize - int64_t(st.st_size));
        close(f.fd);
        unlink(f.siblingPath.c_str());
        f = OpenFile{};
        return;
    }
    if (f.timeSet) {
        SetHostTime(f.fd, f.setTime);
    } else if (f.written) {
        SetHostTime(f.fd, DosNowPacked());
    }
    if (sibling) {
        if (!f.written && !f.timeSet) {
            unlink(f.siblingPath.c_str());
        } else {
            fchmod(f.fd, f.originalMode);
            if (rename(f.siblingPath.c_str(), f.hostPath.c_str()) != 0) unlink(f.siblingPath.c_str());
        }
    }
    close(f.fd);
    if (f.written) StoreAttributes(f.drive, f.rel, uint8_t(StoredAttributes(f.drive, f.rel, false) | kAttrA), false);
    f = OpenFile{};
}

// Console input as DOS reads it from CON: a whole line with echo, handed
// out in pieces.
uint16_t ReadConsole(uint8_t* out, uint16_t count, uint16_t& done) {
    if (consoleLine.empty()) {
        std::string line;
        for (;;) {
            uint16_t key = BiosReadKey();
            uint8_t ch = uint8_t(key);
            if (ch == 0 || (ch == 0xE0 && (key >> 8) != 0)) continue;  // extended keys
            if (ch == '\r') {
                vpc::WriteToScreen("\r\n", 2);
                line += "\r\n";
                break;
            }
            if (ch == '\b') {
                if (!line.empty()) {
                    line.pop_back();
                    vpc::WriteToScreen("\b \b", 3);
                }
                continue;
            }
            if (line.size() >= 126) continue;
            line += char(ch);
            vpc::WriteToScreen(reinterpret_cast<const char*>(&ch), 1);
        }
        consoleLine = line;
    }
    size_t n = consoleLine.size() < count ? consoleLine.size() : count;
    std::memcpy(out, consoleLine.data(), n);
    consoleLine.erase(0, n);
    done = uint16_t(n);
    return 0;
}

OpenFile NewFile(const Lookup& l, uint8_t access) {
    OpenFile f;
    f.drive = l.drive;
    f.access = access;
    f.hostPath = l.HostPath();
    f.rel = l.Rel();
    return f;
}

int64_t FileSize(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? int64_t(st.st_size) : 0;
}

}  // namespace

void DropAllHandles() {
    for (OpenFile& f : table) {
        if (f.kind == Kind::File) {
            close(f.fd);
            if (!f.siblingPath.empty()) unlink(f.siblingPath.c_str());
        }
        f = OpenFile{};
    }
    tableReady = false;
    consoleLine.clear();
}

}  // namespace vpc::fs

namespace vpc {

void CloseAllFiles() {
    for (fs::OpenFile& f : fs::table) fs::Finish(f, true);
    fs::tableReady = false;
    fs::consoleLine.clear();
}

}  // namespace vpc

using namespace vpc::fs;

uint16_t DosCreate(const char* path, uint8_t attributes, DosHandle& handle) {
    handle = 0;
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (!l.hasName || l.nameState != NameState::Ok) return kErrPathNotFound;
    if (attributes & (kAttrVol | kAttrDir)) return kErrAccessDenied;
    if (l.found && (l.entry.IsDirectory() || ReadOnlyFile(l.entry.st))) return kErrAccessDenied;
    if (WriteProtected(l.drive)) return kErrWriteProtected;
    int slot = FreeSlot();
    if (slot < 0) return kErrTooManyOpen;

    OpenFile f = NewFile(l, kOpenReadWrite);
    FolderTimeKeeper keep(f.hostPath);
    if (l.found) {
        f.fd = open(f.hostPath.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (f.fd < 0 && errno == ETXTBSY) {
            if (uint16_t err = MakeSibling(f.hostPath, false, f)) return err;
        } else if (f.fd < 0) {
            return ErrnoToDos(errno);
        }
        ChargeSpace(l.drive, -int64_t(l.entry.st.st_size));
    } else {
        f.fd = open(f.hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (f.fd < 0) return errno == EEXIST ? kErrAccessDenied : ErrnoToDos(errno);
    }
    if (attributes & kAttrRO) {
        if (f.siblingPath.empty()) {
            fchmod(f.fd, 0444);
        } else {
            f.originalMode &= mode_t(~0222);
        }
    }
    StoreAttributes(l.drive, f.rel, uint8_t((attributes & (kAttrH | kAttrS)) | kAttrA), false);
    SetHostTime(f.fd, DosNowPacked());
    f.written = true;
    Install(slot, std::move(f));
    handle = DosHandle(slot);
    return 0;
}

uint16_t DosOpen(const char* path, DosOpenMode mode, DosHandle& handle) {
    handle = 0;
    uint8_t access = uint8_t(mode & 0x07);
    if (access > kOpenReadWrite) return kErrInvalidAccess;
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (!l.hasName || l.nameState != NameState::Ok || !l.found) return kErrFileNotFound;
    if (l.entry.IsDirectory()) return kErrAccessDenied;
    if (access != kOpenRead && ReadOnlyFile(l.entry.st)) return kErrAccessDenied;
    int slot = FreeSlot();
    if (slot < 0) return kErrTooManyOpen;

    OpenFile f = NewFile(l, access);
    int flags = access == kOpenRead ? O_RDONLY : access == kOpenWrite ? O_WRONLY : O_RDWR;
    f.fd = open(f.hostPath.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (f.fd < 0 && errno == ETXTBSY && access != kOpenRead) {
        if (uint16_t err = MakeSibling(f.hostPath, true, f)) return err;
    } else if (f.fd < 0) {
        return ErrnoToDos(errno);
    }
    Install(slot, std::move(f));
    handle = DosHandle(slot);
    return 0;
}

uint16_t DosClose(DosHandle handle) {
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    Finish(*f, false);
    return 0;
}

uint16_t DosRead(DosHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (f->kind == Kind::Console) {
        if (handle == kStdIn && vpc::InputRedirected()) return vpc::ReadRedirectedInput(buffer, count, done);
        return ReadConsole(static_cast<uint8_t*>(buffer), count, done);
    }
    if (f->access == kOpenWrite) return kErrAccessDenied;
    if (uint16_t err = DriveReady(f->drive)) return err;
    if (uint8_t fault = Config(f->drive).faults.readError) return fault;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t got = 0;
    while (got < count) {
        ssize_t n = pread(f->fd, out + got, count - got, off_t(f->position) + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            f->position += got;
            done = uint16_t(got);
            return kErrReadFault;
        }
        if (n == 0) break;
        got += uint32_t(n);
    }
    f->position += got;
    done = uint16_t(got);
    return 0;
}

uint16_t DosWrite(DosHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (f->kind == Kind::Console) {
        // Standard output may be redirected; the other console handles are the screen.
        if (handle == kStdOut)
            DosWriteConsole(static_cast<const char*>(buffer), count);
        else
            vpc::WriteToScreen(static_cast<const char*>(buffer), count);
        done = count;
        return 0;
    }
    if (f->access == kOpenRead) return kErrAccessDenied;
    if (uint16_t err = DriveReady(f->drive)) return err;
    if (WriteProtected(f->drive)) return kErrWriteProtected;
    vpc::DriveRuntime& rt = Runtime(f->drive);
    const vpc::DriveFaults& faults = Config(f->drive).faults;
    int64_t size = FileSize(f->fd);
    int64_t pos = int64_t(f->position);
    int64_t free = ConfiguredFree(f->drive);
    f->written = true;

    if (count == 0) {
        // A write of nothing sets the file's length to the position.
        int64_t target = pos;
        if (free >= 0 && target - size > free) target = size + free;
        if (ftruncate(f->fd, off_t(target)) != 0) return ErrnoToDos(errno);
        ChargeSpace(f->drive, target - size);
        if (target != pos) f->failed = true;
        return 0;
    }

    int64_t n = count;
    if (pos + n > 0xFFFFFFFFll) n = 0xFFFFFFFFll - pos;
    if (free >= 0 && pos + n > size + free) n = size + free - pos > 0 ? size + free - pos : 0;
    uint16_t fault = 0;
    if (faults.writeError) {
        uint64_t limit = faults.failAfterBytes;
        uint64_t room = rt.bytesWritten < limit ? limit - rt.bytesWritten : 0;
        if (uint64_t(n) > room) {
            n = int64_t(room);
            fault = faults.writeError;
        }
    }
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    int64_t put = 0;
    while (put < n) {
        ssize_t w = pwrite(f->fd, in + put, size_t(n - put), off_t(pos + put));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != ENOSPC && errno != EFBIG && !fault) fault = kErrWriteFault;
        if (w <= 0) break;
        put += w;
    }
    if (pos + put > size) ChargeSpace(f->drive, pos + put - size);
    rt.bytesWritten += uint64_t(put);
    f->position = uint32_t(pos + put);
    done = uint16_t(put);
    if (fault || put < count) f->failed = true;
    return fault;
}

uint16_t DosSeek(DosHandle handle, int32_t offset, DosSeekOrigin origin, uint32_t& position) {
    position = 0;
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (origin > kSeekEnd) return kErrInvalidFunction;
    if (f->kind == Kind::Console) return 0;
    int64_t base = origin == kSeekStart ? 0 : origin == kSeekCurrent ? int64_t(f->position) : FileSize(f->fd);
    // DOS keeps a 32-bit position: moving before the start wraps around.
    f->position = uint32_t(base + offset);
    position = f->position;
    return 0;
}

uint16_t DosGetFileTime(DosHandle handle, uint32_t& packedDateTime) {
    packedDateTime = 0;
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (f->kind == Kind::Console || (f->written && !f->timeSet)) {
        packedDateTime = DosNowPacked();
    } else if (f->timeSet) {
        packedDateTime = f->setTime;
    } else {
        struct stat st {};
        if (fstat(f->fd, &st) != 0) return kErrAccessDenied;
        packedDateTime = PackDosTime(st.st_mtime);
    }
    return 0;
}

uint16_t DosSetFileTime(DosHandle handle, uint32_t packedDateTime) {
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (f->kind == Kind::Console) return 0;
    if (uint16_t err = DriveReady(f->drive)) return err;
    if (WriteProtected(f->drive)) return kErrWriteProtected;
    f->timeSet = true;
    f->setTime = packedDateTime;
    SetHostTime(f->fd, packedDateTime);
    return 0;
}
