// The PC's screen as the renderer and the dumps see it: video memory of
// page 0 (B800h, or B000h in mode 7) and the hardware cursor.
#pragma once

#include <cstdint>
#include <string>

#include "vpc/term/render.h"

namespace vpc::term {

// A copy of the screen: 80 x 25 character/attribute pairs and the frame
// description that points at them.
struct ScreenCopy {
    uint8_t cells[kScreenCells * 2] = {};
    Frame frame;
};

// Reads video memory, the video mode, the cursor and the blink setting.
void CaptureScreen(ScreenCopy& copy);

// Cursor shape (start and end scan line) as the terminal shows it.
bool CursorShapeVisible(uint8_t start, uint8_t end);
bool CursorShapeTall(uint8_t start, bool mono);

// Dump forms: 25 lines of exactly 80 characters (UTF-8), and 25 lines of 80
// two-digit hexadecimal attributes; each line ends in a line feed.
std::string DumpText(const uint8_t* cells);
std::string DumpAttributes(const uint8_t* cells);

// Writes the current screen to `textPath` and its attributes to
// `attributePath`. False with a message when a file cannot be written.
bool WriteScreenFiles(const std::string& textPath, const std::string& attributePath, std::string& error);

// The attribute file beside a text file: NAME.txt -> NAME.attr, else NAME.attr appended.
std::string AttributePathFor(const std::string& textPath);

}  // namespace vpc::term
