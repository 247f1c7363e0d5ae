// ZORV's help pages whose words belong to the configuration store: page 9,
// " Warning (Modified System Configuration Files) ", whose first piece
// CheckTimeStamps builds, and page 23, " Memory Configuration Changed On
// Disk ", whose pieces 3 to 5 ShowChangedOnDisk fills. Start-up puts these
// records into the program's page table at their numbers; the run-time
// fills go to the registered table (HelpPageAt).
#pragma once

#include "platform/shortstring.h"
#include "ui/help.h"

constexpr uint8_t kHelpModifiedFiles = 9;
constexpr uint8_t kHelpChangedOnDisk = 23;

extern const HelpPage helpPageModifiedFiles;  // page 9, first piece empty until CheckTimeStamps
extern const HelpPage helpPageChangedOnDisk;  // page 23, pieces 3 to 5 empty until ShowChangedOnDisk

// Piece 1 of page 9: the names of the modified files.
void SetModifiedFilesFirstPiece(const String255& text);
// Pieces 3 to 5 of page 23 from bootDrive, programDir and the
// configuration-file name.
void SetChangedOnDiskPieces();
