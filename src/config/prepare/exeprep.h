// Preparing a ZORV.EXE: finding its settings blocks by their markers and
// writing images of them, with their file offsets filled in, over them.
// Used by INSTALL (through the checked file operations, so failures reach
// the retry dialogue) and by the PC template (plain DOS calls with a status
// result). Never linked into ZORV itself: the images below carry the
// markers, which must occur only once in ZORV.EXE.
#pragma once

#include <cstdint>

#include "config/settings_layout.h"
#include "platform/shortstring.h"

// The images written into the executable: shipped values to begin with.
// INSTALL changes them in memory before writing (its palette, the recorded
// system-file stamps); a found offset is stored in each image.
extern ColorScheme imageColorScheme;
extern SetupBlock imageSetupBlock;
extern TimeStampBlock imageTimeStampBlock;
extern BindingBlock imageBindingBlock;

// The byte offset of the block whose 11-byte marker window (compared as a
// ShortString) matches `marker`, searching from file size - 11 backwards;
// position 0 is not examined; 0 when there is no match. Through the checked
// operations.
int32_t FindBlockOffset(const ShortString<10>& marker, const String255& path);

// Writes the four images into the executable at `path` in the order
// BindingBlock, TimeStampBlock, SetupBlock, ColorScheme, locating each
// block first when its image's offset is 0, and restores the file's date
// and time. False when a marker was not found (INSTALL then ends with
// "Zorvidan initialization failure."); nothing is written after that block.
// INSTALL's "Please wait ..." box around the call is INSTALL's.
bool RecordExecutableSettings(const String255& path);

// The recorded stamps of CONFIG.SYS and AUTOEXEC.BAT (DOS packed time in
// the low word, date in the high word; 0 = missing).
struct TimeStampPair {
    uint32_t configSys = 0;
    uint32_t autoexecBat = 0;
};

// Access to an executable's bytes for the preparation below, so that it can
// work on any file: `read` and `write` move `count` bytes at `position` and
// answer true when all of them moved; `size` is the file's size.
struct ExeAccess {
    void* context = nullptr;
    uint32_t size = 0;
    bool (*read)(void* context, uint32_t position, uint8_t* buffer, uint16_t count) = nullptr;
    bool (*write)(void* context, uint32_t position, const uint8_t* buffer, uint16_t count) = nullptr;
};

// Writes the shipped settings, palette and the given stamps (none: 0 and 0)
// over the four blocks of the executable behind `exe`, each at the offset
// found by its marker and with that offset filled in. False with a message
// in `error` when a block is missing or a read or write fails; the blocks
// before it have then been written. The file's date and time are the
// caller's to keep.
bool PrepareZorvBlocks(const ExeAccess& exe, const TimeStampPair* stamps, String255& error);

// Carries the settings blocks of a PC's copy of ZORV.EXE (`from`) over into
// a newer build of it (`to`), so that the user's colours, setup and recorded
// stamps survive the update: each block of the old copy that was prepared
// (its offset filled in) is copied as it is into the block with the same
// marker in the new file, its offset set to that block's place. A block
// never prepared, or one only one of the files has, keeps the new file's
// shipped values. `carried` counts the blocks copied. False with a message
// when a read or write fails.
bool CarrySettingsBlocks(const ExeAccess& from, const ExeAccess& to, int& carried, String255& error);

// For the PC template and test fixtures: prepares the ZORV.EXE at
// `dosPathOfZorvExe` on the attached PC through the DOS file layer, as
// INSTALL would: shipped settings and palette, the given stamps (none: 0
// and 0), every block's offset found and filled in, the file's date and
// time unchanged. Returns false with a message in `error` (capacity bytes,
// NUL-terminated) when the file cannot be opened, read or written or a
// marker is missing.
bool PrepareZorvExecutable(const char* dosPathOfZorvExe, const TimeStampPair* stamps, char* error,
                           int errorCapacity);
