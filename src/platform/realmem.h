// Real-mode memory of the PC: far pointers and direct access to the first
// megabyte (plus the high memory area), the way a DOS program peeks and pokes.
#pragma once

#include <cstdint>

struct FarPtr {
    uint16_t off = 0;
    uint16_t seg = 0;

    constexpr uint32_t Linear() const { return (uint32_t(seg) << 4) + off; }
    constexpr bool IsNull() const { return seg == 0 && off == 0; }
    constexpr uint32_t AsDword() const { return (uint32_t(seg) << 16) | off; }
    static constexpr FarPtr FromDword(uint32_t v) { return FarPtr{uint16_t(v & 0xFFFF), uint16_t(v >> 16)}; }
    friend constexpr bool operator==(FarPtr a, FarPtr b) { return a.off == b.off && a.seg == b.seg; }
};

constexpr FarPtr MakeFar(uint16_t seg, uint16_t off) { return FarPtr{off, seg}; }

// Byte and word access to real-mode memory. Addresses past the end of the
// high memory area wrap to 0 (they are never valid PC memory).
uint8_t PeekByte(uint16_t seg, uint16_t off);
uint16_t PeekWord(uint16_t seg, uint16_t off);
uint32_t PeekDword(uint16_t seg, uint16_t off);
void PokeByte(uint16_t seg, uint16_t off, uint8_t value);
void PokeWord(uint16_t seg, uint16_t off, uint16_t value);
void PokeDword(uint16_t seg, uint16_t off, uint32_t value);

// A pointer into real-mode memory for block access (video memory, the
// environment). The caller keeps its accesses within `length` bytes; the
// result is null when seg:off + length leaves the PC's address space.
uint8_t* RealPointer(uint16_t seg, uint16_t off, uint32_t length);
