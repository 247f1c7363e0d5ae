#include "vpc/machine/power.h"

#include <unistd.h>

#include <cstdio>

#include "platform/bios.h"
#include "platform/realmem.h"
#include "vpc/machine/machine.h"

namespace vpc {

namespace {
bool powerSwitch = false;
ProcessEndHook endHook = nullptr;
}  // namespace

void SetPowerSwitchProcess(bool isPowerSwitch) { powerSwitch = isPowerSwitch; }
bool IsPowerSwitchProcess() { return powerSwitch; }
void SetProcessEndHook(ProcessEndHook hook) { endHook = hook; }

void UnwindToPowerSwitch() {
    PowerRequest request = P().power.request;
    if (M().inProcess) M().inProcessEnds.pcUnwound(request);
    if (powerSwitch) throw PowerSwitchUnwind{};
    if (endHook) endHook();
    std::fflush(nullptr);
    _exit(kUnwindExitStatus);
}

void RequestRestart() {
    PrivateArea& p = P();
    if (p.power.request != PowerRequest::PowerOff) {
        p.power.request = PeekWord(kBiosDataSeg, kBdaResetFlag) == 0x1234 ? PowerRequest::RestartWarm
                                                                          : PowerRequest::RestartCold;
    }
    UnwindToPowerSwitch();
}

void RequestPowerOff(const char* message) {
    PrivateArea& p = P();
    p.power.request = PowerRequest::PowerOff;
    if (message && *message && !p.power.message[0])
        std::snprintf(p.power.message, sizeof p.power.message, "%s", message);
    UnwindToPowerSwitch();
}

}  // namespace vpc
