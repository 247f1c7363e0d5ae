#include "platform/heap.h"

#include <cstring>

namespace {

constexpr uint32_t kMaxArena = 65536;
constexpr uint32_t kNone = 0xFFFFFFFFu;

alignas(16) uint8_t arena[kMaxArena];
uint32_t arenaSize = 0;
uint32_t freeHead = kNone;  // offset of the first free block, address order
HeapErrorFn errorHandler = nullptr;

// A free block starts with its size and the offset of the next free block.
struct FreeBlock {
    uint32_t size;
    uint32_t next;
};

FreeBlock* At(uint32_t offset) { return reinterpret_cast<FreeBlock*>(arena + offset); }

uint32_t RoundUp(uint32_t size) { return (size + kHeapGranularity - 1) & ~(kHeapGranularity - 1); }

}  // namespace

void HeapInit(uint32_t size) {
    if (size > kMaxArena) size = kMaxArena;
    size &= ~(kHeapGranularity - 1);
    arenaSize = size;
    if (size >= sizeof(FreeBlock)) {
        freeHead = 0;
        *At(0) = FreeBlock{size, kNone};
    } else {
        freeHead = kNone;
    }
}

void* HeapGetMem(uint32_t size) {
    uint32_t need = RoundUp(size == 0 ? 1 : size);
    uint32_t prev = kNone;
    for (uint32_t cur = freeHead; cur != kNone; prev = cur, cur = At(cur)->next) {
        FreeBlock block = *At(cur);
        if (block.size < need) continue;
        uint32_t rest = block.size - need;
        uint32_t replacement = block.next;
        if (rest >= sizeof(FreeBlock)) {
            replacement = cur + need;
            *At(replacement) = FreeBlock{rest, block.next};
        }
        if (prev == kNone) {
            freeHead = replacement;
        } else {
            At(prev)->next = replacement;
        }
        return arena + cur;
    }
    if (errorHandler) errorHandler(size);
    return nullptr;
}

void HeapFreeMem(void* block, uint32_t size) {
    if (!block) return;
    auto* p = static_cast<uint8_t*>(block);
    if (p < arena || p >= arena + arenaSize) return;
    uint32_t offset = uint32_t(p - arena);
    uint32_t len = RoundUp(size == 0 ? 1 : size);
    if (offset + len > arenaSize) return;

    uint32_t prev = kNone;
    uint32_t cur = freeHead;
    while (cur != kNone && cur < offset) {
        prev = cur;
        cur = At(cur)->next;
    }
    *At(offset) = FreeBlock{len, cur};
    if (cur != kNone && offset + len == cur) {  // merge with the following block
        At(offset)->size += At(cur)->size;
        At(offset)->next = At(cur)->next;
    }
    if (prev == kNone) {
        freeHead = offset;
    } else {
        At(prev)->next = offset;
        if (prev + At(prev)->size == offset) {  // merge with the preceding block
            At(prev)->size += At(offset)->size;
            At(prev)->next = At(offset)->next;
        }
    }
}

uint32_t HeapMaxAvail() {
    uint32_t best = 0;
    for (uint32_t cur = freeHead; cur != kNone; cur = At(cur)->next)
        if (At(cur)->size > best) best = At(cur)->size;
    return best;
}

uint32_t HeapMemAvail() {
    uint32_t total = 0;
    for (uint32_t cur = freeHead; cur != kNone; cur = At(cur)->next) total += At(cur)->size;
    return total;
}

uint32_t HeapSize() { return arenaSize; }

void SetHeapErrorHandler(HeapErrorFn handler) { errorHandler = handler; }
