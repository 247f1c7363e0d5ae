// The pattern lines: the PC's working CONFIG.SYS and AUTOEXEC.BAT in
// memory, one node per line, each list behind a head node that carries no
// line. The example configurations are made from them; the driver search
// inserts empty lines where a driver's line is to go.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

struct PatternLine {
    ShortString<255> text;   // as read, cut at 255 characters; empty in a head and an inserted line
    uint8_t source = 0;      // 'C' CONFIG.SYS, 'A' AUTOEXEC.BAT, 0 in a head
    PatternLine* next = nullptr;
};

extern PatternLine* configLines;    // head of the CONFIG.SYS lines
extern PatternLine* autoexecLines;  // head of the AUTOEXEC.BAT lines

// A new node after `after` (null: unlinked). Ends the installation with
// "Insufficient memory to continue installation." when the heap has no
// block of 12,288 bytes.
PatternLine* NewPatternLine(PatternLine* after, const String255& text, uint8_t source);

// The two heads (start-up).
void AllocatePatternLists();
// Every node of both lists, heads included.
void FreePatternLists();

// Reads bootDrive:\CONFIG.SYS and bootDrive:\AUTOEXEC.BAT into the lists;
// a missing file leaves its list empty.
void ReadPatternFiles();
