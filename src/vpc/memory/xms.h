// The simulated XMS driver (HIMEM.SYS, and XMAEM.SYS by role): extended
// memory blocks, the HMA and, when the EMS driver provides them, upper
// memory blocks. Its state is MemState (vpc/memory/state.h), shared by every
// process of the PC; calls arrive through XmsCall (platform/dos.h) or, from
// the other drivers and DOS, straight through XmsDispatch.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace vpc {

// Error codes in BL.
constexpr uint8_t kXmsNotImplemented = 0x80;
constexpr uint8_t kXmsNoHma = 0x90;
constexpr uint8_t kXmsHmaInUse = 0x91;
constexpr uint8_t kXmsHmaNotAllocated = 0x93;
constexpr uint8_t kXmsNoMemory = 0xA0;
constexpr uint8_t kXmsNoHandles = 0xA1;
constexpr uint8_t kXmsBadHandle = 0xA2;
constexpr uint8_t kXmsBlockLocked = 0xAB;
constexpr uint8_t kXmsSmallerUmb = 0xB0;
constexpr uint8_t kXmsNoUmb = 0xB1;
constexpr uint8_t kXmsBadUmb = 0xB2;

constexpr uint16_t kXmsVersion = 0x0300;   // XMS 3.0, BCD
constexpr uint16_t kXmsRevision = 0x0395;
constexpr uint8_t kXmsDefaultHandles = 32;

// Handle numbers are offsets of the driver's handle records, as in the
// real driver: the first at kXmsHandleBase, then every kXmsHandleStride.
constexpr uint16_t kXmsHandleBase = 0x0200;
constexpr uint16_t kXmsHandleStride = 10;

// Makes the driver whose resident block is at `driverSeg` the PC's XMS
// driver, managing `extendedKb` of extended memory (the HMA is the first
// 64 KB of it when `withHma`).
void XmsInstall(uint16_t driverSeg, uint16_t extendedKb, bool withHma, uint8_t handles);

// Runs one XMS function: AH = function, other registers as the function
// takes them; results in `regs`.
void XmsDispatch(Regs& regs);

// Upper memory blocks the driver hands out from now on (the EMS driver
// calls this when it provides UMBs).
void XmsAddUmbRegion(uint16_t seg, uint16_t paragraphs);

// Helpers for the drivers that take extended memory: allocate `kb` in one
// block; 0 on failure (no memory or no handle), else the handle.
uint16_t XmsAllocate(uint16_t kb);
uint16_t XmsLargestFreeKb();

}  // namespace vpc
