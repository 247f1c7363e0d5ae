// INSTALL's entry point.
#include "install/runinstall.h"
#include "platform/runtime.h"

int ProgramMain() {
    InitInstallModules();
    RunInstall();
}
