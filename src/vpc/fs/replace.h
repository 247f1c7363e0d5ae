// Replacing host files as a whole: the one place where the file layer puts
// new contents under a name that is already there. Handles that rewrite a
// file (create over it, open it for writing) and the attribute store use it;
// nothing else in the stand-in may write an existing drive file.
//
// A new version is written to a sibling in the same host folder, named
// ".zorvpc-<pid>-<n>-<name>" (no 8.3 name: DOS never sees it). Putting it in
// place is one host step: the sibling is synced, renamed over the file, and
// the folder is synced. So after a kill, a power cut or a host crash at any
// moment the name holds the whole old or the whole new version, with the
// new one durable once the step returns. Siblings of a PC that was killed
// are removed at its next power-on.
//
// When the host disk has no room for a sibling, the new version is kept in
// memory instead, up to what fits in the file's own place (its old size
// plus the free space), and written over the old one at the commit: a plain
// rewrite in place, which a kill during that write leaves half done. A
// running executable cannot be written in place; its rewrite then fails
// for lack of room.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace vpc::fs {

// A fresh sibling name for a new version of `hostPath`.
std::string SiblingPath(const std::string& hostPath);
// A host name this layer gives its siblings.
bool IsSiblingName(const char* name);

// The one step: syncs the open sibling `fd`, renames `sibling` over
// `target`, syncs the folder. False with errno set (the sibling stays).
bool PutInPlace(int fd, const std::string& sibling, const std::string& target);

// Replaces (or makes) `target` with `data` through a sibling.
bool ReplaceWith(const std::string& target, const std::string& data, mode_t mode);

// Removes the siblings a killed PC left anywhere in the folders DOS can
// reach from `driveRoot`.
void RemoveLeftovers(const std::string& driveRoot);

// The new version of an existing file while a handle rewrites it. Until
// Commit the file stays as it was; reads through the handle see the new
// version. The sibling is made at the first change (a copy of the file, or
// empty for a create).
struct NewVersion {
    // 0, or the errno that stopped opening the file.
    int Begin(const std::string& target, bool empty, bool busy);
    bool Active() const { return active_; }
    bool InMemory() const { return inMemory_; }

    int64_t Size() const;
    ssize_t Read(void* out, size_t count, off_t at);
    // Writes what it can: the count written, and in `err` 0, the errno of a
    // lack of room (a short count), or of another failure.
    size_t Write(const void* data, size_t count, off_t at, int& err);
    int Truncate(off_t length);  // 0 or an errno

    // Puts the new version in place with `mode` and `times`: 0, or the errno
    // of the failure (the new version is kept for another try).
    int Commit(mode_t mode, const timespec times[2]);
    void Discard();

private:
    int Make();
    int SwitchToMemory(int from, int64_t size);
    int WriteInPlace(mode_t mode, const timespec times[2]);
    void CloseBase();

    bool active_ = false;
    bool busy_ = false;      // a running executable: never written in place
    std::string target_;
    int64_t oldSize_ = 0;    // the file's size when the rewrite began
    int baseFd_ = -1;        // the file as it was, until the sibling exists (-1 after a create)
    std::string sibling_;
    int fd_ = -1;            // the sibling
    bool inMemory_ = false;  // no room for a sibling: the new version is `memory_`
    std::string memory_;
    int64_t memoryLimit_ = 0;
};

}  // namespace vpc::fs
