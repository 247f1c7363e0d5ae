// The renderer: brings the terminal from what it shows (ShownScreen) to a
// new frame of the PC's screen with as few bytes as it can, using the
// capabilities the terminal declares. Pure: the bytes are returned, the
// caller writes them.
#pragma once

#include <cstdint>
#include <string>

#include "vpc/term/pen.h"
#include "vpc/term/state.h"

namespace vpc::term {

// One frame of the PC's screen.
struct Frame {
    const uint8_t* cells = nullptr;  // 80 x 25 character/attribute pairs, row by row
    bool mono = false;               // monochrome adapter (mode 7)
    bool blink = true;               // attribute bit 7 blinks (else bright background)
    bool cursorVisible = false;
    bool cursorTall = false;         // block cursor (else underline)
    uint8_t cursorRow = 0, cursorCol = 0;  // 0-based
};

// Appends the bytes that turn the terminal from `shown` into `frame` and
// updates `shown` to match. Only cells that look different are sent; the
// cheapest of drawing them, erasing (to the end of the line, of the screen,
// or a number of characters) and repeating is chosen.
void RenderFrame(const Frame& frame, const TermCaps& caps, ShownScreen& shown, std::string& out);

}  // namespace vpc::term
