// INSTALL's ends and interruptions: the fatal exit (every end of INSTALL,
// exit code 0, the screen cleared), the quit confirmation every step offers
// on Esc and the error box on Q, the heap guard of its lists, and the F1
// hook on the keyboard interrupt.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// Unwinds every saved cursor state and screen, clears the screen, writes
// `message` and one line end on the console (an empty message: an empty
// line), then the common end: blinking back on, both pattern lists freed,
// help context 0, the break keys and the keyboard interrupt given back,
// the help stack freed, exit code 0.
[[noreturn]] void FatalInstallExit(const String255& message);

// The end of a completed installation: the same, without a message line.
[[noreturn]] void EndInstall();

// "The installation is not complete.  Quit anyway (Y/N)?" at top row `row`
// (help context 11): Y ends with "Zorvidan canceled by user.", N and Esc
// return so that the caller repeats its input or its error box.
void QuitConfirm(uint8_t row);

// Before each node of INSTALL's lists: at least 12,288 bytes in one heap
// block, else "Insufficient memory to continue installation.".
void RequireListMemory();

// Ctrl-Break and Ctrl-C ignored, the F1 hook on vector 09h, run-time and
// heap errors through FatalInstallExit, the error box (retry or quit, help
// context 1) for the checked file operations.
void HookInstallInterrupts();
