// The vector hook table and the break-key hooks.
#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/heap.h"
#include "platform/interrupts.h"
#include "platform/runtime.h"
#include "startup/cpu.h"
#include "startup/vectors.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::test::PowerOn;

void Fresh() {
    PowerOn();
    InitVectorHookTable();
}

TEST(VectorHookTable, PushesAndPopsInReverseOrder) {
    Fresh();
    FarPtr original = DosGetVector(0x1C);
    uint32_t freeBefore = HeapMemAvail();

    PushVector(0x1C);
    DosSetVector(0x1C, MakeFar(0x1111, 0x0001));
    PushVector(0x1C);
    DosSetVector(0x1C, MakeFar(0x2222, 0x0002));
    EXPECT_EQ(SavedVectorCount(0x1C), 2);
    EXPECT_EQ(SavedVector(0x1C), MakeFar(0x1111, 0x0001)) << "the newest saved value";
    EXPECT_LT(HeapMemAvail(), freeBefore) << "nodes live on the heap";

    PopVector(0x1C);
    EXPECT_EQ(DosGetVector(0x1C), MakeFar(0x1111, 0x0001));
    PopVector(0x1C);
    EXPECT_EQ(DosGetVector(0x1C), original);
    EXPECT_EQ(HeapMemAvail(), freeBefore);

    // Only the head is left: a further pop changes nothing.
    DosSetVector(0x1C, MakeFar(0x3333, 0x0003));
    PopVector(0x1C);
    EXPECT_EQ(DosGetVector(0x1C), MakeFar(0x3333, 0x0003));
}

TEST(VectorHookTable, RestoreAllGivesEveryVectorItsFirstValue) {
    Fresh();
    FarPtr before[0x29];
    for (int v = 0x08; v <= 0x28; ++v) before[v] = DosGetVector(uint8_t(v));
    for (uint8_t v : {uint8_t(0x08), uint8_t(0x09), uint8_t(0x09), uint8_t(0x1B), uint8_t(0x23), uint8_t(0x28),
                      uint8_t(0x09)}) {
        PushVector(v);
        DosSetVector(v, MakeFar(0x4000, uint16_t(v * 16 + SavedVectorCount(v))));
    }
    EXPECT_EQ(SavedVectorCount(0x09), 3);
    RestoreAllVectors();
    for (int v = 0x08; v <= 0x28; ++v) {
        EXPECT_EQ(DosGetVector(uint8_t(v)), before[v]) << std::hex << v;
        EXPECT_EQ(SavedVectorCount(uint8_t(v)), 0);
    }
}

TEST(VectorHookTable, VectorsOutsideTheTableAreLeftAlone) {
    Fresh();
    uint32_t freeBefore = HeapMemAvail();
    PushVector(0x07);
    PushVector(0x29);
    EXPECT_EQ(HeapMemAvail(), freeBefore);
    DosSetVector(0x2F, MakeFar(0x5000, 0));
    PopVector(0x2F);
    EXPECT_EQ(DosGetVector(0x2F), MakeFar(0x5000, 0));
}

TEST(BreakKeys, HookedHandlersSwallowCtrlBreakAndCtrlC) {
    Fresh();
    FarPtr break1B = DosGetVector(0x1B), break23 = DosGetVector(0x23);
    HookBreakKeys();
    EXPECT_FALSE(DosGetVector(0x1B) == break1B);
    EXPECT_FALSE(DosGetVector(0x23) == break23);
    EXPECT_EQ(SavedVector(0x1B), break1B);
    // Ctrl-C and Ctrl-Break go through the BIOS handler into the new
    // handlers, which return without effect.
    vpc::test::Keys("Ctrl-C");
    EXPECT_EQ(BiosReadKey(), 0x2E03);
    vpc::test::QueueKey(vpc::HostKey{0x46, 0, 0x46, kShiftCtrl});  // Ctrl-Break
    vpc::test::Keys("x");
    EXPECT_EQ(BiosReadKey(), 0x0000);
    EXPECT_EQ(BiosReadKey(), 0x2D78);
    UnhookBreakKeys();
    EXPECT_EQ(DosGetVector(0x1B), break1B);
    EXPECT_EQ(DosGetVector(0x23), break23);
}

TEST(ProcessorClassTest, TellsTheThreeClassesApart) {
    struct Case {
        vpc::CpuClass cpu;
        uint8_t cls;
    } cases[] = {{vpc::CpuClass::I8086, 0}, {vpc::CpuClass::I80286, 1}, {vpc::CpuClass::I80386, 2}};
    for (const Case& c : cases) {
        vpc::MachineConfig m;
        m.cpu = c.cpu;
        PowerOn(m);
        EXPECT_EQ(ProcessorClassTest(), c.cls);
    }
}

}  // namespace
