// The processor-class test of the run time.
#pragma once

#include <cstdint>

// 0 = 8086/8088, 1 = 80286, 2 = 80386 or later. Set by start-up; the memory
// survey is told it.
extern uint8_t cpuClass;

// Clears bits 12 to 15 of FLAGS: all ones read back means an 8086/8088.
// Otherwise sets them: all zero read back means an 80286, else an 80386 or
// later.
uint8_t ProcessorClassTest();
