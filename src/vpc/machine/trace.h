// The trace of a headless run: one line per event (boot, exec, exit,
// restart, poweroff) with the virtual time. Does nothing when no trace file
// was asked for.
//
//   1995-06-15 09:00:00.00 boot
//   1995-06-15 09:00:00.05 exec C:\ZORV\ZORV.EXE /H-D
//   1995-06-15 09:00:12.40 restart warm
#pragma once

#include <string>

namespace vpc {

void TraceEvent(const std::string& event);

// The PC's date and time as a trace line starts with.
std::string TraceTimestamp();

}  // namespace vpc
