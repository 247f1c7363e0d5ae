// The driver search of the device-driver step.
#pragma once

#include "install/drivers.h"

// Makes the first pattern line (CONFIG.SYS before AUTOEXEC.BAT, in file
// order, REM lines left out) that names a role's driver as a whole word
// that role's line.
void ScanPatternLines();
// An empty CONFIG.SYS line for every role without a line of its own, in
// role order: after the extended-memory manager's line, else after the
// hardware EMS driver's line, else at the top of CONFIG.SYS.
void InsertDriverLines();
// One pass: the lines, then the four search stages for the roles still to
// be searched.
void SearchDrivers();
