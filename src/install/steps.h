// INSTALL's installation steps, in their fixed order; each runs once and
// hands its results on through install/state.h.
#pragma once

#include "platform/shortstring.h"

// 1. The amounts of conventional, extended and expanded memory the example
//    configurations use (" Memory To Use "); sets hardwareEms. The window
//    stays open until the device-driver step closes it.
void AskMemoryAmounts();
// 2. The usable hard drives (exclusions and network drives left out).
void FindHardDrives();
// 3. The boot drive (" Boot Drive To Use ").
void AskBootDrive();
// 4. The time stamps of bootDrive:\CONFIG.SYS and AUTOEXEC.BAT into the
//    ZORV.EXE beside INSTALL.
void RecordSystemStamps();
// The same for the executable at `path`, through the time-stamp block's
// recorded offset.
void WriteSystemStamps(const String255& path);
// 5. The DOS brand and version class, and the standard driver of each role.
void IdentifyDos();
void DetectDosBrand();
// 6. The working CONFIG.SYS and AUTOEXEC.BAT as pattern lines
//    (ReadPatternFiles, install/patternlines.h).
// 7. The device drivers (" Device Drivers To Use "); closes its own window
//    and the memory window.
void AskDeviceDrivers();
// 8. The working system files backed up to a diskette (" System
//    Configuration File Backup "); the installation diskette asked back
//    when the backup went to its drive.
void BackupSystemFiles();
// A directory on the diskette made when it is missing, through the error
// box until it exists.
void EnsureDirectory(const String255& path);
// 9. The program directory (" Installation Directory To Use "), made with
//    its CONFIG and AUTOEXEC subdirectories. Its window stays open until
//    the completion pages.
void AskInstallDirectory();
// 10. CONFIG.PAT and AUTOEXEC.PAT; the first ZORV.CFG entry.
void CreatePatternFiles();
// 11. The example variant files and their entries.
void CreateVariantFiles();
// 12. ZORV.CFG.
void WriteInstallConfigFile();
// 13. Every file beside INSTALL into the program directory.
void CopyProgramFiles();
// 14. ZORV.BAT.
void WriteLauncher();
