// Key scripts: tokens, marks and the errors that name their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios.h"
#include "vpc/term/keynames.h"
#include "vpc/term/keyscript.h"

namespace {

using vpc::ScriptOp;
using vpc::term::ParseKeyScript;
using vpc::term::ScriptItem;

std::vector<ScriptItem> Parse(const std::string& text) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(text, items, error)) << error;
    return items;
}

std::string ErrorOf(const std::string& text) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, items, error)) << text;
    return error;
}

uint16_t Word(const ScriptItem& item) { return vpc::BufferWord(item.key); }

TEST(TermKeyScript, KeysCharactersAndText) {
    std::vector<ScriptItem> items = Parse(
        "# open the editor\n"
        "F9 Shift-F6 ctrl-f9 Alt-F9   Enter\tEsc\r\n"
        "y \"A b\" Shift-Tab  # trailing comment\n"
        "\"say \\\"hi\\\" \\\\\" é \"½\"\n");
    std::vector<uint16_t> words;
    for (const ScriptItem& i : items) {
        EXPECT_EQ(i.op, ScriptOp::Key);
        words.push_back(Word(i));
    }
    std::vector<uint16_t> expected = {0x4300, 0x5900, 0x6600, 0x7000, 0x1C0D, 0x011B,  // line 2
                                      0x1579, 0x1E41, 0x3920, 0x3062, 0x0F00,          // line 3
                                      0x1F73, 0x1E61, 0x1579, 0x3920, 0x2822, 0x2368, 0x1769, 0x2822,
                                      0x3920, 0x2B5C, 0x0082, 0x00AB};
    EXPECT_EQ(words, expected);
    EXPECT_EQ(items.front().line, 2u);
    EXPECT_EQ(items[6].line, 3u);
    EXPECT_EQ(items.back().line, 4u);
    // Shift is held for the capital and for the quote mark.
    EXPECT_TRUE(items[7].key.shift & kShiftLeft);
    EXPECT_FALSE(items[6].key.shift & kShiftLeft);
}

TEST(TermKeyScript, MarksAndStateChanges) {
    std::vector<ScriptItem> items = Parse(
        "wait 5 wait 0.5 wait 2.25\n"
        "dump after-ver dump S1.step_2\n"
        "hold Shift release shift hold Ctrl hold ALT\n"
        "insert A eject b: protect A unprotect a\n");
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0].op, ScriptOp::Wait);
    EXPECT_EQ(items[0].arg, 500u);
    EXPECT_EQ(items[1].arg, 50u);
    EXPECT_EQ(items[2].arg, 225u);
    EXPECT_EQ(items[3].op, ScriptOp::Dump);
    EXPECT_EQ(items[3].name, "after-ver");
    EXPECT_EQ(items[4].name, "S1.step_2");
    EXPECT_EQ(items[4].line, 2u);
    EXPECT_EQ(items[5].op, ScriptOp::Hold);
    EXPECT_EQ(items[5].arg, unsigned(kShiftLeft));
    EXPECT_EQ(items[6].op, ScriptOp::Release);
    EXPECT_EQ(items[7].arg, unsigned(kShiftCtrl));
    EXPECT_EQ(items[8].arg, unsigned(kShiftAlt));
    EXPECT_EQ(items[9].op, ScriptOp::Insert);
    EXPECT_EQ(items[9].arg, 0u);
    EXPECT_EQ(items[10].op, ScriptOp::Eject);
    EXPECT_EQ(items[10].arg, 1u);
    EXPECT_EQ(items[11].op, ScriptOp::Protect);
    EXPECT_EQ(items[12].op, ScriptOp::Unprotect);
    EXPECT_EQ(items[12].line, 4u);
    // The command line's mark, in any case.
    std::vector<ScriptItem> marked = Parse("F8 y\nPrompt dump x");
    ASSERT_EQ(marked.size(), 4u);
    EXPECT_EQ(marked[2].op, ScriptOp::Prompt);
    EXPECT_EQ(marked[2].line, 2u);
    // Arguments may stand on the next line.
    EXPECT_EQ(Parse("wait\n3").at(0).arg, 300u);
    EXPECT_TRUE(Parse("  # nothing but comments\n\n#\n").empty());
}

TEST(TermKeyScript, BadTokensNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"F1\nF2\nFoo\n", "line 3: unknown key \"Foo\""},
        {"F1 Shift-F13", "line 1: unknown key \"Shift-F13\""},
        {"\n\"no end\nF1", "line 2: text in quotes has no closing quote on its line"},
        {"\"abc\"def", "line 1: a blank must follow the closing quote"},
        {"\"euro €\"", "line 1: character U+20AC in quotes has no code page 437 form"},
        {"€", "line 1: \"\\xE2\\x82\\xAC\" has no code page 437 form"},
        {"wait", "line 1: wait needs an argument"},
        {"wait x", "line 1: wait needs a number of seconds from 0 to 604800 (at most two decimals), not \"x\""},
        {"wait 1.234", "line 1: wait needs a number of seconds from 0 to 604800 (at most two decimals), not \"1.234\""},
        {"wait 99999999999999999999", "line 1: wait needs a number of seconds from 0 to 604800 (at most two decimals), not \"99999999999999999999\""},
        {"wait 5.", "line 1: wait needs a number of seconds from 0 to 604800 (at most two decimals), not \"5.\""},
        {"\n\ndump ../etc", "line 3: dump needs a plain name (letters, digits, _ - and ., not starting with . or -, at most 64 characters), not \"../etc\""},
        {"dump .hidden", "line 1: dump needs a plain name (letters, digits, _ - and ., not starting with . or -, at most 64 characters), not \".hidden\""},
        {"dump a/b", "line 1: dump needs a plain name (letters, digits, _ - and ., not starting with . or -, at most 64 characters), not \"a/b\""},
        {"hold Meta", "line 1: hold needs Shift, Ctrl or Alt, not \"Meta\""},
        {"release", "line 1: release needs an argument"},
        {"insert AB", "line 1: insert needs a drive letter, not \"AB\""},
        {"eject 1", "line 1: eject needs a drive letter, not \"1\""},
        {"F1 \x01", "line 1: \"\\x01\" has no code page 437 form"},
        {"F5 prompt\nF1\nPROMPT", "line 3: prompt stands once in a script (the first is on line 1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

}  // namespace
