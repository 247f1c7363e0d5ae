// The console layer: plain text output at the cursor inside an output window
// (as a DOS compiler's CRT unit provides it), and keyboard reads.
//
// The cursor position is the BIOS cursor itself (page 0), so console output,
// BIOS teletype output of child programs and DOS console output line up.
// Text goes into video memory in the current text attribute; it wraps at the
// window's right edge and the window scrolls up at its bottom.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

struct ConsoleState {
    uint8_t winX1 = 1, winY1 = 1, winX2 = 80, winY2 = 25;  // output window, 1-based, inclusive
    uint8_t textAttr = 0x07;
};
extern ConsoleState console;

// Full-screen window, text attribute taken from the cell under the cursor.
// Runs at start-up; the screen module runs it too when it has not run.
void ConsoleInit();
bool ConsoleInitialised();

// Sets the output window (screen coordinates) and homes the cursor in it;
// an invalid rectangle is ignored.
void ConsoleWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// Cursor position relative to the window, 1-based; positions outside the
// window are ignored.
void ConsoleGotoXY(uint8_t x, uint8_t y);
uint8_t ConsoleWhereX();
uint8_t ConsoleWhereY();
// Clears the window (or the rest of the cursor's row in it) with blanks in
// the text attribute.
void ConsoleClrScr();
void ConsoleClrEol();
// Writes characters at the cursor: CR returns to the window's left edge, LF
// moves down a row (scrolling at the bottom), BS moves back one column, BEL
// is ignored; every other byte is written as a character.
void ConsoleWrite(const String255& text);
void ConsoleWriteChar(uint8_t c);
void ConsoleWriteLn(const String255& text = String255());

// Keyboard: KeyPressed is true when a key is waiting. ReadKey waits for a
// key and returns its character; an extended key (function and cursor keys)
// returns 0 and its scan code on the next call.
bool KeyPressed();
uint8_t ReadKey();
// Both parts of one key: an ordinary key's character, or an extended key's
// scan code with `extended` set.
struct KeyCode {
    uint8_t code = 0;
    bool extended = false;
};
KeyCode ReadKeyCode();

// The scan code that the next ReadKey returns without reading (-1 = none);
// kept and restored around code that runs inside the keyboard interrupt.
int& PendingScanCode();

// The size of the current text mode as the BIOS reports it.
void BiosTextScreenSize(uint8_t& columns, uint8_t& rows);
