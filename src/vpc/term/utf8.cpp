#include "vpc/term/utf8.h"

#include "vpc/term/cp437.h"

namespace vpc::term {

size_t DecodeUtf8(std::string_view s, uint32_t& cp, bool& valid) {
    valid = false;
    if (s.empty()) return 0;
    uint8_t b = uint8_t(s[0]);
    size_t need = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    if (b < 0x80) {
        cp = b;
        valid = true;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        need = 2;
        value = b & 0x1F;
        minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 3;
        value = b & 0x0F;
        minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 4;
        value = b & 0x07;
        minimum = 0x10000;
    } else {
        return 1;
    }
    size_t i = 1;
    for (; i < need; ++i) {
        if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return i;  // cut short: drop what was there
        value = (value << 6) | (uint8_t(s[i]) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return need;
    cp = value;
    valid = true;
    return need;
}

bool TypedCp437(uint32_t codePoint, uint8_t& ch) {
    uint8_t c = 0;
    if (!UnicodeToCp437(codePoint, c)) return false;
    if (c < 0x20 || c == 0x7F) return false;
    ch = c;
    return true;
}

}  // namespace vpc::term
