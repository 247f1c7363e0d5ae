// Shared state of the DOS file layer: what changes on the drives while the
// PC runs (media, write protection, free space).
#pragma once

#include <cstdint>

namespace vpc {

struct DriveRuntime {
    uint8_t mediaPresent = 1;
    uint8_t writeProtected = 0;
    int64_t freeBytes = -1;       // -1: the host file system's figure
    uint64_t bytesWritten = 0;    // since power-on, for injected write faults
};

struct FsState {
    DriveRuntime drives[26];
};

}  // namespace vpc
