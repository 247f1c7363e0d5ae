// Shared state of the memory drivers the PC's CONFIG.SYS loaded: the XMS
// driver (HMA, handles, UMBs) and the EMS driver.
#pragma once

#include <cstdint>

namespace vpc {

constexpr int kMaxXmsHandles = 64;

struct XmsHandle {
    uint8_t used = 0;
    uint8_t locks = 0;
    uint16_t sizeKb = 0;
};

struct MemState {
    uint8_t xmsLoaded = 0;
    uint8_t hmaExists = 0;
    uint8_t hmaInUse = 0;        // requested by someone (DOS=HIGH: DOS)
    uint8_t dosInHma = 0;
    uint16_t dosHmaFreeBytes = 0;
    uint16_t xmsTotalKb = 0;     // extended memory the driver manages (without the HMA)
    XmsHandle xmsHandles[kMaxXmsHandles];
    uint8_t umbProvider = 0;     // the XMS driver answers UMB requests (EMM386 provides them)
    uint8_t emsLoaded = 0;
    uint16_t emsTotalPages = 0;
    uint16_t emsFreePages = 0;
    uint16_t emsDriverSeg = 0;   // segment of the EMS driver (device name at offset 0Ah)
};

}  // namespace vpc
