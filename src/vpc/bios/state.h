// Shared state of the BIOS stand-in: keyboard, clock, ports, and the
// interrupt handler entry points that programs registered.
#pragma once

#include <cstdint>

namespace vpc {

// A program's registered interrupt handler, as its far address shows it in
// real memory (the 16-byte record lives at that address, inside the owning
// program's memory block).
struct HandlerStub {
    uint8_t opcode;        // never CFh (IRET): a live handler
    char magic[3];         // "ZVH"
    uint8_t action;        // ResidentAction while a child of the owner runs
    uint8_t reserved;
    uint16_t index;        // index in the owning process's handler table
    uint32_t chainTo;      // far pointer (seg << 16 | off) the handler passes interrupts on to
    int32_t ownerPid;      // host process id of the owner
};
static_assert(sizeof(HandlerStub) == 16, "handler stub is one paragraph");

struct BiosState {
    uint8_t port60 = 0;            // last scan code the keyboard controller delivered
    uint8_t cmosIndex = 0;
    uint8_t cmos[128] = {};
    uint8_t crtcIndex = 0;
    uint8_t crtcRegs[32] = {};
    uint8_t blinkEnabled = 1;      // attribute bit 7: blink (1) or bright background (0)
    uint8_t interruptsDisabled = 0;
    uint8_t keybResident = 0;      // KEYB answers its installation check
    uint8_t heldShift = 0;         // shift-flag bits a key script holds down
    // Clock: headless PCs run on virtual time, advanced only while a program
    // waits or polls with no key pending.
    uint8_t virtualTime = 0;
    uint32_t dayNumber = 0;        // days since 1980-01-01 (the date DOS reports)
    uint64_t virtualHundredths = 0;  // virtual time of day in 1/100 s, counted across days
};

}  // namespace vpc
