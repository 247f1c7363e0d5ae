#include "vpc/fs/hostops.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vpc/machine/machine.h"

namespace vpc::fs::host {

namespace {

// Counts the change `what` on `path`; the hook kills or logs.
void Changing(const char* what, const std::string& path) {
    if (!IsAttached()) return;
    HostChangeHook& h = P().fs.hook;
    uint32_t n = ++h.count;
    if (h.log[0]) {
        int saved = errno;
        int fd = open(h.log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char line[1200];
            int len = std::snprintf(line, sizeof line, "%u %s %s\n", unsigned(n), what, path.c_str());
            if (len > 0) {
                ssize_t w = write(fd, line, size_t(len) < sizeof line ? size_t(len) : sizeof line - 1);
                (void)w;
            }
            close(fd);
        }
        errno = saved;
    }
    if (h.killAt != 0 && n == h.killAt) {
        if (h.group > 0) kill(-h.group, SIGKILL);
        raise(SIGKILL);
    }
}

}  // namespace

int Create(const std::string& path, int flags, mode_t mode) {
    Changing("create", path);
    return open(path.c_str(), flags, mode);
}

ssize_t PWrite(int fd, const void* data, size_t count, off_t at, const std::string& path) {
    Changing("write", path);
    return pwrite(fd, data, count, at);
}

ssize_t CopyRange(int in, off_t inAt, int out, off_t outAt, size_t count, const std::string& path) {
    Changing("copy", path);
    ssize_t n = copy_file_range(in, &inAt, out, &outAt, count, 0);
    if (n >= 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) return n;
    // File systems that cannot copy in the kernel: through a buffer.
    static char buffer[1 << 16];
    size_t part = count < sizeof buffer ? count : sizeof buffer;
    ssize_t got = pread(in, buffer, part, inAt);
    if (got <= 0) return got;
    return pwrite(out, buffer, size_t(got), outAt);
}

int Truncate(int fd, off_t length, const std::string& path) {
    Changing("truncate", path);
    return ftruncate(fd, length);
}

int Sync(int fd, const std::string& path) {
    Changing("sync", path);
    return fsync(fd);
}

int Rename(const std::string& from, const std::string& to, bool noReplace) {
    Changing("rename", from + " -> " + to);
    if (!noReplace) return rename(from.c_str(), to.c_str());
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: look first (nothing else changes
    // the folder while the PC's one process runs).
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

int Unlink(const std::string& path) {
    Changing("unlink", path);
    return unlink(path.c_str());
}

int MakeDir(const std::string& path, mode_t mode) {
    Changing("mkdir", path);
    return mkdir(path.c_str(), mode);
}

int RemoveDir(const std::string& path) {
    Changing("rmdir", path);
    return rmdir(path.c_str());
}

int ChangeMode(int fd, mode_t mode, const std::string& path) {
    Changing("chmod", path);
    return fchmod(fd, mode);
}

int ChangeModeAt(const std::string& path, mode_t mode) {
    Changing("chmod", path);
    return fchmodat(AT_FDCWD, path.c_str(), mode, 0);
}

int SetTimes(int fd, const timespec times[2], const std::string& path) {
    Changing("times", path);
    return futimens(fd, times);
}

int SetTimesAt(const std::string& path, const timespec times[2]) {
    Changing("times", path);
    return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool NoRoom(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

void ArmHookFromEnvironment() {
    HostChangeHook& h = P().fs.hook;
    h = HostChangeHook{};
    if (const char* log = std::getenv("ZORVPC_TEST_CHANGE_LOG"))
        std::snprintf(h.log, sizeof h.log, "%s", log);
    if (const char* at = std::getenv("ZORVPC_TEST_KILL_AT")) {
        h.killAt = uint32_t(std::strtoul(at, nullptr, 10));
        if (h.killAt != 0) {
            // The run becomes a process group of its own, killed as one.
            setpgid(0, 0);
            h.group = int32_t(getpgrp());
        }
    }
}

}  // namespace vpc::fs::host
