// The terminal: video memory shown in the user's terminal, terminal input
// decoded into PC keystrokes.
#pragma once

#include <string>

#include "vpc/term/render.h"
#include "vpc/term/state.h"

namespace vpc {

// Takes over the terminal: reads its capabilities from terminfo (TERM),
// asks it about colours where terminfo leaves that open, sets raw input and
// the alternate screen, installs the terminal host I/O and the signal
// handlers (hang-up and termination power the PC off at its next key wait;
// a crash gives the user's screen back first). False with a message when
// there is no terminal, or one that cannot address its cursor.
bool SetupTerminal(std::string& error);
// Host I/O for a process started inside a PC shown in a terminal (the
// terminal is already set up by zorvpc; the shadow of what it shows and
// the terminal's capabilities are in RAM).
void AttachTerminalHost();
// Gives the user's screen back (also on signals and crashes). Does nothing
// in a process that did not set the terminal up, and the second time.
void RestoreTerminal();
// The host signal (SIGTERM, SIGHUP, ...) that powered the PC off, or 0.
int PowerOffSignal();

// The key that opens the machine menu from the terminal (twice: powers off).
extern const char* const kMenuKeyName;

// The machine menu: run in the process that set the terminal up (the power
// switch) when the menu key is pressed in any process of the PC; zorvpc
// installs it before SetupTerminal. Without one the menu key powers off.
void SetMachineMenu(void (*menu)());
// For the menu: the next key typed (keys typed right after the menu key
// first), waiting up to `timeoutMs`; false when none came or the PC is
// being switched off.
bool ReadMenuKey(HostKey& key, int timeoutMs);
// For the menu: shows `frame` (the PC's screen with the menu over it)
// until the PC's screen is drawn again.
void ShowMenuFrame(const term::Frame& frame);
// Powers the PC off at its next key wait.
void RequestTerminalPowerOff();

}  // namespace vpc
