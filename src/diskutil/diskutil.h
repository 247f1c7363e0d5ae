// Disk and directory operations on top of DOS and the BIOS: drive letters
// and numbers, the drive of a path, existence probes that leave the current
// directories alone, the hard drives, the directory tree of a drive, making
// a directory path, the boot sector's OEM name and copying a file with its
// date and time. INSTALL uses all of it; ZORV uses the file probe (inside
// CheckedFileExists), the drive-letter conversion and the boot-drive query.
//
// Nothing here shows anything. Every fallible operation returns a DOS or I/O
// error number (0 for success; 150 and up for the critical errors), plus 1
// for a lack of heap memory in the tree operations and for a character that
// cannot stand in a path in MakeDirectoryPath. Reporting is the caller's.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// ---- Drives ---------------------------------------------------------------------

// 1 to 26 for A to Z (either case), else 0.
uint8_t DriveNumber(uint8_t letter);
// 'A' to 'Z' for 1 to 26, else 0.
uint8_t DriveLetter(uint8_t number);
// The upper-cased letter just before the first ':' when that ':' is not the
// path's first character and the character is a letter; else 0.
uint8_t DriveOfPath(const String255& path);

// The letters of the hard drives from C to Z, ascending, at most
// `maxLength` of them: every letter whose BIOS disk (80h for C, 81h for D,
// ...) is not a diskette drive and whose root DOS can change to. Drives DOS
// serves without a BIOS disk of their own (further partitions, RAM drives,
// network drives) count when they are reachable. The current directories
// are left as they were.
uint16_t EnumerateHardDrives(int maxLength, ShortString<26>& drives);

// The drive DOS booted from (DOS 4.0 and later), 'A' to 'Z'; 0 when DOS has
// no such service or reports no valid drive.
uint8_t GetBootDrive();

// The 8-character OEM name at offsets 3 to 10 of the drive's boot sector,
// read with the absolute disk read (the large-partition form on drives over
// 32 MB). A failed read gives 150 + the critical-error code DOS returned.
uint16_t ReadBootOemName(uint8_t letter, ShortString<8>& oemName);

// ---- Probes ------------------------------------------------------------------------

// Opens the file read-only and closes it again: 0 when it exists, else the
// error of the open (or of the close). The run time's file mode is
// read-and-write afterwards.
uint16_t FileExists(const String255& path);
// Changes into the directory and back: 0 when it exists, 3 when it does
// not. The current drive and the current directories of both drives are as
// they were.
uint16_t DirectoryExists(const String255& path);

// ---- Directory tree -----------------------------------------------------------------
//
// The directories of one drive in depth-first pre-order (each directory
// followed by its whole subtree, siblings in the order DOS lists them),
// the root first. Directories whose attribute byte is anything but exactly
// 10h (hidden, system, read-only or archive ones) are not entered. One tree
// exists at a time, from BeginDirectoryTree to FreeDirectoryTree.
//
// The nodes live in the program heap, and a scan stops adding them while
// less than 8,192 bytes remain. A drive with more directories than fit is
// kept in parts: ScanDirectoryTree holds the next part each time it is
// called (the first call: the root and what follows it), and
// DirectoryTreeHasMore tells whether a part is still to come. A search that
// goes through the parts in order finds what one search over the whole tree
// would.

struct DirNode {
    ShortString<67> path;  // no trailing backslash, except for the root
    DirNode* prev = nullptr;
    DirNode* next = nullptr;
};

// 0; 1 when less than 8,192 bytes of heap are free; 2 when `root` is not a
// valid path.
uint16_t BeginDirectoryTree(const String255& root);
// 0 or a DOS error; 1 when not even one directory fits. After an error the
// same part is scanned again by the next call.
uint16_t ScanDirectoryTree();
bool DirectoryTreeHasMore();
// The first directory of the current part, in tree order, holding a file
// that matches `pattern` with `attributes`: its path with a trailing
// backslash, and `pattern` replaced by the file's name; empty when none.
ShortString<67> FindInDirectoryTree(ShortString<12>& pattern, uint8_t attributes);
// Names (file names or patterns, up to 8 of them) that the following scans
// look out for while they list each directory. FindInDirectoryTree answers
// a watched pattern with attributes 27h from what the scan saw, instead of
// searching every directory of the part again; the answer is the same.
// A later call replaces the list; none (count 0) ends the watch.
void WatchInDirectoryTree(const ShortString<12>* patterns, int count);
void FreeDirectoryTree();
// The nodes of the current part (for tests and the benchmark).
const DirNode* FirstDirNode();

// ---- Making directories and copying files --------------------------------------------

// Creates every missing level of `path` (cut to 67 characters), from the
// drive down: C:\ZORV\CONFIG makes C:\ZORV, then C:\ZORV\CONFIG. An existing
// level is fine. 3 for a level that is not a valid path.
uint16_t MakeDirectoryPath(const String255& path);

// The errors of the three phases of a copy, 0 for a phase that went well.
struct CopyErrors {
    uint16_t open = 0;   // opening the source, taking its date, time and size, creating the copy
    uint16_t copy = 0;   // reading and writing
    uint16_t close = 0;  // closing, giving the copy the source's date and time
    uint16_t First() const { return open ? open : copy ? copy : close; }
};
// Copies `from` to `to` (both cut to 79 characters) with the source's date
// and time, moving up to 32,768 bytes at a time (less when the heap has no
// block that large; 8 when it has none at all). The copy is written under
// a temporary name beside `to` and takes its name only when it is
// complete (DOS puts a rewritten file in place at its close), so a
// failure leaves `to` as it was.
CopyErrors CopyFile(const String255& from, const String255& to);
