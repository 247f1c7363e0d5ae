// Shared state of the DOS file layer: what changes on the drives while the
// PC runs (media, write protection, readiness, faults, free space), set from
// machine.ini at power-on (InitFs) and changed by key scripts; and the test
// hook that counts the layer's changes to host files.
#pragma once

#include <cstdint>

namespace vpc {

// The figures of the medium in a drive (write protection and free space
// belong to the diskette, not to the drive) are the drive's while that
// diskette is its current one, and the diskette's own record's otherwise.
constexpr int kFsDiskettes = 16;  // machine/state.h's kMaxDiskettes
constexpr uint8_t kNoMedium = 0xFF;

struct DriveRuntime {
    uint8_t mediaPresent = 1;     // diskettes: a diskette is in the drive
    uint8_t writeProtected = 0;   // of the current diskette
    uint8_t notReady = 0;         // every access gets "drive not ready"
    uint8_t biosNumber = 0;       // INT 13h drive number (defaults filled in at power-on)
    uint8_t readError = 0;        // critical error file reads and absolute reads get (0 none)
    uint8_t writeError = 0;       // critical error file writes get (0 none) ...
    uint32_t failAfterBytes = 0;  // ... once this many bytes were written since power-on
    int64_t freeBytes = -1;       // -1: the host file system's figure; of the current diskette
    uint64_t bytesWritten = 0;    // since power-on, for injected write faults
    uint8_t diskette = kNoMedium; // diskette drives: the current diskette (in the drive, or taken out last)
};

struct DisketteRuntime {
    uint8_t drive = kNoMedium;    // the drive whose current diskette it is
    uint8_t writeProtected = 0;   // while it is no drive's current diskette
    int64_t freeBytes = -1;
};

// Every change the file layer makes to a host file is counted here, across
// all processes of the PC. Tests switch the rest on (never a user): the run
// is killed right before change number `killAt`, and every change is
// written to the host file `log`.
struct HostChangeHook {
    uint32_t count = 0;   // changes since power-on
    uint32_t killAt = 0;  // 0: never
    int32_t group = 0;    // host process group of the run (killed as a whole)
    char log[512] = {};   // empty: no log
};

struct FsState {
    DriveRuntime drives[26];
    DisketteRuntime diskettes[kFsDiskettes];
    HostChangeHook hook;
};

}  // namespace vpc
