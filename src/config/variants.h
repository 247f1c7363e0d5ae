// Variant sets and the working system files: file names, the copy of a
// variant over CONFIG.SYS and AUTOEXEC.BAT, and the time stamps recorded in
// the executable that reveal changes made behind ZORV's back.
#pragma once

#include "config/configfile.h"
#include "platform/shortstring.h"

// The two variant paths of one entry; no storage of its own beyond them.
struct VariantSet {
    ShortString<79> configVariant;    // programDir + "CONFIG\CONFIG." + ext
    ShortString<79> autoexecVariant;  // programDir + "AUTOEXEC\AUTOEXEC." + ext
};
VariantSet VariantSetOf(const ConfigEntry& entry);

ShortString<79> ConfigVariantPath(const ShortString<3>& extension);
ShortString<79> AutoexecVariantPath(const ShortString<3>& extension);
ShortString<79> ConfigPatternPath();    // programDir + "CONFIG\CONFIG.PAT"
ShortString<79> AutoexecPatternPath();  // programDir + "AUTOEXEC\AUTOEXEC.PAT"
ShortString<79> WorkingConfigSys();     // bootDrive + ":\CONFIG.SYS"
ShortString<79> WorkingAutoexecBat();   // bootDrive + ":\AUTOEXEC.BAT"

// Copies a text file line by line (lines up to 255 characters, the excess
// dropped; line ends become CR LF; a Ctrl-Z ends the source).
void CopyTextFile(const String255& source, const String255& target);

// The entry's variants over the working files, then RecordTimeStamps and
// WriteConfigFile(entry).
void InstallVariantSet(const ConfigEntry& entry);

// The current stamps of CONFIG.SYS and AUTOEXEC.BAT (0 for a missing file)
// into the time-stamp block, written into the executable.
void RecordTimeStamps();

// Compares the files' stamps with the recorded ones and sets
// configSysModified and autoexecModified; when either is set, the first
// piece of the " Warning (Modified System Configuration Files) " page names
// the modified files. A missing file is not modified; a recorded 0 with an
// existing file is.
void CheckTimeStamps();

// Fills the file names into the " Memory Configuration Changed On Disk "
// page and shows it.
void ShowChangedOnDisk();

// Shift-F9: the highlighted entry's files are installed without a reboot.
void CopyVariantSetCommand(const ConfigEntry& highlighted);
// Ctrl-F9: the current stamps are recorded, so the warning stops.
void RecordTimeStampsCommand();
