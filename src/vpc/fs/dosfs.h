// The DOS file layer of the virtual PC: DOS drives on host folders.
//
// Drive semantics chosen here:
// - Names are 8.3 and upper case. A DOS name is upper-cased and cut as DOS
//   cuts it (name at 8, extension at 3 characters). The characters of a name
//   are the DOS file-name characters: letters, digits and ! # $ % & ' ( ) -
//   @ ^ _ ` { } ~. Everything else (blank, "/", ":", control characters,
//   bytes from 7Fh up) refuses the path: 3 for a directory part or a name to
//   be created, 2 for a name to be found.
// - Host names are matched case-insensitively. A host entry is visible only
//   when its name is exactly a valid 8.3 name (any case) that is no device's
//   and it is a directory or a regular file with a single name. Symbolic
//   links are never followed and never shown: a link inside a drive is
//   simply absent (2 or 3), whatever it points to; a file with further hard
//   links (perhaps outside the PC) is absent the same way. Host names that
//   differ only in case are one DOS entry, the smallest host name in byte
//   order (the all-upper-case one when it is there); every operation acts on
//   that one, the others stay untouched. New host entries get the
//   upper-case DOS name.
// - NUL, CON, AUX, COM1-COM4, PRN, LPT1-LPT3 and CLOCK$ (any extension) are
//   devices in every folder that exists: they open, read (CON the keyboard,
//   CLOCK$ its record, the others nothing) and write (CON the screen, the
//   others take everything); a search finds them (attribute 40h); delete,
//   rename, make directory give 5.
// - ".." at a drive's root gives 3. Paths are resolved textually ("." and
//   ".." first, then the directories are looked up), at most 64 characters
//   of directory path.
// - Directory listings (find-first/next) come in name order, "." and ".."
//   first in subdirectories. Find-first gives 3 for a missing directory, 2
//   for a pattern that is no file name, 18 when nothing matches. Listings
//   and resolved directories are kept per process: a find-first reads a
//   folder again when its change time moved, and changes a program makes
//   through DOS (or a child program it ran) are seen at once; changes made
//   on the host behind the PC's back are seen at the next find-first.
// - Disk space (36h): the free figure is written exactly as clusters ×
//   sectors × bytes when some cluster size both divides it and keeps the
//   drive's total within 65535 clusters (512-byte sectors preferred), else
//   as the nearest lower figure that can be (the total stays right, so the
//   32 MB test of the absolute read sees the true size).
// - INT 25h returns the critical-error code in AL (01h unknown unit, 02h
//   not ready, 07h the classic form on a drive over 32 MB, 08h a sector past
//   the end); sector 0 is a boot sector made up from the drive's size and
//   OEM name, all other sectors read as zeros. INT 13h AH=15h answers type
//   0 (no such drive, carry clear) for numbers no drive has.
// - Attributes: read-only of a file is the host owner-write permission
//   (checked by the stand-in itself, so it holds for a root user too).
//   Hidden, system and archive (and read-only of a directory) live in the
//   file ".zorvpc-attributes" in the drive's host root, one line per entry
//   ("HH PATH"); it is not a valid 8.3 name, so DOS never sees it. Entries
//   without a line are files with the archive bit, directories with none.
// - File times are DOS local time stored as the host mtime read as UTC.
// - Handles: 20 per process (DOS's default table), 0 to 2 the console, 3 and
//   4 reserved (AUX and PRN are not provided: error 6), files from 5 on. A
//   child process does not inherit its parent's files. Share modes are ignored.
// - Free space: the configured figure is counted in bytes (no cluster
//   rounding) as files grow and shrink, a rewrite as if it were made in
//   place; a write that does not fit writes what fits and returns the short
//   count. A host drive (no figure) reports statvfs and gets short writes
//   from the host's ENOSPC.
// - Injected faults (machine.ini, changed by key scripts while the PC runs):
//   readError for file reads and absolute reads, writeError for file writes
//   (after failAfterBytes bytes written on the drive since power-on). Write
//   protection refuses create, delete, rename, mkdir, rmdir, set attributes,
//   set file time, writes and closes that would put a file in place with
//   150; a missing diskette or a not-ready drive refuses every access with
//   152.
// - Every file written through a handle is a new version (fs/replace.h):
//   created or opened for writing, it takes the file's place (or its name)
//   at the close, in one host step, with the attributes the create gave.
//   A rewrite of an existing file is kept only when the program closes it
//   and no write went missing (a short or failed write not done again);
//   when the program ends without closing it or gives it up (DosAbandon)
//   the file keeps its old contents, date and attributes. A new file is
//   kept as DOS would keep it, unless given up. A close that cannot put the
//   new version in place (drive not ready, write-protected) returns the
//   error and keeps the handle.
// - A host disk out of space: writes come back short; a call that needs
//   room and has no count gives 101. A rewrite that finds no room beside the
//   file is written in place at the close, when it fits there.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// A DOS path resolved on its drive.
struct ResolvedPath {
    uint8_t drive = 0;        // 0 = A
    char dosPath[80] = {};    // canonical full path: "C:\ZORV\ZORV.EXE", "C:\" for a root
    std::string hostPath;     // host path of the entry, or where a new one would be made
    bool exists = false;
    bool directory = false;
};

// Resolves `path` (drive optional, relative to the drive's current
// directory). Returns 0 (then `out.exists` says whether the entry is there),
// 15 invalid drive, 152 not ready, 3 path not found, 2 a name that cannot
// be a DOS file name (wildcards included).
uint16_t ResolvePath(const char* path, ResolvedPath& out);

// Opens the file `where` names (an existing file ResolvePath found) for
// reading its contents on the host, as DOS EXEC loads a program: 0 with
// the host descriptor in `fd`, or the DOS error a read would give (the
// drive's read fault).
uint16_t OpenToLoad(const ResolvedPath& where, int& fd);

// Closes every file of this process, as DOS does when a program ends: new
// files are kept, rewrites of existing files are given up, leaving those
// files as they were. Also installed as the process-end hook of
// vpc/machine/power.h once a file is open.
void CloseAllFiles();

// A child program has ended: what the file layer remembers of the drives'
// contents is asked again.
void NoteChildProgramEnded();

}  // namespace vpc
