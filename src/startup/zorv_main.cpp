// ZORV's entry point.
#include "config/settings.h"
#include "platform/runtime.h"

int ProgramMain() {
    KeepSettingsBlocks();
    return 0;
}
