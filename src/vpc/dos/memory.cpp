// The memory-control-block chain in the PC's real memory.
#include "vpc/dos/memory.h"

#include <cstring>

#include "platform/realmem.h"
#include "vpc/machine/machine.h"

namespace vpc {

namespace {

constexpr uint8_t kSigMiddle = 'M';
constexpr uint8_t kSigLast = 'Z';

uint8_t Sig(uint16_t mcb) { return PeekByte(mcb, 0); }
uint16_t Owner(uint16_t mcb) { return PeekWord(mcb, 1); }
uint16_t Size(uint16_t mcb) { return PeekWord(mcb, 3); }

void Write(uint16_t mcb, uint8_t sig, uint16_t owner, uint16_t size) {
    PokeByte(mcb, 0, sig);
    PokeWord(mcb, 1, owner);
    PokeWord(mcb, 3, size);
}

// The MCB after `mcb`, or 0 at the end of the chain or when the step leaves
// the address space.
uint16_t Next(uint16_t mcb) {
    if (Sig(mcb) != kSigMiddle) return 0;
    uint32_t next = uint32_t(mcb) + 1 + Size(mcb);
    if (next >= 0xFFFF) return 0;
    uint8_t sig = Sig(uint16_t(next));
    return (sig == kSigMiddle || sig == kSigLast) ? uint16_t(next) : 0;
}

// Walks the chain; `visit` returns true to stop. At most one step per
// paragraph, so a damaged chain cannot loop.
template <typename Visit>
void ForEach(Visit visit) {
    uint16_t mcb = McbFirst();
    if (!mcb) return;
    uint8_t sig = Sig(mcb);
    if (sig != kSigMiddle && sig != kSigLast) return;
    for (uint32_t steps = 0; mcb && steps < 0x10000; ++steps) {
        uint16_t next = Next(mcb);
        if (visit(mcb)) return;
        if (next && next <= mcb) return;
        mcb = next;
    }
}

// Splits `mcb` so that it holds exactly `paragraphs`; the rest becomes a
// free block behind it.
void Split(uint16_t mcb, uint16_t paragraphs) {
    uint16_t size = Size(mcb);
    if (paragraphs >= size) return;
    uint16_t rest = uint16_t(mcb + 1 + paragraphs);
    Write(rest, Sig(mcb), kMcbOwnerFree, uint16_t(size - paragraphs - 1));
    std::memset(Real(rest, 8), 0, 8);
    PokeByte(mcb, 0, kSigMiddle);
    PokeWord(mcb, 3, paragraphs);
}

// Joins every run of adjacent free blocks into one.
void MergeFree() {
    uint16_t mcb = McbFirst();
    for (uint32_t steps = 0; mcb && steps < 0x10000; ++steps) {
        uint16_t next = Next(mcb);
        if (next && Owner(mcb) == kMcbOwnerFree && Owner(next) == kMcbOwnerFree) {
            uint32_t joined = uint32_t(Size(mcb)) + 1 + Size(next);
            if (joined <= 0xFFFF) {
                PokeByte(mcb, 0, Sig(next));
                PokeWord(mcb, 3, uint16_t(joined));
                continue;  // the joined block may meet another free one
            }
        }
        mcb = next;
    }
}

uint16_t Take(uint16_t mcb, uint16_t paragraphs, uint16_t owner) {
    Split(mcb, paragraphs);
    PokeWord(mcb, 1, owner);
    std::memset(Real(mcb, 8), 0, 8);
    return uint16_t(mcb + 1);
}

}  // namespace

void McbInitChain(uint16_t firstSeg, uint16_t endSeg) {
    DosState& dos = P().dos;
    dos.firstMcb = firstSeg;
    if (dos.listOfListsSeg) PokeWord(dos.listOfListsSeg, uint16_t(dos.listOfListsOff - 2), firstSeg);
    Write(firstSeg, kSigLast, kMcbOwnerFree, uint16_t(endSeg - firstSeg - 1));
    std::memset(Real(firstSeg, 8), 0, 8);
}

uint16_t McbFirst() { return P().dos.firstMcb; }

uint16_t McbAllocateRange(uint16_t paragraphs, uint16_t owner, uint16_t lowSeg, uint16_t highSeg,
                          uint16_t& largest) {
    uint16_t found = 0;
    largest = 0;
    ForEach([&](uint16_t mcb) {
        if (mcb < lowSeg || mcb >= highSeg || Owner(mcb) != kMcbOwnerFree) return false;
        if (Size(mcb) >= paragraphs) {
            found = mcb;
            return true;
        }
        if (Size(mcb) > largest) largest = Size(mcb);
        return false;
    });
    if (!found) return 0;
    return Take(found, paragraphs, owner);
}

uint16_t McbAllocate(uint16_t paragraphs, uint16_t owner, uint16_t& largest) {
    uint32_t top = uint32_t(P().machine.conventionalKb) * 64;
    return McbAllocateRange(paragraphs, owner, 0, uint16_t(top > 0xFFFF ? 0xFFFF : top), largest);
}

uint16_t McbAllocateAfter(uint16_t blockSeg, uint16_t paragraphs, uint16_t owner) {
    uint16_t mcb = McbOfBlock(blockSeg);
    if (!mcb) return 0;
    uint16_t next = Next(mcb);
    if (!next || Owner(next) != kMcbOwnerFree || Size(next) < paragraphs) return 0;
    return Take(next, paragraphs, owner);
}

uint16_t McbOfBlock(uint16_t blockSeg) {
    uint16_t found = 0;
    ForEach([&](uint16_t mcb) {
        if (uint16_t(mcb + 1) == blockSeg) {
            found = mcb;
            return true;
        }
        return mcb >= blockSeg;
    });
    return found;
}

bool McbFree(uint16_t blockSeg) {
    uint16_t mcb = McbOfBlock(blockSeg);
    if (!mcb) return false;
    PokeWord(mcb, 1, kMcbOwnerFree);
    MergeFree();
    return true;
}

bool McbResize(uint16_t blockSeg, uint16_t paragraphs, uint16_t& largest) {
    uint16_t mcb = McbOfBlock(blockSeg);
    largest = 0;
    if (!mcb) return false;
    uint16_t size = Size(mcb);
    if (paragraphs > size) {
        uint16_t next = Next(mcb);
        uint32_t room = size;
        if (next && Owner(next) == kMcbOwnerFree) room = uint32_t(size) + 1 + Size(next);
        if (room > 0xFFFF) room = 0xFFFF;
        if (paragraphs > room) {
            largest = uint16_t(room);
            return false;
        }
        PokeByte(mcb, 0, Sig(next));
        PokeWord(mcb, 3, uint16_t(room));
    }
    Split(mcb, paragraphs);
    MergeFree();
    return true;
}

void McbFreeOwnedBy(uint16_t owner) {
    if (owner == kMcbOwnerFree) return;
    ForEach([&](uint16_t mcb) {
        if (Owner(mcb) == owner) PokeWord(mcb, 1, kMcbOwnerFree);
        return false;
    });
    MergeFree();
}

void McbSetOwner(uint16_t blockSeg, uint16_t owner) { PokeWord(uint16_t(blockSeg - 1), 1, owner); }

void McbSetName(uint16_t blockSeg, const char* name) {
    uint16_t mcb = uint16_t(blockSeg - 1);
    uint8_t* field = Real(mcb, 8);
    std::memset(field, 0, 8);
    for (int i = 0; i < 8 && name[i]; ++i) field[i] = uint8_t(name[i]);
}

std::vector<McbInfo> McbWalk(bool* intact) {
    std::vector<McbInfo> blocks;
    bool ok = false;
    ForEach([&](uint16_t mcb) {
        McbInfo info;
        info.mcbSeg = mcb;
        info.signature = char(Sig(mcb));
        info.owner = Owner(mcb);
        info.paragraphs = Size(mcb);
        std::memcpy(info.name, Real(mcb, 8), 8);
        blocks.push_back(info);
        if (info.signature == kSigLast) ok = true;
        return false;
    });
    if (intact) *intact = ok;
    return blocks;
}

}  // namespace vpc
