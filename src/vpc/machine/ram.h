// The RAM image of a virtual PC: one memory-mapped file shared by every
// process of the PC.
//
//   00000h-003FFh  interrupt vector table
//   00400h-004FFh  BIOS data area
//   00500h-9FFFFh  DOS, the memory-control-block chain, programs (conventional memory)
//   A0000h-BFFFFh  video memory (B0000h monochrome, B8000h colour text)
//   C0000h-EFFFFh  adapter ROM and upper memory blocks
//   F0000h-FFFFFh  BIOS ROM (configuration table, handler entry points, restart entry)
//  100000h-10FFEFh high memory area
//  110000h-        the stand-in's private area (PrivateArea below), invisible to programs
//
// Each subsystem of the stand-in keeps its shared state in a record of its
// own, declared in its own header and embedded here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vpc/bios/state.h"
#include "vpc/dos/state.h"
#include "vpc/fs/state.h"
#include "vpc/machine/state.h"
#include "vpc/memory/state.h"
#include "vpc/term/state.h"

namespace vpc {

constexpr uint32_t kRealMemorySize = 0x110000;  // 1 MB plus the high memory area
constexpr uint32_t kPrivateOffset = kRealMemorySize;
constexpr uint32_t kRamMagic = 0x4350565A;  // "ZVPC"
constexpr uint32_t kRamLayoutVersion = 4;
// Pages the record of a saved image can name (the image is smaller).
constexpr uint32_t kMaxRamPages = 512;

enum class PowerRequest : uint8_t { None = 0, RestartWarm = 1, RestartCold = 2, PowerOff = 3 };

struct PowerState {
    PowerRequest request = PowerRequest::None;
    uint8_t crashed = 0;        // a restart caused by a fault the stand-in reported
    int32_t commandExitCode = -1;  // exit code of the program the headless command line started
    uint32_t bootCount = 0;
    char message[256] = {};     // why the PC stops (an error of a headless run), empty otherwise
};

struct PrivateArea {
    uint32_t magic = 0;
    uint32_t layoutVersion = 0;
    uint32_t areaSize = 0;
    uint32_t reserved = 0;
    // The pages that are not zero in the PC folder's `ram`, as the power-off
    // that wrote it left them: the next one writes those and its own.
    uint8_t savedPages[kMaxRamPages / 8] = {};
    // The program copies the last power-ons found to be the build's
    // (src/zorvpc/refresh.cpp). Beside the header, so that the next
    // power-on reads it from the saved image with the header.
    ProgramCheck programChecks[kProgramChecks];
    char pcDir[1024] = {};      // host directory of the PC
    MachineConfig machine;      // machine.ini as read at power-on (machine/state.h)
    PowerState power;
    BiosState bios;             // keyboard, clock, ports, handler stubs (bios/state.h)
    DosState dos;               // processes, current drive and directories (dos/state.h)
    FsState fs;                 // drive runtime state: media, protection, free space (fs/state.h)
    MemState mem;               // XMS, EMS, UMB and HMA drivers (memory/state.h)
    TermState term;             // terminal shadow, host keys, key script, dumps, trace (term/state.h)
};

// Where the private area's defaults end: every record's default from the
// terminal's capability texts on is zero (a test checks it), so a fresh
// area is its head's defaults and zero behind.
constexpr size_t kFreshHead = offsetof(PrivateArea, term) + offsetof(TermState, caps) + offsetof(TermCaps, cup);

constexpr uint32_t RoundToPage(uint32_t n) { return (n + 4095u) & ~4095u; }
constexpr uint32_t kRamFileSize = RoundToPage(kPrivateOffset + uint32_t(sizeof(PrivateArea)));
static_assert(kRamFileSize / 4096 <= kMaxRamPages);

}  // namespace vpc
