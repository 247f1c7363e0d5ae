// A full host disk for a test: a child process gets a mount namespace of its
// own with a small tmpfs over a folder, and runs the test's body there.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace smalldisk {

constexpr int kNoMount = 77;  // the host lets this process mount nothing

// Writes `text` to a /proc file of this process.
inline bool WriteProc(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return ok;
}

// A mount namespace, as root or as a user mapped to root in a user namespace.
inline bool OwnMountNamespace() {
    if (unshare(CLONE_NEWNS) == 0) return true;
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteProc("/proc/self/setgroups", "deny");
    return WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// Runs `body` in a child with a tmpfs (`options`, e.g. "size=64k") over
// `dir`, which must exist. Returns the child's status: 0 when its checks
// passed, kNoMount when no mount was possible here.
inline int Run(const std::string& dir, const std::string& options, const std::function<void()>& body) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (!OwnMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
            _exit(kNoMount);
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace smalldisk

// In a test: runs the body on a small disk, skips the test when the host
// allows no mount.
#define ZV_ON_SMALL_DISK(dir, options, body)                                              \
    do {                                                                                  \
        int zvStatus = smalldisk::Run(dir, options, body);                                \
        if (zvStatus == smalldisk::kNoMount) GTEST_SKIP() << "no tmpfs can be mounted here"; \
        EXPECT_EQ(zvStatus, 0) << "the checks on the small disk";                         \
    } while (0)
