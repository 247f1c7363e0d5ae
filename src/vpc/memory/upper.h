// Upper memory as DOS uses it: with DOS=UMB, DOS takes every UMB the XMS
// driver offers and links them behind conventional memory through the MCB
// just below the top of conventional memory (9FFFh on a 640 KB PC). The link
// is left off after the boot, as DOS leaves it: that MCB then carries the
// last-block signature, so a walk from the first MCB ends there, and
// programs are loaded into upper memory only on request (DEVICEHIGH,
// LOADHIGH).
#pragma once

#include <cstdint>

namespace vpc {

// DOS=UMB, once an XMS driver offers UMBs: takes them all and builds the
// upper part of the chain. False (nothing changed) when there are none or
// conventional memory does not end in a free block.
bool DosLinkUpperMemory();

// Allocates `paragraphs` in the largest free upper memory block for
// `owner`; owner 0 makes the block its own owner (a program's PSP block).
// Returns the block's segment (MCB + 1), or 0 when DOS has no UMBs or none
// is large enough.
uint16_t AllocateUpper(uint16_t paragraphs, uint16_t owner);

// Frees the upper memory block at `blockSeg` / every upper block of
// `owner`, merging free neighbours. False when no upper block starts there.
bool FreeUpper(uint16_t blockSeg);
void FreeUpperOwnedBy(uint16_t owner);

// The first MCB of the upper part of the chain, 0 when DOS has no UMBs.
uint16_t FirstUpperMcb();

}  // namespace vpc
