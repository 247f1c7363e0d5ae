// MEM's report: the summary of the memory the running configuration
// provides, in the form of DOS 6's MEM, and the programs and drivers in
// conventional and upper memory (MEM /C). Every figure comes from the memory
// survey and is rounded to KB as ZORV's Information window rounds it
// (RoundedKb), so the two agree.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

enum class HmaUse : uint8_t { None, Dos, Available, InUse };

struct MemSummary {
    uint32_t conventionalTotal = 0, conventionalUsed = 0, conventionalFree = 0;  // bytes
    uint32_t upperTotal = 0, upperUsed = 0, upperFree = 0;                       // bytes
    uint16_t xmsTotalKb = 0, xmsUsedKb = 0, xmsFreeKb = 0;
    bool ems = false;
    uint16_t emsTotalKb = 0, emsFreeKb = 0;
    uint32_t largestProgram = 0, largestUpper = 0;  // bytes
    HmaUse hma = HmaUse::None;
};

// One line of MEM /C: what a program or driver (or DOS, or the free memory)
// takes, in bytes.
struct MemModule {
    ShortString<8> name;
    uint32_t conventional = 0, upper = 0;
};
constexpr int kMaxMemModules = 32;

struct MemModules {
    MemModule rows[kMaxMemModules];  // MSDOS first, Free last
    int count = 0;
};

// Measures the running configuration (the memory survey must be initialised).
MemSummary MeasureSummary();
MemModules MeasureModules(const MemSummary& summary);

// The report, one line at a time (without line ends) to `line`.
using LineWriter = void (*)(const String255& line);
void WriteSummary(const MemSummary& s, LineWriter line);
void WriteClassified(const MemSummary& s, const MemModules& modules, LineWriter line);
