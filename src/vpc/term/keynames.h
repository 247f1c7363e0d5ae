// PC keystrokes by name, as key scripts and the screens name them: "F9",
// "Shift-F6", "Ctrl-Alt-Del", "Enter", "Esc", "Tab", "Shift-Tab", "Up",
// single characters. Gives the make code the keyboard controller delivers,
// the shift bits held, and what the BIOS stores in its buffer.
#pragma once

#include <cstdint>
#include <string>

#include "vpc/term/state.h"

namespace vpc {

// Parses a key name (case-insensitive for names, exact for a single
// character; modifiers Shift-, Ctrl-, Alt- in any order). False when the
// name is unknown or the combination has no BIOS keystroke.
bool KeyFromName(const std::string& name, HostKey& key);

// The keystroke that types character `ch` of code page 437 (a US keyboard;
// characters without a key are entered the Alt-numpad way: scan 0).
HostKey KeyForChar(uint8_t ch);

// The BIOS buffer word (scan << 8 | character) for a keystroke.
inline uint16_t BufferWord(const HostKey& key) { return uint16_t((key.bufferScan << 8) | key.ch); }

}  // namespace vpc
