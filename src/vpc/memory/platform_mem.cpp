// The platform's XMS, HMA and EMS calls, answered by the simulated drivers.
#include "platform/dos.h"
#include "vpc/machine/machine.h"
#include "vpc/memory/ems.h"
#include "vpc/memory/xms.h"

uint8_t XmsInstallCheck() { return vpc::P().mem.xmsLoaded ? 0x80 : 0x00; }

FarPtr XmsGetEntryPoint() {
    const vpc::MemState& s = vpc::P().mem;
    return s.xmsLoaded ? MakeFar(s.xmsEntrySeg, s.xmsEntryOff) : FarPtr{};
}

void XmsCall(FarPtr entry, Regs& regs) {
    const vpc::MemState& s = vpc::P().mem;
    if (s.xmsLoaded && entry == MakeFar(s.xmsEntrySeg, s.xmsEntryOff)) {
        vpc::XmsDispatch(regs);
        return;
    }
    // Nothing that answers XMS calls lives there.
    regs.ax = 0;
    regs.SetBl(vpc::kXmsNotImplemented);
}

uint16_t DosHmaQueryFree() {
    const vpc::PrivateArea& p = vpc::P();
    // The query exists from DOS 5 on; BX is 0 when DOS does not use the HMA.
    if (p.machine.dosMajor < 5 || !p.mem.dosInHma) return 0;
    return p.mem.dosHmaFreeBytes;
}

void EmsCall(Regs& regs) {
    const vpc::MemState& s = vpc::P().mem;
    const uint8_t* v = vpc::Real(0, 0x67 * 4);
    uint16_t off = uint16_t(v[0] | (v[1] << 8)), seg = uint16_t(v[2] | (v[3] << 8));
    // Only the EMS driver answers; a vector pointing anywhere else returns
    // with the registers unchanged, as a bare interrupt return does.
    if (s.emsDriverLoaded && seg == s.emsDriverSeg && off == vpc::kEmsEntryOffset) vpc::EmsDispatch(regs);
}
