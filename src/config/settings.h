// ZORV's settings records: initialised data of its own executable, loaded
// with the program, changed in memory and written back into the file at
// their recorded offsets.
#pragma once

#include "config/settings_layout.h"

extern ColorScheme colorScheme;
extern SetupBlock setupBlock;
extern TimeStampBlock timeStampBlock;
extern BindingBlock bindingBlock;

// Start-up calls this first: it writes each block in place, so that the
// blocks are data the program changes (no optimisation folds them into
// constants) and are linked into the executable.
void KeepSettingsBlocks();

// Writes one block (or two in one opening of the file) into the running
// program's own executable at the blocks' offsets, keeping the file's date
// and time. A block whose offset is not positive (an executable INSTALL has
// not prepared), or at whose offset the file does not hold the block's
// marker (a damaged file), is not written: the program says so in an
// " Error " box and nothing is written. Returns true when the write went through (no refusal
// and IoStatus 0 afterwards).
bool WriteBlockToExecutable(SettingsBlockRef block);
bool WriteBlocksToExecutable(SettingsBlockRef first, SettingsBlockRef second);
