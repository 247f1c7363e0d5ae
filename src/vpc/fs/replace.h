// Replacing host files as a whole: the one place where the file layer puts
// new contents under a name that is already there. Handles that rewrite a
// file (create over it, open it for writing) and the attribute store use it;
// nothing else in the stand-in may write an existing drive file.
//
// A new version is written to a sibling: a file in the drive's work folder
// ".zorvpc-new" at its root, named "<pid>-<n>-<name>" after the process
// that writes it (neither is an 8.3 name: DOS never sees them). Putting it
// in place is one host step: the sibling is synced, renamed over the file,
// and the file's folder is synced. So after a kill, a power cut or a host
// crash at any moment the name holds the whole old or the whole new
// version, and the new one is durable once the step returns. A folder on
// another host file system than the drive's root (a mount inside the
// drive) gets its siblings beside the file instead, as ".zorvpc-<pid>-<n>-
// <name>".
//
// At power-on the work folder loses what processes that no longer run left
// there (a PC killed during a save; a drive folder that several PCs share
// keeps what the others' running processes write). It stays, empty, for
// the next save: making a folder costs a file system more than a file
// (and its removal again at the next power-on). In drives inside the PC folder, siblings beside files are removed
// too (the layout of earlier versions, and the other file systems' case):
// every folder is looked at when the drive's root is marked (a sibling
// beside a file marks it first) or when the PC was not switched off by this
// version before; the mark goes when no sibling is left beside a file.
//
// When the host disk has no room for a sibling, the new version of an
// existing file is kept in memory instead, up to what fits in the file's
// own place (its old size plus the free space), and written over the old
// one at the commit: a plain rewrite in place, which a kill during that
// write leaves half done. A running executable cannot be written in place;
// its rewrite then fails for lack of room, as a new file's does.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace vpc::fs {

// A fresh sibling for a new version of `hostPath` on the drive whose host
// folder is `driveRoot` (the work folder is made when it is missing);
// `folder`, when the caller has it, is the host status of the folder that
// holds `hostPath`. One beside the file is first marked at the drive's root
// (".zorvpc-beside", synced); empty with errno set when the mark cannot be
// made.
std::string SiblingPath(const std::string& driveRoot, const std::string& hostPath,
                        const struct stat* folder = nullptr);

// Whether the drive's root holds that mark: some sibling may have been made
// beside a file since the drive's last full sweep.
bool BesideMarked(const std::string& driveRoot);

// The one step: syncs the open sibling `fd`, renames `sibling` over
// `target` (or to it, when `fresh`: then only if the name is still free),
// syncs the folder. False with errno set (the sibling stays).
bool PutInPlace(int fd, const std::string& sibling, const std::string& target, bool fresh);

// Replaces (or makes) `target` on the drive `driveRoot` with `data`
// through a sibling.
bool ReplaceWith(const std::string& driveRoot, const std::string& target, const std::string& data, mode_t mode);

// Removes the siblings of processes that no longer run from the drive
// `driveRoot`: from its work folder, and, when `everywhere` (a drive inside
// the PC folder that is marked or may hold an earlier version's siblings),
// from every folder DOS can reach, removing the mark when none is left.
// The work folder is made here when `prepare` (a hard drive DOS may write)
// and missing, so that a save does not make it first.
void RemoveLeftovers(const std::string& driveRoot, bool everywhere, bool prepare);

// The new version of a file while a handle writes it. Until Commit the file
// stays as it was (or absent, for a new one); reads through the handle see
// the new version. A create makes an empty sibling at once; a file opened
// for writing is copied into its sibling at the first change.
struct NewVersion {
    // 0, or the errno that stopped opening the file. `existing` is the
    // file's host status when it is there (null for a new file), `folder`
    // that of the folder holding it when known, both as the caller's lookup
    // found them.
    int Begin(const std::string& driveRoot, const std::string& target, bool empty, const struct stat* existing,
              const struct stat* folder);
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
    int MakeSibling();
    int64_t SiblingHostSize();
    bool Beside() const;  // the sibling lies in the file's own folder
    bool Busy() const;
    int SwitchToMemory(int from, int64_t size);
    int WriteInPlace(mode_t mode, const timespec times[2]);
    void CloseBase();

    bool active_ = false;
    bool existed_ = false;   // the file was there when the rewrite began
    std::string driveRoot_;
    std::string target_;
    struct stat folder_ {};  // of the folder holding the file, when `folderKnown_`
    bool folderKnown_ = false;
    int64_t oldSize_ = 0;    // the file's size when the rewrite began
    int baseFd_ = -1;        // the file as it was, until the sibling exists (-1 after a create)
    std::string sibling_;
    int fd_ = -1;            // the sibling
    int64_t siblingSize_ = 0;  // its length (this process alone writes it)
    bool inMemory_ = false;  // no room for a sibling: the new version is `memory_`
    std::string memory_;
    int64_t memoryLimit_ = 0;
};

}  // namespace vpc::fs
