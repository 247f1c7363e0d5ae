// TEMPORARY until the DOS program layer lands on main: the two calls the
// error module needs. Removed at that merge.
#include <cstring>

#include "platform/dos.h"
#include "platform/runtime.h"
#include "vpc/inprocess.h"

[[gnu::weak]] void DosTerminate(uint8_t exitCode) { throw vpc::ProgramTerminated{exitCode}; }
[[gnu::weak]] void ParamStr(int index, char* out, int capacity) {
    const char* s = index == 0 ? "C:\\ZORV\\ZORV.EXE" : "";
    std::strncpy(out, s, size_t(capacity - 1));
    out[capacity - 1] = 0;
}
