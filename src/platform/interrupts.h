// Interrupt vectors and handlers.
//
// Vectors are real 4-byte far pointers in the vector table. A handler that a
// program installs is a C++ function registered under a far address of the
// program's own; the far address is what goes into the vector. Calling a
// vector (ChainInterrupt) runs whatever handler that address stands for: one
// of the program's own, one of the BIOS or a resident program of the PC.
#pragma once

#include <cstdint>

#include "platform/realmem.h"

// Register image for interrupt and driver calls that pass values in
// registers (INT 15h, the XMS entry point, INT 67h, handlers).
struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, ds = 0, es = 0;
    uint16_t flags = 0;

    static constexpr uint16_t kCarry = 0x0001;
    static constexpr uint16_t kZero = 0x0040;

    uint8_t ah() const { return uint8_t(ax >> 8); }
    uint8_t al() const { return uint8_t(ax); }
    uint8_t bh() const { return uint8_t(bx >> 8); }
    uint8_t bl() const { return uint8_t(bx); }
    uint8_t ch() const { return uint8_t(cx >> 8); }
    uint8_t cl() const { return uint8_t(cx); }
    uint8_t dh() const { return uint8_t(dx >> 8); }
    uint8_t dl() const { return uint8_t(dx); }
    void SetAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
    void SetAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
    void SetBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
    bool Carry() const { return flags & kCarry; }
    void SetCarry(bool on) { flags = on ? uint16_t(flags | kCarry) : uint16_t(flags & ~kCarry); }
};

using InterruptHandler = void (*)(Regs& regs);

// What a handler does when the interrupt happens while a child program of the
// installing program runs (the child cannot call into its parent's code):
// the parts of a resident handler that matter to the PC.
enum class ResidentAction : uint8_t {
    Chain,            // pass the interrupt on to `chainTo`
    Ignore,           // return at once (a handler that does nothing)
    ChainBlockingCtrlAltDel,  // clear Ctrl and Alt when Del arrives, then chain
};

// Get and set interrupt vector (DOS functions 35h and 25h).
FarPtr DosGetVector(uint8_t vector);
void DosSetVector(uint8_t vector, FarPtr handler);

// Registers `fn` and returns the far address that stands for it. `chainTo`
// is the vector value the handler passes interrupts on to (used for
// `ResidentAction::Chain...` while a child program runs).
FarPtr RegisterInterruptHandler(InterruptHandler fn, ResidentAction whileChildRuns, FarPtr chainTo);

// Calls the handler at `handler` as an interrupt (flags pushed first), as a
// hook does with the vector it replaced.
void ChainInterrupt(FarPtr handler, Regs& regs);

// Disable / enable hardware interrupts (CLI / STI). While disabled no host
// keystroke is delivered.
void DisableInterrupts();
void EnableInterrupts();
