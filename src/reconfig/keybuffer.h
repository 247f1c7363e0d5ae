// The BIOS keyboard buffer: where its slots lie, emptying it, and placing
// characters into it so that the next program reads them as typed.
#pragma once

#include <cstdint>

// Where the BIOS keeps its keyboard buffer (offsets in segment 0040h). Fixed
// for the run; filled once at start-up.
struct KeyBufferGeometry {
    uint16_t start = 0x1E;  // first slot
    uint16_t end = 0x3E;    // one past the last slot
    uint16_t slots = 15;    // usable slots (one always stays free)
};

extern KeyBufferGeometry keyBufferGeometry;

// Reads the buffer's start and end from the BIOS data area (0040:0080 and
// 0040:0082) on an 80286 or later, takes the standard 001Eh..003Eh on an
// 8086. False when the BIOS's figures describe no usable buffer (end below
// start, end one below start, or less than one slot); the geometry is then
// left as it was.
bool InitKeyBufferGeometry(uint8_t cpuClass);
// The geometry a start and end offset give; false when they are unusable.
bool ComputeKeyBufferGeometry(uint16_t start, uint16_t end, KeyBufferGeometry& geometry);

// Scan codes stuffed with characters 00h..7Dh (the US layout; control
// characters get the key that types them with Ctrl, carriage return the
// Enter key).
constexpr int kScanCodeTableSize = 0x7E;
extern const uint8_t scanCodeTable[kScanCodeTableSize];
// The scan code stuffed with `ch`. Characters from 7Eh up have no key of
// their own: they go in with scan code 0, the way the BIOS stores a
// character typed as Alt plus its number on the keypad.
uint8_t ScanCodeFor(uint8_t ch);

// Reads keys while one is waiting.
void FlushKeyboard();

// Whether the BIOS's store-keystroke service works: stores FFFFh and reads it
// back, up to one attempt per usable slot. Remembers the answer for StuffKey.
bool BiosStuffSupported();
// The answer of the last BiosStuffSupported (false before the first test).
extern bool biosStuffing;

// Places `ch` with its scan code into the buffer: through the BIOS when
// BiosStuffSupported said so, else by writing the slot at the tail
// directly. A full buffer drops the key silently.
void StuffKey(uint8_t ch);
// The direct path on its own (the buffer in the BIOS data area).
void StuffKeyDirect(uint8_t ch);
