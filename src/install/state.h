// The values INSTALL's steps hand to each other: each is set once, by the
// step named, and read by the later ones.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// Start-up: the directory of INSTALL's own executable (the installation
// diskette or directory), upper case, with a trailing backslash.
extern ShortString<79> installSourceDir;
// Command line: the drive letters given with /X-.
extern ShortString<26> excludedDrives;

// Memory step: the amounts the example configurations use, in KB.
extern int32_t memConventionalKb, memXmsKb, memEmsKb;
// No extended memory but expanded memory: an EMS board rather than an
// emulation.
extern bool hardwareEms;

// Hard-drive step: the usable hard drives, ascending, the excluded ones and
// network drives left out.
extern ShortString<26> hardDrives;
// Boot-drive step: where the working CONFIG.SYS and AUTOEXEC.BAT are read,
// and the default installation drive.
extern uint8_t bootDrive;

// DOS brand step: 0 MicroSoft, 1 IBM, 2 Compaq; whether the boot sector
// named it; the version class (0 DOS 3, 1 DOS 4, 2 DOS 5, 3 DOS 6 or other).
extern uint8_t dosBrand;
extern bool dosBrandKnown;
extern uint8_t dosVersionClass;

// Directory step: the program directory and its CONFIG and AUTOEXEC
// subdirectories, each with a trailing backslash once the step has ended.
extern ShortString<67> mainDir, configDir, autoexecDir;

// Clears every value (start-up).
void ResetInstallState();
