// The terminal: video memory shown in the user's terminal, terminal input
// decoded into PC keystrokes.
#pragma once

#include <string>

namespace vpc {

// Takes over the terminal (raw input, alternate screen), installs the
// terminal host I/O and the signal handlers (hang-up and termination power
// the PC off at its next key wait; a crash gives the user's screen back
// first). False with a message when there is no usable terminal.
bool SetupTerminal(std::string& error);
// Host I/O for a process started inside a PC shown in a terminal (the
// terminal is already set up by zorvpc; the shadow of what it shows is in RAM).
void AttachTerminalHost();
// Gives the user's screen back (also on signals and crashes). Does nothing
// in a process that did not set the terminal up, and the second time.
void RestoreTerminal();

// The host key that powers the PC off from the terminal, as zorvpc names it.
extern const char* const kPowerOffKeyName;

}  // namespace vpc
