// ZORV's command-line switches: the parser of /F-, /H-, /C-, /L, /M-, /T-
// and /W, its messages, and the /? help screen.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// What the switches change for the run, in and out of the parser.
struct SwitchValues {
    ShortString<12> configFileName;
    ShortString<79> configPath;
    uint8_t allowLowerCaseHotkeys = 'N';
    uint8_t rebootMethod = 'W';
    uint8_t inputTimeout = 0;
    ShortString<1> hotkeyArgument;
    ShortString<1> rawHotkeyArgument;
    ShortString<15> keystrokeArgument;
};

using SwitchErrorReport = void (*)(const String255& message);

// Parses `params` (count of them) from left to right into `values`;
// every error goes to `report`, and parsing goes on after it returns.
void ParseSwitchList(const String255* params, int count, const ShortString<79>& programDir, SwitchValues& values,
                     SwitchErrorReport report);

// The program's own command line into the in-memory settings and the switch
// arguments; errors through ReportConfigError.
void ParseSwitches();

// The switch word of a parameter: its first three characters, upper-cased.
ShortString<3> SwitchWord(const String255& param);
// True when some parameter equals `text` exactly.
bool HasParameter(const char* text);
// True when some parameter's first length(prefix) characters, upper-cased,
// equal `prefix`.
bool HasParameterPrefix(const char* prefix);

// The /? screen: its lines, and which of them get an empty line after them.
constexpr int kSwitchHelpLines = 19;
struct SwitchHelpLine {
    const char* text;
    bool blankAfter;
};
extern const SwitchHelpLine switchHelpTable[kSwitchHelpLines];
// The product banner line: " Zorvidan(TM) 1.5 ".
extern const char* const kProductBanner;

// Clears the screen and writes the help lines (the screen is not restored).
void ShowSwitchHelp();
