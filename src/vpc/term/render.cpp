#include "vpc/term/render.h"

#include <cstdio>

#include "vpc/term/cp437.h"

namespace vpc::term {

namespace {

constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool IsBlank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

void AppendNumber(std::string& out, unsigned n) {
    char buf[12];
    int len = std::snprintf(buf, sizeof buf, "%u", n);
    out.append(buf, size_t(len));
}

Pen ShownPen(const ShownScreen& s) {
    Pen p;
    p.fg = s.penFg;
    p.bg = s.penBg;
    p.blink = s.penBlink != 0;
    p.underline = s.penUnderline != 0;
    return p;
}

void StorePen(ShownScreen& s, const Pen& p) {
    s.penValid = 1;
    s.penFg = p.fg;
    s.penBg = p.bg;
    s.penBlink = p.blink;
    s.penUnderline = p.underline;
}

// The SGR sequence that changes pen `from` (valid) into `to`; empty when the
// cell can be drawn as it is. A blank cell only needs its background and
// underline right.
void AppendPenChange(std::string& out, const Pen& from, const Pen& to, bool blank) {
    std::string params;
    auto add = [&](unsigned n) {
        if (!params.empty()) params += ';';
        AppendNumber(params, n);
    };
    if (from.fg != to.fg && !blank) add(to.fg);
    if (from.bg != to.bg) add(to.bg);
    if (from.blink != to.blink && !blank) add(to.blink ? 5 : 25);
    if (from.underline != to.underline) add(to.underline ? 4 : 24);
    if (params.empty()) return;
    out += "\x1b[";
    out += params;
    out += 'm';
}

// The pen a cell leaves the terminal with after drawing it from `from`.
Pen PenAfter(const Pen& from, const Pen& to, bool blank) {
    Pen p = to;
    if (blank) {
        p.fg = from.fg;
        p.blink = from.blink;
    }
    return p;
}

class Painter {
public:
    Painter(const Frame& f, ShownScreen& s, std::string& out) : frame_(f), shown_(s), out_(out) {}

    void DrawCell(int row, int col) {
        MoveTo(row, col);
        const uint8_t* cell = frame_.cells + (row * kScreenColumns + col) * 2;
        Pen want = PenForAttribute(cell[1], frame_.mono, frame_.blink);
        bool blank = IsBlank(cell[0]);
        if (!shown_.penValid) {
            out_ += "\x1b[0m";
            Pen reset;
            reset.fg = 0;
            reset.bg = 0;
            StorePen(shown_, reset);
        }
        Pen have = ShownPen(shown_);
        AppendPenChange(out_, have, want, blank);
        StorePen(shown_, PenAfter(have, want, blank));
        out_ += vpc::Cp437ToUtf8(cell[0]);
        shown_.cells[(row * kScreenColumns + col) * 2] = cell[0];
        shown_.cells[(row * kScreenColumns + col) * 2 + 1] = cell[1];
        shown_.posCol = uint8_t(col + 1);
    }

    // Moves the terminal cursor to (row, col) by the shortest way it knows.
    void MoveTo(int row, int col) {
        if (shown_.posValid && shown_.posRow == row && shown_.posCol == col) return;
        std::string best = Absolute(row, col);
        if (shown_.posValid) {
            int pr = shown_.posRow, pc = shown_.posCol;
            bool pastEnd = pc >= kScreenColumns;
            auto consider = [&](const std::string& s) {
                if (s.size() < best.size()) best = s;
            };
            if (row == pr) {
                std::string home = "\r";
                if (col > 0) home += Forward(col);
                consider(home);
                consider(Csi(unsigned(col + 1), 'G'));
                if (!pastEnd && col > pc) consider(Forward(col - pc));
                if (!pastEnd && col < pc) consider(Csi(unsigned(pc - col), 'D'));
                std::string rewrite;
                if (!pastEnd && col > pc && Rewrite(row, pc, col, best.size(), rewrite)) {
                    out_ += rewrite;
                    shown_.posCol = uint8_t(col);
                    return;
                }
            } else if (row > pr) {
                int down = row - pr;
                if (down <= 3) {
                    std::string s = "\r";
                    for (int i = 0; i < down; ++i) s += '\n';
                    if (col > 0) s += Forward(col);
                    consider(s);
                }
                if (!pastEnd && col == pc) consider(Csi(unsigned(down), 'B'));
            } else if (!pastEnd && col == pc) {
                consider(Csi(unsigned(pr - row), 'A'));
            }
        }
        out_ += best;
        shown_.posValid = 1;
        shown_.posRow = uint8_t(row);
        shown_.posCol = uint8_t(col);
    }

private:
    static std::string Csi(unsigned n, char final) {
        std::string s = "\x1b[";
        if (n != 1) AppendNumber(s, n);
        s += final;
        return s;
    }
    static std::string Forward(int n) { return Csi(unsigned(n), 'C'); }
    static std::string Absolute(int row, int col) {
        std::string s = "\x1b[";
        if (row != 0 || col != 0) AppendNumber(s, unsigned(row + 1));
        if (col != 0) {
            s += ';';
            AppendNumber(s, unsigned(col + 1));
        }
        s += 'H';
        return s;
    }

    // Rewriting the unchanged cells from..to-1 of a row (what the terminal
    // already shows) moves the cursor too; worth it when shorter than `limit`.
    bool Rewrite(int row, int from, int to, size_t limit, std::string& s) {
        if (!shown_.penValid || to - from > 8) return false;
        Pen pen = ShownPen(shown_);
        for (int c = from; c < to; ++c) {
            const uint8_t* cell = shown_.cells + (row * kScreenColumns + c) * 2;
            Pen want = PenForAttribute(cell[1], shown_.mono, shown_.blink);
            bool blank = IsBlank(cell[0]);
            AppendPenChange(s, pen, want, blank);
            pen = PenAfter(pen, want, blank);
            s += vpc::Cp437ToUtf8(cell[0]);
            if (s.size() >= limit) return false;
        }
        StorePen(shown_, pen);
        return true;
    }

    const Frame& frame_;
    ShownScreen& shown_;
    std::string& out_;
};

}  // namespace

uint8_t AnsiColour(uint8_t pc) { return kAnsiOfPc[pc & 7]; }

Pen PenForAttribute(uint8_t attr, bool mono, bool blink) {
    Pen p;
    uint8_t fg = attr & 0x0F;
    uint8_t bg = (attr >> 4) & 0x0F;
    if (mono) {
        // Mode 7: grey on black; 70h is reverse video, foreground and
        // background 0 show nothing, foreground 1 underlines, bit 3 is bright.
        bool bright = fg & 0x08;
        if ((bg & 7) == 7 && (fg & 7) == 0) {
            p.fg = bright ? 90 : 30;
            p.bg = 47;
        } else if ((fg & 7) == 0) {
            p.fg = 30;
            p.bg = 40;
        } else {
            p.fg = bright ? 97 : 37;
            p.bg = 40;
            p.underline = (fg & 7) == 1;
        }
        p.blink = blink && (attr & 0x80);
        return p;
    }
    p.fg = uint8_t((fg & 8 ? 90 : 30) + kAnsiOfPc[fg & 7]);
    if (blink) {
        p.bg = uint8_t(40 + kAnsiOfPc[bg & 7]);
        p.blink = bg & 8;
    } else {
        p.bg = uint8_t((bg & 8 ? 100 : 40) + kAnsiOfPc[bg & 7]);
    }
    return p;
}

void RenderFrame(const Frame& frame, ShownScreen& shown, std::string& out) {
    bool full = !shown.valid || shown.mono != frame.mono || shown.blink != frame.blink;
    if (full) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        shown.penValid = 1;
        shown.penFg = 0;
        shown.penBg = 0;
        shown.penBlink = 0;
        shown.penUnderline = 0;
        shown.posValid = 1;
        shown.posRow = 0;
        shown.posCol = 0;
        shown.mono = frame.mono;
        shown.blink = frame.blink;
    }
    Painter painter(frame, shown, out);
    for (int row = 0; row < kScreenRows; ++row) {
        for (int col = 0; col < kScreenColumns; ++col) {
            int i = (row * kScreenColumns + col) * 2;
            if (!full && shown.cells[i] == frame.cells[i] && shown.cells[i + 1] == frame.cells[i + 1]) continue;
            painter.DrawCell(row, col);
        }
    }
    shown.valid = 1;

    bool visible = frame.cursorVisible && frame.cursorRow < kScreenRows && frame.cursorCol < kScreenColumns;
    if (visible) {
        painter.MoveTo(frame.cursorRow, frame.cursorCol);
        if (!shown.cursorValid || shown.cursorTall != frame.cursorTall) {
            out += frame.cursorTall ? "\x1b[1 q" : "\x1b[3 q";
        }
    }
    if (!shown.cursorValid || shown.cursorVisible != visible) out += visible ? kCursorShow : kCursorHide;
    shown.cursorValid = 1;
    shown.cursorVisible = visible;
    if (visible) shown.cursorTall = frame.cursorTall;
}

std::string NaiveFrame(const Frame& frame) {
    std::string out = "\x1b[H";
    for (int row = 0; row < kScreenRows; ++row) {
        out += "\x1b[";
        AppendNumber(out, unsigned(row + 1));
        out += "H";
        for (int col = 0; col < kScreenColumns; ++col) {
            const uint8_t* cell = frame.cells + (row * kScreenColumns + col) * 2;
            Pen p = PenForAttribute(cell[1], frame.mono, frame.blink);
            out += "\x1b[0;";
            AppendNumber(out, p.fg);
            out += ';';
            AppendNumber(out, p.bg);
            if (p.blink) out += ";5";
            if (p.underline) out += ";4";
            out += 'm';
            out += vpc::Cp437ToUtf8(cell[0]);
        }
    }
    return out;
}

}  // namespace vpc::term
