#include "ui/textedit.h"

#include "platform/heap.h"
#include "ui/console.h"
#include "ui/edit_common.h"

using namespace edit;

namespace {

constexpr int kMaxLine = 255;

struct TextEditor {
    LineList* head;
    uint8_t x1, y1, x2, y2;
    int width, height;
    String255 allowed, exits;
    uint8_t flags;
    uint8_t& exitKey;
    uint8_t& status;
    EditCursor cursor;

    LineList* cur = nullptr;
    LineList* top = nullptr;
    LineList* bottom = nullptr;
    int row = 0;
    int pos = 1, first = 1;
    bool modified = false;

    int Len() const { return cur->text.Length(); }

    // ---- Drawing (characters only: the pane keeps its owner's attributes)

    void DrawLine(const LineList* l, int r) {
        PutChars(x1, uint8_t(r), PadRight(SubString(l->text, first, width), ' ', width));
    }
    void DrawFromTop() {
        int r = y1;
        bottom = top;
        for (LineList* l = top; l && r <= y2; l = l->next, ++r) {
            DrawLine(l, r);
            bottom = l;
        }
        for (; r <= y2; ++r) PutChars(x1, uint8_t(r), Replicate(' ', width));
    }
    // After a sideways scroll every shown line moves.
    void RedrawShown() {
        int r = y1;
        for (LineList* l = top; l && r <= y2; l = l->next, ++r) {
            DrawLine(l, r);
            if (l == bottom) break;
        }
    }
    void RewriteCursorLine() { DrawLine(cur, row); }
    void AfterLineChange() {
        if (first > 1) {
            RedrawShown();
        } else {
            RewriteCursorLine();
        }
        modified = true;
    }

    // ---- Sideways

    void MoveLeft() {
        if (pos <= 1) return;
        --pos;
        if (pos < first) {
            --first;
            RedrawShown();
        }
    }
    void MoveRight() {
        if (pos > Len() || pos >= kMaxLine) return;
        ++pos;
        if (pos == first + width) {
            ++first;
            RedrawShown();
        }
    }
    void MoveEnd() {
        while (pos <= Len() && pos < kMaxLine) MoveRight();
    }
    void MoveHome() {
        while (pos > 1) MoveLeft();
    }

    // ---- Changes within the line

    void DeleteAt(int at) { cur->text = ReplacedAt(cur->text, SubString(cur->text, at, 1), "", at); }

    void Backspace() {
        if (pos > 1) {
            --pos;
            DeleteAt(pos);
            if (first > 1) {
                --first;
                RedrawShown();
            } else {
                RewriteCursorLine();
            }
            modified = true;
        } else if (cur->prev != head) {
            JoinWithPrevious();
        }
    }

    void Del() {
        if (pos <= Len()) {
            DeleteAt(pos);
            RewriteCursorLine();
            modified = true;
        } else {
            JoinWithNext();
        }
    }

    void Advance() {
        if (pos < kMaxLine) {
            if (pos == first + width - 1) ++first;
            ++pos;
        }
    }

    void Type(uint8_t c) {
        int len = Len();
        if (len == kMaxLine) {
            if (cursor.insert) return;  // a full line takes nothing more
            cur->text.SetAt(pos, c);
        } else if (cursor.insert) {
            String255 one;
            one.Append(c);
            cur->text = ReplacedAt(cur->text, "", one, pos);
        } else if (pos <= len) {
            cur->text.SetAt(pos, c);
        } else {
            cur->text.Append(c);
        }
        Advance();
        AfterLineChange();
    }

    // ---- Joins and splits

    void JoinWithPrevious() {
        LineList* old = cur;
        cur = old->prev;
        MoveEnd();
        cur->text.Append(old->text);  // cut at 255 characters
        cur->next = old->next;
        if (old->next) old->next->prev = cur;
        if (old == top) {
            top = cur;
        } else {
            --row;
        }
        FreeLineNode(old);
        DrawFromTop();
        modified = true;
    }

    void JoinWithNext() {
        LineList* next = cur->next;
        if (!next || next->text.Length() > kMaxLine - Len()) return;  // refused rather than cut
        cur->text.Append(next->text);
        cur->next = next->next;
        if (next->next) next->next->prev = cur;
        FreeLineNode(next);
        DrawFromTop();
        modified = true;
    }

    void Enter() {
        if (cursor.insert) {
            LineList* added = HeapMaxAvail() > kSplitHeapReserve ? NewLineNode(SubString(cur->text, pos, 255)) : nullptr;
            if (!added) {
                exitKey = 0;
                status = kEditOutOfMemory;
                return;
            }
            added->prev = cur;
            added->next = cur->next;
            if (cur->next) cur->next->prev = added;
            cur->next = added;
            if (pos - 1 < Len()) cur->text.SetLength(pos - 1);
            DrawFromTop();
            modified = true;
        }
        Down();
        MoveHome();
    }

    // ---- Vertical

    void Up() {
        if (cur->prev == head) return;
        if (row == y1) {
            top = top->prev;
            DrawFromTop();
        } else {
            --row;
        }
        cur = cur->prev;
    }

    void Down() {
        if (!cur->next) return;
        if (row == y2) {
            top = top->next;
            DrawFromTop();
        } else {
            ++row;
        }
        cur = cur->next;
    }

    void PageUp() {
        if (cur->prev == head) return;
        if (cur == top) {
            for (int i = 0; i < height - 1 && top->prev != head; ++i) top = top->prev;
            cur = top;
            DrawFromTop();
        } else {
            cur = top;
        }
        row = y1;
    }

    void PageDown() {
        if (!cur->next) return;
        if (cur == bottom) {
            for (int i = 0; i < height - 1 && bottom->next; ++i) {
                top = top->next;
                bottom = bottom->next;
                cur = cur->next;
            }
            DrawFromTop();
        } else {
            while (cur != bottom) {
                cur = cur->next;
                ++row;
            }
        }
    }

    // ---- The current line

    bool EndsLine(uint8_t key) const {
        return key == kEnter || key == kScanUp || key == kScanPgUp || key == kScanDown || key == kScanPgDn ||
               KeyInSet(exits, key);
    }

    void EditLine() {
        cur->text = TrimRight(cur->text);
        exitKey = 0;
        while (!EndsLine(exitKey)) {
            // A cursor that came from a longer line goes back to this one's end.
            while (pos > Len() + 1) MoveLeft();
            int column = x1 + (pos - first);
            if (pos - first == width) --column;
            PlaceCursor(uint8_t(column), uint8_t(row));
            KeyCode k = ReadKeyCode();
            if (!k.extended) {
                uint8_t c = k.code;
                if (c == kBackspace) {
                    Backspace();
                } else if (c >= 0x20) {
                    if (AcceptTyped(c, flags, allowed)) Type(c);
                } else {
                    exitKey = c;
                }
                continue;
            }
            switch (k.code) {
                case kScanHome: MoveHome(); break;
                case kScanLeft: MoveLeft(); break;
                case kScanRight: MoveRight(); break;
                case kScanEnd: MoveEnd(); break;
                case kScanIns: cursor.ToggleInsert(); break;
                case kScanDel: Del(); break;
                default: exitKey = k.code; break;
            }
        }
        cur->text = TrimRight(cur->text);
    }

    void Run(LineList* line) {
        cur = top = line;
        row = y1;
        DrawFromTop();
        while (!KeyInSet(exits, exitKey) && status == kEditEndedOnKey) {
            EditLine();
            if (KeyInSet(exits, exitKey)) break;
            switch (exitKey) {
                case kEnter: Enter(); break;
                case kScanUp: Up(); break;
                case kScanDown: Down(); break;
                case kScanPgUp: PageUp(); break;
                case kScanPgDn: PageDown(); break;
                default: break;
            }
        }
    }
};

}  // namespace

LineList* NewLineNode(const String255& text) {
    LineList* n = HeapNew<LineList>();
    if (n) n->text = text;
    return n;
}

void FreeLineNode(LineList* node) { HeapDelete(node); }

void TextEdit(LineList* head, LineList*& line, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2,
              const String255& allowed, const String255& exitSet, uint8_t& exitKey, uint8_t& status,
              uint8_t& flags) {
    if (!head || !head->next) {
        status = kEditNothingToEdit;
        exitKey = kEsc;
        return;
    }
    exitKey = 0;
    status = kEditEndedOnKey;
    TextEditor e{head, x1, y1, x2, y2, x2 - x1 + 1, y2 - y1 + 1, CutSet(allowed), CutSet(exitSet), flags,
                 exitKey, status, EditCursor(flags)};
    e.Run(line && line != head ? line : head->next);
    e.cursor.Finish();
    SetModifiedFlag(flags, e.modified);
    line = e.top;
}
