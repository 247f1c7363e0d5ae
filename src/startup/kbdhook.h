// ZORV's keyboard interrupt hook: Ctrl-Alt-Del blocked while the program
// runs, F1 help from inside the interrupt.
#pragma once

#include "platform/interrupts.h"

// The handler over vector 09h: clears Ctrl and Alt when Del arrives with
// both held, chains to the previous handler, then opens help for F1 when
// help is not inhibited, the help context is not 0 and no Shift, Ctrl or
// Alt key is held.
void KeyboardHook(Regs& regs);

// Saves vector 09h and installs KeyboardHook (PopVector(09h) removes it).
void HookKeyboard();
