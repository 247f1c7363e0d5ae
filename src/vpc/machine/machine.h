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
    bool inProcess = false;        // a test machine inside this process, no memory file
    InProcessEnds inProcessEnds;   // set when inProcess
    int ramFd = -1;                // the image, a memory file every process of the PC maps
    int savedFd = -1;              // the power switch's: the PC folder's `ram`, written at power-off
    std::string savedPath;         // its path, for messages
    uint8_t savedPages[kMaxRamPages / 8] = {};  // its pages that may not be zero
    // It held an image a power-off of this layout wrote whole: the PC has
    // been switched off by this version of the stand-in before.
    bool savedWhole = false;
};

bool IsAttached();
Machine& M();                      // the attached machine (fatal when none)
inline PrivateArea& P() { return *M().priv; }

// Powers a PC's RAM on: the image is a memory file (not a file on the host's
// disk: each first touch of a page there would cost a trip through the file
// system), and the PC folder's `ram` at `ramPath` is readied to take the
// image at power-off: never through a link (a link or folder of that name is
// refused; a file with other names is replaced by one of the PC's own), its
// room on the disk taken at once. Real memory starts zeroed.
bool CreateRam(const std::string& ramPath, const std::string& pcDir, std::string& error);
// Maps the image of a running PC, open on `fd` (a program inherits it from
// DOS EXEC), and checks its header.
bool AttachRam(int fd, std::string& error);
// The descriptor of the image, which DOS EXEC passes on to a program.
int RamDescriptor();
// The power switch at power-off: the image into the PC folder's `ram`,
// where it stays for inspection. A save cut short leaves a header that says
// the image is damaged.
bool SaveRam(std::string& error);
// A PC inside this process (tests): anonymous memory, header initialised;
// `ends` takes over where a program or the PC would end the process.
void AttachInProcess(const InProcessEnds& ends);
void Detach();

// Real memory all zero again, as at power-on (the BIOS's first step). The
// pages that hold data are zeroed where they are, not given back: the boot
// after a restart writes most of them again, and a page given back costs a
// page fault to get again; a page nobody touched stays a hole.
void ClearRealMemory();

// Pointer to real-memory linear address `linear` (no bounds check beyond
// the real-memory size; callers stay below kRealMemorySize).
inline uint8_t* Real(uint32_t linear) { return M().ram + linear; }
inline uint8_t* Real(uint16_t seg, uint16_t off) { return M().ram + ((uint32_t(seg) << 4) + off); }

// Host environment variables that tell a program which PC it belongs to:
// the descriptor of the PC's RAM image, and the program's PSP.
constexpr const char* kEnvRam = "ZORVPC_RAM";
constexpr const char* kEnvPsp = "ZORVPC_PSP";

}  // namespace vpc
