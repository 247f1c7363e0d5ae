// Inside the disk operations: remembering a drive's current directory so
// that changing to it afterwards restores it.
#pragma once

#include <cstdint>

namespace diskutil_detail {

// The current directory of drive `letter` ('A'..'Z') as "X:\DIR" (a C
// path of at most 79 characters), or DOS's error.
uint16_t RememberDirectory(uint8_t letter, char out[80]);

// The current drive's letter.
uint8_t CurrentDriveLetter();

}  // namespace diskutil_detail
