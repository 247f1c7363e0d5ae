// The keyboard buffer services: geometry, the scan-code table and both
// stuffing paths, on in-process test PCs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bios.h"
#include "platform/realmem.h"
#include "reconfig/keybuffer.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::test::PowerOn;

// The slots between head and tail, as character/scan pairs.
std::vector<uint16_t> BufferContents() {
    std::vector<uint16_t> out;
    uint16_t head = PeekWord(kBiosDataSeg, kBdaKbdHead);
    uint16_t tail = PeekWord(kBiosDataSeg, kBdaKbdTail);
    uint16_t start = PeekWord(kBiosDataSeg, kBdaKbdStart), end = PeekWord(kBiosDataSeg, kBdaKbdEnd);
    while (head != tail) {
        out.push_back(PeekWord(kBiosDataSeg, head));
        head = uint16_t(head + 2);
        if (head >= end) head = start;
    }
    return out;
}

void PowerOnWith(bool biosStore) {
    vpc::MachineConfig m;
    m.biosStoreKey = biosStore ? 1 : 0;
    PowerOn(m);
    ASSERT_TRUE(InitKeyBufferGeometry(2));
}

TEST(KeyBufferGeometry, StartAndEndDecideTheUsableSlots) {
    struct Case {
        uint16_t start, end;
        bool valid;
        uint16_t slots;
    } cases[] = {
        {0x1E, 0x3E, true, 15},   // the standard buffer
        {0x1E, 0x22, true, 1},    // two slots, one usable
        {0x1E, 0x20, false, 0},   // one slot: nothing usable
        {0x1E, 0x1E, false, 0},
        {0x1E, 0x1D, false, 0},   // end one below start
        {0x3E, 0x1E, false, 0},   // end below start
        {0x80, 0x100, true, 63},  // a larger buffer elsewhere in the data area
    };
    for (const Case& c : cases) {
        KeyBufferGeometry g;
        g.slots = 99;
        EXPECT_EQ(ComputeKeyBufferGeometry(c.start, c.end, g), c.valid) << c.start << "-" << c.end;
        EXPECT_EQ(g.slots, c.valid ? c.slots : 99) << "an unusable geometry leaves the old one";
    }
}

TEST(KeyBufferGeometry, An8086UsesTheStandardOffsetsOthersReadTheBiosData) {
    PowerOn();
    PokeWord(kBiosDataSeg, kBdaKbdStart, 0x80);
    PokeWord(kBiosDataSeg, kBdaKbdEnd, 0xA0);
    ASSERT_TRUE(InitKeyBufferGeometry(0));
    EXPECT_EQ(keyBufferGeometry.start, 0x1E);
    EXPECT_EQ(keyBufferGeometry.end, 0x3E);
    ASSERT_TRUE(InitKeyBufferGeometry(1));
    EXPECT_EQ(keyBufferGeometry.start, 0x80);
    EXPECT_EQ(keyBufferGeometry.end, 0xA0);
    EXPECT_EQ(keyBufferGeometry.slots, 15);
    PokeWord(kBiosDataSeg, kBdaKbdEnd, 0x7F);
    EXPECT_FALSE(InitKeyBufferGeometry(2));
}

TEST(ScanCodeTable, UsKeysControlKeysAndTheCharactersPastTheTable) {
    struct Case {
        uint8_t ch, scan;
    } cases[] = {
        {'D', 0x20}, {'I', 0x17}, {'R', 0x13}, {0x0D, 0x1C}, {0x1B, 0x1A}, {' ', 0x39}, {'a', 0x1E},
        {'A', 0x1E}, {'0', 0x0B}, {'!', 0x02}, {'"', 0x28}, {'\'', 0x28}, {'`', 0x29}, {'}', 0x1B},
        {0x00, 0x00}, {0x03, 0x2E}, {0x1F, 0x0C}, {'^', 0x07}, {'~', 0x00}, {0x7F, 0x00}, {0xE1, 0x00},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanCodeFor(c.ch), c.scan) << int(c.ch);
}

TEST(StuffKey, DirAndEnterFillFourSlotsOnBothPaths) {
    for (bool bios : {false, true}) {
        PowerOnWith(true);
        biosStuffing = bios;
        for (uint8_t c : {uint8_t('D'), uint8_t('I'), uint8_t('R'), uint8_t(0x0D)}) StuffKey(c);
        EXPECT_EQ(BufferContents(), (std::vector<uint16_t>{0x2044, 0x1749, 0x1352, 0x1C0D})) << "bios " << bios;
        EXPECT_EQ(BiosReadKey(), 0x2044);
    }
}

TEST(StuffKey, DirectPathWrapsFromTheLastSlotAndDropsWhenFull) {
    PowerOnWith(false);
    biosStuffing = false;
    // Head and tail on the last slot: the key goes there and the tail wraps.
    PokeWord(kBiosDataSeg, kBdaKbdHead, 0x3C);
    PokeWord(kBiosDataSeg, kBdaKbdTail, 0x3C);
    StuffKey('X');
    EXPECT_EQ(PeekWord(kBiosDataSeg, 0x3C), 0x2D58);
    EXPECT_EQ(PeekWord(kBiosDataSeg, kBdaKbdTail), 0x1E);
    EXPECT_EQ(BiosReadKey(), 0x2D58);

    // Fifteen keys waiting: a sixteenth changes nothing.
    for (int i = 0; i < 15; ++i) StuffKey(uint8_t('A' + i));
    std::vector<uint16_t> before = BufferContents();
    ASSERT_EQ(before.size(), 15u);
    uint8_t raw[32];
    for (int i = 0; i < 32; ++i) raw[i] = PeekByte(kBiosDataSeg, uint16_t(0x1E + i));
    StuffKey('Z');
    EXPECT_EQ(BufferContents(), before);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(PeekByte(kBiosDataSeg, uint16_t(0x1E + i)), raw[i]) << i;
}

TEST(StuffKey, BiosPathDropsWhenFull) {
    PowerOnWith(true);
    biosStuffing = true;
    for (int i = 0; i < 16; ++i) StuffKey(uint8_t('a' + i));
    std::vector<uint16_t> keys = BufferContents();
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys.back(), 0x186F) << "o is the fifteenth; p was dropped";
}

TEST(BiosStuffSupported, AnswersFromTheStoreServiceWithoutWaitingForKeys) {
    PowerOnWith(true);
    EXPECT_TRUE(BiosStuffSupported());
    EXPECT_TRUE(biosStuffing);
    EXPECT_TRUE(BufferContents().empty()) << "the test code was read back";

    // Without the service nothing arrives in the buffer; the test must not
    // wait for a keystroke (the test PC would report its keys exhausted).
    PowerOnWith(false);
    EXPECT_FALSE(BiosStuffSupported());
    EXPECT_FALSE(biosStuffing);
}

TEST(FlushKeyboard, EmptiesTheBuffer) {
    PowerOnWith(true);
    vpc::test::Keys("\"abc\" F9");
    uint16_t key;
    ASSERT_TRUE(BiosKeyAvailable(key));
    FlushKeyboard();
    EXPECT_FALSE(BiosKeyAvailable(key));
    EXPECT_EQ(vpc::test::QueuedKeys(), 0);
}

}  // namespace
