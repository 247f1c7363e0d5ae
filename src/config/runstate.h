// ZORV's global run state that the configuration store reads: set by
// start-up (programDir, configPath, bootDrive, the mode and the switch
// arguments) and by the time-stamp check (the two modified flags).
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

extern ShortString<79> programDir;  // own directory, upper case, trailing backslash
extern ShortString<79> configPath;  // programDir + configuration-file name
extern uint8_t bootDrive;           // 'A'..'Z', 0 when DOS reports no valid drive
extern bool automaticMode;          // a /H- switch is present
extern bool requestedActive;        // automatic mode: the starred line has the /H- hotkey
extern ShortString<1> hotkeyArgument;  // the /H- hotkey as used for look-ups
extern bool configSysModified;      // set by CheckTimeStamps
extern bool autoexecModified;
