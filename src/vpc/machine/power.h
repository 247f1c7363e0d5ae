// Restart and power-off: every process of the PC unwinds to the power switch
// (zorvpc), which boots the PC again or powers it off.
#pragma once

#include <cstdint>

namespace vpc {

// Thrown in the zorvpc process (the power switch) to unwind to its boot loop;
// a PC inside this process unwinds through Machine::inProcessEnds instead.
struct PowerSwitchUnwind {};

// Exit status of a program process that ends because the PC restarts or
// powers off (its parent sees P().power.request and unwinds too).
constexpr int kUnwindExitStatus = 250;

// Marks this process as the power switch (the zorvpc process).
void SetPowerSwitchProcess(bool isPowerSwitch);
bool IsPowerSwitchProcess();

// Requests a restart (warm or cold, from the reset flag at 0040:0072) or a
// power-off, then unwinds this process. Does not return.
[[noreturn]] void RequestRestart();
[[noreturn]] void RequestPowerOff(const char* message);
// Unwinds this process for a request already recorded in P().power.
[[noreturn]] void UnwindToPowerSwitch();

// Run before a program process ends abnormally (unwinding): set by the file
// layer to discard files that were never closed.
using ProcessEndHook = void (*)();
void SetProcessEndHook(ProcessEndHook hook);

}  // namespace vpc
