// The DOS memory-control-block chain: allocation of program, environment
// and driver blocks in conventional memory (and upper memory when linked).
#pragma once

#include <cstdint>

namespace vpc {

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
// Frees every block owned by `owner`.
void McbFreeOwnedBy(uint16_t owner);
// Sets the 8-byte name field of the block's MCB (DOS 4+ keeps program names there).
void McbSetName(uint16_t blockSeg, const char* name);

}  // namespace vpc
