// The interrupt vectors ZORV takes over for its run: a chain of saved values
// per vector, so that every end gives the PC back the vectors it had, and
// the break-key handlers that do nothing.
#pragma once

#include <cstdint>

#include "platform/realmem.h"

constexpr uint8_t kFirstHookedVector = 0x08;
constexpr uint8_t kLastHookedVector = 0x28;

// One saved vector value. Each vector's chain starts with a head that holds
// no saved value; pushed nodes follow it, the newest last.
struct VectorNode {
    FarPtr saved;
    VectorNode* prev = nullptr;
    VectorNode* next = nullptr;
};

struct VectorHookTable {
    VectorNode heads[kLastHookedVector - kFirstHookedVector + 1];
};

extern VectorHookTable vectorHookTable;

// Empties every chain (start-up; forgets nodes without freeing them).
void InitVectorHookTable();

// Appends a node to vector v's chain holding v's current value; the caller
// then installs its own handler. Vectors outside 08h..28h are ignored.
void PushVector(uint8_t v);
// Puts back the newest saved value of v and removes its node; nothing when
// only the head is left.
void PopVector(uint8_t v);
// Pops every vector 08h..28h down to its head.
void RestoreAllVectors();
// The newest value saved for v (what the handler installed over it chains
// to); null when nothing is saved.
FarPtr SavedVector(uint8_t v);
// Number of values saved for v.
int SavedVectorCount(uint8_t v);

// Ctrl-Break (1Bh) and Ctrl-C (23h) get handlers that do nothing.
void HookBreakKeys();
void UnhookBreakKeys();
