// File handles of this process: create, open, read, write, seek, file
// times, close; the console on handles 0 to 2 and the character devices;
// files that are rewritten as a whole (fs/replace.h) and put in place at
// the close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/bios/clock.h"
#include "vpc/bios/console.h"
#include "vpc/fs/fs_internal.h"
#include "vpc/fs/hostops.h"
#include "vpc/fs/redirect.h"
#include "vpc/fs/replace.h"
#include "vpc/machine/power.h"

namespace vpc::fs {

namespace {

constexpr int kMaxHandles = 20;
constexpr int kFirstFileHandle = 5;

enum class Kind : uint8_t { Closed, Console, File, Device };

struct OpenFile {
    Kind kind = Kind::Closed;
    DeviceKind device = DeviceKind::None;
    uint8_t drive = 0;
    uint8_t access = kOpenRead;
    int fd = -1;              // a file opened for reading
    uint32_t position = 0;
    std::string hostPath;     // the file as DOS names it
    std::string rel;          // its path on the drive, for the attribute store
    // A file opened for writing or created: the new version, which takes the
    // file's place (or its name, for a new file) at the close.
    NewVersion rewrite;
    bool fresh = false;       // a new file: no old version to keep
    mode_t mode = 0;          // rewrite: the permissions the new version gets
    int64_t countedSize = 0;  // rewrite: the file's size as the free-space figure counted it before
    uint32_t openedTime = 0;  // rewrite: the file's date and time when it was opened
    bool created = false;     // DosCreate over the file: its attributes become `createAttributes`
    uint8_t createAttributes = 0;
    bool written = false;     // the close sets the file's time ...
    bool timeSet = false;     // ... to `setTime` instead of now
    uint32_t setTime = 0;
    // A write stopped short at this position and nothing wrote it since: the
    // data is incomplete, and a rewrite is not kept. -1: none.
    int64_t missingAt = -1;
};

OpenFile table[kMaxHandles];
bool tableReady = false;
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
    Kind kind = f.kind == Kind::Closed ? Kind::File : f.kind;
    table[slot] = std::move(f);
    table[slot].kind = kind;
    static bool hooked = false;
    if (!hooked) {
        SetProcessEndHook(CloseAllFiles);
        hooked = true;
    }
}

bool ReadOnlyFile(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

int64_t SizeOf(const OpenFile& f) {
    if (f.rewrite.Active()) return f.rewrite.Size();
    struct stat st {};
    return fstat(f.fd, &st) == 0 ? int64_t(st.st_size) : 0;
}

// A write that did not put everything from `at` on: the data now has a gap
// there, until a write from there on succeeds.
void Missed(OpenFile& f, int64_t at) {
    if (f.missingAt < 0 || at < f.missingAt) f.missingAt = at;
}
void Wrote(OpenFile& f, int64_t from, int64_t to) {
    if (f.missingAt >= 0 && from <= f.missingAt && to >= f.missingAt) f.missingAt = -1;
}

// How a handle ends: closed by the program, by DOS when the program ends,
// or given up (DosAbandon).
enum class Ending : uint8_t { Close, ProcessEnd, Abandon };

// Whether the new version of `f` takes its place. A rewrite of an existing
// file only when the program closes it and nothing it wrote went missing:
// a close never replaces a whole file with part of one. A new file as DOS
// would keep it, whatever fitted, unless it is given up.
bool Keeps(const OpenFile& f, Ending how) {
    if (how == Ending::Abandon) return false;
    if (f.fresh) return true;
    return how == Ending::Close && (f.written || f.timeSet) && f.missingAt < 0;
}

// Puts the new version of `f` in its place: 0 or a DOS error.
// The drive's folder is looked at only when the host refuses: a folder
// that is gone means a drive that is not ready.
uint16_t PutNewVersion(OpenFile& f) {
    if (uint16_t err = DriveStateReady(f.drive)) return err;
    if (WriteProtected(f.drive)) return kErrWriteProtected;
    timespec times[2];
    HostTimes(f.timeSet ? f.setTime : f.written ? DosNowPacked() : f.openedTime, times);
    int err = 0;
    if (!f.written) {
        // Only the date and time change: no new version is needed.
        if (host::SetTimesAt(f.hostPath, times) != 0)
            err = errno;
        else
            f.rewrite.Discard();
    } else {
        err = f.rewrite.Commit(f.mode, times);
    }
    if (err == 0) return 0;
    if (uint16_t notReady = DriveReady(f.drive)) return notReady;
    return ErrnoToDos(err);
}

// Ends an open file. Returns 0, or the DOS error that kept a new version
// from its place when the program closed it (the handle then stays open
// for another try).
uint16_t Finish(OpenFile& f, Ending how) {
    if (f.kind != Kind::File) {
        f = OpenFile{};
        return 0;
    }
    if (f.rewrite.Active()) {
        bool kept = false;
        if (Keeps(f, how)) {
            uint16_t err = PutNewVersion(f);
            if (err != 0 && how == Ending::Close) return err;
            kept = err == 0;
        }
        if (!kept) {
            ChargeSpace(f.drive, f.countedSize - f.rewrite.Size());
            f.rewrite.Discard();
            f.written = f.created = false;
        }
    } else if (f.timeSet) {
        SetHostTime(f.fd, f.setTime, f.hostPath);
    }
    if (f.fd >= 0) close(f.fd);
    if (f.created) {
        StoreAttributes(f.drive, f.rel, uint8_t((f.createAttributes & (kAttrH | kAttrS)) | kAttrA), false);
    } else if (f.written) {
        StoreAttributes(f.drive, f.rel, uint8_t(StoredAttributes(f.drive, f.rel, false) | kAttrA), false);
    }
    f = OpenFile{};
    return 0;
}

// Console input as DOS reads it from CON: a whole line with echo, handed
// out in pieces. F6 types Ctrl-Z, the end of a file typed at the console
// (COPY CON); control characters echo as DOS shows them, "^Z".
uint16_t ReadConsole(uint8_t* out, uint16_t count, uint16_t& done) {
    constexpr uint8_t kScanF6 = 0x40;
    if (consoleLine.empty()) {
        std::string line;
        for (;;) {
            uint16_t key = BiosReadKey();
            uint8_t ch = uint8_t(key);
            if (ch == 0 && (key >> 8) == kScanF6) ch = 0x1A;
            if (ch == 0 || (ch == 0xE0 && (key >> 8) != 0)) continue;  // extended keys
            if (ch == '\r') {
                vpc::WriteToScreen("\r\n", 2);
                line += "\r\n";
                break;
            }
            if (ch == '\b') {
                if (!line.empty()) {
                    bool shownAsTwo = uint8_t(line.back()) < 0x20 && line.back() != '\t';
                    line.pop_back();
                    vpc::WriteToScreen(shownAsTwo ? "\b\b  \b\b" : "\b \b", shownAsTwo ? 6 : 3);
                }
                continue;
            }
            if (line.size() >= 126) continue;
            line += char(ch);
            if (ch < 0x20 && ch != '\t') {
                const char shown[2] = {'^', char(ch + 0x40)};
                vpc::WriteToScreen(shown, 2);
            } else {
                vpc::WriteToScreen(reinterpret_cast<const char*>(&ch), 1);
            }
        }
        consoleLine = line;
    }
    size_t n = consoleLine.size() < count ? consoleLine.size() : count;
    std::memcpy(out, consoleLine.data(), n);
    consoleLine.erase(0, n);
    done = uint16_t(n);
    return 0;
}

// CLOCK$ reads as its six-byte record: days since 1980-01-01, minutes,
// hours, hundredths, seconds.
uint16_t ReadClock(uint8_t* out, uint16_t count, uint32_t& position, uint16_t& done) {
    DosDate d = DosGetDate();
    DosTime t = DosGetTime();
    uint32_t days = vpc::DayNumberOf(d.year, d.month, d.day);
    const uint8_t record[6] = {uint8_t(days), uint8_t(days >> 8), t.minutes, t.hours, t.hundredths, t.seconds};
    done = 0;
    while (done < count && position < sizeof record) out[done++] = record[position++];
    return 0;
}

// The device a handle was opened on.
uint16_t ReadDevice(OpenFile& f, uint8_t* out, uint16_t count, uint16_t& done) {
    done = 0;
    switch (f.device) {
        case DeviceKind::Con: return ReadConsole(out, count, done);
        case DeviceKind::Clock: return ReadClock(out, count, f.position, done);
        default: return 0;  // NUL, and the ports with nothing attached: at their end at once
    }
}

// Opens the device `l` names (any access: DOS opens devices as it is asked).
uint16_t OpenDevice(const Lookup& l, uint8_t access, DosHandle& handle) {
    int slot = FreeSlot();
    if (slot < 0) return kErrTooManyOpen;
    OpenFile f;
    f.kind = Kind::Device;
    f.device = l.device;
    f.drive = l.drive;
    f.access = access;
    Install(slot, std::move(f));
    handle = DosHandle(slot);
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

// Prepares `f` to rewrite the existing file `l` found: `empty` for a create.
uint16_t BeginRewrite(OpenFile& f, const Lookup& l, bool empty) {
    if (int err = f.rewrite.Begin(DriveRoot(f.drive), f.hostPath, empty, &l.entry.st, l.DirStatIfKnown()))
        return ErrnoToDos(err);
    f.mode = l.entry.st.st_mode & 07777;
    f.countedSize = int64_t(l.entry.st.st_size);
    f.openedTime = PackDosTime(l.entry.st.st_mtime);
    return 0;
}

}  // namespace

void DropAllHandles() {
    for (OpenFile& f : table) {
        if (f.kind == Kind::File) {
            if (f.fd >= 0) close(f.fd);
            f.rewrite.Discard();
        }
        f = OpenFile{};
    }
    tableReady = false;
    consoleLine.clear();
}

}  // namespace vpc::fs

namespace vpc {

void NoteChildProgramEnded() { fs::NoteFsChange(); }

void CloseAllFiles() {
    fs::NoteFsChange();
    // The redirected standard handles are DOS's, not the program's: what the
    // program wrote to them is kept as if closed, not given up.
    CloseRedirectedFiles();
    for (fs::OpenFile& f : fs::table) {
        fs::Finish(f, fs::Ending::ProcessEnd);
        f = fs::OpenFile{};
    }
    fs::tableReady = false;
    fs::consoleLine.clear();
}

}  // namespace vpc

using namespace vpc::fs;

uint16_t DosCreate(const char* path, uint8_t attributes, DosHandle& handle) {
    NoteFsChange();
    handle = 0;
    Lookup l;
    if (uint16_t err = LookupPath(path, l)) return err;
    if (!l.hasName || l.nameState != NameState::Ok) return kErrPathNotFound;
    if (l.device != DeviceKind::None) return OpenDevice(l, kOpenReadWrite, handle);
    if (attributes & (kAttrVol | kAttrDir)) return kErrAccessDenied;
    if (l.found && (l.entry.IsDirectory() || ReadOnlyFile(l.entry.st))) return kErrAccessDenied;
    if (WriteProtected(l.drive)) return kErrWriteProtected;
    int slot = FreeSlot();
    if (slot < 0) return kErrTooManyOpen;

    // A new version, empty to begin with, that replaces the file or, for a
    // new file, takes the name at the close.
    OpenFile f = NewFile(l, kOpenReadWrite);
    f.written = true;
    f.created = true;
    f.createAttributes = attributes;
    if (l.found) {
        if (uint16_t err = BeginRewrite(f, l, true)) return err;
        if (attributes & kAttrRO) f.mode &= mode_t(~0222);
        ChargeSpace(l.drive, -f.countedSize);
    } else {
        struct stat st {};
        if (lstat(f.hostPath.c_str(), &st) == 0) return kErrAccessDenied;  // a host entry DOS does not see
        if (int err = f.rewrite.Begin(DriveRoot(f.drive), f.hostPath, true, nullptr, l.DirStatIfKnown())) return ErrnoToDos(err);
        f.fresh = true;
        f.mode = (attributes & kAttrRO) ? 0444 : 0644;
    }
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
    if (l.hasName && l.nameState == NameState::Ok && l.device != DeviceKind::None)
        return OpenDevice(l, access, handle);
    if (!l.hasName || l.nameState != NameState::Ok || !l.found) return kErrFileNotFound;
    if (l.entry.IsDirectory()) return kErrAccessDenied;
    if (access != kOpenRead && ReadOnlyFile(l.entry.st)) return kErrAccessDenied;
    int slot = FreeSlot();
    if (slot < 0) return kErrTooManyOpen;

    OpenFile f = NewFile(l, access);
    if (access == kOpenRead) {
        f.fd = open(f.hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (f.fd < 0) return ErrnoToDos(errno);
    } else if (uint16_t err = BeginRewrite(f, l, false)) {
        return err;
    }
    Install(slot, std::move(f));
    handle = DosHandle(slot);
    return 0;
}

namespace vpc {

uint16_t OpenToLoad(const ResolvedPath& where, int& fd) {
    fd = -1;
    if (uint16_t err = DriveStateReady(where.drive)) return err;
    if (uint8_t fault = Runtime(where.drive).readError) return fault;
    fd = open(where.hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? ErrnoToDos(errno) : 0;
}

}  // namespace vpc

namespace {

// The end of a handle that wrote (or set a time) changes the drive; one
// that only read changes nothing the file layer remembers.
void NoteEndOf(const OpenFile& f) {
    if (f.kind == Kind::File && (f.rewrite.Active() || f.timeSet || f.written)) NoteFsChange();
}

}  // namespace

uint16_t DosClose(DosHandle handle) {
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    NoteEndOf(*f);
    return Finish(*f, Ending::Close);
}

uint16_t DosAbandon(DosHandle handle) {
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    NoteEndOf(*f);
    return Finish(*f, Ending::Abandon);
}

uint16_t DosRead(DosHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (f->kind == Kind::Console) {
        if (handle == kStdIn && vpc::InputRedirected()) return vpc::ReadRedirectedInput(buffer, count, done);
        return ReadConsole(out, count, done);
    }
    if (f->access == kOpenWrite) return kErrAccessDenied;
    if (f->kind == Kind::Device) return ReadDevice(*f, out, count, done);
    // The drive's state decides (a diskette taken out, a drive not ready);
    // the open file reads from its host descriptor, without a look at the
    // drive's folder.
    if (uint16_t err = DriveStateReady(f->drive)) return err;
    if (uint8_t fault = Runtime(f->drive).readError) return fault;
    // One host read: a read of a file comes back short only at its end.
    ssize_t n = 0;
    do {
        n = f->rewrite.Active() ? f->rewrite.Read(out, count, off_t(f->position))
                                : pread(f->fd, out, count, off_t(f->position));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return kErrReadFault;
    f->position += uint32_t(n);
    done = uint16_t(n);
    return 0;
}

uint16_t DosWrite(DosHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    NoteFsChange();
    done = 0;
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (f->kind == Kind::Console || (f->kind == Kind::Device && f->device == DeviceKind::Con)) {
        // Standard output may be redirected; the other console handles and
        // the CON device opened by name are the screen.
        if (f->kind == Kind::Console && handle == kStdOut)
            DosWriteConsole(static_cast<const char*>(buffer), count);
        else
            vpc::WriteToScreen(static_cast<const char*>(buffer), count);
        done = count;
        return 0;
    }
    if (f->access == kOpenRead) return kErrAccessDenied;
    if (f->kind == Kind::Device) {
        done = count;  // NUL, the ports and CLOCK$ take everything
        return 0;
    }
    int64_t pos = int64_t(f->position);
    // The new version is written through its descriptor: the drive's state
    // decides, without a look at its folder (the close looks when the host
    // refuses to put the file in place).
    if (uint16_t err = DriveStateReady(f->drive)) {
        Missed(*f, pos);
        return err;
    }
    if (WriteProtected(f->drive)) {
        Missed(*f, pos);
        return kErrWriteProtected;
    }
    vpc::DriveRuntime& rt = Runtime(f->drive);
    int64_t size = SizeOf(*f);
    int64_t free = ConfiguredFree(f->drive);
    f->written = true;

    if (count == 0) {
        // A write of nothing sets the file's length to the position.
        int64_t target = pos;
        if (free >= 0 && target - size > free) target = size + free;
        if (int err = f->rewrite.Truncate(off_t(target))) {
            Missed(*f, pos);
            return host::NoRoom(err) ? 0 : ErrnoToDos(err);
        }
        ChargeSpace(f->drive, target - size);
        if (target != pos) {
            Missed(*f, target);
        } else if (f->missingAt >= pos) {
            f->missingAt = -1;  // what was missing is cut off
        }
        return 0;
    }

    int64_t n = count;
    if (pos + n > 0xFFFFFFFFll) n = 0xFFFFFFFFll - pos;
    if (free >= 0 && pos + n > size + free) n = size + free - pos > 0 ? size + free - pos : 0;
    uint16_t fault = 0;
    if (rt.writeError) {
        uint64_t limit = rt.failAfterBytes;
        uint64_t room = rt.bytesWritten < limit ? limit - rt.bytesWritten : 0;
        if (uint64_t(n) > room) {
            n = int64_t(room);
            fault = rt.writeError;
        }
    }
    // Every handle that writes holds a new version (DosCreate, DosOpen).
    int64_t put = 0;
    int err = 0;
    if (n > 0) put = int64_t(f->rewrite.Write(buffer, size_t(n), off_t(pos), err));
    if (err && !host::NoRoom(err) && !fault) fault = err == EIO ? kErrWriteFault : ErrnoToDos(err);
    if (pos + put > size) ChargeSpace(f->drive, pos + put - size);
    rt.bytesWritten += uint64_t(put);
    f->position = uint32_t(pos + put);
    done = uint16_t(put);
    if (put < count) {
        Missed(*f, pos + put);
    } else {
        Wrote(*f, pos, pos + put);
    }
    return fault;
}

uint16_t DosSeek(DosHandle handle, int32_t offset, DosSeekOrigin origin, uint32_t& position) {
    position = 0;
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (origin > kSeekEnd) return kErrInvalidFunction;
    if (f->kind != Kind::File) return 0;
    int64_t base = origin == kSeekStart ? 0 : origin == kSeekCurrent ? int64_t(f->position) : SizeOf(*f);
    // DOS keeps a 32-bit position: moving before the start wraps around.
    f->position = uint32_t(base + offset);
    position = f->position;
    return 0;
}

uint16_t DosGetFileTime(DosHandle handle, uint32_t& packedDateTime) {
    packedDateTime = 0;
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (f->kind != Kind::File || (f->written && !f->timeSet)) {
        packedDateTime = DosNowPacked();
    } else if (f->timeSet) {
        packedDateTime = f->setTime;
    } else if (f->rewrite.Active()) {
        packedDateTime = f->openedTime;
    } else {
        struct stat st {};
        if (fstat(f->fd, &st) != 0) return kErrAccessDenied;
        packedDateTime = PackDosTime(st.st_mtime);
    }
    return 0;
}

uint16_t DosSetFileTime(DosHandle handle, uint32_t packedDateTime) {
    NoteFsChange();
    OpenFile* f = Get(handle);
    if (!f) return kErrInvalidHandle;
    if (f->kind != Kind::File) return 0;
    if (uint16_t err = DriveReady(f->drive)) return err;
    if (WriteProtected(f->drive)) return kErrWriteProtected;
    f->timeSet = true;
    f->setTime = packedDateTime;
    // A rewrite gets its time when it is put in place.
    if (!f->rewrite.Active()) SetHostTime(f->fd, packedDateTime, f->hostPath);
    return 0;
}
