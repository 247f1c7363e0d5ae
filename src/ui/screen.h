// Screen output: the text screen in video memory, the hardware cursor, the
// colour rules, strings, fills, frames, shadows and bevels, popup windows,
// and the two stacks (saved screen rectangles, saved cursor states) that
// every window and every program end unwinds.
//
// Coordinates are 1-based (column x, row y), rectangles inclusive; all
// coordinates, counts and colours are 8-bit values, and nothing is clipped:
// callers keep their writes on the screen.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

struct ScreenInfo {
    uint8_t rows = 25;
    uint8_t columns = 80;    // the row stride (2 x columns) is 8-bit: at most 127 columns
    bool snowCheck = false;  // every video-memory access waits for horizontal retrace
    uint16_t crtcPort = 0x3D4;
    uint16_t statusPort = 0x3DA;
    uint8_t videoMode = 3;
    uint16_t videoSegment = 0xB800;
};
extern ScreenInfo screenInfo;

// ---- Start-up and adapter ---------------------------------------------------

// Fills screenInfo and empties both stacks; once, before any output.
void InitScreen();
// True for a CGA that shows snow when video memory is accessed during display.
bool DetectSnowCard();
bool IsMonochrome();  // video mode 7
uint8_t VideoMode();  // the current BIOS video mode

// ---- Cursor -------------------------------------------------------------------

bool CursorVisible();
uint8_t CursorHeight();
void SetCursorHeight(uint8_t height);
void HideCursor();
void ShowCursor();
// Puts the hardware cursor on screen cell (x, y).
void PlaceCursor(uint8_t x, uint8_t y);

// ---- Blink bit ------------------------------------------------------------------

void EnableBrightBackgrounds();
void EnableBlinking();

// ---- Colours --------------------------------------------------------------------

uint8_t Brighten(uint8_t c);
uint8_t Darken(uint8_t c);
constexpr uint8_t MakeAttr(uint8_t fg, uint8_t bg) { return uint8_t(bg * 16 + fg); }

// ---- Cells ------------------------------------------------------------------------

// Raw cell access for the other toolkit modules: `count` cells from (x, y)
// rightwards as character/attribute byte pairs.
void ReadCells(uint8_t x, uint8_t y, uint16_t count, uint8_t* cells);
void WriteCells(uint8_t x, uint8_t y, uint16_t count, const uint8_t* cells);

// ---- Strings (an empty string writes nothing) -----------------------------------

void PutChars(uint8_t x, uint8_t y, const String255& s);
void PutCharsCentered(uint8_t x1, uint8_t x2, uint8_t y, const String255& s);
void PutText(uint8_t x, uint8_t y, uint8_t fg, uint8_t bg, const String255& s);
void PutTextCentered(uint8_t x1, uint8_t x2, uint8_t y, uint8_t fg, uint8_t bg, const String255& s);

// ---- Rectangles ---------------------------------------------------------------------

void FillCells(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t ch);
void FillChars(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch);
void FillAttr(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg);
void SetForeground(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg);
void SetBackground(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t bg);
void PaintRow(uint8_t x1, uint8_t x2, uint8_t y, uint8_t attribute);

// ---- Frames, shadows, bevels ----------------------------------------------------------

void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t upperLeft, uint8_t upperRight,
               uint8_t lowerLeft, uint8_t lowerRight, uint8_t horizontal, uint8_t vertical);
void DrawSingleFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void DrawDoubleFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void DrawShadow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void DrawThinShadow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void BevelTopLeft(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t c);
void BevelBottomRight(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t c);

// ---- Windows ----------------------------------------------------------------------------

// Style byte: bit 7 (80h) do not save the background; bits 4-5 frame (10h
// single, 20h double); bits 2-3 bevel (0Ch light/light, 08h light/dark, 04h
// dark/light); bits 0-1 shadow (3 full, 1 thin).
constexpr uint8_t kStyleNoSave = 0x80;
constexpr uint8_t kStyleSingleFrame = 0x10;
constexpr uint8_t kStyleDoubleFrame = 0x20;
constexpr uint8_t kStylePopup = 0x1B;     // every popup window and message box
constexpr uint8_t kStyleStatus = 0x81;    // one-line status boxes
constexpr uint8_t kStyleDesktop = 0x98;

// Heap guards.
constexpr uint32_t kWindowHeapReserve = 8192;     // OpenWindow needs a block at least this large
constexpr uint32_t kScreenRectOverhead = 274;     // PushScreenRect needs size + this
constexpr uint32_t kCursorStateReserve = 272;     // cursor-state pushes need more than this

// 0 when the window was drawn (and, without bit 7, its background plus
// shadow area pushed), 1 when it was not: nothing drawn, nothing pushed.
uint8_t OpenWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style);

// ---- Saved screen rectangles ---------------------------------------------------------------

void SaveScreenBase(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
// Copies the rectangle SaveScreenBase kept back to the screen and leaves it
// on the stack (the DOS screen shown again while the program runs); false,
// and nothing copied, when there is none.
bool ShowScreenBase();
bool PushScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);  // true: refused
void PopScreenRect();
void PopAllScreenRects();
int ScreenRectDepth();  // entries on the stack

// ---- Saved cursor states ----------------------------------------------------------------------

bool BeginCursorStates();  // true: refused
bool PushCursorState();    // true: refused
void PopCursorState();
void PopAllCursorStates();
int CursorStateDepth();
