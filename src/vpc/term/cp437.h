// Code page 437: the PC's character set, and its Unicode forms for showing
// the screen in a terminal or a dump.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// Unicode code point of cp437 character `c` as the PC draws it (control
// codes 01h-1Fh and 7Fh as their glyphs; 00h as a blank).
uint32_t Cp437ToUnicode(uint8_t c);
// UTF-8 bytes of cp437 character `c`.
const char* Cp437ToUtf8(uint8_t c);
// Writes them at `out`, which has room for four bytes (one more than the
// longest form); returns the end of what counts.
char* AppendUtf8(uint8_t c, char* out);
// The cp437 character for a Unicode code point; false when there is none.
bool UnicodeToCp437(uint32_t codePoint, uint8_t& c);
// A whole string.
std::string Cp437StringToUtf8(const std::string& cp437);

}  // namespace vpc
