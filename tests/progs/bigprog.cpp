// BIGPROG.EXE: a program whose block is stated as 640 KB, more than a
// 640 KB PC has free, so DOS EXEC refuses it for lack of memory.
#include "platform/runtime.h"
#include "vpc/dos/program_size.h"

ZVPC_PROGRAM_SIZE_KB(640);

int ProgramMain() { return 0; }
