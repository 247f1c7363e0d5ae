// The four driver roles (extended-memory manager, expanded-memory manager,
// RAM drive, disk cache), the built-in table of each DOS brand's standard
// drivers, and the rules that turn a found driver into the device line of
// the example configurations.
#pragma once

#include <cstdint>

#include "install/patternlines.h"
#include "platform/shortstring.h"

constexpr int kRoleCount = 4;
enum Role : uint8_t { kRoleXms = 0, kRoleEms = 1, kRoleRam = 2, kRoleDisk = 3 };

// The status words that stand in place of a driver name.
constexpr const char* kNotApplicable = "(N/A)";  // the table has no standard driver for this DOS
constexpr const char* kUnknownDos = "(UNKNOWN)";  // the table does not know this DOS version
constexpr const char* kNoMemory = "(NO MEMORY)";  // none of the driver's memory kinds is available
constexpr const char* kNoDriver = "(NO DRIVER)";  // no driver file was found
bool IsStatusWord(const String255& name);

struct DriverTableEntry {
    const char* name;  // file name (possibly NAME.*), or a status word
    bool usesXms, usesEms, usesConventional;
    const char* switchXms;  // appended after the size when that kind is used
    const char* switchEms;
    const char* switchConventional;
};
// Brand (0 MicroSoft, 1 IBM, 2 Compaq) x version class (0 DOS 3, 1 DOS 4,
// 2 DOS 5, 3 DOS 6 or other) x role.
const DriverTableEntry& DriverTableAt(uint8_t brand, uint8_t versionClass, uint8_t role);

struct DriverRole {
    ShortString<255> deviceLine;  // replaces the role's line in the examples; empty until located
    ShortString<67> dir;          // where to search, or where the driver was found; trailing backslash
    ShortString<12> name;         // the driver's file name (pattern or found name) or a status word
    ShortString<4> extension;     // ".XMS", ".EMS", ".RAM", ".DSK"
    bool located = false;         // found, and deviceLine built
    bool lineFound = false;       // `line` is a pattern line that names the driver
    bool custom = false;          // the user named another maker's driver
    bool usesXms = false, usesEms = false, usesConventional = false;
    bool memoryOk = true;         // some memory kind the driver can use is available
    ShortString<12> switchXms, switchEms, switchConventional;
    PatternLine* line = nullptr;  // the pattern line deviceLine replaces
    ShortString<69> description;  // the ZORV.CFG description, with its quotes
};
extern DriverRole driverRoles[kRoleCount];

// The brand from the boot sector's OEM name (MSDOS: MicroSoft; PCDOS: IBM;
// IBM: Compaq; anything else MicroSoft, not known) and the version class
// from the DOS major version.
void BrandFromOemName(const String255& oemName, uint8_t& brand, bool& known);
uint8_t VersionClassOf(uint8_t dosMajor);

// The roles as the table gives them for dosBrand and dosVersionClass, with
// the memory amounts deciding memoryOk (and hardware EMS its own role 1).
void LoadDriverTable();
// True when the role's table memory kinds leave some memory to use.
bool RoleMemoryOk(const DriverRole& role);
// The memory kinds and switches of a table entry, for its role.
void TakeMemoryKinds(DriverRole& role, const DriverTableEntry& entry);

// A role still to be searched: memory to use, not located, a name that is
// not a status word.
bool ToBeSearched(const DriverRole& role);
// Located, or its name is a status word.
bool Settled(const DriverRole& role);

// True when the first occurrence of `word` in `text` has no filename
// character right before or right after it.
bool IsWholeWord(const String255& word, const String255& text);
// The driver's path as a pattern line writes it: the last whole-word
// occurrence of `baseName` with its extension and the drive and directories
// in front of it; empty when there is none or it is not a valid file path.
// Both are upper-cased first (the name cut to 8, the line to 127).
String255 ExtractDriverPath(const String255& baseName, const String255& lineText);
// Takes the driver found at `fullPath` (in `dir`, named `fileName`) for
// `role` and builds its device line with a memory size fitted to the
// amounts: "DEVICE=" in front for a CONFIG.SYS line, the size and switch of
// the memory kind used behind it (none for a custom driver).
void BuildDeviceLine(uint8_t role, const String255& fullPath, const String255& dir, const String255& fileName);
