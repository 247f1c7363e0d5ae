#include "ui/screen.h"

#include <cstring>

#include "platform/bios.h"
#include "platform/heap.h"
#include "platform/interrupts.h"
#include "platform/realmem.h"
#include "ui/console.h"

ScreenInfo screenInfo;

namespace {

// Video memory the operations may touch, from the start of the segment.
constexpr uint32_t kVideoLimit = 0x4000;

constexpr uint8_t kShadowFull = 3, kShadowThin = 1;

struct SavedRect {
    uint8_t* buffer = nullptr;  // cells row by row, character then attribute
    uint16_t size = 0;
    uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    SavedRect* next = nullptr;
};

struct CursorState {
    bool visible = false;
    uint8_t height = 0;
    uint8_t cursorX = 1, cursorY = 1;  // relative to the console window
    uint8_t textAttr = 0x07;
    uint8_t winX1 = 1, winY1 = 1, winX2 = 80, winY2 = 25;
    CursorState* next = nullptr;
};

SavedRect* rectTop = nullptr;
SavedRect* rectBase = nullptr;  // the entry SaveScreenBase pushed, while it is on the stack
CursorState* cursorTop = nullptr;

// ---- Video memory access ------------------------------------------------------
//
// On a snow-check adapter every byte or word access waits for the start of a
// horizontal retrace with interrupts disabled; otherwise rows are moved
// directly.

uint8_t* Video() { return RealPointer(screenInfo.videoSegment, 0, kVideoLimit); }

uint16_t CellOffset(uint8_t x, uint8_t y) {
    uint8_t stride = uint8_t(screenInfo.columns * 2);
    return uint16_t(uint8_t(y - 1) * stride + uint8_t(x - 1) * 2);
}

bool InVideo(uint32_t offset, uint32_t bytes) { return offset + bytes <= kVideoLimit; }

void WaitForRetrace() {
    while (PortIn(screenInfo.statusPort) & 1) {
    }
    while (!(PortIn(screenInfo.statusPort) & 1)) {
    }
}

uint8_t VideoReadByte(uint16_t offset) {
    if (!InVideo(offset, 1)) return 0;
    if (!screenInfo.snowCheck) return Video()[offset];
    DisableInterrupts();
    WaitForRetrace();
    uint8_t v = PeekByte(screenInfo.videoSegment, offset);
    EnableInterrupts();
    return v;
}

void VideoWriteByte(uint16_t offset, uint8_t value) {
    if (!InVideo(offset, 1)) return;
    if (!screenInfo.snowCheck) {
        Video()[offset] = value;
        return;
    }
    DisableInterrupts();
    WaitForRetrace();
    PokeByte(screenInfo.videoSegment, offset, value);
    EnableInterrupts();
}

uint16_t VideoReadWord(uint16_t offset) {
    if (!InVideo(offset, 2)) return 0;
    if (!screenInfo.snowCheck) {
        const uint8_t* p = Video() + offset;
        return uint16_t(p[0] | (p[1] << 8));
    }
    DisableInterrupts();
    WaitForRetrace();
    uint16_t v = PeekWord(screenInfo.videoSegment, offset);
    EnableInterrupts();
    return v;
}

void VideoWriteWord(uint16_t offset, uint16_t value) {
    if (!InVideo(offset, 2)) return;
    if (!screenInfo.snowCheck) {
        uint8_t* p = Video() + offset;
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        return;
    }
    DisableInterrupts();
    WaitForRetrace();
    PokeWord(screenInfo.videoSegment, offset, value);
    EnableInterrupts();
}

// `count` cells from `offset`: characters only.
void WriteCharRun(uint16_t offset, const uint8_t* chars, int count) {
    for (int i = 0; i < count; ++i) VideoWriteByte(uint16_t(offset + 2 * i), chars[i]);
}

// `count` cells: characters with one attribute.
void WriteTextRun(uint16_t offset, const uint8_t* chars, int count, uint8_t attr) {
    for (int i = 0; i < count; ++i) VideoWriteWord(uint16_t(offset + 2 * i), uint16_t(chars[i] | (attr << 8)));
}

void FillCellRun(uint16_t offset, int count, uint8_t ch, uint8_t attr) {
    for (int i = 0; i < count; ++i) VideoWriteWord(uint16_t(offset + 2 * i), uint16_t(ch | (attr << 8)));
}

void FillCharRun(uint16_t offset, int count, uint8_t ch) {
    for (int i = 0; i < count; ++i) VideoWriteByte(uint16_t(offset + 2 * i), ch);
}

// attribute := (attribute AND andMask) OR orMask.
void ModifyAttrRun(uint16_t offset, int count, uint8_t andMask, uint8_t orMask) {
    for (int i = 0; i < count; ++i) {
        uint16_t at = uint16_t(offset + 2 * i + 1);
        VideoWriteByte(at, uint8_t((VideoReadByte(at) & andMask) | orMask));
    }
}

void CopyFromVideo(uint16_t offset, uint8_t* cells, int count) {
    if (!screenInfo.snowCheck && InVideo(offset, uint32_t(count) * 2)) {
        std::memcpy(cells, Video() + offset, size_t(count) * 2);
        return;
    }
    for (int i = 0; i < count; ++i) {
        uint16_t w = VideoReadWord(uint16_t(offset + 2 * i));
        cells[2 * i] = uint8_t(w);
        cells[2 * i + 1] = uint8_t(w >> 8);
    }
}

void CopyToVideo(uint16_t offset, const uint8_t* cells, int count) {
    if (!screenInfo.snowCheck && InVideo(offset, uint32_t(count) * 2)) {
        std::memcpy(Video() + offset, cells, size_t(count) * 2);
        return;
    }
    for (int i = 0; i < count; ++i)
        VideoWriteWord(uint16_t(offset + 2 * i), uint16_t(cells[2 * i] | (cells[2 * i + 1] << 8)));
}

// Cells in columns x1..x2 (none when x2 < x1).
int Span(uint8_t x1, uint8_t x2) { return x2 >= x1 ? x2 - x1 + 1 : 0; }

uint8_t CenteredColumn(uint8_t x1, uint8_t x2, const String255& s) {
    uint8_t start0 = uint8_t(uint8_t(x1 + x2 - 1 - s.Length()) / 2);
    return uint8_t(start0 + 1);
}

// ---- Stacks ---------------------------------------------------------------------

// A saved rectangle's cells back to their place on the screen.
void CopySavedToScreen(const SavedRect& r) {
    int width = Span(r.x1, r.x2);
    int height = r.y2 >= r.y1 ? r.y2 - r.y1 + 1 : 0;
    for (int row = 0; row < height; ++row)
        CopyToVideo(CellOffset(r.x1, uint8_t(r.y1 + row)), r.buffer + row * width * 2, width);
}

void FreeRect(SavedRect* r) {
    HeapFreeMem(r->buffer, r->size);
    HeapDelete(r);
}


// Records the current state on top of the stack; true when refused.
bool PushCurrentCursorState() {
    if (HeapMaxAvail() <= kCursorStateReserve) return true;
    CursorState* c = HeapNew<CursorState>();
    if (!c) return true;
    c->visible = CursorVisible();
    c->height = CursorHeight();
    c->cursorX = ConsoleWhereX();
    c->cursorY = ConsoleWhereY();
    c->textAttr = console.textAttr;
    c->winX1 = console.winX1;
    c->winY1 = console.winY1;
    c->winX2 = console.winX2;
    c->winY2 = console.winY2;
    c->next = cursorTop;
    cursorTop = c;
    return false;
}

}  // namespace

// ---- Start-up and adapter -----------------------------------------------------

void InitScreen() {
    // A new start: whatever the stacks held belongs to a heap of the past.
    rectTop = nullptr;
    rectBase = nullptr;
    cursorTop = nullptr;
    screenInfo.crtcPort = PeekWord(kBiosDataSeg, kBdaCrtcPort);
    screenInfo.statusPort = uint16_t(screenInfo.crtcPort + 6);
    screenInfo.videoMode = BiosGetVideoMode();
    screenInfo.videoSegment = screenInfo.videoMode == 7 ? 0xB000 : 0xB800;
    screenInfo.snowCheck = false;
    screenInfo.snowCheck = DetectSnowCard();
    if (!ConsoleInitialised()) ConsoleInit();
    BiosTextScreenSize(screenInfo.columns, screenInfo.rows);
}

bool DetectSnowCard() {
    if (BiosDisplayCombination() == 0x1A) return false;  // VGA class
    if (screenInfo.videoMode == 7) return false;
    // A CGA's CRT controller keeps what is written to the cursor-location
    // register; other adapters of this class do not answer there.
    PortOut(0x3D4, 0x0F);
    uint8_t saved = PortIn(0x3D5);
    PortOut(0x3D5, 0x66);
    volatile uint32_t delay = 0;
    for (uint32_t i = 0; i < 65536; ++i) delay = i;
    (void)delay;
    uint8_t back = PortIn(0x3D5);
    PortOut(0x3D5, saved);
    return back == 0x66;
}

bool IsMonochrome() { return screenInfo.videoMode == 7; }

uint8_t VideoMode() { return BiosGetVideoMode(); }

// ---- Cursor -----------------------------------------------------------------------

bool CursorVisible() {
    CursorShape s = BiosGetCursorShape();
    return int8_t(s.end) > int8_t(s.start);
}

uint8_t CursorHeight() {
    CursorShape s = BiosGetCursorShape();
    return uint8_t(s.end - s.start);
}

void SetCursorHeight(uint8_t height) {
    uint8_t bottom = IsMonochrome() ? 12 : 7;
    BiosSetCursorShape(CursorShape{uint8_t(bottom - height), bottom});
}

void HideCursor() {
    CursorShape s = BiosGetCursorShape();
    s.start = uint8_t(s.start | 0x20);
    BiosSetCursorShape(s);
}

void ShowCursor() {
    CursorShape s = BiosGetCursorShape();
    s.start = uint8_t(s.start & 0x1F);
    BiosSetCursorShape(s);
}

void PlaceCursor(uint8_t x, uint8_t y) { BiosSetCursorPos(CursorPos{uint8_t(x - 1), uint8_t(y - 1)}); }

// ---- Blink bit ------------------------------------------------------------------------

void EnableBrightBackgrounds() {
    if (IsMonochrome()) return;
    if (screenInfo.snowCheck) {
        uint8_t mode = uint8_t(PeekByte(kBiosDataSeg, kBdaModeControl) & ~0x20);
        PokeByte(kBiosDataSeg, kBdaModeControl, mode);
        PortOut(0x3D8, mode);
    } else {
        BiosSetBlink(false);
    }
}

void EnableBlinking() {
    if (IsMonochrome()) return;
    if (screenInfo.snowCheck) {
        uint8_t mode = uint8_t(PeekByte(kBiosDataSeg, kBdaModeControl) | 0x20);
        PokeByte(kBiosDataSeg, kBdaModeControl, mode);
        PortOut(0x3D8, mode);
    } else {
        BiosSetBlink(true);
    }
}

// ---- Colours ----------------------------------------------------------------------------

uint8_t Brighten(uint8_t c) {
    if (!(c & 0x08)) return uint8_t(c | 0x08);
    return IsMonochrome() ? c : 15;
}

uint8_t Darken(uint8_t c) {
    if (c & 0x08) return uint8_t(c & ~0x08);
    return IsMonochrome() ? c : 0;
}

// ---- Cells ----------------------------------------------------------------------------------

void ReadCells(uint8_t x, uint8_t y, uint16_t count, uint8_t* cells) { CopyFromVideo(CellOffset(x, y), cells, count); }

void WriteCells(uint8_t x, uint8_t y, uint16_t count, const uint8_t* cells) {
    CopyToVideo(CellOffset(x, y), cells, count);
}

// ---- Strings ----------------------------------------------------------------------------------

void PutChars(uint8_t x, uint8_t y, const String255& s) { WriteCharRun(CellOffset(x, y), s.Data(), s.Length()); }

void PutCharsCentered(uint8_t x1, uint8_t x2, uint8_t y, const String255& s) {
    PutChars(CenteredColumn(x1, x2, s), y, s);
}

void PutText(uint8_t x, uint8_t y, uint8_t fg, uint8_t bg, const String255& s) {
    WriteTextRun(CellOffset(x, y), s.Data(), s.Length(), MakeAttr(fg, bg));
}

void PutTextCentered(uint8_t x1, uint8_t x2, uint8_t y, uint8_t fg, uint8_t bg, const String255& s) {
    PutText(CenteredColumn(x1, x2, s), y, fg, bg, s);
}

// ---- Rectangles ---------------------------------------------------------------------------------

void FillCells(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t ch) {
    for (int y = y1; y <= y2; ++y) FillCellRun(CellOffset(x1, uint8_t(y)), Span(x1, x2), ch, MakeAttr(fg, bg));
}

void FillChars(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t ch) {
    for (int y = y1; y <= y2; ++y) FillCharRun(CellOffset(x1, uint8_t(y)), Span(x1, x2), ch);
}

void FillAttr(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg) {
    for (int y = y1; y <= y2; ++y) ModifyAttrRun(CellOffset(x1, uint8_t(y)), Span(x1, x2), 0x00, MakeAttr(fg, bg));
}

void SetForeground(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg) {
    for (int y = y1; y <= y2; ++y) ModifyAttrRun(CellOffset(x1, uint8_t(y)), Span(x1, x2), 0xF0, uint8_t(fg & 0x0F));
}

void SetBackground(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t bg) {
    for (int y = y1; y <= y2; ++y)
        ModifyAttrRun(CellOffset(x1, uint8_t(y)), Span(x1, x2), 0x0F, uint8_t((bg & 0x0F) << 4));
}

void PaintRow(uint8_t x1, uint8_t x2, uint8_t y, uint8_t attribute) {
    ModifyAttrRun(CellOffset(x1, y), Span(x1, x2), 0x00, attribute);
}

// ---- Frames, shadows, bevels ---------------------------------------------------------------------

void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t upperLeft, uint8_t upperRight,
               uint8_t lowerLeft, uint8_t lowerRight, uint8_t horizontal, uint8_t vertical) {
    if (x2 <= x1) return;
    int inner = x2 - x1 - 1;
    VideoWriteByte(CellOffset(x1, y1), upperLeft);
    FillCharRun(CellOffset(uint8_t(x1 + 1), y1), inner, horizontal);
    VideoWriteByte(CellOffset(x2, y1), upperRight);
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        VideoWriteByte(CellOffset(x1, uint8_t(y)), vertical);
        VideoWriteByte(CellOffset(x2, uint8_t(y)), vertical);
    }
    VideoWriteByte(CellOffset(x1, y2), lowerLeft);
    FillCharRun(CellOffset(uint8_t(x1 + 1), y2), inner, horizontal);
    VideoWriteByte(CellOffset(x2, y2), lowerRight);
}

void DrawSingleFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    DrawFrame(x1, y1, x2, y2, 218, 191, 192, 217, 196, 179);
}

void DrawDoubleFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    DrawFrame(x1, y1, x2, y2, 201, 187, 200, 188, 205, 186);
}

void DrawShadow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    uint8_t mask = IsMonochrome() ? 0x0F : 0x07;
    uint8_t below = uint8_t(y2 + 1);
    ModifyAttrRun(CellOffset(uint8_t(x1 + 2), below), Span(uint8_t(x1 + 2), uint8_t(x2 + 2)), mask, 0);
    for (int y = y1 + 1; y <= below; ++y) ModifyAttrRun(CellOffset(uint8_t(x2 + 1), uint8_t(y)), 2, mask, 0);
}

void DrawThinShadow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    uint8_t below = uint8_t(y2 + 1);
    uint8_t right = uint8_t(x2 + 1);
    uint16_t offset = CellOffset(uint8_t(x1 + 1), below);
    int count = Span(uint8_t(x1 + 1), right);
    FillCharRun(offset, count, 223);
    ModifyAttrRun(offset, count, 0xF0, 0);
    VideoWriteByte(CellOffset(right, y1), 220);
    ModifyAttrRun(CellOffset(right, y1), 1, 0xF0, 0);
    for (int y = y1 + 1; y <= y2; ++y) VideoWriteWord(CellOffset(right, uint8_t(y)), 219);
}

void BevelTopLeft(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t c) {
    SetForeground(x1, y1, uint8_t(x2 - 1), y1, c);
    SetForeground(x1, y1, x1, y2, c);
}

void BevelBottomRight(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t c) {
    SetForeground(uint8_t(x1 + 1), y2, x2, y2, c);
    SetForeground(x2, y1, x2, y2, c);
}

// ---- Windows ---------------------------------------------------------------------------------------

uint8_t OpenWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fg, uint8_t bg, uint8_t style) {
    if (!(style & kStyleNoSave)) {
        if (HeapMaxAvail() < kWindowHeapReserve) return 1;
        if (PushScreenRect(x1, y1, uint8_t(x2 + 2), uint8_t(y2 + 1))) return 1;
    }
    FillCells(x1, y1, x2, y2, fg, bg, ' ');
    switch (style & 0x30) {
        case kStyleSingleFrame: DrawSingleFrame(x1, y1, x2, y2); break;
        case kStyleDoubleFrame: DrawDoubleFrame(x1, y1, x2, y2); break;
        default: break;
    }
    switch (style & 0x03) {
        case kShadowFull: DrawShadow(x1, y1, x2, y2); break;
        case kShadowThin: DrawThinShadow(x1, y1, x2, y2); break;
        default: break;
    }
    if (IsMonochrome()) return 0;
    uint8_t light = Brighten(bg);
    uint8_t dark = Darken(bg);
    switch (style & 0x0C) {
        case 0x0C:
            BevelTopLeft(x1, y1, x2, y2, light);
            BevelBottomRight(x1, y1, x2, y2, light);
            break;
        case 0x08:
            BevelTopLeft(x1, y1, x2, y2, light);
            BevelBottomRight(x1, y1, x2, y2, dark);
            break;
        case 0x04:
            BevelTopLeft(x1, y1, x2, y2, dark);
            BevelBottomRight(x1, y1, x2, y2, light);
            break;
        default: break;
    }
    return 0;
}

// ---- Saved screen rectangles ---------------------------------------------------------------------

void SaveScreenBase(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    rectTop = nullptr;  // the previous stack is abandoned, not restored
    rectBase = PushScreenRect(x1, y1, x2, y2) ? nullptr : rectTop;
}

bool ShowScreenBase() {
    if (!rectBase) return false;
    CopySavedToScreen(*rectBase);
    return true;
}

bool PushScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    int width = Span(x1, x2);
    int height = y2 >= y1 ? y2 - y1 + 1 : 0;
    uint16_t size = uint16_t(width * height * 2);
    if (HeapMaxAvail() < uint32_t(size) + kScreenRectOverhead) return true;
    SavedRect* r = HeapNew<SavedRect>();
    if (!r) return true;
    r->buffer = static_cast<uint8_t*>(HeapGetMem(size));
    if (!r->buffer) {
        HeapDelete(r);
        return true;
    }
    r->size = size;
    r->x1 = x1;
    r->y1 = y1;
    r->x2 = x2;
    r->y2 = y2;
    for (int row = 0; row < height; ++row)
        CopyFromVideo(CellOffset(x1, uint8_t(y1 + row)), r->buffer + row * width * 2, width);
    r->next = rectTop;
    rectTop = r;
    return false;
}

void PopScreenRect() {
    SavedRect* r = rectTop;
    if (!r) return;
    CopySavedToScreen(*r);
    rectTop = r->next;
    if (r == rectBase) rectBase = nullptr;
    FreeRect(r);
}

void PopAllScreenRects() {
    while (rectTop) PopScreenRect();
}

int ScreenRectDepth() {
    int n = 0;
    for (SavedRect* r = rectTop; r; r = r->next) ++n;
    return n;
}

// ---- Saved cursor states ------------------------------------------------------------------------

bool BeginCursorStates() {
    if (HeapMaxAvail() <= kCursorStateReserve) return true;
    cursorTop = nullptr;  // the previous stack is abandoned, not restored
    return PushCurrentCursorState();
}

bool PushCursorState() { return PushCurrentCursorState(); }

void PopCursorState() {
    CursorState* c = cursorTop;
    if (!c) return;
    ConsoleWindow(c->winX1, c->winY1, c->winX2, c->winY2);
    ConsoleGotoXY(c->cursorX, c->cursorY);
    SetCursorHeight(c->height);
    if (c->visible) {
        ShowCursor();
    } else {
        HideCursor();
    }
    console.textAttr = c->textAttr;
    cursorTop = c->next;
    HeapDelete(c);
}

void PopAllCursorStates() {
    while (cursorTop) PopCursorState();
}

int CursorStateDepth() {
    int n = 0;
    for (CursorState* c = cursorTop; c; c = c->next) ++n;
    return n;
}
