// The memory survey: measures the memory the running DOS configuration
// provides (conventional, upper memory blocks, the high memory area,
// extended memory under an XMS driver, expanded memory under an EMS driver)
// and locates DOS's master environment. It only reads: nothing is allocated
// from DOS, XMS or EMS, except that the HMA is requested and released again
// at once to learn whether it is free.
//
// InitMemorySurvey fills the little state below once at program start; the
// measuring operations keep nothing and walk the memory-control-block chain
// or call the drivers again on every call.
//
// Conventional, UMB and HMA figures are bytes (32-bit); XMS and EMS figures
// are KB in 16 bits. A 16-bit figure whose value does not fit (more than
// 65,535 KB of allocated extended memory, 4,096 or more EMS pages, an
// environment block of 4,096 paragraphs or more) is shown as 65,535, the
// largest value there is; a difference that would fall below 0 (a driver
// reporting more free memory than the CMOS holds, more free EMS pages than
// pages) is 0.
//
// A chain walk visits every block from its start while the signature is
// "M" and then the last block ("Z"). A block with any other signature is
// no memory control block: the walk ends in front of it. A step that would
// reach paragraph FFFFh or beyond ends the walk after the block it starts
// from.
#pragma once

#include <cstdint>

#include "platform/realmem.h"
#include "platform/shortstring.h"

struct MemorySurvey {
    bool xmsPossible = false;     // an 80286 or later processor
    uint16_t cmosExtendedKb = 0;  // extended memory recorded in the CMOS setup memory
    FarPtr xmsEntry;              // the XMS driver's entry point; null when there is none
    bool hmaExists = false;       // the XMS driver reports an HMA
    bool hmaFree = false;         // the HMA could be requested (nobody uses it)
    bool umbProvider = false;     // the XMS driver answers UMB requests
    bool emsPresent = false;      // an EMS driver is installed and answers
};

extern MemorySurvey memorySurvey;

// Fills `memorySurvey`. `cpuClass` is the processor class the program's
// start-up determined (0 8086/8088, 1 80286, 2 80386 or later).
void InitMemorySurvey(uint8_t cpuClass);

// One byte of the CMOS setup memory (ports 70h and 71h).
uint8_t ReadCmos(uint8_t index);

// The paragraph just below the top of conventional memory (9FFFh on a
// 640 KB PC); conventional measurements consider only MCBs below it.
uint16_t ConventionalLimit();
// Name and extension of the running program's own path, as DOS stored it
// behind the strings of its environment block.
ShortString<12> OwnProgramName();

uint32_t ConventionalTotalBytes();
uint32_t ConventionalFreeBytes();
uint32_t ConventionalUsedBytes();
uint32_t ConventionalLargestBytes();

// The MCB segment that begins the upper-memory chain; 0 when there is none.
uint16_t FindUmbChain();
uint32_t UmbTotalBytes();
uint32_t UmbFreeBytes();
uint32_t UmbUsedBytes();
uint32_t UmbLargestBytes();

uint32_t HmaTotalBytes();
uint32_t HmaFreeBytes();
uint32_t HmaUsedBytes();

uint16_t XmsTotalKb();
uint16_t XmsUsedKb();
uint16_t XmsFreeKb();
uint16_t XmsLargestKb();

uint16_t EmsTotalKb();
uint16_t EmsUsedKb();
uint16_t EmsFreeKb();

// Bytes as whole KB as the memory tables show them (ZORV's Information
// window, MEM): to the nearest, a remainder of exactly 512 bytes counting
// up (the HMA's 65,520 bytes are 64 KB). At most 65,535.
uint16_t RoundedKb(uint32_t bytes);

// The master environment block (offset 0); null when none is found, for
// example inside a secondary command interpreter.
FarPtr FindMasterEnvironment();
// Size in bytes of the memory block holding the environment at `env`.
uint16_t EnvironmentBlockSize(FarPtr env);
// Advances `position` from one environment string to the next; at the end
// `position` becomes null and, when a program path follows the strings,
// `programName` points at it (otherwise it is left as it was).
void NextEnvironmentString(FarPtr& position, FarPtr& programName);

// MCB operations. `mcb` is the segment of a memory control block.
uint16_t FirstMcb();
// A chain walk: a block with an MCB signature ("M" or "Z") is part of the
// chain; the next block after `mcb` is 0 when `mcb` is the last ("Z"), when
// the step would reach FFFFh, or when no MCB signature is found there.
bool IsChainBlock(uint16_t mcb);
uint16_t NextChainBlock(uint16_t mcb);
bool IsProgramBlock(uint16_t mcb);
// E:0 for the environment of the program block at `mcb`, when the block in
// front of E belongs to that program; null otherwise (also for a program
// without an environment, segment 0).
FarPtr ProgramEnvironment(uint16_t mcb);
// Name and extension of the program whose PSP is at `psp`; empty when it
// cannot be read.
ShortString<12> ProgramName(uint16_t psp);
