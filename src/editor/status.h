// The editor's two box shapes: the status box that stands while a file step
// runs, and the message the user acknowledges with Esc or Enter.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// An InfoBox on row 11 in the popup colours (style 0Bh, empty title); the
// result is InfoBox's (0 when drawn and pushed).
uint8_t OpenStatusBox(const String255& text, const String255& keyLine = String255());
// Removes a status box; one that could not be opened pushed nothing.
void CloseStatusBox(uint8_t opened);

// A CenteredPrompt on row 11 (or `row`) with `title`, the key line
// " [Esc]-Continue " and the keys Esc and Enter.
void ShowEditorMessage(const String255& text, const String255& title = String255(), uint8_t row = 11);
