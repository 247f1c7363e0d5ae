#include "ui/console.h"

#include "platform/bios.h"
#include "platform/realmem.h"
#include "ui/screen.h"

ConsoleState console;

namespace {

bool initialised = false;
int pendingScan = -1;

struct Position {
    int column, row;  // screen coordinates, 1-based
};

Position Cursor() {
    CursorPos p = BiosGetCursorPos();
    return Position{p.column + 1, p.row + 1};
}

void SetCursor(Position p) { BiosSetCursorPos(CursorPos{uint8_t(p.column - 1), uint8_t(p.row - 1)}); }

void BlankRow(int row, int x1, int x2) {
    FillCells(uint8_t(x1), uint8_t(row), uint8_t(x2), uint8_t(row), console.textAttr & 0x0F,
              uint8_t(console.textAttr >> 4), ' ');
}

void ScrollWindowUp() {
    uint8_t cells[2 * 255];
    int width = console.winX2 - console.winX1 + 1;
    for (int row = console.winY1; row < console.winY2; ++row) {
        ReadCells(console.winX1, uint8_t(row + 1), uint16_t(width), cells);
        WriteCells(console.winX1, uint8_t(row), uint16_t(width), cells);
    }
    BlankRow(console.winY2, console.winX1, console.winX2);
}

// Moves p to the next row of the window, scrolling at its bottom.
void LineFeed(Position& p) {
    if (p.row < console.winY2) {
        ++p.row;
    } else {
        ScrollWindowUp();
    }
}

void Put(Position& p, uint8_t c) {
    switch (c) {
        case '\r': p.column = console.winX1; return;
        case '\n': LineFeed(p); return;
        case 0x08:
            if (p.column > console.winX1) --p.column;
            return;
        case 0x07: return;
        default: break;
    }
    uint8_t cell[2] = {c, console.textAttr};
    WriteCells(uint8_t(p.column), uint8_t(p.row), 1, cell);
    if (++p.column > console.winX2) {
        p.column = console.winX1;
        LineFeed(p);
    }
}

// Keeps a cursor that lies outside the window (after a window change by
// other output) inside it before writing.
void ClampToWindow(Position& p) {
    if (p.column < console.winX1 || p.column > console.winX2) p.column = console.winX1;
    if (p.row < console.winY1) p.row = console.winY1;
    if (p.row > console.winY2) p.row = console.winY2;
}

}  // namespace

void BiosTextScreenSize(uint8_t& columns, uint8_t& rows) {
    columns = BiosGetColumns();
    rows = 25;
    // EGA and VGA keep the number of rows (minus one) in the BIOS data area.
    bool egaClass = BiosDisplayCombination() == 0x1A || BiosEgaInfo() != 0x10;
    uint8_t lastRow = PeekByte(kBiosDataSeg, kBdaRows);
    if (egaClass && lastRow != 0) rows = uint8_t(lastRow + 1);
}

void ConsoleInit() {
    uint8_t columns, rows;
    BiosTextScreenSize(columns, rows);
    console.winX1 = 1;
    console.winY1 = 1;
    console.winX2 = columns;
    console.winY2 = rows;
    // The text attribute starts as the attribute under the cursor.
    uint16_t segment = BiosGetVideoMode() == 7 ? 0xB000 : 0xB800;
    CursorPos p = BiosGetCursorPos();
    uint16_t offset = uint16_t((p.row * columns + p.column) * 2 + 1);
    console.textAttr = PeekByte(segment, offset);
    initialised = true;
}

bool ConsoleInitialised() { return initialised; }

void ConsoleWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > screenInfo.columns || y2 > screenInfo.rows) return;
    console.winX1 = x1;
    console.winY1 = y1;
    console.winX2 = x2;
    console.winY2 = y2;
    SetCursor(Position{x1, y1});
}

void ConsoleGotoXY(uint8_t x, uint8_t y) {
    int column = console.winX1 + x - 1;
    int row = console.winY1 + y - 1;
    if (x < 1 || y < 1 || column > console.winX2 || row > console.winY2) return;
    SetCursor(Position{column, row});
}

uint8_t ConsoleWhereX() { return uint8_t(Cursor().column - console.winX1 + 1); }

uint8_t ConsoleWhereY() { return uint8_t(Cursor().row - console.winY1 + 1); }

void ConsoleClrScr() {
    for (int row = console.winY1; row <= console.winY2; ++row) BlankRow(row, console.winX1, console.winX2);
    SetCursor(Position{console.winX1, console.winY1});
}

void ConsoleClrEol() {
    Position p = Cursor();
    BlankRow(p.row, p.column, console.winX2);
}

void ConsoleWrite(const String255& text) {
    if (text.Empty()) return;
    Position p = Cursor();
    ClampToWindow(p);
    for (int i = 1; i <= text.Length(); ++i) Put(p, text.At(i));
    SetCursor(p);
}

void ConsoleWriteChar(uint8_t c) {
    String255 s;
    s.Append(c);
    ConsoleWrite(s);
}

void ConsoleWriteLn(const String255& text) {
    ConsoleWrite(text);
    ConsoleWrite("\r\n");
}

bool KeyPressed() {
    if (pendingScan >= 0) return true;
    uint16_t key = 0;
    return BiosKeyAvailable(key);
}

uint8_t ReadKey() {
    if (pendingScan >= 0) {
        uint8_t scan = uint8_t(pendingScan);
        pendingScan = -1;
        return scan;
    }
    uint16_t key = BiosReadKey();
    uint8_t ch = uint8_t(key);
    if (ch == 0) pendingScan = key >> 8;
    return ch;
}

KeyCode ReadKeyCode() {
    uint8_t c = ReadKey();
    if (c != 0) return KeyCode{c, false};
    return KeyCode{ReadKey(), true};
}

int& PendingScanCode() { return pendingScan; }
