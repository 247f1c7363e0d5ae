#include "reconfig/keybuffer.h"

#include "platform/bios.h"
#include "platform/realmem.h"

KeyBufferGeometry keyBufferGeometry;
bool biosStuffing = false;

// clang-format off
const uint8_t scanCodeTable[kScanCodeTableSize] = {
    0x00, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x1C, 0x31, 0x18,  // 00h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 10h
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // 20h
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 30h
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 40h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 50h
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 60h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B,              // 70h
};
// clang-format on

bool ComputeKeyBufferGeometry(uint16_t start, uint16_t end, KeyBufferGeometry& geometry) {
    if (end < start || end == uint16_t(start - 1)) return false;
    int slots = (int(end) - int(start) + 1) / 2 - 1;
    if (slots < 1) return false;
    geometry.start = start;
    geometry.end = end;
    geometry.slots = uint16_t(slots);
    return true;
}

bool InitKeyBufferGeometry(uint8_t cpuClass) {
    uint16_t start = 0x001E, end = 0x003E;
    if (cpuClass >= 1) {
        start = PeekWord(kBiosDataSeg, kBdaKbdStart);
        end = PeekWord(kBiosDataSeg, kBdaKbdEnd);
    }
    return ComputeKeyBufferGeometry(start, end, keyBufferGeometry);
}

uint8_t ScanCodeFor(uint8_t ch) { return ch < kScanCodeTableSize ? scanCodeTable[ch] : 0; }

void FlushKeyboard() {
    uint16_t key;
    while (BiosKeyAvailable(key)) BiosReadKey();
}

bool BiosStuffSupported() {
    biosStuffing = false;
    for (int attempt = 0; attempt < keyBufferGeometry.slots; ++attempt) {
        BiosStoreKey(0xFFFF);
        // Read only what is there: a BIOS without the store service leaves
        // the buffer empty, and a read would wait for a real keystroke.
        uint16_t waiting;
        if (!BiosKeyAvailable(waiting)) continue;
        if (BiosReadExtendedKey() == 0xFFFF) {
            biosStuffing = true;
            break;
        }
    }
    return biosStuffing;
}

void StuffKeyDirect(uint8_t ch) {
    const KeyBufferGeometry& g = keyBufferGeometry;
    uint16_t head = PeekWord(kBiosDataSeg, kBdaKbdHead);
    uint16_t tail = PeekWord(kBiosDataSeg, kBdaKbdTail);
    uint16_t next = uint16_t(tail + 2);
    if (next >= g.end) next = g.start;
    if (next == head) return;  // full: the key is dropped
    PokeByte(kBiosDataSeg, tail, ch);
    PokeByte(kBiosDataSeg, uint16_t(tail + 1), ScanCodeFor(ch));
    PokeWord(kBiosDataSeg, kBdaKbdTail, next);
}

void StuffKey(uint8_t ch) {
    if (biosStuffing) {
        BiosStoreKey(uint16_t((ScanCodeFor(ch) << 8) | ch));  // a full buffer drops the key
    } else {
        StuffKeyDirect(ch);
    }
}
