// Shared state of the DOS file layer: what changes on the drives while the
// PC runs (media, write protection, readiness, free space), set from
// machine.ini at power-on (InitFs).
#pragma once

#include <cstdint>

namespace vpc {

struct DriveRuntime {
    uint8_t mediaPresent = 1;     // diskettes: a diskette is in the drive
    uint8_t writeProtected = 0;
    uint8_t notReady = 0;         // every access gets "drive not ready"
    uint8_t biosNumber = 0;       // INT 13h drive number (defaults filled in at power-on)
    int64_t freeBytes = -1;       // -1: the host file system's figure
    uint64_t bytesWritten = 0;    // since power-on, for injected write faults
};

struct FsState {
    DriveRuntime drives[26];
};

}  // namespace vpc
