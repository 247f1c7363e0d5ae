// The configuration file ZORV.CFG and the configuration list read from it.
//
// Each non-empty line is one configuration:
//   "description with /Hotkey" EXT [*]
// The writers produce exactly: quote, description, quote, blank, extension,
// and for the active entry a blank and a star; then CR LF.
#pragma once

#include <cstdint>

#include "errors/checkedfile.h"
#include "platform/shortstring.h"

struct ConfigEntry {
    ShortString<69> description;  // trimmed, cut to 69, with its "/" marker; written back unchanged
    ShortString<69> displayText;  // without the marker, centred in 69 columns
    ShortString<3> extension;     // upper case
    uint8_t hotkey = 0;           // upper-cased unless lower-case hotkeys are allowed
    uint8_t hotkeyColumn = 0;     // 1-based position of the hotkey in displayText
    ConfigEntry* prev = nullptr;
    ConfigEntry* next = nullptr;
};

struct ConfigList {
    ConfigEntry* sentinel = nullptr;  // its next is the first entry
    ConfigEntry* last = nullptr;      // newest entry while reading; the highlighted entry later
    ConfigEntry* activeEntry = nullptr;
    ShortString<255> hotkeySet;       // each hotkey once, in file order
};

extern ConfigList configList;
// Set by the first configuration error in interactive mode.
extern bool configUnavailable;

// Heap reserve required before each list node.
constexpr uint32_t kListNodeReserve = 12288;

// ---- Parsing one line --------------------------------------------------------------

enum class ConfigLineError : uint8_t {
    None,
    TooManyQuotes,
    MissingQuote,
    DescriptionOrExtension,  // no closing quote, or it is the last character
    NoHotkey,
    NoExtension,
    InvalidExtension,
    SecondStar,  // found by the reader, not by the line parser
};

// Parses one non-empty line (up to 127 characters) into `entry`'s strings,
// hotkey and column; `star` tells whether the line marks the active entry.
ConfigLineError ParseConfigLine(const ShortString<127>& line, bool lowerCaseHotkeys, ConfigEntry& entry,
                                bool& star);

// Stores a description whose first "/" is followed by its hotkey (the
// caller has checked that it is): the description itself, the hotkey
// (upper-cased unless lower-case hotkeys are allowed), the centred display
// text with the hotkey where the slash was, and the hotkey's column.
void SetEntryDescription(ConfigEntry& entry, const String255& description, bool lowerCaseHotkeys);

// The message of a line error; `number` is the line's number among the
// non-empty lines, `shortPath` the configuration path shortened to 40.
String255 ConfigLineErrorText(ConfigLineError error, const String255& shortPath, int number,
                              const ConfigEntry& entry);

// ---- The list and the file ------------------------------------------------------------

// Creates the list's sentinel (start-up). True when memory ran short: the
// error has then been reported.
bool CreateConfigList();
// Frees every entry and the sentinel.
void FreeConfigList();

// Appends a zeroed entry after `last` and makes it `last`. True when the
// largest free heap block is below 12,288 bytes (the error has then been
// reported and the configuration file closed).
bool AddConfigEntry();

// hotkeySet holds each hotkey once: adding one already there does nothing,
// and a hotkey is taken out only when no entry of the list has it any more
// (a hand-edited file may give two entries the same one).
bool InHotkeySet(uint8_t key);
void AddToHotkeySet(uint8_t key);
void RemoveFromHotkeySet(uint8_t key);

// The editor's changes of the list: a new entry linked after the last one,
// and an entry taken out of the list and released.
void LinkEntryAtEnd(ConfigEntry* entry);
void DeleteConfigEntry(ConfigEntry* entry);

// Reads configPath into the list (start-up).
void ReadConfigFile();
// The reading loop over an open text file: one entry per non-empty line
// until the end or the first error.
void ReadConfigEntries(TextFile& f);

// Rewrites the file from the list with the star on `marked`.
void WriteConfigFile(const ConfigEntry* marked);
// The editor's rewrite (star on activeEntry) with its progress box.
void RewriteConfigFile();
// Alt-F9: WriteConfigFile with the highlighted entry, then
// "  ZORV.CFG updated.  ".
void UpdateConfigFileCommand(const ConfigEntry* highlighted);

// Makes the first entry with hotkey `key` the activeEntry; ends the program
// with the /H- message when there is none.
void FindEntryByHotkey(uint8_t key);

// The reporting path of the reader, AddConfigEntry and the command line:
// fatal in automatic mode; in interactive mode the first error clears the
// desktop, shows the message and sets configUnavailable, later ones are
// silent.
void ReportConfigError(const String255& message);

// The line of one entry as the writers produce it (without CR LF).
String255 ConfigFileLine(const ConfigEntry& entry, bool star);

// ---- Hooks of the desktop ---------------------------------------------------------------
//
// The reader paints the Active part of the Memory Configurations window in
// interactive mode through these; unset, nothing is painted.
struct ConfigReaderHooks {
    // The starred entry was read (`modified`: a system file was changed
    // since the last update, so the label becomes " Active (?) "); nullptr
    // after the whole file when no line carried a star ("(NONE SPECIFIED)").
    void (*showActive)(const ConfigEntry* entry, bool modified) = nullptr;
    // Replaces the screen work of ReportConfigError's first interactive
    // error (clearing the desktop, the status line and the message box);
    // the mode logic and configUnavailable stay as they are. For running
    // the reader without a desktop (tests, fuzzing).
    void (*showError)(const String255& message) = nullptr;
};
extern ConfigReaderHooks configReaderHooks;
