// The end of a reconfiguration: whether resident programs can be warned of a
// reboot, the warning itself and the restart; and the DOS-version and clock
// arithmetic used around it.
#pragma once

#include <cstdint>

// Whether a simulated Ctrl-Alt-Del reaches resident programs: the BIOS's
// keyboard interrupt calls the keyboard intercept (INT 15h 4Fh), or KEYB is
// resident on DOS 5.00 or later.
bool BroadcastSupported();

// Writes the reboot notice to the console, simulates Ctrl-Alt-Del through
// the keyboard intercept and, when nobody swallowed it, restarts the PC:
// cold when `rebootMethod` is 'C', warm otherwise. Returns only when the
// reset was blocked (after saying so on the console).
void RebootWithWarning(uint8_t rebootMethod);

// DOS major + minor / 100 >= `version` / 100, with the minor as DOS reports
// it (30 for 3.30): DosVersionAtLeast(330), DosVersionAtLeast(500).
bool DosVersionAtLeast(uint16_t version);

// A clock reading or a span of time. Fields may be out of range before
// NormalizeTime.
struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

TimeOfDay ClockNow();  // DOS time of day

// Hundredths of a second since midnight of a reading.
int32_t TimeInHundredths(const TimeOfDay& t);
// now - start, 0 when negative, as hours, minutes (0-59), seconds (0-59)
// and hundredths (0-99).
TimeOfDay TimeDifference(const TimeOfDay& now, const TimeOfDay& start);
// Carries hundredths into seconds, seconds into minutes, minutes into hours;
// hours wrap modulo 24.
TimeOfDay NormalizeTime(int hours, int minutes, int seconds, int hundredths);
