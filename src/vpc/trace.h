// The trace of a headless run: one line per event (boot, exec, exit,
// restart, poweroff) with the virtual time. Does nothing when no trace file
// was asked for.
#pragma once

#include <string>

namespace vpc {

void TraceEvent(const std::string& event);

}  // namespace vpc
