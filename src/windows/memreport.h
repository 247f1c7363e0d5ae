// The memory table of the Information window: the survey's figures in KB,
// measured once per run (on the first F5) and kept for later openings.
#pragma once

#include <cstdint>

#include "memsurvey/memsurvey.h"  // RoundedKb
#include "platform/shortstring.h"

enum MemoryRow : uint8_t { kRowConventional, kRowUpper, kRowHigh, kRowExtended, kRowExpanded, kMemoryRows };
enum MemoryColumn : uint8_t { kColumnTotal, kColumnUsed, kColumnFree, kColumnLargest, kMemoryColumns };

struct MemoryReport {
    uint16_t kb[kMemoryRows][kMemoryColumns] = {};
};

extern MemoryReport memoryReport;
extern bool reportMeasured;

// Every figure of the table from the memory survey.
MemoryReport MeasureMemory();

// A figure as the table shows it: digits grouped by commas, right-aligned
// in the 7 columns of its field.
String255 TableFigure(uint32_t value);
