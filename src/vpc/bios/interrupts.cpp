// Interrupt vectors and handler entry points.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "vpc/bios/rom.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"

namespace {

std::vector<InterruptHandler> localHandlers;
vpc::BuiltinHandlers builtinHandlers = nullptr;

// Stub records of this process's handlers go into its own memory block,
// right behind its program segment prefix.
uint16_t StubSegment() {
    const vpc::DosState& dos = vpc::P().dos;
    uint16_t psp = dos.processCount ? dos.processes[dos.processCount - 1].psp : 0;
    return psp ? uint16_t(psp + 0x10) : uint16_t(0x0060);
}

bool ProcessAlive(int32_t pid) {
    const vpc::DosState& dos = vpc::P().dos;
    for (int i = 0; i < dos.processCount; ++i)
        if (dos.processes[i].hostPid == pid) return true;
    return false;
}

[[noreturn]] void CrashPc(const char* why) {
    // The power switch reports it (screen and trace) and boots again.
    std::snprintf(vpc::P().power.message, sizeof vpc::P().power.message, "%s", why);
    vpc::P().power.crashed = 1;
    PokeWord(kBiosDataSeg, kBdaResetFlag, 0);
    vpc::RequestRestart();
}

}  // namespace

FarPtr DosGetVector(uint8_t vector) { return FarPtr::FromDword(PeekDword(0, uint16_t(vector * 4))); }

void DosSetVector(uint8_t vector, FarPtr handler) { PokeDword(0, uint16_t(vector * 4), handler.AsDword()); }

FarPtr RegisterInterruptHandler(InterruptHandler fn, ResidentAction whileChildRuns, FarPtr chainTo) {
    uint16_t index = uint16_t(localHandlers.size());
    localHandlers.push_back(fn);
    FarPtr where{uint16_t(index * 16), StubSegment()};
    vpc::HandlerStub stub{};
    stub.opcode = 0xFB;
    std::memcpy(stub.magic, "ZVH", 3);
    stub.action = uint8_t(whileChildRuns);
    stub.index = index;
    stub.chainTo = chainTo.AsDword();
    stub.ownerPid = vpc::M().inProcess ? 0 : int32_t(getpid());
    std::memcpy(vpc::Real(where.Linear()), &stub, sizeof stub);
    return where;
}

void ChainInterrupt(FarPtr handler, Regs& regs) {
    if (builtinHandlers && builtinHandlers(handler, regs)) return;
    const uint8_t* p = vpc::Real(handler.Linear());
    if (*p == 0xCF) return;  // IRET
    vpc::HandlerStub stub;
    std::memcpy(&stub, p, sizeof stub);
    if (std::memcmp(stub.magic, "ZVH", 3) != 0) CrashPc("interrupt vector points at no handler");
    int32_t self = vpc::M().inProcess ? 0 : int32_t(getpid());
    if (stub.ownerPid == self) {
        if (stub.index < localHandlers.size() && localHandlers[stub.index]) {
            localHandlers[stub.index](regs);
            return;
        }
        CrashPc("interrupt vector points at a handler that was never registered");
    }
    if (!ProcessAlive(stub.ownerPid)) CrashPc("interrupt vector points into a program that has ended");
    // A handler of a parent program that waits for this one: what stays
    // resident of it.
    switch (ResidentAction(stub.action)) {
        case ResidentAction::Ignore:
            return;
        case ResidentAction::ChainBlockingCtrlAltDel: {
            uint8_t flags = PeekByte(kBiosDataSeg, kBdaShiftFlags);
            if (PortIn(0x60) == 0x53 && (flags & kShiftCtrl) && (flags & kShiftAlt))
                PokeByte(kBiosDataSeg, kBdaShiftFlags, uint8_t(flags & ~(kShiftCtrl | kShiftAlt)));
            ChainInterrupt(FarPtr::FromDword(stub.chainTo), regs);
            return;
        }
        case ResidentAction::Chain:
        default:
            ChainInterrupt(FarPtr::FromDword(stub.chainTo), regs);
            return;
    }
}

void vpc::ForgetInterruptHandlers() { localHandlers.clear(); }

void vpc::SetBuiltinHandlers(BuiltinHandlers call) { builtinHandlers = call; }

void DisableInterrupts() { vpc::P().bios.interruptsDisabled = 1; }
void EnableInterrupts() { vpc::P().bios.interruptsDisabled = 0; }
