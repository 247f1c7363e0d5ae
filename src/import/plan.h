// The import plan: for each item of the start-up menu, the configuration it
// becomes (a new one, or the one an earlier import made of it), whether it
// can be imported, and whether the user marked it; then the writing of the
// variant files and ZORV.CFG.
//
// A configuration is an earlier import of block NAME when the first line of
// its AUTOEXEC variant is "SET CONFIG=NAME" (names compared in upper case):
// the line every import writes, so that GOTO %CONFIG% keeps routing.
#pragma once

#include <cstdint>

#include "config/configfile.h"
#include "import/menufile.h"

enum class ItemState : uint8_t {
    New,      // becomes a new configuration
    Replace,  // an earlier import: its variant files are written again, its ZORV.CFG line stays
    Cannot,   // `reason` says why
};

struct ImportItem {
    const MenuItem* item = nullptr;
    ItemState state = ItemState::New;
    bool marked = false;
    ConfigEntry entry;                // the configuration's line (description, extension, hotkey)
    ConfigEntry* existing = nullptr;  // Replace: the configuration in the list
    PathResult lines;                 // what its boot processes
    ShortString<60> reason;
    ImportItem* next = nullptr;
};

struct ImportPlan {
    MenuFile menu;
    ShortString<79> autoexecPath;   // the boot drive's AUTOEXEC.BAT
    bool autoexecExists = false;
    ImportItem* items = nullptr;
    ShortString<kMaxMenuName> currentConfig;  // CONFIG of this boot
};

// Builds the plan from the scanned menu, the configuration list (read from
// ZORV.CFG) and the variant files on the disk; every importable item starts
// marked. False when the heap ran short.
bool BuildPlan(ImportPlan& plan);
void FreePlan(ImportPlan& plan);

int CountItems(const ImportPlan& plan, ItemState state, bool markedOnly);

// The first AUTOEXEC.BAT line longer than an import can carry (0: none).
uint16_t LongAutoexecLine(const ImportPlan& plan);

// Writes the marked items' variant files, then ZORV.CFG with the new lines
// at its end and the star on the configuration of CONFIG (else where it
// was). Through the checked operations: IoStatus tells of a failure; files
// written before it are complete, and ZORV.CFG is written last.
void WritePlan(ImportPlan& plan);

// The configuration ZORV.CFG's star goes on after WritePlan.
const ConfigEntry* ActiveAfterImport(const ImportPlan& plan);
