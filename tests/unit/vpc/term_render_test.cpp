// The renderer: what a terminal shows after the bytes it sends, and how few
// bytes that takes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "term_vt.h"
#include "vpc/term/cp437.h"
#include "vpc/term/render.h"

namespace {

using vpc::ShownScreen;
using vpc::term::Frame;
using vpc::term::Pen;
using vpc::term::PenForAttribute;
using vpc::term::RenderFrame;

struct Screen {
    uint8_t cells[vpc::kScreenCells * 2];
    Frame frame;
    Screen() {
        for (int i = 0; i < vpc::kScreenCells; ++i) {
            cells[i * 2] = ' ';
            cells[i * 2 + 1] = 0x07;
        }
        frame.cells = cells;
    }
    void Put(int row, int col, uint8_t ch, uint8_t attr) {
        cells[(row * 80 + col) * 2] = ch;
        cells[(row * 80 + col) * 2 + 1] = attr;
    }
    void Text(int row, int col, const char* s, uint8_t attr) {
        for (; *s; ++s, ++col) Put(row, col, uint8_t(*s), attr);
    }
};

// The first cell where the model terminal differs from the PC's screen, or
// an empty string.
std::string Mismatch(const Screen& s, const vt::Terminal& term) {
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            uint8_t ch = s.cells[(row * 80 + col) * 2];
            uint8_t attr = s.cells[(row * 80 + col) * 2 + 1];
            const vt::Cell& c = term.At(row, col);
            Pen want = PenForAttribute(attr, s.frame.mono, s.frame.blink);
            bool blank = ch == 0 || ch == ' ' || ch == 0xFF;
            bool same = c.glyph == vpc::Cp437ToUtf8(ch) && c.bg == want.bg && c.underline == want.underline &&
                        (blank || (c.fg == want.fg && c.blink == want.blink));
            if (!same) {
                return "row " + std::to_string(row) + " col " + std::to_string(col) + ": shows '" + c.glyph +
                       "' fg " + std::to_string(c.fg) + " bg " + std::to_string(c.bg) + ", wants '" +
                       vpc::Cp437ToUtf8(ch) + "' fg " + std::to_string(want.fg) + " bg " + std::to_string(want.bg);
            }
        }
    }
    return "";
}

// Renders `s` from `shown`, feeds the bytes to the model terminal and checks
// that every cell and the cursor show what the PC shows.
std::string RenderAndCheck(const Screen& s, ShownScreen& shown, vt::Terminal& term) {
    std::string out;
    RenderFrame(s.frame, shown, out);
    EXPECT_TRUE(term.Feed(out)) << term.error;
    EXPECT_EQ(Mismatch(s, term), "");
    bool visible = s.frame.cursorVisible && s.frame.cursorRow < 25 && s.frame.cursorCol < 80;
    EXPECT_EQ(term.CursorVisible(), visible);
    if (visible) {
        EXPECT_EQ(term.Row(), s.frame.cursorRow);
        EXPECT_EQ(term.Col(), s.frame.cursorCol);
        EXPECT_EQ(term.CursorStyle(), s.frame.cursorTall ? 1 : 3);
    }
    return out;
}

TEST(TermRender, PcColoursBecomeAnsiColours) {
    struct Case {
        uint8_t attr;
        bool mono, blink;
        Pen pen;
    } cases[] = {
        // PC order black, blue, green, cyan, red, magenta, brown, grey; ANSI order differs.
        {0x07, false, true, {37, 40, false, false}},
        {0x1F, false, true, {97, 44, false, false}},
        {0x2A, false, true, {92, 42, false, false}},
        {0x3B, false, true, {96, 46, false, false}},
        {0x4C, false, true, {91, 41, false, false}},
        {0x5D, false, true, {95, 45, false, false}},
        {0x06, false, true, {33, 40, false, false}},
        {0x08, false, true, {90, 40, false, false}},
        {0x01, false, true, {34, 40, false, false}},
        // Attribute bit 7: blink, or a bright background.
        {0x9E, false, true, {93, 44, true, false}},
        {0x9E, false, false, {93, 104, false, false}},
        {0xF0, false, false, {30, 107, false, false}},
        // Monochrome: grey on black, bright, underline, reverse, invisible.
        {0x07, true, true, {37, 40, false, false}},
        {0x0F, true, true, {97, 40, false, false}},
        {0x01, true, true, {37, 40, false, true}},
        {0x09, true, true, {97, 40, false, true}},
        {0x70, true, true, {30, 47, false, false}},
        {0x00, true, true, {30, 40, false, false}},
        {0x87, true, true, {37, 40, true, false}},
        {0x87, true, false, {37, 40, false, false}},
        {0x1F, true, true, {97, 40, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PenForAttribute(c.attr, c.mono, c.blink), c.pen)
            << "attribute " << std::hex << int(c.attr) << " mono " << c.mono << " blink " << c.blink;
    }
}

TEST(TermRender, FirstDrawShowsEveryCellAndTheCursor) {
    Screen s;
    // Every character of the code page, each in another colour.
    for (int i = 0; i < 256; ++i) s.Put(i / 80, i % 80, uint8_t(i), uint8_t(i * 7 + 1));
    s.Text(10, 0, "\xC9\xCD\xCD\xBB \x18\x19\x1E\x1F \xF9 \xB0\xB1\xB2\xDB", 0x1F);
    s.Put(24, 79, 'Z', 0x4E);
    s.frame.cursorVisible = true;
    s.frame.cursorRow = 12;
    s.frame.cursorCol = 5;
    ShownScreen shown;
    vt::Terminal term;
    std::string out = RenderAndCheck(s, shown, term);
    EXPECT_NE(out.find("╔══╗ ↑↓▲▼ ∙ ░▒▓█"), std::string::npos);
    EXPECT_NE(out.find("\x1b[3 q"), std::string::npos);  // underline cursor
    EXPECT_TRUE(shown.valid);
}

TEST(TermRender, UnchangedScreenSendsNothingAndOneCellSendsLittle) {
    Screen s;
    s.Text(3, 10, "Memory Configurations", 0x1E);
    ShownScreen shown;
    vt::Terminal term;
    RenderAndCheck(s, shown, term);
    EXPECT_EQ(RenderAndCheck(s, shown, term), "");

    s.Put(20, 40, 'X', 0x1E);
    std::string out = RenderAndCheck(s, shown, term);
    // Blanks left the title's yellow foreground in place: only the background changes.
    EXPECT_EQ(out, "\x1b[21;41H\x1b[44mX");

    s.Put(20, 41, 'Y', 0x4F);
    out = RenderAndCheck(s, shown, term);
    EXPECT_EQ(out, "\x1b[97;41mY");  // the cursor is already there; only the colours change
}

TEST(TermRender, BlinkSwitchAndCursorChangesAreSent) {
    Screen s;
    s.Put(0, 0, 'A', 0xC7);
    s.frame.cursorVisible = true;
    ShownScreen shown;
    vt::Terminal term;
    RenderAndCheck(s, shown, term);
    EXPECT_TRUE(term.At(0, 0).blink);

    s.frame.blink = false;  // bright backgrounds: everything is redrawn
    std::string out = RenderAndCheck(s, shown, term);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(term.At(0, 0).bg, 101);

    s.frame.cursorTall = true;
    out = RenderAndCheck(s, shown, term);
    EXPECT_EQ(out, "\x1b[1 q");

    s.frame.cursorVisible = false;
    out = RenderAndCheck(s, shown, term);
    EXPECT_EQ(out, "\x1b[?25l");

    // A cursor off the screen is a hidden cursor.
    s.frame.cursorVisible = true;
    s.frame.cursorRow = 25;
    out = RenderAndCheck(s, shown, term);
    EXPECT_EQ(out, "");
}

TEST(TermRender, RandomChangesKeepTheTerminalExact) {
    std::mt19937 rng(12345);
    Screen s;
    ShownScreen shown;
    vt::Terminal term;
    for (int round = 0; round < 300; ++round) {
        int changes = int(rng() % 40);
        for (int k = 0; k < changes; ++k) {
            int row = int(rng() % 25), col = int(rng() % 80);
            int run = int(rng() % 12) + 1;
            uint8_t attr = uint8_t(rng());
            for (int c = col; c < 80 && c < col + run; ++c) s.Put(row, c, uint8_t(rng() % 4 ? 'a' + rng() % 26 : rng()), attr);
        }
        s.frame.mono = round >= 200 && round < 250;
        s.frame.blink = round % 100 < 70;
        s.frame.cursorVisible = rng() % 4 != 0;
        s.frame.cursorTall = rng() % 3 == 0;
        s.frame.cursorRow = uint8_t(rng() % 25);
        s.frame.cursorCol = uint8_t(rng() % 80);
        RenderAndCheck(s, shown, term);
        if (HasFailure()) return;
    }
}

TEST(TermRender, ForgetfulShadowRedrawsFromScratch) {
    Screen s;
    s.Text(0, 0, "hello", 0x07);
    ShownScreen shown;
    vt::Terminal term;
    RenderAndCheck(s, shown, term);
    shown.valid = 0;  // e.g. after a resize
    std::string out = RenderAndCheck(s, shown, term);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

}  // namespace
