// The simulated EMS driver.
#include "vpc/memory/ems.h"

#include <cstring>

#include "vpc/machine/machine.h"

namespace vpc {

namespace {

MemState& S() { return P().mem; }

void SetVector(uint8_t vector, uint16_t seg, uint16_t off) {
    uint8_t* v = Real(0, uint16_t(vector * 4));
    v[0] = uint8_t(off);
    v[1] = uint8_t(off >> 8);
    v[2] = uint8_t(seg);
    v[3] = uint8_t(seg >> 8);
}

void Status(Regs& r, uint8_t code) { r.SetAh(code); }

void Allocate(Regs& r) {
    MemState& s = S();
    uint16_t pages = r.bx;
    if (pages == 0) return Status(r, kEmsZeroPages);
    if (pages > s.emsTotalPages) return Status(r, kEmsTooManyPages);
    if (pages > s.emsFreePages) return Status(r, kEmsNotEnoughFree);
    for (int i = 1; i < kMaxEmsHandles; ++i) {
        if (s.emsHandles[i].used) continue;
        s.emsHandles[i] = EmsHandle{1, pages};
        s.emsFreePages = uint16_t(s.emsFreePages - pages);
        r.dx = uint16_t(i);
        return Status(r, kEmsOk);
    }
    Status(r, kEmsNoHandles);
}

void Deallocate(Regs& r) {
    MemState& s = S();
    uint16_t h = r.dx;
    // Handle 0 belongs to the operating system and is never released.
    if (h == 0 || h >= kMaxEmsHandles || !s.emsHandles[h].used) return Status(r, kEmsBadHandle);
    s.emsFreePages = uint16_t(s.emsFreePages + s.emsHandles[h].pages);
    s.emsHandles[h] = EmsHandle{};
    Status(r, kEmsOk);
}

}  // namespace

void EmsInstall(uint16_t driverSeg, uint16_t pages, uint16_t frameSeg, bool providesEms) {
    MemState& s = S();
    uint8_t* header = Real(driverSeg, 0);
    // Device header: next driver (none), attributes (character device with
    // IOCTL), strategy and interrupt entries, name.
    static const uint8_t kHeader[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0x20, 0x00, 0x30, 0x00};
    std::memcpy(header, kHeader, sizeof kHeader);
    std::memcpy(header + 0x0A, providesEms ? "EMMXXXX0" : "EMMQXXX0", 8);
    Real(driverSeg, kEmsEntryOffset)[0] = 0xCF;  // what a real handler ends with; never run
    SetVector(0x67, driverSeg, kEmsEntryOffset);
    s.emsDriverLoaded = 1;
    s.emsDriverSeg = driverSeg;
    s.emsLoaded = providesEms ? 1 : 0;
    s.emsFrameSeg = providesEms ? frameSeg : 0;
    s.emsTotalPages = providesEms ? pages : 0;
    s.emsFreePages = s.emsTotalPages;
    for (EmsHandle& h : s.emsHandles) h = EmsHandle{};
    if (providesEms) s.emsHandles[0] = EmsHandle{1, 0};
}

void EmsDispatch(Regs& r) {
    MemState& s = S();
    if (!s.emsLoaded) return Status(r, kEmsBadFunction);
    switch (r.ah()) {
    case 0x40:
        return Status(r, kEmsOk);
    case 0x41:
        r.bx = s.emsFrameSeg;
        return Status(r, kEmsOk);
    case 0x42:
        r.bx = s.emsFreePages;
        r.dx = s.emsTotalPages;
        return Status(r, kEmsOk);
    case 0x43:
        return Allocate(r);
    case 0x45:
        return Deallocate(r);
    case 0x46:
        r.SetAl(kEmsVersion);
        return Status(r, kEmsOk);
    case 0x4B: {
        uint16_t open = 0;
        for (const EmsHandle& h : s.emsHandles) open = uint16_t(open + (h.used ? 1 : 0));
        r.bx = open;
        return Status(r, kEmsOk);
    }
    default:
        return Status(r, kEmsBadFunction);
    }
}

uint16_t EmsAllocate(uint16_t pages) {
    Regs r;
    r.ax = 0x4300;
    r.bx = pages;
    EmsDispatch(r);
    return r.ah() == kEmsOk ? r.dx : 0;
}

}  // namespace vpc
