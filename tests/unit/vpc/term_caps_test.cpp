// The terminal's capabilities: the colour mode from the environment,
// terminfo and the terminal's answers; what terminfo gives for the
// renderer; terminals that cannot address the cursor.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vpc/term/caps.h"

namespace {

using vpc::ColourMode;
using vpc::term::ColourClues;
using vpc::term::QueryAnswers;

std::string Text(const vpc::CapText& cap) { return std::string(cap.text, cap.length); }

TEST(TermCaps, TheColourModeFromEveryClue) {
    struct Case {
        ColourClues clues;
        ColourMode mode;
        bool ask;  // asking the terminal could tell more
    } cases[] = {
        {{}, ColourMode::Mono, true},                                     // no colours declared
        {{false, false, false, 8}, ColourMode::Ansi16, true},             // TERM=xterm
        {{false, false, false, 256}, ColourMode::Palette256, true},       // TERM=xterm-256color
        {{false, false, true, 256}, ColourMode::Direct, false},           // terminfo's RGB or Tc
        {{false, true, false, 8}, ColourMode::Direct, false},             // COLORTERM=truecolor
        {{false, false, false, 8, true, -1}, ColourMode::Direct, false},  // the terminal answered
        {{false, false, false, 8, false, 256}, ColourMode::Palette256, true},
        {{true, true, true, 256, true, 256}, ColourMode::Mono, false},    // NO_COLOR wins
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vpc::term::ChooseColourMode(c.clues), c.mode) << int(c.mode);
        EXPECT_EQ(vpc::term::WorthAsking(c.clues), c.ask) << int(c.mode);
    }
}

TEST(TermCaps, AnswersOfTheTerminal) {
    struct Case {
        const char* bytes;
        bool complete, direct;
        int colours;
        const char* other;
    } cases[] = {
        // XTGETTCAP: RGB known, colors 256 (hex of "256"), then the device attributes.
        {"\x1bP1+r524742=382F382F38\x1b\\\x1bP1+r636F6C6F7273=323536\x1b\\\x1b[?64;1;2c", true, true, 256, ""},
        // Unknown names, then DECRQSS reporting the 24-bit colour as set (colons or semicolons).
        {"\x1bP0+r\x1b\\\x1bP0+r\x1b\\\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[?62c", true, true, -1, ""},
        {"\x1bP1$r0;38;2;1;2;3m\x1b\\\x1b[?62c", true, true, -1, ""},
        // A terminal that keeps only 256 colours reports the nearest one instead.
        {"\x1bP1$r0;38;5;16m\x1b\\\x1b[?62c", true, false, -1, ""},
        // Only the device attributes, with keys typed before them.
        {"ab\x1b[?1;2c", true, false, -1, "ab"},
        // Not all here yet.
        {"\x1bP1+r524742=38", false, false, -1, ""},
    };
    for (const Case& c : cases) {
        QueryAnswers a;
        vpc::term::ParseQueryAnswers(c.bytes, a);
        EXPECT_EQ(a.complete, c.complete) << c.bytes;
        EXPECT_EQ(a.direct, c.direct) << c.bytes;
        EXPECT_EQ(a.colours, c.colours) << c.bytes;
        EXPECT_EQ(a.other, c.other) << c.bytes;
    }
    // The questions: XTGETTCAP of RGB and colors, the 24-bit probe, the end mark.
    std::string q = vpc::term::ColourQuery();
    EXPECT_NE(q.find("\x1bP+q524742\x1b\\"), std::string::npos);
    EXPECT_NE(q.find("\x1bP+q636F6C6F7273\x1b\\"), std::string::npos);
    EXPECT_NE(q.find("\x1b[38;2;1;2;3m\x1bP$qm\x1b\\"), std::string::npos);
    EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c");
}

TEST(TermCaps, TerminfoGivesTheRendererItsSequences) {
    auto caps = std::make_unique<vpc::TermCaps>();
    ColourClues clues;
    std::string error;
    ASSERT_TRUE(vpc::term::LoadTermCaps("xterm-256color", *caps, clues, error)) << error;
    EXPECT_EQ(Text(caps->cup[0][0]), "\x1b[1;1H");
    EXPECT_EQ(Text(caps->cup[24][79]), "\x1b[25;80H");
    EXPECT_EQ(Text(caps->hpa[9]), "\x1b[10G");
    EXPECT_EQ(Text(caps->ech[12]), "\x1b[12X");
    EXPECT_EQ(Text(caps->repeat[5]), "\x1b[5b");  // after the character: five more
    EXPECT_EQ(Text(caps->el), "\x1b[K");
    EXPECT_EQ(Text(caps->cub1), "\b");
    EXPECT_EQ(Text(caps->cursorUnderline), "\x1b[3 q");
    EXPECT_TRUE(caps->eraseColours);
    EXPECT_TRUE(caps->sgrEcma48);
    EXPECT_EQ(clues.terminfoColours, 256);
    EXPECT_FALSE(clues.terminfoDirect);

    // tmux's own entry: no back-colour erase, no erase characters.
    ASSERT_TRUE(vpc::term::LoadTermCaps("tmux-256color", *caps, clues, error)) << error;
    EXPECT_FALSE(caps->eraseColours);
    EXPECT_EQ(caps->ech[3].length, 0);

    // A VT100: no colours, and its padding left out.
    ASSERT_TRUE(vpc::term::LoadTermCaps("vt100", *caps, clues, error)) << error;
    EXPECT_EQ(Text(caps->cup[2][3]), "\x1b[3;4H");
    EXPECT_EQ(Text(caps->el), "\x1b[K");
    EXPECT_EQ(clues.terminfoColours, -1);
}

TEST(TermCaps, TerminalsThatCannotAddressTheCursorAreRefused) {
    auto caps = std::make_unique<vpc::TermCaps>();
    ColourClues clues;
    struct Case {
        const char* term;
        const char* message;
    } cases[] = {
        {"dumb", "the terminal (TERM=dumb) cannot move its cursor"},
        {"no-such-terminal-type", "the terminal type \"no-such-terminal-type\" (TERM) is unknown to terminfo"},
        {"", "TERM is not set"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(vpc::term::LoadTermCaps(c.term, *caps, clues, error)) << c.term;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
