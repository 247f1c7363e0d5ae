// The simulated XMS driver.
#include "vpc/memory/xms.h"

#include <cstring>

#include "vpc/machine/machine.h"
#include "vpc/memory/mcb.h"

namespace vpc {

namespace {

MemState& S() { return P().mem; }

int HandleIndex(uint16_t handle) {
    if (handle < kXmsHandleBase) return -1;
    uint16_t delta = uint16_t(handle - kXmsHandleBase);
    if (delta % kXmsHandleStride != 0) return -1;
    int i = delta / kXmsHandleStride;
    if (i >= S().xmsHandleCount || !S().xmsHandles[i].used) return -1;
    return i;
}

uint16_t HandleNumber(int index) { return uint16_t(kXmsHandleBase + index * kXmsHandleStride); }

// Gaps between the allocated blocks, in address order: calls `fn(base, size)`
// for each free stretch of the driver's extended memory.
template <typename Fn>
void ForEachGap(Fn fn) {
    const MemState& s = S();
    uint32_t at = 0;
    while (at < s.xmsTotalKb) {
        // The allocated block with the lowest base at or above `at`.
        uint32_t nextBase = s.xmsTotalKb, nextEnd = s.xmsTotalKb;
        for (int i = 0; i < s.xmsHandleCount; ++i) {
            const XmsHandle& h = s.xmsHandles[i];
            if (!h.used || h.sizeKb == 0) continue;
            uint32_t end = uint32_t(h.baseKb) + h.sizeKb;
            if (end <= at) continue;
            uint32_t base = h.baseKb < at ? at : h.baseKb;
            if (base < nextBase) {
                nextBase = base;
                nextEnd = end;
            }
        }
        if (nextBase > at) fn(at, nextBase - at);
        at = nextEnd;
    }
}

uint16_t FreeKb() {
    uint32_t total = 0;
    ForEachGap([&](uint32_t, uint32_t size) { total += size; });
    return uint16_t(total);
}

uint16_t LargestKb() {
    uint32_t largest = 0;
    ForEachGap([&](uint32_t, uint32_t size) {
        if (size > largest) largest = size;
    });
    return uint16_t(largest);
}

void Fail(Regs& r, uint8_t code) {
    r.ax = 0;
    r.SetBl(code);
}

void Succeed(Regs& r) {
    r.ax = 1;
    r.SetBl(0);
}

void Allocate(Regs& r) {
    MemState& s = S();
    int slot = -1;
    for (int i = 0; i < s.xmsHandleCount; ++i)
        if (!s.xmsHandles[i].used) {
            slot = i;
            break;
        }
    if (slot < 0) return Fail(r, kXmsNoHandles);
    uint16_t kb = r.dx;
    int64_t base = -1;
    if (kb == 0) {
        base = 0;
    } else {
        ForEachGap([&](uint32_t at, uint32_t size) {
            if (base < 0 && size >= kb) base = at;
        });
    }
    if (base < 0) return Fail(r, kXmsNoMemory);
    s.xmsHandles[slot] = XmsHandle{1, 0, kb, uint16_t(base)};
    Succeed(r);
    r.dx = HandleNumber(slot);
}

void Release(Regs& r) {
    int i = HandleIndex(r.dx);
    if (i < 0) return Fail(r, kXmsBadHandle);
    if (S().xmsHandles[i].locks) return Fail(r, kXmsBlockLocked);
    S().xmsHandles[i] = XmsHandle{};
    Succeed(r);
}

void HandleInformation(Regs& r) {
    int i = HandleIndex(r.dx);
    if (i < 0) return Fail(r, kXmsBadHandle);
    const MemState& s = S();
    int freeHandles = 0;
    for (int k = 0; k < s.xmsHandleCount; ++k) freeHandles += s.xmsHandles[k].used ? 0 : 1;
    r.ax = 1;
    r.bx = uint16_t((s.xmsHandles[i].locks << 8) | freeHandles);
    r.dx = s.xmsHandles[i].sizeKb;
}

void RequestUmb(Regs& r) {
    MemState& s = S();
    if (!s.umbProvider) return Fail(r, kXmsNotImplemented);
    uint16_t wanted = r.dx;
    int best = -1;
    uint16_t largest = 0;
    for (int i = 0; i < s.umbRegionCount; ++i) {
        const UmbRegion& u = s.umbRegions[i];
        if (u.allocated) continue;
        if (u.paragraphs > largest) largest = u.paragraphs;
        if (best < 0 && u.paragraphs >= wanted && wanted != 0) best = i;
    }
    if (best < 0) {
        Fail(r, largest ? kXmsSmallerUmb : kXmsNoUmb);
        r.dx = largest;
        return;
    }
    UmbRegion& u = s.umbRegions[best];
    if (u.paragraphs > wanted && s.umbRegionCount < kMaxUmbRegions) {
        // The rest of the region stays available as a region of its own.
        s.umbRegions[s.umbRegionCount++] =
            UmbRegion{uint16_t(u.seg + wanted), uint16_t(u.paragraphs - wanted), 0};
        u.paragraphs = wanted;
    }
    u.allocated = 1;
    r.ax = 1;
    r.bx = u.seg;
    r.dx = u.paragraphs;
}

void ReleaseUmb(Regs& r) {
    MemState& s = S();
    if (!s.umbProvider) return Fail(r, kXmsNotImplemented);
    for (int i = 0; i < s.umbRegionCount; ++i) {
        UmbRegion& u = s.umbRegions[i];
        if (u.allocated && u.seg == r.dx) {
            u.allocated = 0;
            return Succeed(r);
        }
    }
    Fail(r, kXmsBadUmb);
}

}  // namespace

void XmsInstall(uint16_t driverSeg, uint16_t extendedKb, bool withHma, uint8_t handles) {
    MemState& s = S();
    s.xmsLoaded = 1;
    // Device header: no next driver, character device, strategy and
    // interrupt entries, the driver's device name.
    static const uint8_t kHeader[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xA0, 0x20, 0x00, 0x30, 0x00};
    std::memcpy(Real(driverSeg, 0), kHeader, sizeof kHeader);
    std::memcpy(Real(driverSeg, 0x0A), "XMSXXXX0", 8);
    // The entry point begins with a short jump over three NOPs, so that a
    // program can hook the driver by patching it.
    const uint16_t entryOff = 0x0012;
    static const uint8_t kEntryCode[] = {0xEB, 0x03, 0x90, 0x90, 0x90, 0xCB};
    for (unsigned i = 0; i < sizeof kEntryCode; ++i) Real(driverSeg, uint16_t(entryOff + i))[0] = kEntryCode[i];
    s.xmsEntrySeg = driverSeg;
    s.xmsEntryOff = entryOff;
    s.hmaExists = withHma ? 1 : 0;
    s.hmaInUse = 0;
    s.xmsTotalKb = withHma ? uint16_t(extendedKb - 64) : extendedKb;
    s.xmsHandleCount = handles > kMaxXmsHandles ? uint8_t(kMaxXmsHandles) : handles;
    for (XmsHandle& h : s.xmsHandles) h = XmsHandle{};
}

void XmsAddUmbRegion(uint16_t seg, uint16_t paragraphs) {
    MemState& s = S();
    if (s.umbRegionCount >= kMaxUmbRegions) return;
    s.umbProvider = 1;
    s.umbRegions[s.umbRegionCount++] = UmbRegion{seg, paragraphs, 0};
}

void XmsDispatch(Regs& r) {
    MemState& s = S();
    switch (r.ah()) {
    case 0x00:
        r.ax = kXmsVersion;
        r.bx = kXmsRevision;
        r.dx = s.hmaExists;
        return;
    case 0x01:
        if (!s.hmaExists) return Fail(r, kXmsNoHma);
        if (s.hmaInUse) return Fail(r, kXmsHmaInUse);
        s.hmaInUse = 1;
        return Succeed(r);
    case 0x02:
        if (!s.hmaExists) return Fail(r, kXmsNoHma);
        if (!s.hmaInUse) return Fail(r, kXmsHmaNotAllocated);
        s.hmaInUse = 0;
        return Succeed(r);
    case 0x08: {
        r.ax = LargestKb();
        r.dx = FreeKb();
        r.SetBl(r.dx ? 0 : kXmsNoMemory);
        return;
    }
    case 0x09:
        return Allocate(r);
    case 0x0A:
        return Release(r);
    case 0x0E:
        return HandleInformation(r);
    case 0x10:
        return RequestUmb(r);
    case 0x11:
        return ReleaseUmb(r);
    default:
        return Fail(r, kXmsNotImplemented);
    }
}

uint16_t XmsAllocate(uint16_t kb) {
    Regs r;
    r.ax = 0x0900;
    r.dx = kb;
    XmsDispatch(r);
    return r.ax == 1 ? r.dx : 0;
}

uint16_t XmsLargestFreeKb() { return S().xmsLoaded ? LargestKb() : 0; }

}  // namespace vpc
