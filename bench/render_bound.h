// The fewest bytes that bring a terminal from what it shows to a new frame,
// with the capabilities it declares: cursor moves (the shortest of them for
// each jump), writing characters, repeating the last one, erasing a number
// of characters, to the end of the line or of the screen, clearing the
// screen, and the graphic rendition changes between the pens the cells
// need (repeat only for ASCII characters: terminfo passes the repeated
// character as one byte). An exhaustive search over the terminal's state row by row (cursor
// column, pen, whether a repeat may follow, what the rows below show after
// an erase), written apart from the renderer so that the benchmark can hold
// the renderer's bytes against it. Drawing happens row by row, left to
// right (as every renderer of this kind draws).
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "vpc/term/cp437.h"
#include "vpc/term/moves.h"
#include "vpc/term/pen.h"
#include "vpc/term/render.h"

namespace bound {

using vpc::kScreenColumns;
using vpc::kScreenRows;
using vpc::term::Pen;

constexpr long kInfinite = LONG_MAX / 4;

class Search {
public:
    Search(const vpc::ShownScreen& before, const vpc::term::Frame& frame, const vpc::TermCaps& caps)
        : before_(before), frame_(frame), caps_(caps) {
        for (int a = 0; a < 256; ++a)
            pens_[a] = vpc::term::PenForAttribute(uint8_t(a), frame.mono, frame.blink, caps.colours);
        unknownBefore_ = !before.valid || before.mono != frame.mono || before.blink != frame.blink ||
                         before.colours != caps.colours;
        for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < kScreenColumns; ++c) {
                const uint8_t* t = Target(r, c);
                cellPen_[r][c] = PenIndex(pens_[t[1]]);
                cellLook_[r][c] = Blank(t) ? LookIndex(Look(pens_[t[1]])) : -1;
            }
    }

    size_t Fewest() {
        // Where the terminal starts: its cursor and pen as the renderer left them.
        std::map<Key, long> states;
        Key start;
        start.row = before_.posValid ? before_.posRow : -1;
        start.col = before_.posCol;
        start.pen = PenIndex(before_.penValid ? vpc::term::ShownPen(before_) : Unset());
        start.baseline = unknownBefore_ ? kUnknown : kAsShown;
        if (!unknownBefore_) states[start] = 0;
        // Or the screen cleared first, in any pen.
        if (caps_.clear.length) {
            for (int a = 0; a < 256; ++a) {
                Pen q = pens_[a];
                Key k;
                k.row = 0;
                k.col = 0;
                k.pen = PenIndex(q);
                k.baseline = EraseBaseline(q);
                long cost = SgrCost(PenAt(start.pen), q) + caps_.clear.length;
                auto it = states.find(k);
                if (it == states.end() || cost < it->second) states[k] = cost;
            }
        }
        for (int row = 0; row < kScreenRows; ++row) states = Row(row, states);
        long best = kInfinite;
        for (auto& [k, cost] : states) best = std::min(best, cost + CursorCost(k));
        return size_t(best);
    }

private:
    static constexpr int kAsShown = -1, kUnknown = -2;  // baselines other than "erased in look n"

    struct Key {
        int row = -1, col = 0;  // the cursor (row -1: unknown)
        int pen = 0;
        int baseline = kAsShown;  // what the rows not yet drawn show
        bool operator<(const Key& o) const {
            return std::tie(row, col, pen, baseline) < std::tie(o.row, o.col, o.pen, o.baseline);
        }
    };

    static Pen Unset() {
        Pen p;
        p.fg = p.bg = 0xFFFFFFF0u;  // nothing any cell needs
        return p;
    }
    static Pen Look(Pen p) {
        p.fg = 0;
        p.bold = p.blink = false;
        return p;
    }

    int PenIndex(const Pen& p) {
        for (size_t i = 0; i < penList_.size(); ++i)
            if (penList_[i] == p) return int(i);
        penList_.push_back(p);
        penLook_.push_back(LookIndex(Look(p)));
        penErase_.push_back(EraseBaseline(p));
        return int(penList_.size()) - 1;
    }
    const Pen& PenAt(int i) const { return penList_[size_t(i)]; }
    int LookIndex(const Pen& look) {
        for (size_t i = 0; i < looks_.size(); ++i)
            if (looks_[i] == look) return int(i);
        looks_.push_back(look);
        return int(looks_.size()) - 1;
    }

    long SgrCost(const Pen& from, const Pen& to) { return SgrCost(PenIndex(from), PenIndex(to)); }
    long SgrCost(int p, int q) {
        uint64_t key = uint64_t(p) << 32 | uint32_t(q);
        auto it = sgr_.find(key);
        if (it != sgr_.end()) return it->second;
        const Pen from = PenAt(p), to = PenAt(q);
        std::string out;
        if (from == Unset()) out.append(caps_.sgr0.text, caps_.sgr0.length);
        vpc::term::AppendPenChange(caps_, from == Unset() ? vpc::term::DefaultPen(caps_.colours) : from, to, false,
                                   out);
        return sgr_[key] = long(out.size());
    }

    // What an erase in pen `q` leaves: a baseline of that look, or one no
    // cell has (where erasing does not paint the background).
    int EraseBaseline(const Pen& q) {
        if (q.underline || q.reverse) return kUnknown;  // erasing does not carry them
        Pen look = Look(q);
        if (caps_.colours == vpc::ColourMode::Mono) return LookIndex(Look(vpc::term::DefaultPen(caps_.colours)));
        if (!caps_.eraseColours) return kUnknown;
        return LookIndex(look);
    }

    const uint8_t* Target(int row, int col) const { return frame_.cells + (row * kScreenColumns + col) * 2; }
    bool Blank(const uint8_t* c) const { return vpc::term::ShowsBlank(c[0], c[1], frame_.mono, frame_.blink); }

    // The terminal shows target cell (row, col) already, with this baseline.
    bool Done(int row, int col, int baseline) {
        const uint8_t* b = Target(row, col);
        if (baseline == kUnknown) return false;
        if (baseline >= 0) return cellLook_[row][col] == baseline;
        const uint8_t* a = before_.cells + (row * kScreenColumns + col) * 2;
        if (Blank(a) != Blank(b)) return false;
        if (Blank(a)) return Look(pens_[a[1]]) == Look(pens_[b[1]]);
        return a[0] == b[0] && pens_[a[1]] == pens_[b[1]];
    }

    // Pen `q` draws target cell (row, col).
    bool Draws(int q, int row, int col) const {
        int look = cellLook_[row][col];
        return look >= 0 ? penLook_[size_t(q)] == look : q == cellPen_[row][col];
    }
    long Glyph(int row, int col) const {
        const uint8_t* c = Target(row, col);
        return Blank(c) ? 1 : long(std::strlen(vpc::Cp437ToUtf8(c[0])));
    }

    long Move(int fromRow, int fromCol, int row, int col) const {
        vpc::term::Cursor from{fromRow >= 0, fromRow < 0 ? 0 : fromRow, fromCol};
        return long(vpc::term::MoveCost(caps_, from, row, col));
    }

    long CursorCost(const Key& k) const {
        bool visible = frame_.cursorVisible && frame_.cursorRow < kScreenRows && frame_.cursorCol < kScreenColumns;
        long cost = visible ? Move(k.row, k.col, frame_.cursorRow, frame_.cursorCol) : 0;
        if (visible && (!before_.cursorShapeValid || before_.cursorTall != frame_.cursorTall))
            cost += frame_.cursorTall ? caps_.cursorBlock.length : caps_.cursorUnderline.length;
        if (!before_.cursorValid || before_.cursorVisible != visible)
            cost += visible ? caps_.cnorm.length : caps_.civis.length;
        return cost;
    }

    // One row: from the states before it to the states after it.
    std::map<Key, long> Row(int row, const std::map<Key, long>& in) {
        std::map<Key, long> out;
        auto keep = [&](const Key& k, long cost) {
            auto it = out.find(k);
            if (it == out.end() || cost < it->second) out[k] = cost;
        };
        // Group the states by baseline: each gives the row its own cells to draw.
        std::map<int, std::vector<std::pair<Key, long>>> byBaseline;
        for (auto& [k, cost] : in) byBaseline[k.baseline].push_back({k, cost});
        for (auto& [baseline, states] : byBaseline) {
            bool done[kScreenColumns + 1];
            int firstTodo = kScreenColumns;
            for (int c = kScreenColumns - 1; c >= 0; --c) {
                done[c] = Done(row, c, baseline);
                if (!done[c]) firstTodo = c;
            }
            done[kScreenColumns] = true;
            if (firstTodo == kScreenColumns) {
                for (auto& [k, cost] : states) keep(k, cost);
                continue;
            }
            // Pens this row may use: those of its cells, those it comes
            // with, and those with a blank look of the row's.
            std::vector<int> pens;
            auto addPen = [&](const Pen& p) {
                int i = PenIndex(p);
                if (std::find(pens.begin(), pens.end(), i) == pens.end()) pens.push_back(i);
            };
            for (auto& [k, cost] : states) addPen(PenAt(k.pen));
            for (int c = 0; c < kScreenColumns; ++c) addPen(PenAt(cellPen_[row][c]));
            size_t base = pens.size();
            for (size_t i = 0; i < base; ++i)
                for (int c = 0; c < kScreenColumns; ++c) {
                    if (!Blank(Target(row, c))) continue;
                    Pen p = PenAt(pens[i]);
                    Pen look = pens_[Target(row, c)[1]];
                    p.bg = look.bg;
                    p.underline = look.underline;
                    p.reverse = look.reverse;
                    addPen(p);
                }
            int np = int(pens.size());
            // best[x][p][r]: cells before x drawn, the cursor at x, pen p, r: a repeat may follow.
            std::vector<long> best(size_t((kScreenColumns + 1) * np * 2), kInfinite);
            auto at = [&](int x, int p, int r) -> long& { return best[size_t((x * np + p) * 2 + r)]; };
            auto slot = [&](int penIndex) { return int(std::find(pens.begin(), pens.end(), penIndex) - pens.begin()); };
            auto nextTodo = [&](int x) {
                while (x < kScreenColumns && done[x]) ++x;
                return x;
            };
            for (auto& [k, cost] : states)
                for (int x = 0; x <= firstTodo; ++x) {
                    long c = cost + Move(k.row, k.col, row, x);
                    long& b = at(x, slot(k.pen), 0);
                    b = std::min(b, c);
                }
            for (int x = 0; x < kScreenColumns; ++x) {
                int todo = nextTodo(x);
                for (int p = 0; p < np; ++p) {
                    for (int r = 0; r < 2; ++r) {
                        long cost = at(x, p, r);
                        if (cost >= kInfinite) continue;
                        int pen = pens[size_t(p)];
                        // Nothing more to draw in this row.
                        if (todo == kScreenColumns) keep(Key{row, x, pens[size_t(p)], baseline}, cost);
                        // Move on over cells that are right already.
                        if (done[x])
                            for (int y = x + 1; y <= todo && y < kScreenColumns; ++y) {
                                long& b = at(y, p, 0);
                                b = std::min(b, cost + Move(row, x, row, y));
                            }
                        // Write cell x.
                        for (int q = 0; q < np; ++q) {
                            if (!Draws(pens[size_t(q)], row, x)) continue;
                            long& b = at(x + 1, q, 1);
                            b = std::min(b, cost + SgrCost(pen, pens[size_t(q)]) + Glyph(row, x));
                        }
                        // Repeat the character before x.
                        if (r && x > 0 && caps_.repeat[1].length && Glyph(row, x - 1) == 1) {  // ASCII only
                            const uint8_t* prev = Target(row, x - 1);
                            for (int m = 1; x + m <= kScreenColumns; ++m) {
                                const uint8_t* c = Target(row, x + m - 1);
                                if (Blank(prev) != Blank(c) || (!Blank(c) && c[0] != prev[0]) || !Draws(pen, row, x + m - 1))
                                    break;
                                if (!caps_.repeat[m].length) continue;
                                long& b = at(x + m, p, 1);
                                b = std::min(b, cost + long(caps_.repeat[m].length));
                            }
                        }
                        // Erase from x: characters, the rest of the line, the rest of the screen.
                        for (int q = 0; q < np; ++q) {
                            int erased = penErase_[size_t(pens[size_t(q)])];
                            if (erased < 0 || cellLook_[row][x] != erased) continue;
                            int n = 0;
                            while (x + n < kScreenColumns && cellLook_[row][x + n] == erased) ++n;
                            long sgr = cost + SgrCost(pen, pens[size_t(q)]);
                            if (x + n == kScreenColumns) {
                                if (caps_.el.length) keep(Key{row, x, pens[size_t(q)], baseline}, sgr + caps_.el.length);
                                if (caps_.ed.length) keep(Key{row, x, pens[size_t(q)], erased}, sgr + caps_.ed.length);
                            }
                            for (int k = 1; k <= n; ++k) {
                                // Worth ending only where cells to draw end.
                                if (done[x + k - 1] || (x + k < kScreenColumns && !done[x + k] && k < n)) continue;
                                if (!caps_.ech[k].length) continue;
                                long e = sgr + caps_.ech[k].length;
                                int after = nextTodo(x + k);
                                if (after == kScreenColumns) keep(Key{row, x, pens[size_t(q)], baseline}, e);
                                for (int y = x + k; y <= after && y < kScreenColumns; ++y) {
                                    long& b = at(y, q, 0);
                                    b = std::min(b, e + Move(row, x, row, y));
                                }
                            }
                        }
                    }
                }
            }
            for (int p = 0; p < np; ++p)
                for (int r = 0; r < 2; ++r)
                    if (at(kScreenColumns, p, r) < kInfinite)
                        keep(Key{row, kScreenColumns, pens[size_t(p)], baseline}, at(kScreenColumns, p, r));
        }
        return out;
    }

    const vpc::ShownScreen& before_;
    const vpc::term::Frame& frame_;
    const vpc::TermCaps& caps_;
    Pen pens_[256];
    bool unknownBefore_ = false;
    std::vector<Pen> penList_;
    std::vector<Pen> looks_;
    std::vector<int> penLook_, penErase_;  // of each pen: its blank look, what erasing in it leaves
    std::unordered_map<uint64_t, long> sgr_;
    int cellLook_[kScreenRows][kScreenColumns];  // the blank look a cell needs (-1: not blank)
    int cellPen_[kScreenRows][kScreenColumns];
};

// The fewest bytes for `frame` on a terminal that shows `before`.
inline size_t FewestBytes(const vpc::ShownScreen& before, const vpc::term::Frame& frame, const vpc::TermCaps& caps) {
    return Search(before, frame, caps).Fewest();
}

}  // namespace bound
