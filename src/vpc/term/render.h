// The renderer: brings the terminal from what it shows (ShownScreen) to a
// new frame of the PC's screen with as few bytes as it can. Pure: the bytes
// are returned, the caller writes them.
#pragma once

#include <cstdint>
#include <string>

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

// How the terminal draws one attribute: SGR colour codes (30..37, 90..97 and
// 40..47, 100..107), blink and underline.
struct Pen {
    uint8_t fg = 37, bg = 40;
    bool blink = false, underline = false;
    bool operator==(const Pen&) const = default;
};

Pen PenForAttribute(uint8_t attr, bool mono, bool blink);

// ANSI colour number (0..7) of PC colour `pc` (0..7).
uint8_t AnsiColour(uint8_t pc);

// Appends the bytes that turn the terminal from `shown` into `frame` and
// updates `shown` to match. Only cells that differ are sent; cursor moves
// and colour codes only where the terminal does not have them already.
void RenderFrame(const Frame& frame, ShownScreen& shown, std::string& out);

// The whole screen drawn cell by cell with full colour codes, as a renderer
// without any knowledge of the terminal would (the benchmark's baseline).
std::string NaiveFrame(const Frame& frame);

// Cursor shape and visibility codes.
constexpr const char* kCursorHide = "\x1b[?25l";
constexpr const char* kCursorShow = "\x1b[?25h";

}  // namespace vpc::term
