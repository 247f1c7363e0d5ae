// The Setup window (F3): the operating settings of the SetupBlock edited in
// a byte-for-byte working copy, checked, put into effect and written into
// the program's own executable.
#pragma once

#include "config/settings_layout.h"

// The save rule: any of the three commands, the configuration file name or
// the ten one-byte settings differs (exact comparison; bytes beyond a
// string's length do not count).
bool SetupChanged(const SetupBlock& draft, const SetupBlock& live);

// F3 from the desktop. A save whose write into the executable the user
// cancels leaves the in-memory SetupBlock as it was before the save.
void ShowSetup();
