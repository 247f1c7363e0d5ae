// An empty DOS program: starts and ends at once (the benchmarks compare with it).
#include "platform/runtime.h"

int ProgramMain() { return 0; }
