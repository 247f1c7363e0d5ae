#include "startup/vectors.h"

#include <initializer_list>

#include "platform/heap.h"
#include "platform/interrupts.h"

VectorHookTable vectorHookTable;

namespace {

VectorNode* Head(uint8_t v) {
    if (v < kFirstHookedVector || v > kLastHookedVector) return nullptr;
    return &vectorHookTable.heads[v - kFirstHookedVector];
}

VectorNode* Newest(VectorNode* head) {
    VectorNode* n = head;
    while (n->next) n = n->next;
    return n;
}

// Ctrl-Break and Ctrl-C: return at once.
void BreakHandler(Regs&) {}

}  // namespace

void InitVectorHookTable() {
    for (VectorNode& head : vectorHookTable.heads) head = VectorNode{};
}

void PushVector(uint8_t v) {
    VectorNode* head = Head(v);
    if (!head) return;
    VectorNode* node = HeapNew<VectorNode>();
    if (!node) return;  // the heap-error handler has ended the program
    VectorNode* last = Newest(head);
    node->saved = DosGetVector(v);
    node->prev = last;
    last->next = node;
}

void PopVector(uint8_t v) {
    VectorNode* head = Head(v);
    if (!head) return;
    VectorNode* last = Newest(head);
    if (last == head) return;
    DosSetVector(v, last->saved);
    last->prev->next = nullptr;
    HeapDelete(last);
}

void RestoreAllVectors() {
    for (int v = kFirstHookedVector; v <= kLastHookedVector; ++v) {
        while (Head(uint8_t(v))->next) PopVector(uint8_t(v));
    }
}

FarPtr SavedVector(uint8_t v) {
    VectorNode* head = Head(v);
    return head ? Newest(head)->saved : FarPtr{};
}

int SavedVectorCount(uint8_t v) {
    VectorNode* head = Head(v);
    int n = 0;
    for (VectorNode* p = head ? head->next : nullptr; p; p = p->next) ++n;
    return n;
}

void HookBreakKeys() {
    for (uint8_t v : {uint8_t(0x1B), uint8_t(0x23)}) {
        PushVector(v);
        DosSetVector(v, RegisterInterruptHandler(BreakHandler, ResidentAction::Ignore, SavedVector(v)));
    }
}

void UnhookBreakKeys() {
    PopVector(0x1B);
    PopVector(0x23);
}
