// A small model of a terminal for the renderer tests: interprets the
// control sequences the renderer sends (cursor moves, SGR, erase, cursor
// shape and visibility) and keeps the cell grid they produce, so that a test
// can compare what a terminal would show with the PC's screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct Cell {
    std::string glyph = " ";
    int fg = 39, bg = 49;
    bool blink = false, underline = false;
};

class Terminal {
public:
    Terminal(int columns = 80, int rows = 25) : columns_(columns), rows_(rows), cells_(size_t(columns * rows)) {}

    // Feeds bytes; returns false (with `error`) on anything it does not know.
    bool Feed(const std::string& bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1B) {
                if (!Escape(bytes, i)) return false;
                continue;
            }
            if (c == '\r') {
                col_ = 0;
                pendingWrap_ = false;
                ++i;
                continue;
            }
            if (c == '\n') {
                if (row_ + 1 >= rows_) return Fail("line feed at the bottom row scrolls");
                ++row_;
                pendingWrap_ = false;
                ++i;
                continue;
            }
            if (c < 0x20) return Fail("control byte " + std::to_string(int(c)));
            size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (i + len > bytes.size()) return Fail("cut UTF-8 character");
            if (pendingWrap_) return Fail("character written past the last column");
            Cell& cell = Mut(row_, col_);
            cell = pen_;
            cell.glyph = bytes.substr(i, len);
            if (col_ + 1 >= columns_) pendingWrap_ = true;  // autowrap off: the cursor stays
            else ++col_;
            i += len;
        }
        return true;
    }

    const Cell& At(int row, int col) const { return cells_[size_t(row * columns_ + col)]; }
    int Row() const { return row_; }
    int Col() const { return col_; }
    bool CursorVisible() const { return cursorVisible_; }
    int CursorStyle() const { return cursorStyle_; }
    std::string error;

private:
    Cell& Mut(int row, int col) { return cells_[size_t(row * columns_ + col)]; }
    bool Fail(const std::string& what) {
        error = what;
        return false;
    }

    bool Escape(const std::string& b, size_t& i) {
        if (i + 1 >= b.size()) return Fail("lone Esc");
        if (b[i + 1] != '[') return Fail("unknown escape");
        size_t j = i + 2;
        bool priv = false;
        if (j < b.size() && b[j] == '?') {
            priv = true;
            ++j;
        }
        std::vector<int> params;
        int value = -1;
        while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) {
            if (b[j] == ';') {
                params.push_back(value < 0 ? 0 : value);
                value = -1;
            } else {
                value = (value < 0 ? 0 : value) * 10 + (b[j] - '0');
            }
            ++j;
        }
        if (value >= 0 || (!params.empty())) params.push_back(value < 0 ? 0 : value);
        bool space = false;
        if (j < b.size() && b[j] == ' ') {
            space = true;
            ++j;
        }
        if (j >= b.size()) return Fail("cut sequence");
        char final = b[j];
        i = j + 1;
        auto p = [&](size_t k, int def) { return k < params.size() && params[k] != 0 ? params[k] : def; };
        if (space) {
            if (final != 'q') return Fail("unknown space sequence");
            cursorStyle_ = p(0, 0);
            return true;
        }
        if (priv) {
            if (params.size() != 1 || (final != 'h' && final != 'l')) return Fail("unknown private sequence");
            if (params[0] == 25) cursorVisible_ = final == 'h';
            return true;
        }
        pendingWrap_ = false;
        switch (final) {
            case 'H':
                row_ = p(0, 1) - 1;
                col_ = p(1, 1) - 1;
                break;
            case 'A': row_ -= p(0, 1); break;
            case 'B': row_ += p(0, 1); break;
            case 'C': col_ += p(0, 1); break;
            case 'D': col_ -= p(0, 1); break;
            case 'G': col_ = p(0, 1) - 1; break;
            case 'J':
                if (p(0, 0) != 2) return Fail("unknown erase");
                for (Cell& c : cells_) {
                    c = Cell{};
                    c.bg = pen_.bg;
                }
                break;
            case 'm':
                if (params.empty()) params.push_back(0);
                for (int n : params) {
                    if (n == 0) pen_ = Cell{};
                    else if (n == 4) pen_.underline = true;
                    else if (n == 24) pen_.underline = false;
                    else if (n == 5) pen_.blink = true;
                    else if (n == 25) pen_.blink = false;
                    else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) pen_.fg = n;
                    else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) pen_.bg = n;
                    else return Fail("unknown SGR " + std::to_string(n));
                }
                break;
            default:
                return Fail(std::string("unknown final ") + final);
        }
        if (row_ < 0 || row_ >= rows_ || col_ < 0 || col_ >= columns_) return Fail("cursor moved off the screen");
        return true;
    }

    int columns_, rows_;
    std::vector<Cell> cells_;
    Cell pen_;
    int row_ = 0, col_ = 0;
    bool pendingWrap_ = false;
    bool cursorVisible_ = true;
    int cursorStyle_ = 0;
};

}  // namespace vt
