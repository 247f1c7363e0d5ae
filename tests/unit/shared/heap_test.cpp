#include <gtest/gtest.h>

#include "platform/heap.h"

namespace {

uint32_t lastFailedSize = 0;
void RecordFailure(uint32_t size) { lastFailedSize = size; }

TEST(Heap, FirstFitReusesTheFirstLargeEnoughHole) {
    HeapInit(1024);
    void* a = HeapGetMem(100);
    void* b = HeapGetMem(200);
    void* c = HeapGetMem(100);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    HeapFreeMem(a, 100);  // hole of 104 bytes at the start
    HeapFreeMem(c, 100);  // merges with the free tail
    void* d = HeapGetMem(50);
    EXPECT_EQ(d, a) << "first fit takes the first hole";
    HeapFreeMem(d, 50);
    HeapFreeMem(b, 200);
    EXPECT_EQ(HeapMaxAvail(), 1024u) << "all blocks merged again";
    EXPECT_EQ(HeapMemAvail(), 1024u);
}

TEST(Heap, LargestBlockAndFailureHandler) {
    HeapInit(4096);
    SetHeapErrorHandler(RecordFailure);
    void* a = HeapGetMem(1000);
    void* b = HeapGetMem(1000);
    void* c = HeapGetMem(1000);
    HeapFreeMem(b, 1000);
    EXPECT_EQ(HeapMaxAvail(), 4096u - 3000u) << "the tail behind three blocks is the largest";
    EXPECT_EQ(HeapMemAvail(), 4096u - 2000u);
    lastFailedSize = 0;
    EXPECT_EQ(HeapGetMem(3000), nullptr);
    EXPECT_EQ(lastFailedSize, 3000u);
    HeapFreeMem(a, 1000);
    HeapFreeMem(c, 1000);
    SetHeapErrorHandler(nullptr);
}

}  // namespace
