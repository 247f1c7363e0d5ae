// The memory-control-block chain: DOS's layout at power-on, first-fit
// allocation, merging, resizing and the blocks of a program.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos.h"
#include "platform/realmem.h"
#include "vpc/dos/kernel.h"
#include "vpc/dos/memory.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::McbInfo;

void PowerOnDos(uint16_t conventionalKb = 640) {
    vpc::MachineConfig config;
    config.conventionalKb = conventionalKb;
    vpc::test::PowerOn(config);
    vpc::InitDos();
}

// The chain as (owner, paragraphs) pairs after DOS's own blocks.
std::vector<std::pair<uint16_t, uint16_t>> Shape() {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    bool intact = false;
    std::vector<McbInfo> blocks = vpc::McbWalk(&intact);
    EXPECT_TRUE(intact);
    for (size_t i = 1; i < blocks.size(); ++i) out.push_back({blocks[i].owner, blocks[i].paragraphs});
    return out;
}

uint16_t FreeAfterDos() { return uint16_t(640 * 64 - vpc::kFirstMcbSeg - 1 - vpc::kSystemDataParagraphs - 1); }

TEST(DosMemory, PowerOnLayoutFromTheListOfLists) {
    PowerOnDos(512);
    FarPtr lol = DosListOfLists();
    uint16_t first = PeekWord(lol.seg, uint16_t(lol.off - 2));
    EXPECT_EQ(first, vpc::kFirstMcbSeg);
    bool intact = false;
    std::vector<McbInfo> blocks = vpc::McbWalk(&intact);
    ASSERT_TRUE(intact);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].mcbSeg, first);
    EXPECT_EQ(blocks[0].signature, 'M');
    EXPECT_EQ(blocks[0].owner, vpc::kMcbOwnerDos);
    EXPECT_STREQ(blocks[0].name, "SD");
    EXPECT_EQ(blocks[1].signature, 'Z');
    EXPECT_EQ(blocks[1].owner, 0);
    EXPECT_EQ(uint32_t(blocks[1].mcbSeg) + 1 + blocks[1].paragraphs, 512u * 64) << "the chain ends at the memory size";
    EXPECT_EQ(vpc::P().dos.currentDrive, 2) << "the boot drive C: is current";
}

TEST(DosMemory, FirstFitSplitsAndFreeingMerges) {
    PowerOnDos();
    uint16_t largest = 0;
    uint16_t a = vpc::McbAllocate(0x100, 0x1111, largest);
    uint16_t b = vpc::McbAllocate(0x200, 0x2222, largest);
    uint16_t c = vpc::McbAllocate(0x100, 0x3333, largest);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b, a + 0x101);
    EXPECT_EQ(c, b + 0x201);
    EXPECT_EQ(PeekByte(uint16_t(a - 1), 0), 'M');

    // A hole that is too small is passed over; one that fits is taken first.
    ASSERT_TRUE(vpc::McbFree(a));
    uint16_t big = vpc::McbAllocate(0x150, 0x4444, largest);
    EXPECT_GT(big, c);
    uint16_t fits = vpc::McbAllocate(0x80, 0x5555, largest);
    EXPECT_EQ(fits, a) << "first fit";

    // Freeing both neighbours of b joins the three blocks into one.
    ASSERT_TRUE(vpc::McbFree(fits));
    ASSERT_TRUE(vpc::McbFree(b));
    std::vector<std::pair<uint16_t, uint16_t>> shape = Shape();
    ASSERT_GE(shape.size(), 2u);
    EXPECT_EQ(shape[0], std::make_pair(uint16_t(0), uint16_t(0x100 + 1 + 0x200)));
    EXPECT_EQ(shape[1], std::make_pair(uint16_t(0x3333), uint16_t(0x100)));

    EXPECT_FALSE(vpc::McbFree(uint16_t(c + 1))) << "no block starts there";
    vpc::McbFree(c);
    vpc::McbFree(big);
    EXPECT_EQ(Shape(), (std::vector<std::pair<uint16_t, uint16_t>>{{0, FreeAfterDos()}}));
}

TEST(DosMemory, FailedAllocationReportsTheLargestBlock) {
    PowerOnDos();
    uint16_t largest = 0;
    EXPECT_EQ(vpc::McbAllocate(0xA000, 0x1111, largest), 0);
    EXPECT_EQ(largest, FreeAfterDos());
    uint16_t all = vpc::McbAllocate(largest, 0x1111, largest);
    ASSERT_NE(all, 0);
    EXPECT_EQ(PeekByte(uint16_t(all - 1), 0), 'Z') << "taking all of the last block keeps it last";
    EXPECT_EQ(vpc::McbAllocate(1, 0x2222, largest), 0);
    EXPECT_EQ(largest, 0);
}

TEST(DosMemory, ResizeGrowsIntoFreeSpaceAndShrinks) {
    PowerOnDos();
    uint16_t largest = 0;
    uint16_t a = vpc::McbAllocate(0x100, 0x1111, largest);
    uint16_t b = vpc::McbAllocate(0x100, 0x2222, largest);
    ASSERT_TRUE(vpc::McbResize(a, 0x40, largest));
    EXPECT_EQ(PeekWord(uint16_t(a - 1), 3), 0x40);
    // Shrunk: the rest became a free block in front of b.
    EXPECT_FALSE(vpc::McbResize(a, 0x101, largest));
    EXPECT_EQ(largest, 0x100) << "its own block and the free one behind it";
    EXPECT_TRUE(vpc::McbResize(a, 0x100, largest));
    EXPECT_EQ(vpc::McbOfBlock(b), b - 1) << "b is untouched";
    // The last block can grow to the end of memory.
    ASSERT_TRUE(vpc::McbResize(b, 0x1000, largest));
    EXPECT_EQ(PeekWord(uint16_t(b - 1), 3), 0x1000);
}

TEST(DosMemory, OwnedBlocksGoTogetherAndAfterAllocatesBehind) {
    PowerOnDos();
    uint16_t largest = 0;
    uint16_t a = vpc::McbAllocate(0x10, 0x1111, largest);
    uint16_t env = vpc::McbAllocateAfter(a, 0x20, 0x1111);
    EXPECT_EQ(env, a + 0x11) << "right behind a";
    uint16_t other = vpc::McbAllocate(0x10, 0x2222, largest);
    EXPECT_EQ(vpc::McbAllocateAfter(a, 1, 0x1111), 0) << "the block behind a is taken";
    vpc::McbFreeOwnedBy(0x1111);
    std::vector<std::pair<uint16_t, uint16_t>> shape = Shape();
    ASSERT_EQ(shape.size(), 3u);
    EXPECT_EQ(shape[0], std::make_pair(uint16_t(0), uint16_t(0x10 + 1 + 0x20)));
    EXPECT_EQ(shape[1].first, 0x2222);
    EXPECT_EQ(vpc::McbOfBlock(other), other - 1);
}

TEST(DosMemory, WalkStopsAtADamagedChain) {
    PowerOnDos();
    uint16_t largest = 0;
    uint16_t a = vpc::McbAllocate(0x10, 0x1111, largest);
    PokeByte(uint16_t(a + 0x10), 0, 'X');  // the MCB behind a
    bool intact = true;
    std::vector<McbInfo> blocks = vpc::McbWalk(&intact);
    EXPECT_FALSE(intact);
    EXPECT_EQ(blocks.size(), 2u);
    EXPECT_EQ(vpc::McbAllocate(0x100, 0x2222, largest), 0) << "nothing is allocated past the damage";
}

}  // namespace
