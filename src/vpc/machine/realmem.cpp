// Peek and poke of the PC's real memory.
#include "platform/realmem.h"

#include <cstring>

#include "vpc/machine/machine.h"

namespace {
uint32_t Address(uint16_t seg, uint16_t off, uint32_t width) {
    uint32_t a = (uint32_t(seg) << 4) + off;
    return a + width <= vpc::kRealMemorySize ? a : 0;
}
}  // namespace

uint8_t PeekByte(uint16_t seg, uint16_t off) { return *vpc::Real(Address(seg, off, 1)); }
uint16_t PeekWord(uint16_t seg, uint16_t off) {
    const uint8_t* p = vpc::Real(Address(seg, off, 2));
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t PeekDword(uint16_t seg, uint16_t off) {
    const uint8_t* p = vpc::Real(Address(seg, off, 4));
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void PokeByte(uint16_t seg, uint16_t off, uint8_t value) { *vpc::Real(Address(seg, off, 1)) = value; }
void PokeWord(uint16_t seg, uint16_t off, uint16_t value) {
    uint8_t* p = vpc::Real(Address(seg, off, 2));
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}
void PokeDword(uint16_t seg, uint16_t off, uint32_t value) {
    uint8_t* p = vpc::Real(Address(seg, off, 4));
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}
uint8_t* RealPointer(uint16_t seg, uint16_t off, uint32_t length) {
    uint32_t a = (uint32_t(seg) << 4) + off;
    if (a + length > vpc::kRealMemorySize) return nullptr;
    return vpc::Real(a);
}
