// The renderer: what a terminal shows after the bytes it sends, in every
// colour mode and with the capabilities of several terminals, and how few
// bytes that takes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>

#include "term_vt.h"
#include "vpc/term/caps.h"
#include "vpc/term/cp437.h"
#include "vpc/term/render.h"

namespace {

using vpc::ColourMode;
using vpc::ShownScreen;
using vpc::TermCaps;
using vpc::term::Frame;
using vpc::term::Pen;
using vpc::term::PenForAttribute;
using vpc::term::RenderFrame;

// Capabilities of a terminal type as terminfo has them, in a colour mode.
const TermCaps& Caps(const std::string& term, ColourMode mode = ColourMode::Ansi16) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<TermCaps>> cache;
    auto& slot = cache[{term, int(mode)}];
    if (!slot) {
        slot = std::make_unique<TermCaps>();
        std::string error;
        EXPECT_TRUE(vpc::term::LoadTermCaps(term, mode, *slot, error)) << error;
    }
    return *slot;
}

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
    Screen(const Screen& other) : frame(other.frame) {
        std::memcpy(cells, other.cells, sizeof cells);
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
// an empty string. A blank cell only has to show its background, underline
// and reverse video; in monochrome colours do not count.
std::string Mismatch(const Screen& s, const vt::Terminal& term, ColourMode mode) {
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            uint8_t ch = s.cells[(row * 80 + col) * 2];
            uint8_t attr = s.cells[(row * 80 + col) * 2 + 1];
            const vt::Cell& c = term.At(row, col);
            Pen want = PenForAttribute(attr, s.frame.mono, s.frame.blink, mode);
            bool blank = vpc::term::ShowsBlank(ch, attr, s.frame.mono, s.frame.blink);
            bool colours = mode == ColourMode::Mono || c.bg == want.bg;
            bool same = (blank ? c.glyph == " " || c.glyph == vpc::Cp437ToUtf8(ch) : c.glyph == vpc::Cp437ToUtf8(ch)) &&
                        colours && c.underline == want.underline && c.reverse == want.reverse &&
                        (blank || ((mode == ColourMode::Mono || c.fg == want.fg) && c.blink == want.blink &&
                                   c.bold == want.bold));
            if (!same) {
                return "row " + std::to_string(row) + " col " + std::to_string(col) + ": shows '" + c.glyph +
                       "' fg " + std::to_string(c.fg) + " bg " + std::to_string(c.bg) + " bold " +
                       std::to_string(c.bold) + " reverse " + std::to_string(c.reverse) + ", wants '" +
                       vpc::Cp437ToUtf8(ch) + "' fg " + std::to_string(want.fg) + " bg " + std::to_string(want.bg) +
                       " bold " + std::to_string(want.bold) + " reverse " + std::to_string(want.reverse);
            }
        }
    }
    return "";
}

// Renders `s` from `shown`, feeds the bytes to the model terminal and checks
// that every cell and the cursor show what the PC shows.
std::string RenderAndCheck(const Screen& s, const TermCaps& caps, ShownScreen& shown, vt::Terminal& term) {
    std::string out;
    RenderFrame(s.frame, caps, shown, out);
    EXPECT_TRUE(term.Feed(out)) << term.error;
    EXPECT_EQ(Mismatch(s, term, caps.colours), "");
    bool visible = s.frame.cursorVisible && s.frame.cursorRow < 25 && s.frame.cursorCol < 80;
    if (caps.civis.length) {  // (a VT100 cannot hide it)
        EXPECT_EQ(term.CursorVisible(), visible);
    }
    if (visible) {
        EXPECT_EQ(term.Row(), s.frame.cursorRow);
        EXPECT_EQ(term.Col(), s.frame.cursorCol);
        if (caps.cursorBlock.length) {
            EXPECT_EQ(term.CursorStyle(), s.frame.cursorTall ? 1 : 3);
        }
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

TEST(TermRender, ThePcPaletteIn24BitAnd256ColoursAndMonochrome) {
    // The PC's palette, and the nearest entries of xterm's 256 colours
    // (the 6x6x6 cube of 0, 95, 135, 175, 215, 255 and the greys 8..238).
    const uint32_t rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    const uint8_t nearest[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (uint8_t pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(vpc::term::PcRgb(pc), rgb[pc]) << int(pc);
        EXPECT_EQ(vpc::term::Nearest256(pc), nearest[pc]) << int(pc);
    }
    // The highlight bar, white on light grey, in each mode.
    EXPECT_EQ(PenForAttribute(0x7F, false, true, ColourMode::Direct), (Pen{0xFFFFFF, 0xAAAAAA}));
    EXPECT_EQ(PenForAttribute(0x7F, false, true, ColourMode::Palette256), (Pen{231, 248}));
    EXPECT_EQ(PenForAttribute(0xCE, false, false, ColourMode::Direct), (Pen{0xFFFF55, 0xFF5555}));

    struct Case {
        uint8_t attr;
        bool mda;
        bool bold, underline, reverse, blink;
    } mono[] = {
        {0x07, false, false, false, false, false},  // grey on black: plain
        {0x1F, false, true, false, false, false},   // white on blue: bold
        {0x4E, false, true, false, false, false},   // yellow on red: bold
        {0x70, false, false, false, true, false},   // black on grey: reverse
        {0x7F, false, true, false, true, false},    // white on grey: reverse and bold
        {0x30, false, false, false, true, false},   // black on cyan: reverse
        {0x9F, false, true, false, false, true},    // blinking
        {0x70, true, false, false, true, false},    // the monochrome adapter's own: reverse,
        {0x01, true, false, true, false, false},    // underline,
        {0x0F, true, true, false, false, false},    // bright
    };
    for (const Case& c : mono) {
        Pen p = PenForAttribute(c.attr, c.mda, true, ColourMode::Mono);
        EXPECT_EQ(p.bold, c.bold) << std::hex << int(c.attr);
        EXPECT_EQ(p.underline, c.underline) << std::hex << int(c.attr);
        EXPECT_EQ(p.reverse, c.reverse) << std::hex << int(c.attr);
        EXPECT_EQ(p.blink, c.blink) << std::hex << int(c.attr);
    }
}

TEST(TermRender, FirstDrawShowsEveryCellAndTheCursor) {
    for (ColourMode mode : {ColourMode::Ansi16, ColourMode::Palette256, ColourMode::Direct, ColourMode::Mono}) {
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
        std::string out = RenderAndCheck(s, Caps("xterm-256color", mode), shown, term);
        EXPECT_NE(out.find("╔══╗ ↑↓▲▼ ∙ ░▒▓█"), std::string::npos);
        EXPECT_NE(out.find("\x1b[3 q"), std::string::npos);  // underline cursor
        EXPECT_TRUE(shown.valid);
        if (mode == ColourMode::Direct) {
            EXPECT_NE(out.find("38;2;255;255;85;48;2;170;0;0m"), std::string::npos);
        } else if (mode == ColourMode::Palette256) {
            EXPECT_NE(out.find("38;5;227;48;5;124m"), std::string::npos);
        } else if (mode == ColourMode::Mono) {
            EXPECT_EQ(out.find("38;"), std::string::npos);
        }
    }
}

TEST(TermRender, UnchangedScreenSendsNothingAndOneCellSendsLittle) {
    const TermCaps& caps = Caps("xterm-256color");
    Screen s;
    s.Text(3, 10, "Memory Configurations", 0x1E);
    ShownScreen shown;
    vt::Terminal term;
    RenderAndCheck(s, caps, shown, term);
    EXPECT_EQ(RenderAndCheck(s, caps, shown, term), "");

    s.Put(20, 40, 'X', 0x1E);
    std::string out = RenderAndCheck(s, caps, shown, term);
    EXPECT_EQ(out, "\x1b[21;41HX");  // the title left its colours in place

    s.Put(20, 41, 'Y', 0x4F);
    out = RenderAndCheck(s, caps, shown, term);
    EXPECT_EQ(out, "\x1b[97;41mY");  // the cursor is already there; only the colours change

    // A cell in grey on black shown as a blank in another foreground is no change.
    s.Put(5, 0, ' ', 0x0F);
    EXPECT_EQ(RenderAndCheck(s, caps, shown, term), "");
}

TEST(TermRender, ErasesAndRepeatsWhereTheyAreShorter) {
    const TermCaps& caps = Caps("xterm-256color");
    Screen s;
    for (int row = 0; row < 25; ++row) s.Text(row, 0, "Directory of C:\\DOS  COMMAND  COM    54645 05-31-94   6:22a", 0x07);
    ShownScreen shown;
    vt::Terminal term;
    RenderAndCheck(s, caps, shown, term);

    // The end of a line cleared: erased to the end of the line.
    Screen cut = s;
    for (int c = 20; c < 80; ++c) cut.Put(3, c, ' ', 0x07);
    EXPECT_EQ(RenderAndCheck(cut, caps, shown, term), "\x1b[4;22H\x1b[K");  // column 21 was a blank already

    // Blanks in the middle of a line: erased characters.
    Screen hole = cut;
    for (int c = 21; c < 45; ++c) hole.Put(5, c, ' ', 0x07);
    EXPECT_EQ(RenderAndCheck(hole, caps, shown, term), "\n\n\x1b[24X");  // two rows down, the same column

    // A run of one character: written once and repeated (ASCII only:
    // terminfo passes the repeated character as one byte).
    Screen line = hole;
    for (int c = 0; c < 70; ++c) line.Put(7, c, '-', 0x07);
    EXPECT_EQ(RenderAndCheck(line, caps, shown, term), "\n\n\r-\x1b[69b");
    for (int c = 0; c < 70; ++c) line.Put(8, c, 0xCD, 0x07);
    EXPECT_EQ(RenderAndCheck(line, caps, shown, term).find("\x1b[69b"), std::string::npos);

    // The whole screen cleared but for the prompt: cleared, and the prompt drawn.
    Screen cls;
    cls.Text(0, 0, "C:\\>", 0x07);
    cls.frame.cursorVisible = true;
    cls.frame.cursorCol = 4;
    std::string out = RenderAndCheck(cls, caps, shown, term);
    EXPECT_LE(out.size(), 30u) << out;
}

TEST(TermRender, BlinkSwitchAndCursorChangesAreSent) {
    const TermCaps& caps = Caps("xterm-256color");
    Screen s;
    s.Put(0, 0, 'A', 0xC7);
    s.frame.cursorVisible = true;
    ShownScreen shown;
    vt::Terminal term;
    RenderAndCheck(s, caps, shown, term);
    EXPECT_TRUE(term.At(0, 0).blink);

    s.frame.blink = false;  // bright backgrounds: everything is redrawn
    std::string out = RenderAndCheck(s, caps, shown, term);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(term.At(0, 0).bg, 101u);

    s.frame.cursorTall = true;
    out = RenderAndCheck(s, caps, shown, term);
    EXPECT_EQ(out, "\x1b[1 q");

    s.frame.cursorVisible = false;
    out = RenderAndCheck(s, caps, shown, term);
    EXPECT_EQ(out, "\x1b[?25l");

    // A cursor off the screen is a hidden cursor.
    s.frame.cursorVisible = true;
    s.frame.cursorRow = 25;
    out = RenderAndCheck(s, caps, shown, term);
    EXPECT_EQ(out, "");
}

TEST(TermRender, RandomChangesKeepTheTerminalExact) {
    // Terminals with and without back-colour erase, erase characters and
    // repeat, and one without colours.
    struct Kind {
        const char* term;
        ColourMode mode;
        bool bce;
    } kinds[] = {
        {"xterm-256color", ColourMode::Ansi16, true},   {"xterm-256color", ColourMode::Direct, true},
        {"xterm-256color", ColourMode::Palette256, true}, {"tmux-256color", ColourMode::Palette256, false},
        {"xterm-256color", ColourMode::Mono, true},     {"vt100", ColourMode::Mono, false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(std::string(k.term) + " mode " + std::to_string(int(k.mode)));
        const TermCaps& caps = Caps(k.term, k.mode);
        std::mt19937 rng(12345);
        Screen s;
        ShownScreen shown;
        vt::Terminal term(k.bce);
        for (int round = 0; round < 300; ++round) {
            int changes = int(rng() % 40);
            for (int j = 0; j < changes; ++j) {
                int row = int(rng() % 25), col = int(rng() % 80);
                int run = int(rng() % 12) + 1;
                uint8_t attr = uint8_t(rng());
                bool blanks = rng() % 3 == 0, same = rng() % 3 == 0;
                uint8_t ch = uint8_t('a' + rng() % 26);
                for (int c = col; c < 80 && c < col + run; ++c)
                    s.Put(row, c, blanks ? ' ' : same ? ch : uint8_t(rng() % 4 ? 'a' + rng() % 26 : rng()), attr);
            }
            if (round % 50 == 25) {  // a cleared screen with a line on it
                for (int i = 0; i < vpc::kScreenCells; ++i) s.Put(i / 80, i % 80, ' ', uint8_t(rng() % 2 ? 0x07 : 0x17));
                s.Text(int(rng() % 25), 0, "C:\\>", 0x07);
            }
            s.frame.mono = round >= 200 && round < 250;
            s.frame.blink = round % 100 < 70;
            s.frame.cursorVisible = rng() % 4 != 0;
            s.frame.cursorTall = rng() % 3 == 0;
            s.frame.cursorRow = uint8_t(rng() % 25);
            s.frame.cursorCol = uint8_t(rng() % 80);
            RenderAndCheck(s, caps, shown, term);
            if (HasFailure()) return;
        }
    }
}

TEST(TermRender, ForgetfulShadowRedrawsFromScratch) {
    const TermCaps& caps = Caps("xterm-256color");
    Screen s;
    s.Text(0, 0, "hello", 0x07);
    ShownScreen shown;
    vt::Terminal term;
    RenderAndCheck(s, caps, shown, term);
    shown.valid = 0;  // e.g. after a resize
    std::string out = RenderAndCheck(s, caps, shown, term);
    EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos) << out;
}

}  // namespace
