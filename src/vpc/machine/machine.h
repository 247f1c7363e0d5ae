// The virtual PC this process is attached to: its RAM image (shared with
// every other process of the PC) and the stand-in's private area inside it.
#pragma once

#include <cstdint>
#include <string>

#include "vpc/machine/ram.h"

namespace vpc {

// How a PC inside this process (a test's) leaves a program that ends, or
// the PC when it restarts or powers off: neither may end the host process,
// so the one who made the PC unwinds to itself. Neither returns.
struct InProcessEnds {
    void (*programEnded)(uint8_t exitCode) = nullptr;
    void (*pcUnwound)(PowerRequest request) = nullptr;
};

struct Machine {
    uint8_t* ram = nullptr;        // kRamFileSize bytes: real memory, then the private area
    PrivateArea* priv = nullptr;
    bool inProcess = false;        // a test machine inside this process, no RAM file
    InProcessEnds inProcessEnds;   // set when inProcess
    std::string ramPath;
};

bool IsAttached();
Machine& M();                      // the attached machine (fatal when none)
inline PrivateArea& P() { return *M().priv; }

// Makes the RAM file of a PC being powered on afresh (never through a link;
// its room taken on the disk at once), maps it and initialises the private
// area's header. Real memory starts zeroed.
bool CreateRam(const std::string& ramPath, const std::string& pcDir, std::string& error);
// Maps the RAM file of a running PC and checks its header.
bool AttachRam(const std::string& ramPath, std::string& error);
// A PC inside this process (tests): anonymous memory, header initialised;
// `ends` takes over where a program or the PC would end the process.
void AttachInProcess(const InProcessEnds& ends);
void Detach();

// Pointer to real-memory linear address `linear` (no bounds check beyond
// the real-memory size; callers stay below kRealMemorySize).
inline uint8_t* Real(uint32_t linear) { return M().ram + linear; }
inline uint8_t* Real(uint16_t seg, uint16_t off) { return M().ram + ((uint32_t(seg) << 4) + off); }

// Host environment variables that tell a program which PC it belongs to.
constexpr const char* kEnvRam = "ZORVPC_RAM";
constexpr const char* kEnvPsp = "ZORVPC_PSP";

}  // namespace vpc
