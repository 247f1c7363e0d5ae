// Ends of a program that runs on an in-process test PC: instead of ending the
// host process they unwind to the test as exceptions.
#pragma once

#include <cstdint>

namespace vpc {

struct ProgramTerminated {
    uint8_t exitCode;
};
struct PcRestarted {
    bool cold;
};
struct KeysExhausted {};

}  // namespace vpc
