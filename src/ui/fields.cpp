#include "ui/fields.h"

#include "platform/heap.h"
#include "ui/boxes.h"
#include "ui/edit_common.h"
#include "ui/console.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

SelectionBar selectionBar;
void (*BarRestoreHook)() = BarRestoreRow;

namespace {

using namespace edit;

struct LineEditor {
    uint8_t x1, row;
    int width, maxLen;
    String255& text;
    int pos = 1, first = 1;
    bool modified = false;

    // The visible part of the text, blank-filled to the field's width.
    void Show() { PutChars(x1, row, PadRight(SubString(text, first, width), ' ', width)); }

    void Left() {
        if (pos <= 1) return;
        --pos;
        if (pos < first) {
            --first;
            Show();
        }
    }
    bool CanMoveRight() const { return pos < maxLen && pos <= text.Length(); }
    void Right() {
        if (!CanMoveRight()) return;
        ++pos;
        if (pos == first + width) ++first;
        Show();
    }
    void Delete(int at) {
        text = ReplacedAt(text, SubString(text, at, 1), "", at);
        modified = true;
    }
    void Backspace() {
        if (pos <= 1) return;
        --pos;
        Delete(pos);
        if (first > 1) --first;
        Show();
    }
    void Del() {
        if (pos > text.Length()) return;
        Delete(pos);
        Show();
    }
    void Advance() {
        if (pos < maxLen) {
            if (pos == first + width - 1) ++first;
            ++pos;
        }
    }
    void Type(uint8_t c, bool insert) {
        int len = text.Length();
        if (len >= maxLen) {
            if (insert || pos > len) return;  // the field is full
            text.SetAt(pos, c);
        } else if (insert) {
            String255 one;
            one.Append(c);
            text = ReplacedAt(text, "", one, pos);
        } else if (pos <= len) {
            text.SetAt(pos, c);
        } else {
            text.Append(c);
        }
        Advance();
        modified = true;
        Show();
    }
};

}  // namespace

void LineEditRaw(uint8_t x1, uint8_t x2, uint8_t maxLen, uint8_t row, String255& text, uint8_t capacity,
                 const String255& allowed, const String255& exitSet, uint8_t& exitKey, uint8_t& flags) {
    String255 allowedSet = CutSet(allowed);
    String255 exits = CutSet(exitSet);
    EditCursor cursor(flags);
    LineEditor e{x1, row, x2 - x1 + 1, maxLen, text};
    PutChars(x1, row, Replicate(' ', e.width));
    e.Show();
    exitKey = 0;
    while (!KeyInSet(exits, exitKey)) {
        int column = x1 + (e.pos - e.first);
        if (e.pos - e.first == e.width) --column;
        PlaceCursor(uint8_t(column), row);
        KeyCode k = ReadKeyCode();
        if (!k.extended) {
            uint8_t c = k.code;
            if (c == kBackspace) {
                e.Backspace();
            } else if (c >= 0x20) {
                if (AcceptTyped(c, flags, allowedSet)) e.Type(c, cursor.insert);
            } else {
                exitKey = c;
            }
            continue;
        }
        switch (k.code) {
            case kScanLeft: e.Left(); break;
            case kScanRight: e.Right(); break;
            case kScanHome:
                while (e.pos > 1) e.Left();
                break;
            case kScanEnd:
                while (e.CanMoveRight()) e.Right();
                break;
            case kScanIns: cursor.ToggleInsert(); break;
            case kScanDel: e.Del(); break;
            default: exitKey = k.code; break;
        }
    }
    cursor.Finish();
    text = TrimRight(text);
    if (text.Length() > capacity) text.SetLength(capacity);
    SetModifiedFlag(flags, e.modified);
}

void CharField(uint8_t x, uint8_t row, uint8_t& ch, const String255& allowed, const String255& exitSet,
               uint8_t& exitKey, uint8_t& flags) {
    String255 allowedSet = CutSet(allowed);
    String255 exits = CutSet(exitSet);
    EditCursor cursor(flags);
    bool modified = false;
    bool full = ch >= 0x21;
    if (!full) ch = 0;
    auto show = [&] {
        String255 s;
        s.Append(ch);
        PutChars(x, row, s);
    };
    show();
    exitKey = 0;
    while (!KeyInSet(exits, exitKey)) {
        PlaceCursor(x, row);
        KeyCode k = ReadKeyCode();
        if (k.extended) {
            if (k.code == kScanIns) {
                cursor.ToggleInsert();
            } else if (k.code == kScanDel) {
                if (full) {
                    ch = 0;
                    show();
                    modified = true;
                    full = false;
                }
            } else {
                exitKey = k.code;
            }
        } else if (k.code < 0x20) {
            exitKey = k.code;
        } else {
            uint8_t c = k.code;
            if (AcceptTyped(c, flags, allowedSet) && (!full || !cursor.insert)) {
                ch = c;
                show();
                modified = true;
                full = true;
            }
        }
    }
    cursor.Finish();
    SetModifiedFlag(flags, modified);
}

void NumberFieldRaw(uint8_t x1, uint8_t x2, uint8_t row, int32_t& value, String255& text, uint8_t capacity,
                    int32_t min, int32_t max, const String255& exitSet, uint8_t& exitKey, uint8_t& flags,
                    int16_t& error) {
    text = value == 0 ? String255() : WithThousands(IntToStr(value));
    int maxWidth = WithThousands(IntToStr(max)).Length();
    int minWidth = WithThousands(IntToStr(min)).Length();
    uint8_t maxLen = uint8_t(maxWidth > minWidth ? maxWidth : minWidth);
    LineEditRaw(x1, x2, maxLen, row, text, capacity, "0123456789-+,", exitSet, exitKey, flags);
    String255 digits = RemoveChar(Trim(text), ',');
    if (digits.Empty()) digits = "0";
    int32_t v = 0;
    int invalidAt = ParseInt32(digits, v);
    if (invalidAt == 0 && v >= min && v <= max) {
        value = v;
        error = 0;
        text = WithThousands(digits);
    } else {
        SetModifiedFlag(flags, false);
        error = int16_t(invalidAt != 0 ? invalidAt : -1);
        text = IntToStr(value);
    }
    if (text.Length() > capacity) text.SetLength(capacity);
    PutChars(x1, row, PadLeft(text, ' ', maxLen));
}

// ---- Selection bar ------------------------------------------------------------------

void BarInit(uint8_t x1, uint8_t row, uint8_t x2, uint8_t lastRow, uint8_t fg, uint8_t bg) {
    // A list sets its bar up again each time its key loop is re-entered (after
    // a cancelled reconfiguration, say): the old buffer goes back to the heap.
    SelectionBar& b = selectionBar;
    if (b.buffer) HeapFreeMem(b.buffer, b.bufferSize);
    b.buffer = nullptr;
    b.x1 = x1;
    b.x2 = x2;
    b.row = row;
    b.firstRow = row;
    b.lastRow = lastRow;
    b.fg = fg;
    b.bg = bg;
    b.bufferSize = uint16_t((x2 - x1 + 1) * 2);
    b.buffer = static_cast<uint8_t*>(HeapGetMem(b.bufferSize));
    if (!b.buffer) b.bufferSize = 0;
    BarRepaint();
}

void BarRepaint() {
    SelectionBar& b = selectionBar;
    if (!b.buffer) return;
    ReadCells(b.x1, b.row, uint16_t(b.x2 - b.x1 + 1), b.buffer);
    PaintRow(b.x1, b.x2, b.row, MakeAttr(b.fg, b.bg));
}

void BarRestoreRow() {
    SelectionBar& b = selectionBar;
    if (!b.buffer) return;
    WriteCells(b.x1, b.row, uint16_t(b.x2 - b.x1 + 1), b.buffer);
}

void BarMove(uint8_t key) {
    SelectionBar& b = selectionBar;
    switch (key) {
        case kScanHome:
        case kScanPgUp: b.row = b.firstRow; break;
        case kScanUp:
            if (b.row > b.firstRow) --b.row;
            break;
        case kScanEnd:
        case kScanPgDn: b.row = b.lastRow; break;
        case kScanDown:
            if (b.row < b.lastRow) ++b.row;
            break;
        default: return;
    }
    BarRepaint();
}
