// The program's run time: entry point, parameters, processor test, delay and
// exit. Everything here stands on DOS and the BIOS the way a DOS compiler's
// run-time library does.
#pragma once

#include <cstdint>

// Every DOS program defines this; the start-up code calls it once the
// program is attached to its PC. Its result is the DOS exit code.
int ProgramMain();

// Command-line parameters, split from the command tail in the program
// segment prefix at blanks and tabs. ParamStr(0) is the program's own full
// path, as DOS stored it behind the environment strings.
int ParamCount();
// Copies parameter `index` into `out` (capacity bytes including the NUL).
void ParamStr(int index, char* out, int capacity);

// Value of DOS environment variable `name` (case as stored, compared exactly
// after upper-casing `name`); empty when absent.
void GetEnvironmentValue(const char* name, char* out, int capacity);

// Writes `value` into the FLAGS register and reads it back, as the
// processor-class test does (bits 12 to 15 behave per processor).
uint16_t WriteReadFlags(uint16_t value);

// Busy wait of `milliseconds`, as the run time's Delay does.
void Delay(uint16_t milliseconds);

// The program's heap size in bytes (64 KB on a standard PC; smaller when the
// PC is set up to test shortages).
uint32_t ProgramHeapSize();
