#include "config/runstate.h"

ShortString<79> programDir;
ShortString<79> configPath;
uint8_t bootDrive = 0;
bool automaticMode = false;
bool requestedActive = false;
ShortString<1> hotkeyArgument;
bool configSysModified = false;
bool autoexecModified = false;
