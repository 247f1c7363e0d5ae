// Shared state of the memory drivers the PC's CONFIG.SYS loaded: the XMS
// driver (HMA, extended-memory blocks, UMBs), the EMS driver, what DOS took
// from them, and the resident programs that use them.
#pragma once

#include <cstdint>

namespace vpc {

constexpr int kMaxXmsHandles = 64;
constexpr int kMaxUmbRegions = 8;
constexpr int kMaxEmsHandles = 32;

// One extended-memory block. Blocks live in the driver's extended memory,
// which starts above the HMA; `baseKb` is the block's offset in it.
struct XmsHandle {
    uint8_t used = 0;
    uint8_t locks = 0;
    uint16_t sizeKb = 0;
    uint16_t baseKb = 0;
};

// A piece of upper memory the XMS driver hands out through function 10h.
struct UmbRegion {
    uint16_t seg = 0;
    uint16_t paragraphs = 0;
    uint8_t allocated = 0;
};

struct EmsHandle {
    uint8_t used = 0;
    uint16_t pages = 0;
};

struct MemState {
    // XMS driver (HIMEM.SYS and its kind).
    uint8_t xmsLoaded = 0;
    uint16_t xmsEntrySeg = 0, xmsEntryOff = 0;  // the far address XMS calls go to
    uint16_t xmsTotalKb = 0;     // extended memory the driver manages (without the HMA)
    uint8_t xmsHandleCount = 0;  // handles the driver has (at most kMaxXmsHandles)
    XmsHandle xmsHandles[kMaxXmsHandles];
    uint8_t hmaExists = 0;
    uint8_t hmaInUse = 0;        // requested through function 01h (DOS=HIGH: by DOS)

    // Upper memory, provided by the EMS driver (RAM, NOEMS) through the XMS driver.
    uint8_t umbProvider = 0;
    uint8_t umbRegionCount = 0;
    UmbRegion umbRegions[kMaxUmbRegions];

    // What DOS made of them.
    uint8_t dosInHma = 0;
    uint16_t dosHmaFreeBytes = 0;  // INT 2Fh AX=4A01h
    uint16_t umbLinkMcb = 0;       // the MCB linking conventional and upper memory; 0: DOS has no UMBs

    // EMS driver (EMM386.EXE and its kind).
    uint8_t emsDriverLoaded = 0;   // an EMS driver (also with NOEMS) holds the INT 67h vector
    uint8_t emsLoaded = 0;         // it provides expanded memory
    uint16_t emsDriverSeg = 0;     // segment of the driver (device name at offset 0Ah)
    uint16_t emsFrameSeg = 0;
    uint16_t emsTotalPages = 0;
    uint16_t emsFreePages = 0;
    EmsHandle emsHandles[kMaxEmsHandles];

    // Resident programs and drivers that use memory.
    uint8_t cacheLoaded = 0;
    uint8_t ramDrives = 0;
};

}  // namespace vpc
