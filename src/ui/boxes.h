// Windows, boxes and prompts: the key-set wait that every prompt shares, the
// box shapes built on OpenWindow, the desktop status line and the
// word-wrapping text writer.
//
// A key set is a string of acceptable answers: ordinary keys by their
// upper-case character (Enter 0Dh, Esc 1Bh), extended keys by their scan code
// taken as a character ('H' Up, 'P' Down, 'I' PgUp, 'Q' PgDn, 'G' Home,
// 'O' End, ';' F1, 'D' F10, 'T' Shift-F1).
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// True after KeySetWait when the accepted code came from an extended key.
extern bool ExtendedKey;

// True when code is one of the set's characters.
bool KeyInSet(const String255& keySet, uint8_t code);

// Waits for a key in the set and returns its code; other keys are consumed
// silently.
uint8_t KeySetWait(const String255& keySet);

// A three-row box at rows r..r+2, six columns wider than the text, centred
// on the screen; closed before returning unless style bit 7 is set.
uint8_t PromptBox(uint8_t r, uint8_t fg, uint8_t bg, uint8_t style, const String255& title, const String255& text,
                  const String255& keyLine, const String255& keySet);
// The same box, left open: the caller closes it with PopScreenRect. The
// result is OpenWindow's (0 drawn and pushed, 1 not opened).
uint8_t InfoBox(uint8_t r, uint8_t fg, uint8_t bg, uint8_t style, const String255& title, const String255& text,
                const String255& keyLine);
// The fixed box (7, 10)-(73, 16) with the text wrapped inside.
uint8_t MessageBox(const String255& title, const String255& text, const String255& keyLine,
                   const String255& keySet);
// The standard short message and question box, in the popup colours.
uint8_t CenteredPrompt(uint8_t r, const String255& title, const String255& text, const String255& keyLine,
                       const String255& keySet);
// A one-row message on the desktop at row r, left on the screen.
void StatusLine(uint8_t r, const String255& text);

// Writes the words of text from (x, y), wrapping inside columns left to
// right - 1 and stopping below bottom; x and y are left after the last word.
void WrapText(uint8_t& x, uint8_t& y, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
              const String255& text);
