// Fixed addresses in the BIOS ROM of the virtual PC: entry points of the
// BIOS's own interrupt handlers (the stand-in recognises them by address)
// and the system configuration table.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"
#include "platform/realmem.h"

namespace vpc {

constexpr uint16_t kRomSeg = 0xF000;
constexpr FarPtr kRomIret{0xFF53, kRomSeg};           // a bare IRET (CFh)
constexpr FarPtr kRomKeyboard{0xE987, kRomSeg};       // INT 09h
constexpr FarPtr kRomVideo{0xF065, kRomSeg};          // INT 10h
constexpr FarPtr kRomMemSize{0xF841, kRomSeg};        // INT 12h
constexpr FarPtr kRomDisk{0xEC59, kRomSeg};           // INT 13h
constexpr FarPtr kRomSystem{0xF859, kRomSeg};         // INT 15h
constexpr FarPtr kRomKbdServices{0xE82E, kRomSeg};    // INT 16h
constexpr FarPtr kRomTimer{0xFEA5, kRomSeg};          // INT 08h
constexpr FarPtr kRomConfigTable{0xE6F5, kRomSeg};
// A resident program that swallows the Ctrl-Alt-Del keyboard intercept
// (machine.ini), hooked into INT 15h at power-on; it stands for a program
// resident in ROM-like memory that no survey walks.
constexpr FarPtr kResidentSwallower{0xE100, kRomSeg};

// Calls a handler of the BIOS or of a stand-in resident by its address;
// false when `handler` is none of them (keyboard.cpp).
bool CallBuiltinHandler(FarPtr handler, Regs& regs);

// Where the interrupt dispatcher (ChainInterrupt, interrupts.cpp) of this
// process finds the handlers at ROM addresses. Set from outside, so that
// the dispatcher knows no BIOS service and the services only call it.
using BuiltinHandlers = bool (*)(FarPtr handler, Regs& regs);
void SetBuiltinHandlers(BuiltinHandlers call);

// This process's side of the BIOS ROM: the dispatcher learns the handlers
// behind the ROM addresses. InitBios does it at power-on; the start-up code
// of a program when it attaches to a running PC.
void AttachBiosHandlers();

// BIOS keyboard: runs one host keystroke through the INT 09h chain.
struct HostKey;
void DeliverHostKey(const HostKey& key);


}  // namespace vpc
