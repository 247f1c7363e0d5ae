// Inside the disk operations: remembering a drive's current directory so
// that changing to it afterwards restores it.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

namespace diskutil_detail {

// The current directory of drive `letter` ('A'..'Z') as "X:\DIR" (a C
// path of at most 79 characters), or DOS's error.
uint16_t RememberDirectory(uint8_t letter, char out[80]);

// The current drive's letter.
uint8_t CurrentDriveLetter();

// The current directories of the current drive and of the drive of a path
// (the current drive when the path names none), to be restored after the
// path has been changed to.
struct RememberedDirectories {
    char current[80] = {};
    char onPathDrive[80] = {};
    bool pathDriveKnown = false;
};
// The current drive's directory must be known (else its error); the path
// drive's too when `needPathDrive`.
uint16_t Remember(const String255& path, RememberedDirectories& r, bool needPathDrive);
void Restore(const RememberedDirectories& r);

}  // namespace diskutil_detail
