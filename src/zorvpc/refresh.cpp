#include "zorvpc/refresh.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "config/prepare/exeprep.h"
#include "platform/dos.h"
#include "vpc/fs/diskettes.h"
#include "vpc/fs/dosfs.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/template.h"
#include "zorvpc/programs.h"

namespace zorvpc {

namespace {

constexpr uint16_t kChunk = 32768;

// A DOS file, whole or its first `limit` bytes.
bool ReadDosFile(const char* path, std::vector<uint8_t>& data, uint16_t& error, size_t limit = SIZE_MAX) {
    DosHandle h = 0;
    if ((error = DosOpen(path, kOpenRead, h)) != 0) return false;
    data.clear();
    static uint8_t buffer[kChunk];
    while (data.size() < limit) {
        uint16_t got = 0;
        size_t want = limit - data.size() < kChunk ? limit - data.size() : kChunk;
        if ((error = DosRead(h, buffer, uint16_t(want), got)) != 0) break;
        if (got == 0) break;
        data.insert(data.end(), buffer, buffer + got);
    }
    DosClose(h);
    return error == 0;
}

// Writes `data` over the file at `path`, keeping its date, time and
// attributes. 0 or the DOS error.
uint16_t ReplaceDosFile(const char* path, const std::vector<uint8_t>& data) {
    uint8_t attributes = 0;
    uint32_t stamp = 0;
    DosHandle h = 0;
    if (uint16_t error = DosGetAttributes(path, attributes)) return error;
    if (uint16_t error = DosOpen(path, kOpenRead, h)) return error;
    DosGetFileTime(h, stamp);
    DosClose(h);
    if (attributes & kAttrReadOnly)
        if (uint16_t error = DosSetAttributes(path, uint8_t(attributes & ~kAttrReadOnly))) return error;
    uint16_t error = DosCreate(path, 0, h);
    for (size_t at = 0; error == 0 && at < data.size(); at += kChunk) {
        uint16_t count = uint16_t(data.size() - at < kChunk ? data.size() - at : kChunk), done = 0;
        error = DosWrite(h, data.data() + at, count, done);
        if (error == 0 && done != count) error = 39;  // disk full
    }
    if (h) {
        if (error == 0) error = DosSetFileTime(h, stamp);
        uint16_t closed = DosClose(h);
        if (error == 0) error = closed;
    }
    DosSetAttributes(path, attributes & uint8_t(kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive));
    return error;
}

struct Buffer {
    std::vector<uint8_t>* data;
};

bool BufferRead(void* context, uint32_t position, uint8_t* out, uint16_t count) {
    const std::vector<uint8_t>& d = *static_cast<Buffer*>(context)->data;
    if (uint64_t(position) + count > d.size()) return false;
    std::memcpy(out, d.data() + position, count);
    return true;
}

bool BufferWrite(void* context, uint32_t position, const uint8_t* in, uint16_t count) {
    std::vector<uint8_t>& d = *static_cast<Buffer*>(context)->data;
    if (uint64_t(position) + count > d.size()) return false;
    std::memcpy(d.data() + position, in, count);
    return true;
}

ExeAccess Access(Buffer& buffer) {
    ExeAccess a;
    a.context = &buffer;
    a.size = uint32_t(buffer.data->size());
    a.read = BufferRead;
    a.write = BufferWrite;
    return a;
}

std::string DosErrorText(uint16_t error) {
    switch (error) {
        case 5: return "access denied";
        case 39: return "the disk is full";
        case 150: return "the disk is write-protected";
        case 152: return "the drive is not ready";
        default: return "DOS error " + std::to_string(error);
    }
}

int64_t Ns(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

vpc::HostFileStamp StampOf(const struct stat& st) {
    vpc::HostFileStamp stamp;
    stamp.device = uint64_t(st.st_dev);
    stamp.inode = uint64_t(st.st_ino);
    stamp.size = int64_t(st.st_size);
    stamp.modifiedNs = Ns(st.st_mtim);
    stamp.changedNs = Ns(st.st_ctim);
    return stamp;
}

bool Same(const vpc::HostFileStamp& a, const vpc::HostFileStamp& b) {
    return a.size >= 0 && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}

// Whether any change to the file from now on moves its stamp. Linux file
// systems stamp a change with the coarse real-time clock, so a stamp older
// than that clock's present reading cannot be a later change's; one that
// keeps whole seconds (no nanoseconds: a FAT folder's modification time,
// or a time DOS set) is given two seconds.
bool Settled(const struct stat& st) {
    timespec now {};
    if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return false;
    auto old = [&now](const timespec& t) { return Ns(t) + (t.tv_nsec ? 0 : int64_t(2000000000)) < Ns(now); };
    return old(st.st_ctim) && old(st.st_mtim);
}

// The host file behind a copy's DOS path, looked at; false when the copy
// cannot be looked at there (no such file, the drive not ready).
bool CopyStat(const char* dosPath, struct stat& st) {
    vpc::ResolvedPath where;
    return vpc::ResolvePath(dosPath, where) == 0 && where.exists && !where.directory &&
           lstat(where.hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A copy on a diskette is looked at wherever the diskette lies: in a drive,
// under that drive's letter; beside the drives, put into drive A: for the
// look and what A: held put back at the end.
class DisketteVisit {
public:
    explicit DisketteVisit(const vpc::TemplateProgram& program) : path_(program.dosPath), shown_(program.dosPath) {
        if (!program.diskette) return;
        int k = vpc::FindDiskette(program.diskette);
        if (k < 0) {
            reachable_ = false;  // a PC without that diskette
            return;
        }
        vpc::DisketteStatus status = vpc::DisketteAt(k);
        if (status.drive && status.inserted) {
            path_[0] = status.drive;
            shown_ = path_;
            return;
        }
        letter_ = path_[0];
        before_ = vpc::DisketteOfDrive(letter_);
        std::string error;
        if (before_.index < 0 || !vpc::InsertDiskette(letter_, program.diskette, error)) {
            reachable_ = false;
            return;
        }
        visiting_ = true;
        shown_ = std::string(program.file) + " on diskette " + program.diskette;
    }
    ~DisketteVisit() {
        if (visiting_) vpc::PutBackDiskette(letter_, before_);
    }
    DisketteVisit(const DisketteVisit&) = delete;
    DisketteVisit& operator=(const DisketteVisit&) = delete;

    bool reachable() const { return reachable_; }
    const char* dosPath() const { return path_.c_str(); }
    const std::string& shown() const { return shown_; }

private:
    std::string path_, shown_;
    bool reachable_ = true, visiting_ = false;
    char letter_ = 'A';
    vpc::DriveDiskette before_;
};

}  // namespace

RefreshResult RefreshPrograms(const std::string& programFolder) {
    RefreshResult result;
    // The build's own IDs, each read once (a program has copies on A: and C:).
    std::map<std::string, std::string> builtIds;
    // And their stamps, each taken once (before anything of a copy is read).
    std::map<std::string, std::pair<bool, struct stat>> builtStats;
    static_assert(vpc::kTemplateProgramCount <= vpc::kProgramChecks);
    for (int i = 0; i < vpc::kTemplateProgramCount; ++i) {
        const vpc::TemplateProgram& program = vpc::kTemplatePrograms[i];
        // A copy found to be the build's at an earlier power-on, neither
        // file changed since, still is: most power-ons end at these looks
        // (taken before anything is read, so that a change made while the
        // files are read moves the stamps).
        vpc::ProgramCheck& check = vpc::P().programChecks[i];
        DisketteVisit visit(program);
        if (!visit.reachable()) continue;
        const char* dosPath = visit.dosPath();
        struct stat copyStat {};
        auto buildLook = builtStats.find(program.file);
        if (buildLook == builtStats.end()) {
            struct stat st {};
            bool ok = stat((programFolder + "/" + program.file).c_str(), &st) == 0;
            buildLook = builtStats.emplace(program.file, std::make_pair(ok, st)).first;
        }
        const struct stat& buildStat = buildLook->second.second;
        // No copy there (the folder missing on a PC not yet set up, or the
        // drive not ready): nothing to look at further.
        if (!CopyStat(dosPath, copyStat)) continue;
        bool stamped = buildLook->second.first;
        if (stamped && Same(check.copy, StampOf(copyStat)) && Same(check.build, StampOf(buildStat))) continue;
        check = vpc::ProgramCheck{};
        // The build IDs next, from the files' starts. A copy that cannot be
        // read is not on this PC (or its drive is not ready).
        std::vector<uint8_t> built, copy;
        uint16_t error = 0;
        if (!ReadDosFile(dosPath, copy, error, kBuildIdHead)) continue;
        auto known = builtIds.find(program.file);
        if (known == builtIds.end()) {
            if (!ReadHostFile(programFolder + "/" + program.file, built, kBuildIdHead)) continue;
            known = builtIds.emplace(program.file, BuildIdOf(built)).first;
        }
        std::string builtId = known->second, copyId = BuildIdOf(copy);
        if (!builtId.empty() && builtId == copyId) {
            if (stamped && Settled(copyStat) && Settled(buildStat)) {
                check.copy = StampOf(copyStat);
                check.build = StampOf(buildStat);
            }
            continue;
        }
        if (!ReadHostFile(programFolder + "/" + program.file, built) || !ReadDosFile(dosPath, copy, error))
            continue;
        builtId = BuildIdOf(built);
        copyId = BuildIdOf(copy);
        if (builtId.empty() || copyId.empty() || builtId == copyId) continue;
        if (ProgramNameOf(copy) != program.file) continue;  // another program under this name
        Buffer from{&copy}, to{&built};
        int carried = 0;
        String255 message;
        if (!CarrySettingsBlocks(Access(from), Access(to), carried, message)) {
            result.problems.push_back(visit.shown() + ": " +
                                      std::string(message.CharData(), size_t(message.Length())));
            continue;
        }
        if ((error = ReplaceDosFile(dosPath, built)) != 0) {
            result.problems.push_back(visit.shown() + ": " + DosErrorText(error));
            continue;
        }
        result.updated.push_back(visit.shown());
    }
    return result;
}

std::string RefreshNote(const RefreshResult& result, const std::string& buildIdentity) {
    std::string note;
    if (!result.updated.empty()) {
        note = "zorvpc: updated ";
        for (size_t i = 0; i < result.updated.size(); ++i) note += (i ? ", " : "") + result.updated[i];
        note += " to build " + buildIdentity + " (their settings kept; pin-programs = yes in machine.ini keeps them)";
    }
    for (const std::string& problem : result.problems)
        note += (note.empty() ? "" : "\n") + std::string("zorvpc: could not update ") + problem;
    return note;
}

}  // namespace zorvpc
