// Field editors and the selection bar.
//
// The editors share one calling convention: the field's place, the text or
// value, a set of allowed characters (empty: every character 20h..FFh), a set
// of exit keys (control characters by value, extended keys by scan code) and
// a flag byte. They return when an exit key is pressed, with that key in
// exitKey and bit 0 of the flags telling whether the value changed. Field
// text is written with PutChars: the field keeps the attribute its owner
// painted.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// EditFlags bits.
constexpr uint8_t kEditModified = 0x01;   // out: the text was changed
constexpr uint8_t kEditOverwrite = 0x02;  // in: start in overwrite mode
constexpr uint8_t kEditUpperCase = 0x04;  // in: typed a..z become A..Z
constexpr uint8_t kEditTallCursor = 0x08; // in: start with cursor height 7

// Edits text in columns x1..x2 of row, at most maxLen characters, with
// horizontal scrolling; trailing blanks are removed on return and the result
// is stored with `capacity` characters at most.
void LineEditRaw(uint8_t x1, uint8_t x2, uint8_t maxLen, uint8_t row, String255& text, uint8_t capacity,
                 const String255& allowed, const String255& exitSet, uint8_t& exitKey, uint8_t& flags);
template <int N>
void LineEdit(uint8_t x1, uint8_t x2, uint8_t maxLen, uint8_t row, ShortString<N>& text, uint8_t capacity,
              const String255& allowed, const String255& exitSet, uint8_t& exitKey, uint8_t& flags) {
    String255 work(text);
    LineEditRaw(x1, x2, maxLen, row, work, uint8_t(capacity < N ? capacity : N), allowed, exitSet, exitKey, flags);
    text = work;
}

// A one-character field at (x, row); ch 0 means empty.
void CharField(uint8_t x, uint8_t row, uint8_t& ch, const String255& allowed, const String255& exitSet,
               uint8_t& exitKey, uint8_t& flags);

// A number in columns x1..x2, shown right-justified with thousands
// separators. error: 0 valid (value updated), -1 out of range, otherwise the
// position of the first invalid character; value is never set invalid.
void NumberFieldRaw(uint8_t x1, uint8_t x2, uint8_t row, int32_t& value, String255& text, uint8_t capacity,
                    int32_t min, int32_t max, const String255& exitSet, uint8_t& exitKey, uint8_t& flags,
                    int16_t& error);
template <int N>
void NumberField(uint8_t x1, uint8_t x2, uint8_t row, int32_t& value, ShortString<N>& text, uint8_t capacity,
                 int32_t min, int32_t max, const String255& exitSet, uint8_t& exitKey, uint8_t& flags,
                 int16_t& error) {
    String255 work(text);
    NumberFieldRaw(x1, x2, row, value, work, uint8_t(capacity < N ? capacity : N), min, max, exitSet, exitKey, flags,
                   error);
    text = work;
}

// ---- Selection bar ----------------------------------------------------------

struct SelectionBar {
    uint8_t x1 = 0, x2 = 0;
    uint8_t row = 0, firstRow = 0, lastRow = 0;  // lastRow may be changed by the list at any time
    uint8_t fg = 0, bg = 0;
    uint8_t* buffer = nullptr;  // the cells under the bar at its current row
    uint16_t bufferSize = 0;
};
extern SelectionBar selectionBar;

// Sets the bar up (firstRow := row), allocates its buffer and paints it.
void BarInit(uint8_t x1, uint8_t row, uint8_t x2, uint8_t lastRow, uint8_t fg, uint8_t bg);
// Home, PgUp, Up, End, PgDn, Down (scan codes) move the bar and repaint it;
// other keys do nothing. The old row is not restored: callers call
// BarRestoreHook first.
void BarMove(uint8_t key);
void BarRepaint();
void BarRestoreRow();
extern void (*BarRestoreHook)();
