// The DOS memory-control-block chain: allocation of program, environment
// and driver blocks in conventional memory (and upper memory when linked).
#pragma once

#include <cstdint>
#include <vector>

namespace vpc {

constexpr uint16_t kMcbOwnerFree = 0;
constexpr uint16_t kMcbOwnerDos = 8;  // DOS's own blocks (system data, drivers)

// Lays out a single free block from `firstSeg` up to (not including)
// `endSeg` and makes it the whole chain.
void McbInitChain(uint16_t firstSeg, uint16_t endSeg);
uint16_t McbFirst();

// First-fit allocation of `paragraphs` for `owner` (a PSP segment; 8 for
// DOS itself). Returns the segment of the block (MCB segment + 1), or 0;
// `largest` receives the largest free block when it fails.
uint16_t McbAllocate(uint16_t paragraphs, uint16_t owner, uint16_t& largest);
// Frees the block at `blockSeg` and merges free neighbours. False when no
// block starts there.
bool McbFree(uint16_t blockSeg);
// Resizes a block in place; false when it cannot grow (largest receives the
// most it can have).
bool McbResize(uint16_t blockSeg, uint16_t paragraphs, uint16_t& largest);
// Sets the owner word of the block's MCB.
void McbSetOwner(uint16_t blockSeg, uint16_t owner);
// Frees every block owned by `owner`.
void McbFreeOwnedBy(uint16_t owner);
// First-fit allocation among the blocks whose MCB lies in [lowSeg, highSeg)
// (McbAllocate searches conventional memory: below the BIOS memory size).
uint16_t McbAllocateRange(uint16_t paragraphs, uint16_t owner, uint16_t lowSeg, uint16_t highSeg, uint16_t& largest);
// Allocates from the free block right behind the block at `blockSeg` (how a
// command interpreter puts its environment behind itself). 0 when that block
// is not free or too small.
uint16_t McbAllocateAfter(uint16_t blockSeg, uint16_t paragraphs, uint16_t owner);

// One block of the chain as a walk sees it.
struct McbInfo {
    uint16_t mcbSeg = 0;
    char signature = 0;  // 'M' or 'Z'
    uint16_t owner = 0;
    uint16_t paragraphs = 0;
    char name[9] = {};
};
// The chain from the first MCB; stops at a bad signature or a step past
// FFFFh (`intact` false then).
std::vector<McbInfo> McbWalk(bool* intact = nullptr);
// The MCB segment of the block that starts at `blockSeg`, or 0 when no block
// of the chain starts there.
uint16_t McbOfBlock(uint16_t blockSeg);

// Sets the 8-byte name field of the block's MCB (DOS 4+ keeps program names there).
void McbSetName(uint16_t blockSeg, const char* name);

}  // namespace vpc
