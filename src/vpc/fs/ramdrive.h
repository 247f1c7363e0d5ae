// RAM drives: the drives RAMDRIVE.SYS (or VDISK.SYS) makes while the
// configuration that loads it is booted.
//
// A RAM drive takes the next drive letter after the PC's drives (D: on a PC
// with A: and C:; never A: or B:), has the size the driver got and is empty
// at every boot, as RAM is. Its files live in the PC folder, in
// "ramdrive/X" (X its letter), a folder the stand-in empties at every boot.
// An in-process test PC has no PC folder and gets no RAM drive letter (the
// driver still takes its memory).
#pragma once

#include <cstdint>

namespace vpc {

// At the start of every boot: forgets the RAM drives of the last one and
// empties their folder.
void ClearRamDrives();

// Adds a RAM drive of `kb` KB, formatted with sectors of `sectorBytes` and
// a root directory of `rootEntries`: its free space is what they leave.
// Returns its letter, 0 when there is none (no PC folder, no letter left,
// or its folder cannot be made).
char AddRamDrive(uint32_t kb, uint32_t sectorBytes = 512, uint32_t rootEntries = 64);

}  // namespace vpc
