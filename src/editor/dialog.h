// The configuration dialog: creating a configuration (F6, Ins, Shift-F6,
// Ctrl-F6, Alt-F6) or editing the highlighted one (F7, Space) in one window
// with its description, its extension and its two variant files.
#pragma once

#include "editor/variantfiles.h"

// On saving, the new entry is the last in the list and is highlighted.
void CreateConfiguration(CreateSource source);
// Edits the highlighted entry in place; nothing without one.
void EditConfiguration();
