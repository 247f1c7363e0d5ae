// Code page 437, the PC's character set, and UTF-8, the terminal's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vpc::term {

// The glyph the PC shows for character `ch`, as UTF-8 (one to three bytes,
// NUL-terminated). Character 00h shows as a blank; 01h to 1Fh and 7Fh as the
// PC's symbols (smileys, card suits, arrows, the house).
const char* Cp437Glyph(uint8_t ch);

// Unicode code point of the glyph of `ch`.
uint32_t Cp437CodePoint(uint8_t ch);

// The code page 437 character for a typed Unicode character. Only printable
// characters (20h..7Eh, 80h..FFh) are answered: control glyphs are not typed
// text. False when the character has no code page 437 form.
bool UnicodeToCp437(uint32_t codePoint, uint8_t& ch);

// The glyphs of a run of code page 437 bytes.
std::string Cp437ToUtf8(std::string_view bytes);

// Decodes UTF-8 into code page 437 bytes; characters without a code page 437
// form and malformed bytes are dropped.
std::string Utf8ToCp437(std::string_view utf8);

// Appends the UTF-8 form of `codePoint`.
void AppendUtf8(std::string& out, uint32_t codePoint);

}  // namespace vpc::term
