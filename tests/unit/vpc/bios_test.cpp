// The BIOS stand-in: keyboard buffer and interrupt chain, vectors, ports,
// clock and console output on in-process test PCs.
#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/runtime.h"
#include "vpc/bios/clock.h"
#include "vpc/machine/machine.h"
#include "vpc/term/keynames.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::test::Keys;
using vpc::test::PowerOn;

TEST(BiosKeyboard, NamedKeysArriveWithTheirBiosCodes) {
    PowerOn();
    struct Case {
        const char* name;
        uint16_t word;
    } cases[] = {
        {"F1", 0x3B00},        {"Shift-F6", 0x5900}, {"Ctrl-F9", 0x6600},     {"Alt-F9", 0x7000},
        {"Shift-F1", 0x5400},  {"F10", 0x4400},      {"Enter", 0x1C0D},       {"Esc", 0x011B},
        {"Shift-Tab", 0x0F00}, {"Tab", 0x0F09},      {"Del", 0x5300},         {"Ins", 0x5200},
        {"PgDn", 0x5100},      {"Up", 0x4800},       {"a", 0x1E61},           {"A", 0x1E41},
        {"Ctrl-C", 0x2E03},    {"Alt-X", 0x2D00},    {"Backspace", 0x0E08},   {"Space", 0x3920},
    };
    for (const Case& c : cases) {
        Keys(c.name);
        EXPECT_EQ(BiosReadKey(), c.word) << c.name;
    }
    Keys("\"Dir\"");
    EXPECT_EQ(BiosReadKey(), 0x2044);
    EXPECT_EQ(BiosReadKey(), 0x1769);
    EXPECT_EQ(BiosReadKey(), 0x1372);
    EXPECT_THROW(BiosReadKey(), vpc::KeysExhausted);
}

TEST(BiosKeyboard, BufferHoldsFifteenKeysAndWraps) {
    PowerOn();
    for (int i = 0; i < 15; ++i) EXPECT_EQ(BiosStoreKey(uint16_t(0x1E00 + 'a' + i)), 0) << i;
    EXPECT_EQ(BiosStoreKey(0x1F73), 1) << "a 16th key does not fit";
    uint16_t first = 0;
    ASSERT_TRUE(BiosKeyAvailable(first));
    EXPECT_EQ(first, 0x1E61);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(BiosReadKey() & 0xFF, 'a' + i);
    // Head and tail now sit near the end: the next keys wrap to the start.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(BiosStoreKey(uint16_t(0x0200 + i)), 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(BiosReadKey(), 0x0200 + i);
    EXPECT_LT(PeekWord(kBiosDataSeg, kBdaKbdTail), PeekWord(kBiosDataSeg, kBdaKbdEnd));
}

TEST(BiosKeyboard, CtrlAltDelRestartsUnlessAHookClearsCtrlAndAlt) {
    PowerOn();
    Keys("Ctrl-Alt-Del");
    EXPECT_THROW(BiosReadKey(), vpc::PcRestarted);
    EXPECT_EQ(PeekWord(kBiosDataSeg, kBdaResetFlag), 0x1234) << "a warm restart";

    PowerOn();
    static FarPtr previous;
    previous = DosGetVector(0x09);
    auto hook = +[](Regs& r) {
        uint8_t flags = PeekByte(kBiosDataSeg, kBdaShiftFlags);
        if (PortIn(0x60) == 0x53 && (flags & kShiftCtrl) && (flags & kShiftAlt))
            PokeByte(kBiosDataSeg, kBdaShiftFlags, uint8_t(flags & ~(kShiftCtrl | kShiftAlt)));
        ChainInterrupt(previous, r);
    };
    DosSetVector(0x09, RegisterInterruptHandler(hook, ResidentAction::ChainBlockingCtrlAltDel, previous));
    Keys("Ctrl-Alt-Del");
    EXPECT_EQ(BiosReadKey(), 0x5300) << "the BIOS sees a plain Del";
    DosSetVector(0x09, previous);
    EXPECT_EQ(DosGetVector(0x09), previous);
}

TEST(BiosKeyboard, InterceptSwallowedByAResidentProgram) {
    vpc::MachineConfig m;
    PowerOn(m);
    PokeByte(kBiosDataSeg, kBdaShiftFlags, kShiftCtrl | kShiftAlt);
    EXPECT_TRUE(BiosKeyboardIntercept(0x53)) << "the BIOS alone keeps the carry";
    m.swallowCtrlAltDel = 1;
    PowerOn(m);
    PokeByte(kBiosDataSeg, kBdaShiftFlags, kShiftCtrl | kShiftAlt);
    EXPECT_FALSE(BiosKeyboardIntercept(0x53)) << "the resident program clears it";
    Keys("Ctrl-Alt-Del");
    uint16_t key;
    EXPECT_FALSE(BiosKeyAvailable(key)) << "swallowed keystrokes neither restart nor reach the buffer";
}

TEST(BiosSystem, ConfigurationTableAndFeatureBit) {
    vpc::MachineConfig m;
    PowerOn(m);
    SystemConfigResult r = BiosGetSystemConfig();
    ASSERT_FALSE(r.carry);
    EXPECT_TRUE(PeekByte(r.table.seg, uint16_t(r.table.off + 5)) & 0x10);
    m.kbdInterceptBit = 0;
    PowerOn(m);
    r = BiosGetSystemConfig();
    EXPECT_FALSE(PeekByte(r.table.seg, uint16_t(r.table.off + 5)) & 0x10);
    m.configTable = 0;
    PowerOn(m);
    r = BiosGetSystemConfig();
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ah, 0x86);
}

TEST(BiosSystem, ProcessorFlagsCmosAndVersion) {
    vpc::MachineConfig m;
    struct Case {
        vpc::CpuClass cpu;
        uint16_t cleared, set;
    } cases[] = {{vpc::CpuClass::I8086, 0xF002, 0xF002},
                 {vpc::CpuClass::I80286, 0x0002, 0x0002},
                 {vpc::CpuClass::I80386, 0x0002, 0x7002}};
    for (const Case& c : cases) {
        m.cpu = c.cpu;
        PowerOn(m);
        EXPECT_EQ(WriteReadFlags(0x0002) & 0xF000, c.cleared & 0xF000);
        EXPECT_EQ(WriteReadFlags(0xF002) & 0xF000, c.set & 0xF000);
    }
    m.cpu = vpc::CpuClass::I80386;
    m.extendedKb = 3072;
    m.dosMajor = 3;
    m.dosMinor = 30;
    PowerOn(m);
    PortOut(0x70, 0x80 | 0x17);
    uint8_t lo = PortIn(0x71);
    PortOut(0x70, 0x80 | 0x18);
    uint8_t hi = PortIn(0x71);
    EXPECT_EQ(lo | (hi << 8), 3072);
    EXPECT_EQ(DosGetVersion().minor, 30);
    EXPECT_EQ(DosGetBootDrive(0x55), 0x55) << "DOS 3.30 has no boot-drive service";
    m.dosMajor = 6;
    PowerOn(m);
    EXPECT_EQ(DosGetBootDrive(0x55), 3);
}

TEST(BiosVideo, TeletypeScrollsAndCursorShapeRoundTrips) {
    PowerOn();
    EXPECT_EQ(BiosGetVideoMode(), 3);
    BiosSetCursorPos(CursorPos{0, 24});
    DosWriteConsole("last\r\nnext", 10);
    EXPECT_EQ(vpc::test::CharAt(1, 24), 'l') << "the screen scrolled up one row";
    EXPECT_EQ(vpc::test::CharAt(1, 25), 'n');
    EXPECT_EQ(BiosGetCursorPos().column, 4);
    BiosSetCursorShape(CursorShape{0x20 | 6, 7});
    EXPECT_EQ(BiosGetCursorShape().start, 0x26);
    EXPECT_EQ(BiosDisplayCombination(), 0x1A);
}

// What each adapter answers: the display combination and EGA information
// calls, and the CRT controller's data port after a write to the cursor
// register (what a program's snow probe reads).
TEST(BiosVideo, AdaptersAnswerAsTheirKind) {
    struct Case {
        vpc::AdapterClass adapter;
        uint8_t video;
        uint16_t crtc;
        uint8_t combination, egaInfo, readBack;
    } cases[] = {
        {vpc::AdapterClass::Vga, 3, 0x3D4, 0x1A, 0x03, 0x66},
        {vpc::AdapterClass::Ega, 3, 0x3D4, 0x00, 0x03, 0xFF},
        {vpc::AdapterClass::Cga, 3, 0x3D4, 0x00, 0x10, 0x66},
        {vpc::AdapterClass::Mda, 7, 0x3B4, 0x00, 0x10, 0x66},
    };
    for (const Case& c : cases) {
        vpc::MachineConfig m;
        m.adapter = c.adapter;
        m.videoMode = c.video;
        PowerOn(m);
        int kind = int(c.adapter);
        EXPECT_EQ(BiosDisplayCombination(), c.combination) << kind;
        EXPECT_EQ(BiosEgaInfo(), c.egaInfo) << kind;
        PortOut(c.crtc, 0x0F);
        PortOut(uint16_t(c.crtc + 1), 0x66);
        EXPECT_EQ(PortIn(uint16_t(c.crtc + 1)), c.readBack) << kind;
        EXPECT_EQ(PortIn(c.crtc == 0x3D4 ? 0x3B5 : 0x3D5), 0xFF) << "the other adapter's port is empty: " << kind;
    }
}

TEST(BiosClock, DelayAdvancesVirtualTimeAcrossMidnight) {
    PowerOn();
    vpc::SetVirtualClock(1999, 12, 31, 23, 59, 59);
    DosTime t = DosGetTime();
    EXPECT_EQ(t.hours, 23);
    Delay(1000);
    t = DosGetTime();
    DosDate d = DosGetDate();
    EXPECT_EQ(t.hours, 0);
    EXPECT_EQ(t.seconds, 0);
    EXPECT_EQ(d.year, 2000);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    uint16_t key;
    EXPECT_FALSE(BiosKeyAvailable(key));
    EXPECT_GT(DosGetTime().hundredths, 0) << "a poll with no key lets a tick pass";
}

}  // namespace
