// Configuration binding (/C-): carrying keystrokes across the reboot through
// the first line of the new AUTOEXEC.BAT. The reconfiguration sequence writes
// the line (BindConfiguration); the /1 run after the reboot continues it.
#pragma once

#include "platform/shortstring.h"

// The binding line: "@" + programDir + "ZORV /1", then " /C-" + keys when
// there are keystrokes.
String255 BindingLine(const ShortString<79>& directory, const ShortString<15>& keys);

// Reconfiguration step 11: the binding line in front of the new
// AUTOEXEC.BAT, its new time stamp recorded and the binding flag set in the
// executable. Too little memory for the file's lines cancels the binding
// (with a box) but not the reconfiguration.
void BindConfiguration();

// The /1 run after the reboot: clears a pending binding's flag and types
// the /C- keystrokes into the keyboard buffer. Draws nothing.
void ContinueBinding();

// The keystrokes with the Enter, Space and Esc substitutes replaced by
// carriage return, blank and Escape (one left-to-right pass each, in that
// order).
String255 SubstituteKeystrokes(const String255& keys, uint8_t enterSubstitute, uint8_t spaceSubstitute,
                               uint8_t escSubstitute);
