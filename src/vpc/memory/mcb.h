// Memory control blocks as DOS lays them out: signature at 0, owner at 1,
// size in paragraphs at 3, name at 8. The memory drivers build the upper
// part of the chain with these; the conventional part is DOS's
// (vpc/dos/memory.h).
#pragma once

#include <cstdint>

#include "vpc/machine/machine.h"

namespace vpc::mcb {

constexpr uint8_t kMiddle = 'M';
constexpr uint8_t kLast = 'Z';
constexpr uint16_t kOwnerFree = 0;
constexpr uint16_t kOwnerDos = 8;

inline uint8_t Signature(uint16_t seg) { return *Real(seg, 0); }
inline uint16_t Owner(uint16_t seg) { return uint16_t(Real(seg, 1)[0] | (Real(seg, 1)[1] << 8)); }
inline uint16_t Size(uint16_t seg) { return uint16_t(Real(seg, 3)[0] | (Real(seg, 3)[1] << 8)); }

inline void SetSignature(uint16_t seg, uint8_t sig) { *Real(seg, 0) = sig; }
inline void SetOwner(uint16_t seg, uint16_t owner) {
    Real(seg, 1)[0] = uint8_t(owner);
    Real(seg, 1)[1] = uint8_t(owner >> 8);
}
inline void SetSize(uint16_t seg, uint16_t paragraphs) {
    Real(seg, 3)[0] = uint8_t(paragraphs);
    Real(seg, 3)[1] = uint8_t(paragraphs >> 8);
}
// Writes a whole MCB; `name` (up to 8 characters, padded with NULs) may be null.
void Write(uint16_t seg, uint8_t sig, uint16_t owner, uint16_t paragraphs, const char* name);
void SetName(uint16_t seg, const char* name);

// The MCB after the one at `seg`; 0 when the step would leave the first
// megabyte (a broken chain).
inline uint16_t Next(uint16_t seg) {
    uint32_t next = uint32_t(seg) + 1 + Size(seg);
    return next >= 0xFFFF ? 0 : uint16_t(next);
}

}  // namespace vpc::mcb
