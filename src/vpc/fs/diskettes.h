// The diskettes of a PC and the diskette drives they go into: what the key
// script's insert, eject, protect and unprotect do, and what a machine menu
// offers. A diskette is a folder with its own size, free space and write
// protection (machine.ini's [diskette NAME], or the folder a diskette drive
// is described with, which is that drive's unnamed diskette of its own);
// it is in one drive or in none, and keeps its free space and write
// protection wherever it goes.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

struct DisketteStatus {
    std::string name;        // empty for a drive's own diskette
    std::string label;       // what a menu shows: the name, or "drive A's own"
    std::string hostFolder;
    int64_t sizeBytes = 0;
    int64_t freeBytes = -1;  // -1: the host's figure
    bool writeProtected = false;
    char drive = 0;          // the drive it is the current diskette of ('A' ...), 0 for none
    bool inserted = false;   // in that drive now (not taken out)
};

int DisketteCount();
DisketteStatus DisketteAt(int index);
// The index of the diskette called `name` (any case), -1 when there is none.
int FindDiskette(const std::string& name);

// Puts diskette `name` into diskette drive `letter` (taking out what was in
// it, and taking it out of any other drive); an empty name puts the drive's
// current diskette (the one taken out last) back in. The drive's current
// directory becomes its root. False with a message.
bool InsertDiskette(char letter, const std::string& name, std::string& error);
// Takes the diskette out of the drive (it stays the drive's current one).
bool EjectDiskette(char letter, std::string& error);
// Sets or clears the write protection of the diskette in the drive.
bool ProtectDiskette(char letter, bool on, std::string& error);

// What a diskette drive holds, to be put back after another diskette was
// in it for a moment (the program refresh at power-on looks at diskettes
// that lie beside the drive this way).
struct DriveDiskette {
    int index = -1;         // the diskette's record; -1: none (a test PC's drive with a folder of its own)
    bool inserted = false;  // in the drive, not taken out
};
DriveDiskette DisketteOfDrive(char letter);
// Puts back what DisketteOfDrive said (nothing for a drive without a record).
void PutBackDiskette(char letter, const DriveDiskette& before);

}  // namespace vpc
