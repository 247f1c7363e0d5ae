// ZORV's entry point.
#include "platform/runtime.h"
#include "startup/startup.h"

int ProgramMain() {
    InitModules();
    ZorvMain();
}
