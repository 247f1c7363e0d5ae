// The program's heap: a fixed arena (64 KB on a standard PC) with first-fit
// allocation over an address-ordered free list, as the run time of a DOS
// program manages the heap DOS gave it. "Largest free block" and the
// reserves the programs test before allocating are figures of this arena.
#pragma once

#include <cstdint>
#include <new>

// (Re)initialises the arena with `size` bytes (at most 65,536); everything
// allocated before is forgotten.
void HeapInit(uint32_t size);

// Allocation granularity: sizes are rounded up to a multiple of this.
constexpr uint32_t kHeapGranularity = 8;

// Allocates `size` bytes. When no free block is large enough the heap-error
// handler is called with the size; if it returns, the result is null.
void* HeapGetMem(uint32_t size);
// Frees a block obtained from HeapGetMem with the same size.
void HeapFreeMem(void* block, uint32_t size);

uint32_t HeapMaxAvail();  // size of the largest free block
uint32_t HeapMemAvail();  // total free bytes
uint32_t HeapSize();

using HeapErrorFn = void (*)(uint32_t size);
void SetHeapErrorHandler(HeapErrorFn handler);

// Typed helpers: construct a T in heap memory / destroy it and free it.
template <typename T>
T* HeapNew() {
    void* p = HeapGetMem(sizeof(T));
    return p ? new (p) T() : nullptr;
}
template <typename T>
void HeapDelete(T* object) {
    if (!object) return;
    object->~T();
    HeapFreeMem(object, sizeof(T));
}
