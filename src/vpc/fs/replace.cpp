#include "vpc/fs/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vpc/fs/fs_internal.h"
#include "vpc/fs/hostops.h"

namespace vpc::fs {

namespace {

constexpr const char* kWorkFolder = ".zorvpc-new";
constexpr const char* kSiblingPrefix = ".zorvpc-";  // of a sibling beside its file
// At a drive's root: siblings may have been made beside files of the drive
// since its last full sweep.
constexpr const char* kBesideMark = ".zorvpc-beside";
// The attribute store's temporary name before siblings replaced it.
constexpr const char* kOldStoreTemp = ".zorvpc-attributes.new";
// Folders below a drive's root that a DOS path of 64 characters can reach.
constexpr int kMaxDepth = 32;

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool SyncFolder(const std::string& folder) {
    int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    bool ok = host::Sync(dfd, folder) == 0;
    int saved = errno;
    close(dfd);
    errno = saved;
    return ok;
}

int64_t HostFreeBytes(const std::string& folder) {
    struct statvfs vfs {};
    if (statvfs(folder.c_str(), &vfs) != 0) return 0;
    return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

bool ReadAll(int fd, int64_t size, std::string& out) {
    out.assign(size_t(size), '\0');
    int64_t got = 0;
    while (got < size) {
        ssize_t n = pread(fd, out.data() + got, size_t(size - got), off_t(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += n;
    }
    return true;
}

// The process a sibling's name "<prefix><pid>-<n>-<name>" names; 0 when
// the name is no sibling's.
long SiblingPid(const char* name, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(name, prefix, n) != 0) return 0;
    const char* p = name + n;
    long pid = 0;
    for (int part = 0; part < 2; ++part) {
        const char* digits = p;
        long value = 0;
        while (*p >= '0' && *p <= '9' && p - digits < 10) value = value * 10 + (*p++ - '0');
        if (p == digits || *p != '-') return 0;
        if (part == 0) pid = value;
        ++p;
    }
    return *p != 0 ? pid : 0;
}

// A sibling whose process has ended (or is a zombie that nobody reaps):
// nobody will put it in place.
bool Stale(long pid) {
    if (pid <= 0) return false;
    if (kill(pid_t(pid), 0) != 0) return errno == ESRCH;
    char path[32], text[256] = {};
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    // "pid (name) state ...": the state follows the name's closing parenthesis.
    const char* close = n > 0 ? std::strrchr(text, ')') : nullptr;
    return close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X');
}

// What a look for stale siblings in a folder found.
struct Swept {
    size_t removed = 0;  // stale siblings removed
    bool live = false;   // a sibling of a process that still runs stays
};

// Removes those of `names` in `dir` that are stale siblings with `prefix`,
// the folder synced after when `sync`.
Swept RemoveStaleOf(const std::string& dir, const std::vector<std::string>& names, const char* prefix, bool sync) {
    std::vector<std::string> stale;
    Swept swept;
    for (const std::string& name : names) {
        long pid = SiblingPid(name.c_str(), prefix);
        if (Stale(pid) || name == kOldStoreTemp)
            stale.push_back(name);
        else if (pid > 0)
            swept.live = true;
    }
    if (stale.empty()) return swept;
    {
        FolderTimeKeeper keep(dir + "/" + stale.front());
        for (const std::string& name : stale) {
            std::string path = dir + "/" + name;
            struct stat st {};
            if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && host::Unlink(path) == 0) ++swept.removed;
        }
    }
    if (sync) SyncFolder(dir);
    return swept;
}

// Removes the stale siblings in the work folder `dir`.
void RemoveStaleInWorkFolder(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    RemoveStaleOf(dir, names, "", false);
}

// The work folders this process has seen or made, by drive root, with the
// device they lie on (a sibling goes there when its file's folder is on
// the same one). One removed behind the process's back is forgotten when a
// sibling cannot be made in it (ForgetWorkFolder).
struct WorkFolder {
    std::string root;
    dev_t dev = 0;
    bool onRootsDevice = false;  // a sibling there can be renamed into the root
};
std::vector<WorkFolder> workFolders;

const WorkFolder* KnownWorkFolder(const std::string& driveRoot) {
    for (const WorkFolder& w : workFolders)
        if (w.root == driveRoot) return &w;
    std::string work = driveRoot + "/" + kWorkFolder;
    struct stat st {};
    if (lstat(work.c_str(), &st) != 0 && (host::MakeDir(work, 0700) != 0 || lstat(work.c_str(), &st) != 0))
        return nullptr;
    if (!S_ISDIR(st.st_mode)) return nullptr;
    struct stat root {};
    bool onRootsDevice = stat(driveRoot.c_str(), &root) == 0 && root.st_dev == st.st_dev;
    workFolders.push_back(WorkFolder{driveRoot, st.st_dev, onRootsDevice});
    return &workFolders.back();
}

void ForgetWorkFolder(const std::string& driveRoot) {
    for (size_t i = 0; i < workFolders.size(); ++i)
        if (workFolders[i].root == driveRoot) workFolders.erase(workFolders.begin() + long(i--));
}

// One listing per folder: the siblings are among the names DOS does not
// see, and the folders below are those DOS reaches. Each folder that lost
// some is synced, so that the mark of the drive can go after. Whether a
// sibling of a process that still runs stays (or a folder could not be
// listed).
bool RemoveBesideFiles(const std::string& dir, int depth) {
    std::vector<std::string> folders, unseen;
    if (!ListFolders(dir, folders, &unseen)) return true;
    bool left = RemoveStaleOf(dir, unseen, kSiblingPrefix, true).live;
    if (depth >= kMaxDepth) return left;
    for (const std::string& name : folders) left = RemoveBesideFiles(dir + "/" + name, depth + 1) || left;
    return left;
}

// Before the first sibling beside a file of the drive: its root says so,
// durably (a power cut that keeps the sibling keeps the mark), so that the
// power-on sweep looks beside the files. Once per drive and process.
std::vector<std::string> markedRoots;  // marked by this process, the mark still there

int MarkBeside(const std::string& driveRoot) {
    for (const std::string& root : markedRoots)
        if (root == driveRoot) return 0;
    std::string mark = driveRoot + "/" + kBesideMark;
    int err = 0;
    {
        FolderTimeKeeper keep(mark);
        int fd = host::Create(mark, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        close(fd);
        if (!SyncFolder(driveRoot)) err = errno;
    }
    if (err == 0) markedRoots.push_back(driveRoot);
    return err;
}

}  // namespace

std::string SiblingPath(const std::string& driveRoot, const std::string& hostPath, const struct stat* folder) {
    static unsigned counter = 0;
    char name[48];
    // The process's own number, asked each time: a secondary command
    // interpreter is a fork that goes on with its parent's counter.
    std::snprintf(name, sizeof name, "%d-%u-", int(getpid()), ++counter);
    std::string base = hostPath.substr(hostPath.rfind('/') + 1);
    std::string work = driveRoot + "/" + kWorkFolder;
    const WorkFolder* w = KnownWorkFolder(driveRoot);
    std::string folderPath = FolderOf(hostPath);
    struct stat f {};
    bool sameDevice = false;
    if (w && folder)
        sameDevice = folder->st_dev == w->dev;
    else if (w && folderPath == driveRoot)
        sameDevice = w->onRootsDevice;
    else if (w && lstat(folderPath.c_str(), &f) == 0)
        sameDevice = f.st_dev == w->dev;
    if (sameDevice) return work + "/" + name + base;
    if (int err = MarkBeside(driveRoot)) {
        errno = err;
        return std::string();
    }
    return folderPath + "/" + kSiblingPrefix + name + base;
}

bool BesideMarked(const std::string& driveRoot) {
    struct stat st {};
    return lstat((driveRoot + "/" + kBesideMark).c_str(), &st) == 0;
}

void RemoveLeftovers(const std::string& driveRoot, bool everywhere, bool prepare) {
    struct stat st {};
    if (lstat(driveRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // The work folder itself stays for the next save; what running
    // processes of another PC write in it stays too.
    std::string work = driveRoot + "/" + kWorkFolder;
    if (lstat(work.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) RemoveStaleInWorkFolder(work);
    } else if (prepare && errno == ENOENT) {
        // Made once, at the first power-on (a folder made for a save costs
        // the save's sync more than the folder itself).
        FolderTimeKeeper keep(work);
        host::MakeDir(work, 0700);
    }
    if (!everywhere) return;
    // The mark goes once nothing beside the files is left to look for.
    if (!RemoveBesideFiles(driveRoot, 0) && BesideMarked(driveRoot)) {
        std::string mark = driveRoot + "/" + kBesideMark;
        FolderTimeKeeper keep(mark);
        host::Unlink(mark);
        for (size_t i = 0; i < markedRoots.size(); ++i)
            if (markedRoots[i] == driveRoot) markedRoots.erase(markedRoots.begin() + long(i--));
    }
}

bool PutInPlace(int fd, const std::string& sibling, const std::string& target, bool fresh) {
    if (host::Sync(fd, sibling) != 0) return false;
    if (host::Rename(sibling, target, fresh) != 0) return false;
    // The rename is durable once the folder is; a failure here leaves the
    // new version in place all the same.
    SyncFolder(FolderOf(target));
    return true;
}

namespace {

// Creates a fresh sibling for `target` (`access` with O_CREAT and O_EXCL):
// its descriptor, or -1 with errno set; its path in `sibling`. A work
// folder removed behind this process's back is made again, once. Only a
// sibling beside the file changes the file's folder (whose time DIR shows).
int CreateSibling(const std::string& driveRoot, const std::string& target, const struct stat* folder, int access,
                  mode_t mode, std::string& sibling) {
    for (int attempt = 0;; ++attempt) {
        sibling = SiblingPath(driveRoot, target, folder);
        if (sibling.empty()) return -1;
        bool beside = FolderOf(sibling) == FolderOf(target);
        int fd = -1, err = 0;
        {
            FolderTimeKeeper keep(beside ? target : std::string());
            fd = host::Create(sibling, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            err = errno;
        }
        if (fd >= 0) return fd;
        if (beside || attempt > 0 || (err != ENOENT && err != ENOTDIR)) {
            errno = err;
            return -1;
        }
        ForgetWorkFolder(driveRoot);
    }
}

}  // namespace

bool ReplaceWith(const std::string& driveRoot, const std::string& target, const std::string& data, mode_t mode) {
    std::string sibling;
    int fd = CreateSibling(driveRoot, target, nullptr, O_WRONLY, mode, sibling);
    if (fd < 0) return false;
    size_t put = 0;
    bool ok = true;
    while (ok && put < data.size()) {
        ssize_t w = host::PWrite(fd, data.data() + put, data.size() - put, off_t(put), sibling);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) put += size_t(w);
    }
    ok = ok && PutInPlace(fd, sibling, target, false);
    int saved = errno;
    close(fd);
    if (!ok) host::Unlink(sibling);
    errno = saved;
    return ok;
}

// ---- NewVersion --------------------------------------------------------------------

int NewVersion::Begin(const std::string& driveRoot, const std::string& target, bool empty,
                      const struct stat* existing, const struct stat* folder) {
    *this = NewVersion{};
    driveRoot_ = driveRoot;
    target_ = target;
    if (folder) folder_ = *folder;
    folderKnown_ = folder != nullptr;
    existed_ = existing != nullptr;
    if (existed_) oldSize_ = int64_t(existing->st_size);
    active_ = true;
    if (empty) {
        // A create: the sibling now, so that DOS refuses where it would.
        int err = Make();
        if (err) *this = NewVersion{};
        return err;
    }
    baseFd_ = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (baseFd_ < 0) {
        int err = errno;
        *this = NewVersion{};
        return err;
    }
    return 0;
}

void NewVersion::CloseBase() {
    if (baseFd_ >= 0) close(baseFd_);
    baseFd_ = -1;
}

int64_t NewVersion::Size() const {
    if (inMemory_) return int64_t(memory_.size());
    if (fd_ >= 0) return siblingSize_;
    struct stat st {};
    if (baseFd_ < 0 || fstat(baseFd_, &st) != 0) return 0;
    return int64_t(st.st_size);
}

// The sibling's length as the host has it, after a write that failed.
int64_t NewVersion::SiblingHostSize() {
    struct stat st {};
    if (fstat(fd_, &st) == 0) siblingSize_ = int64_t(st.st_size);
    return siblingSize_;
}

ssize_t NewVersion::Read(void* out, size_t count, off_t at) {
    if (inMemory_) {
        if (at >= off_t(memory_.size())) return 0;
        size_t n = memory_.size() - size_t(at) < count ? memory_.size() - size_t(at) : count;
        std::memcpy(out, memory_.data() + at, n);
        return ssize_t(n);
    }
    int from = fd_ >= 0 ? fd_ : baseFd_;
    if (from < 0) return 0;
    return pread(from, out, count, at);
}

bool NewVersion::Beside() const { return !sibling_.empty() && FolderOf(sibling_) == FolderOf(target_); }

// A file that a running process executes cannot be written in place. Asked
// only where that matters (no room for a sibling), so that a save does not
// open the file once more.
bool NewVersion::Busy() const {
    int fd = open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return false;
    }
    return errno == ETXTBSY;
}

// Makes the sibling, a copy of the file unless the rewrite began empty.
int NewVersion::Make() {
    if (fd_ >= 0 || inMemory_) return 0;
    int64_t copied = 0, size = baseFd_ >= 0 ? Size() : 0;
    int err = MakeSibling();
    while (err == 0 && copied < size) {
        ssize_t n = host::CopyRange(baseFd_, off_t(copied), fd_, off_t(copied), size_t(size - copied), sibling_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        if (n > 0) copied += n;
    }
    if (err == 0) {
        siblingSize_ = copied;
        CloseBase();
        return 0;
    }
    // No room beside the file: its new version in memory, for its own place.
    // (A new file has no place of its own.)
    if (host::NoRoom(err) && existed_ && !Busy()) return SwitchToMemory(baseFd_, baseFd_ >= 0 ? size : 0);
    if (fd_ >= 0) {
        FolderTimeKeeper keep(Beside() ? target_ : std::string());
        close(fd_);
        host::Unlink(sibling_);
    }
    fd_ = -1;
    return err;
}

// Creates the empty sibling: 0 or an errno.
int NewVersion::MakeSibling() {
    fd_ = CreateSibling(driveRoot_, target_, folderKnown_ ? &folder_ : nullptr, O_RDWR, 0600, sibling_);
    return fd_ >= 0 ? 0 : errno;
}

// Moves the new version into memory: its bytes so far are `size` bytes of
// `from` (the sibling or the old file), and the sibling is given up.
int NewVersion::SwitchToMemory(int from, int64_t size) {
    std::string data;
    if (from >= 0 && !ReadAll(from, size, data)) return EIO;
    if (fd_ >= 0) {
        FolderTimeKeeper keep(Beside() ? target_ : std::string());
        close(fd_);
        host::Unlink(sibling_);
        fd_ = -1;
    }
    CloseBase();
    memory_ = std::move(data);
    inMemory_ = true;
    memoryLimit_ = oldSize_ + HostFreeBytes(FolderOf(target_));
    return 0;
}

size_t NewVersion::Write(const void* data, size_t count, off_t at, int& err) {
    err = Make();
    if (err) return 0;
    const char* in = static_cast<const char*>(data);
    size_t put = 0;
    while (!inMemory_ && put < count) {
        ssize_t w = host::PWrite(fd_, in + put, count - put, at + off_t(put), sibling_);
        if (w < 0 && errno == EINTR) continue;
        if (w > 0) {
            put += size_t(w);
            if (int64_t(at) + int64_t(put) > siblingSize_) siblingSize_ = int64_t(at) + int64_t(put);
            continue;
        }
        err = w < 0 ? errno : ENOSPC;
        if (!host::NoRoom(err) || !existed_ || Busy()) return put;
        err = SwitchToMemory(fd_, SiblingHostSize());
        if (err) return put;
    }
    if (inMemory_ && put < count) {
        int64_t from = int64_t(at) + int64_t(put);
        int64_t room = memoryLimit_ - from;
        size_t n = room <= 0 ? 0 : int64_t(count - put) < room ? count - put : size_t(room);
        if (from + int64_t(n) > int64_t(memory_.size())) memory_.resize(size_t(from) + n, '\0');
        std::memcpy(memory_.data() + from, in + put, n);
        put += n;
        if (put < count) err = ENOSPC;
    }
    return put;
}

int NewVersion::Truncate(off_t length) {
    if (int err = Make()) return err;
    if (inMemory_) {
        if (length > memoryLimit_) return ENOSPC;
        memory_.resize(size_t(length), '\0');
        return 0;
    }
    if (host::Truncate(fd_, length, sibling_) == 0) {
        siblingSize_ = int64_t(length);
        return 0;
    }
    int err = errno;
    if (!host::NoRoom(err) || !existed_ || Busy()) return err;
    if (int e = SwitchToMemory(fd_, SiblingHostSize())) return e;
    return Truncate(length);
}

int NewVersion::Commit(mode_t mode, const timespec times[2]) {
    if (int err = Make()) return err;
    if (inMemory_) return WriteInPlace(mode, times);
    FolderTimeKeeper keep(target_);
    host::ChangeMode(fd_, mode, sibling_);
    host::SetTimes(fd_, times, sibling_);
    if (!PutInPlace(fd_, sibling_, target_, !existed_)) return errno;
    close(fd_);
    *this = NewVersion{};
    return 0;
}

// The fallback without room for a sibling: over the old contents, then cut
// to the new length.
int NewVersion::WriteInPlace(mode_t mode, const timespec times[2]) {
    int out = open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0) return errno;
    size_t put = 0;
    int err = 0;
    while (err == 0 && put < memory_.size()) {
        ssize_t w = host::PWrite(out, memory_.data() + put, memory_.size() - put, off_t(put), target_);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) err = w < 0 ? errno : ENOSPC;
        if (w > 0) put += size_t(w);
    }
    if (err == 0 && host::Truncate(out, off_t(memory_.size()), target_) != 0) err = errno;
    if (err == 0) {
        host::ChangeMode(out, mode, target_);
        host::SetTimes(out, times, target_);
        if (host::Sync(out, target_) != 0) err = errno;
    }
    close(out);
    if (err == 0) *this = NewVersion{};
    return err;
}

void NewVersion::Discard() {
    if (fd_ >= 0) {
        FolderTimeKeeper keep(Beside() ? target_ : std::string());
        close(fd_);
        host::Unlink(sibling_);
    }
    CloseBase();
    *this = NewVersion{};
}

}  // namespace vpc::fs
