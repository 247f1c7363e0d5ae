// DOS services, by role. Every fallible call returns a DOS error number:
// 0 for success, 1..18 for DOS function errors, 150..162 for critical
// (device) errors (the DOS critical-error code plus 150: 150 write-protected,
// 152 drive not ready, ...). The DOS critical-error prompt never appears.
// A disk without room shows as a short write; where no count can say it (a
// file that cannot be made, a close that cannot put the data in place) the
// call returns 101, the programs' "disk full" error.
//
// Paths are NUL-terminated strings of the PC character set (code page 437),
// at most 79 characters used; drive letters and names are case-insensitive.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"
#include "platform/realmem.h"

// ---- Version and boot drive ------------------------------------------------

struct DosVersionInfo {
    uint8_t major = 0;
    uint8_t minor = 0;  // as DOS reports it: 30 for 3.30
};
DosVersionInfo DosGetVersion();  // function 30h

// Function 3305h: the boot drive, 1 = A .. 26 = Z. DOS versions before 4.0
// lack the service; the register then holds whatever it held before (the
// call returns `undefinedValue`, which callers pass in as the DL they set).
uint8_t DosGetBootDrive(uint8_t undefinedValue);

// ---- Date and time (functions 2Ah, 2Ch) -------------------------------------

struct DosDate {
    uint16_t year = 1980;
    uint8_t month = 1, day = 1, weekday = 0;
};
struct DosTime {
    uint8_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};
DosDate DosGetDate();
DosTime DosGetTime();

// ---- Files -------------------------------------------------------------------

using DosHandle = uint16_t;
constexpr DosHandle kStdIn = 0, kStdOut = 1, kStdErr = 2;

enum DosOpenMode : uint8_t { kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2 };
enum DosSeekOrigin : uint8_t { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

// File attribute bits.
constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                  kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20;

// A file that exists and is created over (3Ch) or opened for writing (3Dh)
// is rewritten as a whole: what is written through the handle takes the
// file's place at DosClose, in one step, and not before (other handles see
// the old file until then). A rewrite whose last write came back short or
// failed, and was not done again, is not kept: the file stays as it was.
// DosClose returns the error that kept a rewrite from its place; the handle
// then stays open, so that the close can be tried again.
uint16_t DosCreate(const char* path, uint8_t attributes, DosHandle& handle);  // 3Ch
uint16_t DosOpen(const char* path, DosOpenMode mode, DosHandle& handle);      // 3Dh
uint16_t DosClose(DosHandle handle);                                         // 3Eh
// Closes a handle and gives up what was written through it when it
// rewrites a file: the file stays as it was. Other handles just close.
uint16_t DosAbandon(DosHandle handle);
// 3Fh / 40h: `done` receives the count actually moved; a short write (disk
// full) is not an error of the call itself.
uint16_t DosRead(DosHandle handle, void* buffer, uint16_t count, uint16_t& done);
uint16_t DosWrite(DosHandle handle, const void* buffer, uint16_t count, uint16_t& done);
uint16_t DosSeek(DosHandle handle, int32_t offset, DosSeekOrigin origin, uint32_t& position);  // 42h
uint16_t DosDelete(const char* path);                                        // 41h
uint16_t DosRename(const char* oldPath, const char* newPath);                // 56h
uint16_t DosGetAttributes(const char* path, uint8_t& attributes);            // 4300h
uint16_t DosSetAttributes(const char* path, uint8_t attributes);             // 4301h
// 5700h / 5701h: packed time in the low word, packed date in the high word.
uint16_t DosGetFileTime(DosHandle handle, uint32_t& packedDateTime);
uint16_t DosSetFileTime(DosHandle handle, uint32_t packedDateTime);

// ---- Directories and drives ---------------------------------------------------

uint16_t DosMakeDirectory(const char* path);    // 39h
uint16_t DosRemoveDirectory(const char* path);  // 3Ah
uint16_t DosChangeDirectory(const char* path);  // 3Bh
// 47h: drive 0 = current, 1 = A; `path` receives the directory without drive
// and without the leading backslash (capacity 64 + NUL).
uint16_t DosGetCurrentDirectory(uint8_t drive, char path[65]);
uint8_t DosSelectDisk(uint8_t drive0);  // 0Eh: drive 0 = A; returns the number of drives
uint8_t DosCurrentDisk();               // 19h: 0 = A

// 36h: drive 0 = current, 1 = A. False (AX = FFFFh) for an invalid drive.
struct DosDiskSpace {
    uint16_t sectorsPerCluster = 0, freeClusters = 0, bytesPerSector = 0, totalClusters = 0;
};
bool DosGetDiskSpace(uint8_t drive, DosDiskSpace& space);

// ---- Search (4Eh / 4Fh) ----------------------------------------------------------

struct DosSearchRec {
    uint8_t reserved[21] = {};  // search state kept by DOS
    uint8_t attributes = 0;
    uint32_t packedDateTime = 0;
    uint32_t size = 0;
    char name[13] = {};  // NAME.EXT, NUL-terminated
};
uint16_t DosFindFirst(const char* pattern, uint8_t attributes, DosSearchRec& rec);  // 18 = no more files
uint16_t DosFindNext(DosSearchRec& rec);

// ---- Programs -----------------------------------------------------------------------

// 4B00h then 4Dh: runs `path` with the command tail `tail` (the text after
// the program name, normally starting with a blank, at most 126 characters).
// Returns a DOS error number; on success `exitCode` holds the child's exit
// code (its low byte).
uint16_t DosExec(const char* path, const char* tail, uint8_t& exitCode);

// 4Ch: ends the program. Open files are closed by DOS.
[[noreturn]] void DosTerminate(uint8_t exitCode);

// The program's own environment block and program segment prefix.
uint16_t DosOwnPsp();                // 62h
uint16_t DosOwnEnvironmentSegment(); // word at PSP:2Ch

// ---- Memory layout -------------------------------------------------------------------

// 52h: address of the DOS list of lists; the word at the returned address
// minus 2 holds the first memory control block's segment.
FarPtr DosListOfLists();

// ---- Console (DOS standard output, function 40h on handle 1) ---------------------

void DosWriteConsole(const char* text, uint16_t length);

// ---- Multiplex interrupt 2Fh -----------------------------------------------------------

uint8_t XmsInstallCheck();    // AX=4300h: AL (80h when an XMS driver answers)
FarPtr XmsGetEntryPoint();    // AX=4310h: ES:BX
// Calls the XMS driver's entry point with AH = function and the other
// registers as given; results come back in `regs`.
void XmsCall(FarPtr entry, Regs& regs);
uint16_t DosHmaQueryFree();   // AX=4A01h: BX, free bytes of DOS's HMA part (0 when DOS does not use the HMA)
uint16_t KeybInstallCheck();  // AX=AD80h: AX after the call (FFFFh: KEYB resident)

// ---- Expanded memory (INT 67h) --------------------------------------------------------

void EmsCall(Regs& regs);  // AH = function

// ---- Absolute disk read (INT 25h) ------------------------------------------------------

// Classic form: drive 0 = A, logical sector and count in registers. Returns 0
// or the error code DOS returned in AX (its low byte is the critical-error
// code, e.g. 02h drive not ready).
uint16_t DosAbsoluteRead(uint8_t drive0, uint16_t sector, uint16_t count, void* buffer);
// Large-partition form: a request packet (32-bit starting sector, count,
// buffer), with CX = FFFFh.
uint16_t DosAbsoluteReadLarge(uint8_t drive0, uint32_t sector, uint16_t count, void* buffer);

// ---- NetWare-compatible shell --------------------------------------------------------------

uint8_t NetwarePrimaryConnection();  // F005h: AL, nonzero when logged in; 0 without a shell
uint8_t NetwareLocalDrives();        // DBh: AL, number of local drives; 0 without a shell
