// The retry dialogue of the checked file operations and the error state
// they share.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// Sticky status of the checked file operations: 0 no error, -1 the user
// cancelled, any other value the error number of the failing operation.
// While it is not 0 every checked operation is skipped.
extern int16_t IoStatus;
// 1: the dialogue offers retry or quit; 2: retry or cancel; any other
// value: no dialogue, the operation is retried at once.
extern uint8_t IoErrorMode;
// Top row of the dialogue box (13 while a progress box covers rows 11-13).
extern uint8_t IoErrorRow;

// The handler the checked operations call with path + " - " + error text.
// Empty when the program starts; while it is empty the checked operations
// do nothing.
using IoErrorFn = void (*)(const String255& message);
void SetIoErrorCallback(IoErrorFn handler);
IoErrorFn GetIoErrorCallback();

// The quit confirmation of the retry-or-quit form: ends the program when the
// user confirms, returns otherwise. Each program plugs in its own (ZORV's is
// QuitConfirm below) together with the help context of its error box.
using QuitConfirmFn = void (*)(uint8_t row);
void SetIoErrorQuitConfirm(QuitConfirmFn confirm, uint8_t errorHelpContext);

// The retry dialogue (the usual handler): returns when the operation is to
// be retried (IoStatus unchanged) or was cancelled (IoStatus = -1); a
// confirmed quit ends the program.
void IoErrorHandler(const String255& message);

// ZORV's quit confirmation: "Quit Zorvidan (Y/N)?"; Y ends with
// FatalExit("Zorvidan canceled by user."), N and Esc return.
void QuitConfirm(uint8_t row);
