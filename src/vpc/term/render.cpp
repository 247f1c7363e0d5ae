#include "vpc/term/render.h"

#include <cstring>

#include "vpc/term/cp437.h"
#include "vpc/term/moves.h"

namespace vpc::term {

namespace {

constexpr int kRewriteLimit = 8;       // unchanged cells rewritten at most to move the cursor
constexpr int kWholeScreenChanges = 50;  // from this many changed cells on, erasing the screen is weighed too

// What of a pen shows in a blank cell.
Pen BlankLook(Pen p) {
    p.fg = 0;
    p.bold = false;
    p.blink = false;
    return p;
}

class Painter {
public:
    Painter(const Frame& f, const TermCaps& caps, ShownScreen& s, std::string& out)
        : frame_(f), caps_(caps), shown_(s), out_(out) {
        for (int a = 0; a < 256; ++a) pens_[a] = PenForAttribute(uint8_t(a), f.mono, f.blink, caps.colours);
        std::memset(known_, 1, sizeof known_);
    }

    // The terminal shows nothing known: erased (or cleared) with the most
    // common blank look of the frame where erasing paints it.
    void Clear() {
        uint8_t attr = CommonBlankAttribute(0);
        Pen blank = pens_[attr];
        SetPen(blank, true);
        if (caps_.clear.length) {
            Append(caps_.clear);
        } else {
            MoveTo(0, 0);
            Append(caps_.ed);
        }
        shown_.posValid = 1;
        shown_.posRow = 0;
        shown_.posCol = 0;
        bool painted = ErasePaints(blank) && (caps_.clear.length || caps_.ed.length);
        for (int i = 0; i < kScreenCells; ++i) {
            shown_.cells[i * 2] = ' ';
            shown_.cells[i * 2 + 1] = attr;
            known_[i] = painted;
        }
    }

    // Draws every cell before `end` (a cell index) that looks different.
    void Paint(int end) {
        for (int row = 0; row < kScreenRows && row * kScreenColumns < end; ++row) {
            int stop = end - row * kScreenColumns < kScreenColumns ? end - row * kScreenColumns : kScreenColumns;
            int col = 0;
            while (col < stop) {
                if (Same(row, col)) {
                    ++col;
                    continue;
                }
                col = DrawAt(row, col, stop);
            }
        }
    }

    // Erases from cell `start` to the end of the screen in the blank look of
    // attribute `attr` (by default the most common one from there on).
    // False when the terminal cannot erase in that look.
    bool EraseFrom(int start, int attr = -1) {
        if (attr < 0) attr = CommonBlankAttribute(start);
        Pen blank = pens_[attr];
        if (!caps_.ed.length || !ErasePaints(blank)) return false;
        MoveTo(start / kScreenColumns, start % kScreenColumns);
        SetPen(blank, true);
        Append(caps_.ed);
        for (int i = start; i < kScreenCells; ++i) {
            shown_.cells[i * 2] = ' ';
            shown_.cells[i * 2 + 1] = uint8_t(attr);
            known_[i] = true;
        }
        return true;
    }

    // The first cell that looks different (kScreenCells: none).
    int FirstDifference() const {
        for (int i = 0; i < kScreenCells; ++i)
            if (!Same(i / kScreenColumns, i % kScreenColumns)) return i;
        return kScreenCells;
    }

    // The first cell of the run of blank cells of one look that ends the
    // frame (kScreenCells when the last cell is not blank).
    int BlankTail() const {
        int i = kScreenCells;
        const uint8_t* last = Target(kScreenCells - 1);
        if (!ShowsBlank(last[0], last[1], frame_.mono, frame_.blink)) return i;
        Pen look = BlankLook(pens_[last[1]]);
        while (i > 0) {
            const uint8_t* c = Target(i - 1);
            if (!ShowsBlank(c[0], c[1], frame_.mono, frame_.blink) || BlankLook(pens_[c[1]]) != look) break;
            --i;
        }
        return i;
    }

    int Differences(int from, int to) const {
        int n = 0;
        for (int i = from; i < to; ++i) n += !Same(i / kScreenColumns, i % kScreenColumns);
        return n;
    }

    void PlaceCursor() {
        bool visible = frame_.cursorVisible && frame_.cursorRow < kScreenRows && frame_.cursorCol < kScreenColumns;
        if (visible) {
            MoveTo(frame_.cursorRow, frame_.cursorCol);
            if (!shown_.cursorShapeValid || shown_.cursorTall != frame_.cursorTall)
                Append(frame_.cursorTall ? caps_.cursorBlock : caps_.cursorUnderline);
            shown_.cursorShapeValid = 1;
            shown_.cursorTall = frame_.cursorTall;
        }
        if (!shown_.cursorValid || shown_.cursorVisible != visible) Append(visible ? caps_.cnorm : caps_.civis);
        shown_.cursorValid = 1;
        shown_.cursorVisible = visible;
    }

private:
    const uint8_t* Target(int i) const { return frame_.cells + i * 2; }
    const uint8_t* Shown(int i) const { return shown_.cells + i * 2; }
    void Append(const CapText& cap) { out_.append(cap.text, cap.length); }

    bool Blank(const uint8_t* cell) const { return ShowsBlank(cell[0], cell[1], frame_.mono, frame_.blink); }

    // The terminal shows cell (row, col) as the frame has it.
    bool Same(int row, int col) const {
        int i = row * kScreenColumns + col;
        if (!known_[i]) return false;
        const uint8_t* a = Shown(i);
        const uint8_t* b = Target(i);
        bool blankA = Blank(a), blankB = Blank(b);
        if (blankA != blankB) return false;
        if (blankA) return BlankLook(pens_[a[1]]) == BlankLook(pens_[b[1]]);
        return a[0] == b[0] && pens_[a[1]] == pens_[b[1]];
    }

    // Erasing leaves cells in this pen's look: where the terminal erases
    // with the current background, or the look is the terminal's default.
    bool ErasePaints(const Pen& p) const {
        if (p.underline || p.reverse) return false;
        return caps_.colours == ColourMode::Mono || caps_.eraseColours;
    }

    uint8_t CommonBlankAttribute(int from) const {
        int count[256] = {};
        for (int i = from; i < kScreenCells; ++i)
            if (Blank(Target(i))) ++count[Target(i)[1]];
        int best = 0x07, bestCount = -1;
        for (int a = 0; a < 256; ++a) {
            if (!count[a]) continue;
            int n = 0;
            for (int b = 0; b < 256; ++b)
                if (count[b] && BlankLook(pens_[b]) == BlankLook(pens_[a])) n += count[b];
            if (n > bestCount) best = a, bestCount = n;
        }
        return uint8_t(best);
    }

    Cursor Position() const {
        Cursor c;
        c.valid = shown_.posValid;
        c.row = shown_.posRow;
        c.col = shown_.posCol;
        return c;
    }

    void SetPosition(int row, int col) {
        shown_.posValid = 1;
        shown_.posRow = uint8_t(row);
        shown_.posCol = uint8_t(col);
    }

    void SetPen(const Pen& want, bool blank) {
        if (!shown_.penValid) {
            Append(caps_.sgr0);
            StorePen(shown_, DefaultPen(caps_.colours));
        }
        StorePen(shown_, AppendPenChange(caps_, ShownPen(shown_), want, blank, out_));
    }

    void Commit(int i) {
        shown_.cells[i * 2] = Target(i)[0];
        shown_.cells[i * 2 + 1] = Target(i)[1];
        known_[i] = true;
    }

    void Print(const uint8_t* cell) { out_ += Blank(cell) ? " " : vpc::Cp437ToUtf8(cell[0]); }

    // Moves the cursor the shortest way: a move of the terminal's, or
    // writing again what the cells on the way already show.
    void MoveTo(int row, int col) {
        Cursor from = Position();
        MovePlan plan = PlanMove(caps_, from, row, col);
        if (plan.cost == 0 && from.valid) return;
        if (from.valid && from.row == row && from.col < col && col - from.col <= kRewriteLimit && shown_.penValid) {
            std::string rewrite;
            Pen pen = ShownPen(shown_);
            bool whole = true;
            for (int c = from.col; c < col && whole; ++c) {
                int i = row * kScreenColumns + c;
                const uint8_t* cell = Shown(i);
                if (!known_[i]) whole = false;
                pen = AppendPenChange(caps_, pen, pens_[cell[1]], Blank(cell), rewrite);
                rewrite += Blank(cell) ? " " : vpc::Cp437ToUtf8(cell[0]);
                if (rewrite.size() >= plan.cost) whole = false;
            }
            if (whole) {
                out_ += rewrite;
                StorePen(shown_, pen);
                SetPosition(row, col);
                return;
            }
        }
        AppendMove(plan, out_);
        SetPosition(row, col);
    }

    // Draws the cell at (row, col), which looks different, and as many of
    // those after it (before `stop`) as one erase or repeat covers; returns
    // the column after them.
    int DrawAt(int row, int col, int stop) {
        int base = row * kScreenColumns;
        const uint8_t* cell = Target(base + col);
        Pen want = pens_[cell[1]];
        bool blank = Blank(cell);
        // The run of cells that look like this one.
        int end = col + 1;
        while (end < stop) {
            const uint8_t* c = Target(base + end);
            bool same = blank ? Blank(c) && BlankLook(pens_[c[1]]) == BlankLook(want)
                              : !Blank(c) && c[0] == cell[0] && pens_[c[1]] == want;
            if (!same) break;
            ++end;
        }
        int last = col;
        for (int c = col; c < end; ++c)
            if (!Same(row, c)) last = c;
        int n = last - col + 1;
        int next = -1;
        for (int c = last + 1; c < stop && next < 0; ++c)
            if (!Same(row, c)) next = c;

        enum class Way { Print, Repeat, EraseChars, EraseLine } way = Way::Print;
        size_t glyph = blank ? 1 : std::strlen(vpc::Cp437ToUtf8(cell[0]));
        size_t best = glyph * size_t(n);
        // Terminfo's repeat takes its character as one byte: ASCII only.
        if (n >= 2 && glyph == 1 && caps_.repeat[n - 1].length && glyph + caps_.repeat[n - 1].length < best) {
            way = Way::Repeat;
            best = glyph + caps_.repeat[n - 1].length;
        }
        if (blank && ErasePaints(want)) {
            if (end == kScreenColumns && stop == kScreenColumns && caps_.el.length && caps_.el.length < best) {
                way = Way::EraseLine;
                best = caps_.el.length;
            }
            if (caps_.ech[n].length) {
                // The cursor stays: the next cell to draw is further away.
                long cost = long(caps_.ech[n].length);
                if (next >= 0) {
                    Cursor here{true, row, col}, after{true, row, col + n};
                    cost += long(MoveCost(caps_, here, row, next)) - long(MoveCost(caps_, after, row, next));
                }
                if (cost < long(best)) way = Way::EraseChars;
            }
        }
        MoveTo(row, col);
        SetPen(want, blank);
        switch (way) {
            case Way::Print:
                for (int c = col; c < col + n; ++c) Print(Target(base + c));
                break;
            case Way::Repeat:
                Print(cell);
                Append(caps_.repeat[n - 1]);
                break;
            case Way::EraseChars: Append(caps_.ech[n]); break;
            case Way::EraseLine: Append(caps_.el); break;
        }
        int covered = way == Way::EraseLine ? kScreenColumns - col : n;
        for (int c = col; c < col + covered; ++c) Commit(base + c);
        if (way == Way::Print || way == Way::Repeat) SetPosition(row, col + n);
        return col + covered;
    }

    const Frame& frame_;
    const TermCaps& caps_;
    ShownScreen& shown_;
    std::string& out_;
    Pen pens_[256];
    bool known_[kScreenCells];
};

const uint8_t* Target(const Frame& f, int i) { return f.cells + i * 2; }

}  // namespace

void RenderFrame(const Frame& frame, const TermCaps& caps, ShownScreen& shown, std::string& out) {
    bool full = !shown.valid || shown.mono != frame.mono || shown.blink != frame.blink || shown.colours != caps.colours;
    if (full) {
        shown.mono = frame.mono;
        shown.blink = frame.blink;
        shown.colours = caps.colours;
        shown.penValid = 0;
        Painter painter(frame, caps, shown, out);
        painter.Clear();
        painter.Paint(kScreenCells);
        shown.valid = 1;
        painter.PlaceCursor();
        return;
    }
    // The plain way: the changed cells; and where many changed, the same
    // after erasing the blank end of the screen, or the whole screen, first.
    ShownScreen plain = shown;
    std::string plainOut;
    Painter painter(frame, caps, plain, plainOut);
    int changes = painter.Differences(0, kScreenCells);
    painter.Paint(kScreenCells);
    painter.PlaceCursor();
    ShownScreen* best = &plain;
    std::string* bestOut = &plainOut;
    ShownScreen tail = shown, cleared = shown, erased = shown;
    std::string tailOut, clearedOut, erasedOut;
    if (changes >= kWholeScreenChanges) {
        Painter tailPainter(frame, caps, tail, tailOut);
        int start = tailPainter.BlankTail();
        if (start < kScreenCells && tailPainter.Differences(start, kScreenCells) > 0) {
            tailPainter.Paint(start);
            if (tailPainter.EraseFrom(start, Target(frame, start)[1])) {
                tailPainter.PlaceCursor();
                if (tailOut.size() < bestOut->size()) best = &tail, bestOut = &tailOut;
            }
        }
        Painter clearPainter(frame, caps, cleared, clearedOut);
        clearPainter.Clear();
        clearPainter.Paint(kScreenCells);
        clearPainter.PlaceCursor();
        if (clearedOut.size() < bestOut->size()) best = &cleared, bestOut = &clearedOut;
        // Erased from the first change on, then drawn.
        Painter erasePainter(frame, caps, erased, erasedOut);
        if (erasePainter.EraseFrom(erasePainter.FirstDifference())) {
            erasePainter.Paint(kScreenCells);
            erasePainter.PlaceCursor();
            if (erasedOut.size() < bestOut->size()) best = &erased, bestOut = &erasedOut;
        }
    }
    shown = *best;
    out += *bestOut;
}

}  // namespace vpc::term
