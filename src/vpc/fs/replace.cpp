#include "vpc/fs/replace.h"

#include <dirent.h>
#include <fcntl.h>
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

constexpr const char* kSiblingPrefix = ".zorvpc-";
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

void RemoveLeftoversIn(const std::string& dir, int depth) {
    std::vector<std::string> stale;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (IsSiblingName(e->d_name) || std::strcmp(e->d_name, kOldStoreTemp) == 0) stale.push_back(e->d_name);
        closedir(d);
    }
    if (!stale.empty()) {
        FolderTimeKeeper keep(dir + "/" + stale.front());
        for (const std::string& name : stale) {
            std::string path = dir + "/" + name;
            struct stat st {};
            if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) host::Unlink(path);
        }
    }
    if (depth >= kMaxDepth) return;
    std::vector<Entry> entries;
    if (!ListDirectory(dir, entries)) return;
    for (const Entry& e : entries)
        if (e.IsDirectory()) RemoveLeftoversIn(dir + "/" + e.hostName, depth + 1);
}

}  // namespace

std::string SiblingPath(const std::string& hostPath) {
    static unsigned counter = 0;
    size_t slash = hostPath.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : hostPath.substr(0, slash);
    std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "/%s%d-%u-", kSiblingPrefix, int(getpid()), ++counter);
    return dir + prefix + base;
}

bool IsSiblingName(const char* name) {
    size_t n = std::strlen(kSiblingPrefix);
    if (std::strncmp(name, kSiblingPrefix, n) != 0) return false;
    const char* p = name + n;
    for (int part = 0; part < 2; ++part) {
        const char* digits = p;
        while (*p >= '0' && *p <= '9') ++p;
        if (p == digits || *p != '-') return false;
        ++p;
    }
    return *p != 0;
}

bool PutInPlace(int fd, const std::string& sibling, const std::string& target) {
    if (host::Sync(fd, sibling) != 0) return false;
    if (host::Rename(sibling, target, false) != 0) return false;
    // The rename is durable once the folder is; a failure here leaves the
    // new version in place all the same.
    SyncFolder(FolderOf(target));
    return true;
}

bool ReplaceWith(const std::string& target, const std::string& data, mode_t mode) {
    std::string sibling = SiblingPath(target);
    int fd = host::Create(sibling, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    size_t put = 0;
    bool ok = true;
    while (ok && put < data.size()) {
        ssize_t w = host::PWrite(fd, data.data() + put, data.size() - put, off_t(put), sibling);
        if (w < 0 && errno == EINTR) continue;
        ok = w > 0;
        if (ok) put += size_t(w);
    }
    ok = ok && PutInPlace(fd, sibling, target);
    int saved = errno;
    close(fd);
    if (!ok) host::Unlink(sibling);
    errno = saved;
    return ok;
}

void RemoveLeftovers(const std::string& driveRoot) {
    struct stat st {};
    if (lstat(driveRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    RemoveLeftoversIn(driveRoot, 0);
}

// ---- NewVersion --------------------------------------------------------------------

int NewVersion::Begin(const std::string& target, bool empty, bool busy) {
    *this = NewVersion{};
    target_ = target;
    busy_ = busy;
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) oldSize_ = int64_t(st.st_size);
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
    int from = fd_ >= 0 ? fd_ : baseFd_;
    struct stat st {};
    if (from < 0 || fstat(from, &st) != 0) return 0;
    return int64_t(st.st_size);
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

// Makes the sibling, a copy of the file unless the rewrite began empty.
int NewVersion::Make() {
    if (fd_ >= 0 || inMemory_) return 0;
    int64_t copied = 0, size = baseFd_ >= 0 ? Size() : 0;
    sibling_ = SiblingPath(target_);
    FolderTimeKeeper keep(target_);
    fd_ = host::Create(sibling_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int err = fd_ < 0 ? errno : 0;
    while (err == 0 && copied < size) {
        ssize_t n = host::CopyRange(baseFd_, off_t(copied), fd_, off_t(copied), size_t(size - copied), sibling_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : EIO;
        if (n > 0) copied += n;
    }
    if (err == 0) {
        CloseBase();
        return 0;
    }
    // No room for the copy: keep the file's contents in memory instead.
    if (host::NoRoom(err) && !busy_) return SwitchToMemory(baseFd_, baseFd_ >= 0 ? size : 0);
    if (fd_ >= 0) {
        close(fd_);
        host::Unlink(sibling_);
    }
    fd_ = -1;
    return err;
}

// Moves the new version into memory: its bytes so far are `size` bytes of
// `from` (the sibling or the old file), and the sibling is given up.
int NewVersion::SwitchToMemory(int from, int64_t size) {
    std::string data;
    if (from >= 0 && !ReadAll(from, size, data)) return EIO;
    if (fd_ >= 0) {
        FolderTimeKeeper keep(target_);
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
            continue;
        }
        err = w < 0 ? errno : ENOSPC;
        if (!host::NoRoom(err) || busy_) return put;
        int64_t size = Size();
        err = SwitchToMemory(fd_, size);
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
    if (host::Truncate(fd_, length, sibling_) == 0) return 0;
    int err = errno;
    if (!host::NoRoom(err) || busy_) return err;
    if (int e = SwitchToMemory(fd_, Size())) return e;
    return Truncate(length);
}

int NewVersion::Commit(mode_t mode, const timespec times[2]) {
    if (int err = Make()) return err;
    if (inMemory_) return WriteInPlace(mode, times);
    FolderTimeKeeper keep(target_);
    host::ChangeMode(fd_, mode, sibling_);
    host::SetTimes(fd_, times, sibling_);
    if (!PutInPlace(fd_, sibling_, target_)) return errno;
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
        FolderTimeKeeper keep(target_);
        close(fd_);
        host::Unlink(sibling_);
    }
    CloseBase();
    *this = NewVersion{};
}

}  // namespace vpc::fs
