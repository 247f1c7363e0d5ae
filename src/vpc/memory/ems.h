// The simulated EMS driver (EMM386.EXE, and CEMM and XMA2EMS.SYS by role):
// expanded-memory pages taken from XMS, the INT 67h functions the programs
// use. Its state is MemState (vpc/memory/state.h).
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace vpc {

constexpr uint8_t kEmsOk = 0x00;
constexpr uint8_t kEmsBadHandle = 0x83;
constexpr uint8_t kEmsBadFunction = 0x84;
constexpr uint8_t kEmsNoHandles = 0x85;
constexpr uint8_t kEmsTooManyPages = 0x87;
constexpr uint8_t kEmsNotEnoughFree = 0x88;
constexpr uint8_t kEmsZeroPages = 0x89;

constexpr uint8_t kEmsVersion = 0x40;  // LIM EMS 4.0, BCD
constexpr uint16_t kEmsEntryOffset = 0x0040;  // INT 67h handler inside the driver's segment

// Makes the driver whose resident block is at `driverSeg` the PC's EMS
// driver: writes its device header (the name at offset 0Ah is EMMXXXX0,
// or EMMQXXX0 when it provides no expanded memory), points INT 67h at it
// and gives it `pages` pages of 16 KB with the page frame at `frameSeg`.
void EmsInstall(uint16_t driverSeg, uint16_t pages, uint16_t frameSeg, bool providesEms);

// Runs one INT 67h function: AH = function; results in `regs`.
void EmsDispatch(Regs& regs);

// For the drivers that take expanded memory: allocates `pages` under a new
// handle; 0 on failure, else the handle.
uint16_t EmsAllocate(uint16_t pages);

}  // namespace vpc
