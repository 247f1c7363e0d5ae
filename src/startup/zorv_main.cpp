// ZORV's entry point.
#include "platform/runtime.h"

int ProgramMain() { return 0; }
