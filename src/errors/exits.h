// The ends of a program: the one shutdown path, the fatal and quiet exits,
// the heap-error handler and the run-time error exit.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// Steps of the end sequence that belong to start-up: restoring the interrupt
// vectors the program hooked, and freeing the help-context stack. Start-up
// registers them; until then they are skipped.
using ExitStep = void (*)();
void SetRestoreVectorsStep(ExitStep step);
void SetFreeHelpStep(ExitStep step);

// The one shutdown path: blinking back on, help context 0, vectors restored,
// help stack freed, then the end with `code`.
[[noreturn]] void ProgramExit(uint8_t code);

// Unwinds the cursor states and saved screens, writes `message` (when not
// empty) and two line ends on the console, ends with exit code 1.
[[noreturn]] void FatalExit(const String255& message);

// The " Error " box with `message` (help context 10), then the unwinding of
// every saved screen; exit code 1.
[[noreturn]] void ErrorBoxExit(const String255& message);

// The normal end: screens unwound, exit code 0.
[[noreturn]] void QuietExit();

// The heap's failure handler: a request of `size` bytes (size 0 returns)
// ends with "Insufficient heap memory to continue (12,288 bytes requested).".
void HeapErrorHandler(uint32_t size);
void InstallHeapErrorHandler();

// ---- Run-time errors ----------------------------------------------------------
//
// A run-time error (200..215: a range check, an exhausted allocation, a
// broken invariant) ends the program through the termination procedures.
// With `ExitHandler` installed it ends through FatalExit with the error's
// text and exit code 1; without it the run time's plain report
// "Runtime error <n>." is printed and the exit code is n.
[[noreturn]] void RunError(int16_t code);

// The run time's end: runs the termination procedures, then ends with
// `code` (or reports a pending run-time error).
[[noreturn]] void Halt(uint8_t code);

// Termination procedures: each one restores the previous one itself.
using ExitProc = void (*)();
ExitProc GetExitProc();
void SetExitProc(ExitProc proc);

// Puts ExitHandler in front of the current termination procedure and routes
// the C++ failures that stand for run-time errors through RunError: an
// uncaught exception or std::terminate (std::out_of_range and
// std::length_error: 201 "Range check error.", std::bad_alloc: 203 "Heap
// overflow error.", std::overflow_error: 215 "Arithmetic overflow error.",
// anything else: 204 "Invalid pointer operation.") and a failed operator new
// (203).
void InstallExitHandler();

// The termination procedure itself: restores the previous one; after a
// run-time error clears it and ends through the program's fatal end with
// ErrorText(code).
void ExitHandler();

// The fatal end a run-time error takes under ExitHandler: FatalExit unless
// the program names its own (INSTALL ends every run with exit code 0).
using FatalEnd = void (*)(const String255& message);
void SetRunTimeErrorEnd(FatalEnd end);
