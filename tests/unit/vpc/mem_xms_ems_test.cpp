// The simulated XMS and EMS drivers on their own: the functions the
// survey, DOS and the other drivers call, and the platform calls that reach
// them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dos.h"
#include "vpc/machine/machine.h"
#include "vpc/memory/ems.h"
#include "vpc/memory/xms.h"
#include "vpc/testing/testpc.h"

namespace {

constexpr uint16_t kDriverSeg = 0x2000;

Regs Xms(uint8_t function, uint16_t dx = 0) {
    Regs r;
    r.ax = uint16_t(function << 8);
    r.dx = dx;
    vpc::XmsDispatch(r);
    return r;
}

Regs Ems(uint8_t function, uint16_t bx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = uint16_t(function << 8);
    r.bx = bx;
    r.dx = dx;
    EmsCall(r);
    return r;
}

void PowerOnWithXms(uint16_t extendedKb, uint8_t handles = vpc::kXmsDefaultHandles) {
    vpc::test::PowerOn();
    vpc::XmsInstall(kDriverSeg, extendedKb, extendedKb >= 64, handles);
}

TEST(MemXms, PlatformCallsReachTheDriverOnlyThroughItsEntryPoint) {
    vpc::test::PowerOn();
    EXPECT_EQ(XmsInstallCheck(), 0) << "no driver: AL stays 0";
    EXPECT_TRUE(XmsGetEntryPoint().IsNull());

    vpc::XmsInstall(kDriverSeg, 8192, true, 32);
    EXPECT_EQ(XmsInstallCheck(), 0x80);
    FarPtr entry = XmsGetEntryPoint();
    EXPECT_EQ(entry.seg, kDriverSeg);
    EXPECT_EQ(PeekByte(entry.seg, entry.off), 0xEB) << "the entry starts with a short jump";
    EXPECT_EQ(std::memcmp(vpc::Real(kDriverSeg, 0x0A), "XMSXXXX0", 8), 0);

    Regs r;
    r.ax = 0x0000;
    XmsCall(entry, r);
    EXPECT_EQ(r.ax, vpc::kXmsVersion);
    EXPECT_EQ(r.dx, 1) << "an HMA exists";

    Regs wrong;
    wrong.ax = 0x0000;
    XmsCall(MakeFar(entry.seg, uint16_t(entry.off + 1)), wrong);
    EXPECT_EQ(wrong.ax, 0);
    EXPECT_EQ(wrong.bl(), vpc::kXmsNotImplemented);
}

TEST(MemXms, BlocksAreFirstFitAndFreeAndLargestFollowTheGaps) {
    PowerOnWithXms(1024 + 64);  // 1,024 KB above the HMA
    uint16_t a = vpc::XmsAllocate(100);
    uint16_t b = vpc::XmsAllocate(200);
    uint16_t c = vpc::XmsAllocate(300);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);

    Regs q = Xms(0x08);
    EXPECT_EQ(q.dx, 1024 - 600);
    EXPECT_EQ(q.ax, 1024 - 600);

    EXPECT_EQ(Xms(0x0A, b).ax, 1);
    q = Xms(0x08);
    EXPECT_EQ(q.dx, 1024 - 400) << "freed memory counts as free";
    EXPECT_EQ(q.ax, 1024 - 600) << "the tail is still the largest gap";

    uint16_t d = vpc::XmsAllocate(150);  // fits the 200 KB hole
    ASSERT_NE(d, 0);
    EXPECT_EQ(Xms(0x08).ax, 1024 - 600);
    uint16_t e = vpc::XmsAllocate(1024 - 600);
    ASSERT_NE(e, 0) << "exactly the tail";
    q = Xms(0x08);
    EXPECT_EQ(q.dx, 50);
    EXPECT_EQ(q.ax, 50);
    EXPECT_EQ(vpc::XmsAllocate(51), 0);
    Regs fail = Xms(0x09, 51);
    EXPECT_EQ(fail.ax, 0);
    EXPECT_EQ(fail.bl(), vpc::kXmsNoMemory);
}

TEST(MemXms, HandleInformationAnswersOnlyForHandlesInUse) {
    PowerOnWithXms(4096, 4);
    uint16_t a = vpc::XmsAllocate(64);
    uint16_t b = vpc::XmsAllocate(0);  // a zero-length block still holds a handle
    uint16_t c = vpc::XmsAllocate(512);
    ASSERT_TRUE(a && b && c);
    Regs info = Xms(0x0E, c);
    EXPECT_EQ(info.ax, 1);
    EXPECT_EQ(info.dx, 512);
    EXPECT_EQ(info.bl(), 1) << "one of four handles left";

    // Walking every handle number finds exactly the three blocks.
    uint32_t sum = 0;
    int found = 0;
    for (uint32_t h = 0xFFFF; h >= 1; --h) {
        Regs r = Xms(0x0E, uint16_t(h));
        if (r.ax) {
            ++found;
            sum += r.dx;
        } else {
            EXPECT_EQ(r.bl(), vpc::kXmsBadHandle);
        }
    }
    EXPECT_EQ(found, 3);
    EXPECT_EQ(sum, 576u);

    EXPECT_NE(vpc::XmsAllocate(1), 0);
    Regs full = Xms(0x09, 1);
    EXPECT_EQ(full.ax, 0);
    EXPECT_EQ(full.bl(), vpc::kXmsNoHandles);
    EXPECT_EQ(Xms(0x0A, a).ax, 1);
    EXPECT_EQ(Xms(0x0E, a).ax, 0) << "a released handle no longer answers";
    EXPECT_EQ(Xms(0x0A, a).bl(), vpc::kXmsBadHandle);
}

TEST(MemXms, HmaIsRequestedOnceAndReleased) {
    PowerOnWithXms(8192);
    EXPECT_EQ(Xms(0x02).bl(), vpc::kXmsHmaNotAllocated);
    EXPECT_EQ(Xms(0x01, 0xFFFF).ax, 1);
    Regs again = Xms(0x01, 0xFFFF);
    EXPECT_EQ(again.ax, 0);
    EXPECT_EQ(again.bl(), vpc::kXmsHmaInUse);
    EXPECT_EQ(Xms(0x02).ax, 1);
    EXPECT_EQ(Xms(0x01, 0xFFFF).ax, 1);
    EXPECT_EQ(Xms(0x08).dx, 8192 - 64) << "the HMA is not part of the free blocks";

    PowerOnWithXms(48);  // too little extended memory for an HMA
    EXPECT_EQ(Xms(0x00).dx, 0);
    EXPECT_EQ(Xms(0x01, 0xFFFF).bl(), vpc::kXmsNoHma);
    EXPECT_EQ(Xms(0x08).dx, 48);
}

TEST(MemXms, UmbRequestsFollowWhatTheEmsDriverProvides) {
    PowerOnWithXms(8192);
    Regs none = Xms(0x10, 0xFFFF);
    EXPECT_EQ(none.ax, 0);
    EXPECT_EQ(none.bl(), vpc::kXmsNotImplemented) << "no UMB provider";

    vpc::XmsAddUmbRegion(0xC800, 0x0800);
    vpc::XmsAddUmbRegion(0xE000, 0x1000);
    Regs probe = Xms(0x10, 0xFFFF);
    EXPECT_EQ(probe.bl(), vpc::kXmsSmallerUmb);
    EXPECT_EQ(probe.dx, 0x1000) << "the largest available";

    Regs part = Xms(0x10, 0x0100);
    EXPECT_EQ(part.ax, 1);
    EXPECT_EQ(part.bx, 0xC800) << "the first region large enough";
    EXPECT_EQ(part.dx, 0x0100);
    Regs big = Xms(0x10, 0x1000);
    EXPECT_EQ(big.bx, 0xE000);
    Regs rest = Xms(0x10, 0x0700);
    EXPECT_EQ(rest.ax, 1);
    EXPECT_EQ(rest.bx, 0xC900) << "the rest of the split region";
    Regs gone = Xms(0x10, 0xFFFF);
    EXPECT_EQ(gone.bl(), vpc::kXmsNoUmb);
    EXPECT_EQ(gone.dx, 0);

    Regs release;
    release.ax = 0x1100;
    release.dx = 0xE000;
    vpc::XmsDispatch(release);
    EXPECT_EQ(release.ax, 1);
    EXPECT_EQ(Xms(0x10, 0xFFFF).dx, 0x1000);
    release.ax = 0x1100;
    release.dx = 0xD000;
    vpc::XmsDispatch(release);
    EXPECT_EQ(release.bl(), vpc::kXmsBadUmb);
}

TEST(MemEms, DriverAnswersThroughItsVectorWithTheDeviceName) {
    vpc::test::PowerOn();
    Regs before = Ems(0x42, 0x1234, 0x5678);
    EXPECT_EQ(before.bx, 0x1234) << "a bare IRET changes nothing";

    vpc::EmsInstall(kDriverSeg, 128, 0xD000, true);
    FarPtr v = DosGetVector(0x67);
    EXPECT_EQ(v.seg, kDriverSeg);
    EXPECT_EQ(std::memcmp(vpc::Real(v.seg, 0x0A), "EMMXXXX0", 8), 0);
    Regs version = Ems(0x46);
    EXPECT_EQ(version.ah(), 0);
    EXPECT_EQ(version.al(), 0x40);
    Regs counts = Ems(0x42);
    EXPECT_EQ(counts.ah(), 0);
    EXPECT_EQ(counts.bx, 128);
    EXPECT_EQ(counts.dx, 128);
    EXPECT_EQ(Ems(0x41).bx, 0xD000);

    Regs a = Ems(0x43, 100);
    ASSERT_EQ(a.ah(), 0);
    EXPECT_NE(a.dx, 0) << "handle 0 is the system's";
    EXPECT_EQ(Ems(0x43, 29).ah(), vpc::kEmsNotEnoughFree);
    EXPECT_EQ(Ems(0x43, 129).ah(), vpc::kEmsTooManyPages);
    EXPECT_EQ(Ems(0x43, 0).ah(), vpc::kEmsZeroPages);
    EXPECT_EQ(Ems(0x42).bx, 28);
    EXPECT_EQ(Ems(0x4B).bx, 2);
    EXPECT_EQ(Ems(0x45, 0, a.dx).ah(), 0);
    EXPECT_EQ(Ems(0x45, 0, a.dx).ah(), vpc::kEmsBadHandle);
    EXPECT_EQ(Ems(0x45, 0, 0).ah(), vpc::kEmsBadHandle) << "the system handle stays";
    EXPECT_EQ(Ems(0x42).bx, 128);
    EXPECT_EQ(Ems(0x99).ah(), vpc::kEmsBadFunction);

    // A program that hooked INT 67h elsewhere: the call does not reach the driver.
    DosSetVector(0x67, MakeFar(0x3000, 0));
    EXPECT_EQ(Ems(0x42, 7).bx, 7);
}

TEST(MemEms, WithoutExpandedMemoryTheDriverHasAnotherName) {
    vpc::test::PowerOn();
    vpc::EmsInstall(kDriverSeg, 0, 0, false);
    EXPECT_EQ(std::memcmp(vpc::Real(DosGetVector(0x67).seg, 0x0A), "EMMQXXX0", 8), 0);
    EXPECT_EQ(Ems(0x46).ah(), vpc::kEmsBadFunction);
    EXPECT_EQ(Ems(0x42).ah(), vpc::kEmsBadFunction);
}

}  // namespace
