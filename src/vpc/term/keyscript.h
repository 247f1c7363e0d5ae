// Key scripts: the keyboard of a headless run, as text.
//
//   # a comment to the end of the line
//   F9 Shift-F6 Ctrl-Alt-Del Enter Esc Tab Shift-Tab Up PgDn ...   key names
//   y  Y  é                                                         a character types itself
//   "text in quotes"          typed character by character (\" and \\ inside)
//   wait 5    wait 0.5        let virtual seconds pass
//   dump NAME                 write the screen when the PC next waits for a key
//   hold Shift  release Shift (also Ctrl, Alt)
//   insert A NAME  insert A  eject A            change the diskette in a drive
//   protect A  unprotect A                      its write protection
//   drive C not-ready yes   drive C write-protected no   drive C read-error 154
//   drive C write-error 160   drive C free 100K   drive C free host
//                             change any drive's faults and free space
//   prompt                    where the command line is typed: the keys before it
//                             go to the start-up of the first boot (once per script)
//
// Tokens are separated by blanks and line ends. A script must be UTF-8. A
// bad token is an error that names its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vpc/term/state.h"

namespace vpc::term {

struct ScriptItem {
    ScriptOp op = ScriptOp::Key;
    HostKey key;        // Key
    uint32_t arg = 0;   // Wait: hundredths; Hold/Release: shift bits; media ops: drive (0 = A); Drive: the value
    uint8_t drive = 0;  // Drive: 0 = A
    DriveSetting setting = DriveSetting::NotReady;  // Drive
    uint32_t line = 0;
    std::string name;   // Dump: the dump's name; Insert: the diskette's (empty: the drive's own back in)
};

// Longest wait one token may ask for, in seconds.
constexpr uint32_t kMaxWaitSeconds = 7 * 24 * 3600;
// Longest dump name.
constexpr size_t kMaxDumpName = 64;
// Largest free space a `drive X free` token sets (what DOS can report).
constexpr uint32_t kMaxTokenFree = 0x7FFFFFFF;

// Parses a whole script. False with "line N: ..." in `error` at the first
// bad token; `items` then holds what came before it.
bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>& items, std::string& error);

// Keystrokes that type `cp437` character by character.
void AppendTypedText(std::string_view cp437, uint32_t line, std::vector<ScriptItem>& items);

}  // namespace vpc::term
