// The hardware and DOS description of a PC, as machine.ini gives it. Filled
// at power-on; read by every part of the stand-in.
#pragma once

#include <cstdint>

namespace vpc {

enum class CpuClass : uint8_t { I8086 = 0, I80286 = 1, I80386 = 2 };
enum class AdapterClass : uint8_t { Vga = 0, Ega = 1, Cga = 2, Mda = 3 };
enum class DriveKind : uint8_t { None = 0, Diskette = 1, Hard = 2 };

// Injected faults of a drive: the critical error a class of operations gets.
struct DriveFaults {
    uint8_t readError = 0;   // 0 none, else the error number reads get (e.g. 154, 161)
    uint8_t writeError = 0;  // 0 none, else the error number writes get (e.g. 160)
    uint32_t failAfterBytes = 0;  // with writeError: writes fail once this many bytes were written since power-on (0 = at once)
};

constexpr int kMaxDiskettes = 16;
constexpr uint8_t kNoDiskette = 0xFF;

// A diskette of the PC ([diskette NAME]): a host folder with a size, free
// space and write protection of its own, which can be put into any
// diskette drive. A diskette drive described with a folder of its own has
// an unnamed diskette of its own.
struct DisketteConfig {
    char name[13] = {};            // upper case, 1 to 12 characters; empty: a drive's own diskette
    char hostDir[512] = {};        // absolute host directory holding its files
    int64_t sizeBytes = -1;        // total size; -1: 1.44 MB
    int64_t freeBytes = -1;        // free space at power-on; -1: the host file system's
    uint8_t writeProtected = 0;    // at power-on
    uint8_t bootable = 0;          // system-formatted: the BIOS boots from it in A:
    char oemName[9] = {};          // boot-sector OEM name
};

struct DriveConfig {
    DriveKind kind = DriveKind::None;
    char letter = 0;
    char hostDir[512] = {};        // absolute host directory holding the drive's files
    uint8_t mediaPresent = 1;      // diskettes only: a diskette is in the drive
    uint8_t writeProtected = 0;    // diskettes only
    uint8_t bootable = 0;          // drive A: only: its diskette is system-formatted, the BIOS boots from it
    uint8_t notReady = 0;          // the drive answers "not ready" to everything
    int64_t sizeBytes = -1;        // total size; -1: the host file system's
    int64_t freeBytes = -1;        // free space at power-on; -1: the host file system's
    uint8_t biosNumber = 0;        // BIOS disk number (00h/01h diskettes, 80h.. hard disks)
    DriveFaults faults;
    char oemName[9] = {};          // boot-sector OEM name (offsets 3..10), 8 characters
    uint8_t diskette = kNoDiskette;  // diskette drives: the diskette in it at power-on (index into `diskettes`)
};

struct MachineConfig {
    CpuClass cpu = CpuClass::I80386;
    uint8_t dosMajor = 6, dosMinor = 20;
    char oemName[9] = "MSDOS5.0"; // boot-sector OEM name of drives that name none of their own
    uint16_t conventionalKb = 640;
    uint16_t extendedKb = 8192;      // CMOS bytes 17h/18h
    uint8_t videoMode = 3;
    AdapterClass adapter = AdapterClass::Vga;
    uint8_t configTable = 1;         // INT 15h C0h answers with a table
    uint8_t kbdInterceptBit = 1;     // feature byte 1 bit 4: INT 09h calls INT 15h AH=4Fh
    uint8_t biosStoreKey = 1;        // INT 16h AH=05h works
    uint8_t keyb = 0;                // KEYB is resident from power-on
    uint8_t netLoggedIn = 0;         // a NetWare-compatible shell with a connection
    uint8_t netShell = 0;            // a NetWare-compatible shell is resident
    uint8_t netLocalDrives = 0;      // the shell's number of local drives (0: unknown)
    uint8_t swallowCtrlAltDel = 0;   // a resident program swallows the Ctrl-Alt-Del intercept
    char bootDrive = 'C';
    uint32_t heapLimit = 65536;      // heap size of programs started on this PC
    uint8_t pinPrograms = 0;         // zorvpc leaves the programs the template put on the PC as they are
    DriveConfig drives[26];
    uint8_t disketteCount = 0;
    DisketteConfig diskettes[kMaxDiskettes];
};

// A host file as a look at it finds it: while none of these move, it is the
// same file with the same contents (a change of its contents moves its
// change time; a file put in place under its name is another inode).
struct HostFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;          // -1: no stamp
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
};

// A copy of a program the template put on the PC (kTemplatePrograms) that a
// power-on found to be the program folder's build of it: while both files
// keep these stamps, the next power-on need not read them.
struct ProgramCheck {
    HostFileStamp copy;
    HostFileStamp build;
};
constexpr int kProgramChecks = 8;

}  // namespace vpc
