// The file layer's changes to host files: one call per host operation that
// changes a file or folder of a drive. Nothing else in the layer changes a
// host file, so the test hook of fs/state.h sees every change (the kill
// points of the crash tests). Each call returns what the host call returns
// and leaves errno as it set it; `path` names the file in the hook's log.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace vpc::fs::host {

// open() with O_CREAT (or O_TRUNC): makes a file.
int Create(const std::string& path, int flags, mode_t mode);
ssize_t PWrite(int fd, const void* data, size_t count, off_t at, const std::string& path);
// Copies up to `count` bytes from `in` at `inAt` to `out` at `outAt`.
ssize_t CopyRange(int in, off_t inAt, int out, off_t outAt, size_t count, const std::string& path);
int Truncate(int fd, off_t length, const std::string& path);
int Sync(int fd, const std::string& path);
// rename(); `noReplace`: fails with EEXIST when `to` exists.
int Rename(const std::string& from, const std::string& to, bool noReplace);
int Unlink(const std::string& path);
int MakeDir(const std::string& path, mode_t mode);
int RemoveDir(const std::string& path);
int ChangeMode(int fd, mode_t mode, const std::string& path);
int ChangeModeAt(const std::string& path, mode_t mode);
int SetTimes(int fd, const timespec times[2], const std::string& path);
int SetTimesAt(const std::string& path, const timespec times[2]);  // never follows a link

// A failed host call for lack of room (ENOSPC, EDQUOT, EFBIG).
bool NoRoom(int err);

// The test hook, from the environment of the power switch at power-on:
// ZORVPC_TEST_KILL_AT=N kills the run (its whole process group, which the
// power switch then leads) right before change N; ZORVPC_TEST_CHANGE_LOG=FILE
// logs every change. The count starts again at 0.
void ArmHookFromEnvironment();

}  // namespace vpc::fs::host
