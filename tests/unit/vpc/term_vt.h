// A small model of a terminal for the renderer tests: interprets the
// control sequences the renderer sends (cursor moves, SGR in 16, 256 and
// 24-bit colours, erase to the end of the line or screen, erase characters,
// repeat, cursor shape and visibility) and keeps the cell grid they
// produce, so that a test can compare what a terminal would show with the
// PC's screen. Erasing paints the current background only where the
// terminal has back-colour erase (bce), as terminfo says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

constexpr uint32_t kDefault = 0xFFFFFFFFu;  // the terminal's own default colour

struct Cell {
    std::string glyph = " ";
    uint32_t fg = kDefault, bg = kDefault;  // SGR code (16 colours), palette index, or 0xRRGGBB
    bool blink = false, underline = false, bold = false, reverse = false;
};

class Terminal {
public:
    explicit Terminal(bool bce = true, int columns = 80, int rows = 25)
        : bce_(bce), columns_(columns), rows_(rows), cells_(size_t(columns * rows)) {}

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
            if (c == '\b') {
                if (col_ > 0 && !pendingWrap_) --col_;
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
            if (c == 0x0E || c == 0x0F) {  // character set shifts: ASCII only here
                ++i;
                continue;
            }
            if (c < 0x20) return Fail("control byte " + std::to_string(int(c)));
            size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (i + len > bytes.size()) return Fail("cut UTF-8 character");
            if (!Put(bytes.substr(i, len))) return false;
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

    bool Put(const std::string& glyph) {
        if (pendingWrap_) return Fail("character written past the last column");
        Cell& cell = Mut(row_, col_);
        cell = pen_;
        cell.glyph = glyph;
        last_ = glyph;
        if (col_ + 1 >= columns_) pendingWrap_ = true;  // autowrap off: the cursor stays
        else ++col_;
        return true;
    }

    Cell Erased() const {
        Cell c;
        if (bce_) c.bg = pen_.bg;
        return c;
    }

    bool Escape(const std::string& b, size_t& i) {
        if (i + 1 >= b.size()) return Fail("lone Esc");
        if (b[i + 1] == '(' && i + 2 < b.size() && b[i + 2] == 'B') {  // G0 is ASCII
            i += 3;
            return true;
        }
        if (b[i + 1] == 'M') {  // reverse index: up one row
            if (row_ == 0) return Fail("reverse index at the top row scrolls");
            --row_;
            pendingWrap_ = false;
            i += 2;
            return true;
        }
        if (b[i + 1] != '[') return Fail("unknown escape");
        size_t j = i + 2;
        if (j < b.size() && b[j] == '?') ++j;  // private modes: told apart by their numbers here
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
        if (final == 'h' || final == 'l') {  // modes: only the cursor's visibility matters here
            for (int n : params)
                if (n == 25) cursorVisible_ = final == 'h';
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
            case 'd': row_ = p(0, 1) - 1; break;
            case 'J': {
                int mode = p(0, 0);
                if (mode != 0 && mode != 2) return Fail("unknown erase");
                int from = mode == 2 ? 0 : row_ * columns_ + col_;
                for (int k = from; k < columns_ * rows_; ++k) cells_[size_t(k)] = Erased();
                break;
            }
            case 'K':
                if (p(0, 0) != 0) return Fail("unknown line erase");
                for (int c = col_; c < columns_; ++c) Mut(row_, c) = Erased();
                break;
            case 'X':
                for (int c = col_; c < columns_ && c < col_ + p(0, 1); ++c) Mut(row_, c) = Erased();
                break;
            case 'b': {
                if (last_.empty()) return Fail("repeat without a character before it");
                int n = p(0, 1);
                for (int k = 0; k < n; ++k)
                    if (!Put(last_)) return false;
                break;
            }
            case 'm':
                if (!Sgr(params)) return false;
                break;
            default:
                return Fail(std::string("unknown final ") + final);
        }
        if (final != 'm') last_.clear();
        if (row_ < 0 || row_ >= rows_ || col_ < 0 || col_ >= columns_) return Fail("cursor moved off the screen");
        return true;
    }

    bool Sgr(std::vector<int> params) {
        if (params.empty()) params.push_back(0);
        for (size_t k = 0; k < params.size(); ++k) {
            int n = params[k];
            if (n == 0) pen_ = Cell{};
            else if (n == 1) pen_.bold = true;
            else if (n == 22) pen_.bold = false;
            else if (n == 4) pen_.underline = true;
            else if (n == 24) pen_.underline = false;
            else if (n == 5) pen_.blink = true;
            else if (n == 25) pen_.blink = false;
            else if (n == 7) pen_.reverse = true;
            else if (n == 27) pen_.reverse = false;
            else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) pen_.fg = uint32_t(n);
            else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) pen_.bg = uint32_t(n);
            else if ((n == 38 || n == 48) && k + 2 < params.size() && params[k + 1] == 5) {
                (n == 38 ? pen_.fg : pen_.bg) = uint32_t(params[k + 2]);
                k += 2;
            } else if ((n == 38 || n == 48) && k + 4 < params.size() && params[k + 1] == 2) {
                (n == 38 ? pen_.fg : pen_.bg) =
                    uint32_t(params[k + 2]) << 16 | uint32_t(params[k + 3]) << 8 | uint32_t(params[k + 4]);
                k += 4;
            } else {
                return Fail("unknown SGR " + std::to_string(n));
            }
        }
        return true;
    }

    bool bce_;
    int columns_, rows_;
    std::vector<Cell> cells_;
    Cell pen_;
    std::string last_;  // the last character written, for repeat
    int row_ = 0, col_ = 0;
    bool pendingWrap_ = false;
    bool cursorVisible_ = true;
    int cursorStyle_ = 0;
};

}  // namespace vt
