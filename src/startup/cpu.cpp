#include "startup/cpu.h"

#include "platform/runtime.h"

uint8_t cpuClass = 0;

uint8_t ProcessorClassTest() {
    constexpr uint16_t kHighBits = 0xF000;
    constexpr uint16_t kReservedBit = 0x0002;  // bit 1 of FLAGS is always set
    if ((WriteReadFlags(kReservedBit) & kHighBits) == kHighBits) return 0;
    if ((WriteReadFlags(kHighBits | kReservedBit) & kHighBits) == 0) return 1;
    return 2;
}
