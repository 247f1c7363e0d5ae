// UTF-8 text (key scripts, command lines, terminal input) as code page 437
// characters a keyboard can type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vpc::term {

// Decodes one UTF-8 character at the start of `s`. Returns its length in
// bytes (0 when `s` is empty); `codePoint` is set only for a well-formed
// character, `valid` says which.
size_t DecodeUtf8(std::string_view s, uint32_t& codePoint, bool& valid);

// The code page 437 character typed for `codePoint`: printable characters
// only (control glyphs and the house, 7Fh, are not typed text). False when
// there is none.
bool TypedCp437(uint32_t codePoint, uint8_t& ch);

}  // namespace vpc::term
