// ZORV's start-up and shutdown: module initialisation, the machine checks,
// the interrupt hooks and the main sequence that picks one of the four run
// shapes (/? help screen, /1 binding continuation, automatic mode,
// interactive desktop).
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// Run state besides what the configuration store keeps (programDir,
// configPath, bootDrive, automaticMode, requestedActive, hotkeyArgument and
// the two modified flags).
extern ShortString<1> rawHotkeyArgument;  // the /H- hotkey as typed
extern ShortString<15> keystrokeArgument;  // the /C- keystrokes

// The service modules in their fixed order: processor test, console,
// keyboard-buffer geometry, video, file-error handler cleared, help
// contexts, vector table, memory survey.
void InitModules();

// The main sequence after InitModules; does not return.
[[noreturn]] void ZorvMain();

// The video-mode step: 40-column modes become mode 3, mode 7 and /W select
// the monochrome colours, graphics modes end the program (code 1, silent).
void CheckVideoMode();

// The upper-cased directory part of the program's own path.
ShortString<79> ProgramDirectory();
// The boot drive letter ('A'..'Z'; 0 when DOS reports no valid drive).
// DOS versions before 4.0 have no boot-drive service: drive C is taken when
// it exists, else A.
uint8_t DetectBootDrive();

// Copies the six colours of the in-memory colour scheme into the toolkit's
// colour record.
void ApplyColorScheme();

// The exit steps the error module runs at every end.
void RestoreHookedVectors();
