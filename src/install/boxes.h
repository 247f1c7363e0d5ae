// The boxes INSTALL's steps share: status boxes and yes/no questions in the
// popup colours.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

constexpr uint8_t kStyleInfoBox = 0x0B;

// InfoBox at top row `row`, popup colours, style 0Bh; left open (the
// caller closes it with PopScreenRect).
void ShowStatus(uint8_t row, const String255& text, const String255& keyLine = "", const String255& title = "");

// A question box at `row` with the answers Y, N and Esc; Esc asks to quit
// (QuitConfirm at the same row) and then asks again. True on Y.
bool AskYesNo(uint8_t row, const String255& text, const String255& keyLine = "");

// The "Overwrite (Y/N)?" question about an existing file, under help
// context 10.
bool AskOverwrite(uint8_t row, const String255& text);
