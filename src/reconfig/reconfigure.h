// The reconfiguration sequence: from the configuration in activeEntry to a
// rebooted PC, through the checks, the user's commands, the file update,
// the reboot delay and the binding.
#pragma once

#include "config/configfile.h"

// Set true by the caller before Reconfigure; false afterwards when a step
// stopped the sequence.
extern bool goAhead;
// The user agreed to press Ctrl-Alt-Del himself (no broadcast support).
extern bool manualReboot;
// The activeEntry before the user chose another one on the desktop; put back
// when the sequence stops.
extern ConfigEntry* previousActive;

// Runs the thirteen steps on activeEntry. Returns when a step stopped it
// (goAhead false) or when the automatic reset was blocked (goAhead true);
// otherwise the PC reboots.
void Reconfigure();

// Stops the sequence: goAhead false and, in automatic mode, the status line
// "Memory reconfiguration canceled by user." or "... due to error.".
void StopReconfiguration(bool byUser);

// The full-page notice of steps 4 and 6: page `page` of the help table in
// the viewer's layout with `question` on its bottom frame row; the answer
// is Y, N, Enter or Esc.
uint8_t FullPageQuestion(uint8_t page, const String255& question);

// The reboot delay of step 10 on `row`; false when the user cancelled.
bool RebootDelay(uint8_t seconds, uint8_t row);
