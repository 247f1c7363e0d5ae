#include <gtest/gtest.h>

#include <string>

#include "config/configfile.h"

namespace {

std::string Str(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

struct Parsed {
    ConfigLineError error;
    ConfigEntry entry;
    bool star;
};

Parsed Parse(const std::string& line, bool lowerCase = false) {
    Parsed p{};
    ShortString<127> l;
    l.Assign(line.data(), int(line.size()));
    p.error = ParseConfigLine(l, lowerCase, p.entry, p.star);
    return p;
}

// displayText: the description without the slash, centred in 69 columns.
std::string Centred(const std::string& shown) {
    size_t front = (69 - shown.size()) / 2;
    return std::string(front, ' ') + shown + std::string(69 - shown.size() - front, ' ');
}

TEST(ConfigLine, ValidLines) {
    struct Case {
        const char* line;
        const char* description;
        const char* shown;
        const char* extension;
        uint8_t hotkey;
        bool star;
    } cases[] = {
        {"\"/Standard\"STD", "/Standard", "Standard", "STD", 'S', false},
        {"\"/Standard\" std *trailing text", "/Standard", "Standard", "STD", 'S', true},
        {"\"/Standard\" STD", "/Standard", "Standard", "STD", 'S', false},
        {"prefix \"  Windows /3.1 / DOS  \"  w31 ", "Windows /3.1 / DOS", "Windows 3.1 / DOS", "W31", '3', false},
        {"\"/Clean (no *.SYS, *.EXE, or *.COM device drivers)\" CLN",
         "/Clean (no *.SYS, *.EXE, or *.COM device drivers)", "Clean (no *.SYS, *.EXE, or *.COM device drivers)",
         "CLN", 'C', false},
        {"\"/X\" A*", "/X", "X", "A", 'X', true},
        {"\"Star * inside /y\" B1", "Star * inside /y", "Star * inside y", "B1", 'Y', false},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.line);
        ASSERT_EQ(p.error, ConfigLineError::None) << c.line;
        EXPECT_EQ(Str(p.entry.description), c.description) << c.line;
        EXPECT_EQ(Str(p.entry.displayText), Centred(c.shown)) << c.line;
        EXPECT_EQ(Str(p.entry.extension), c.extension) << c.line;
        EXPECT_EQ(p.entry.hotkey, c.hotkey) << c.line;
        EXPECT_EQ(p.star, c.star) << c.line;
        // The hotkey column points at the hotkey as written.
        std::string shown = Str(p.entry.displayText);
        ASSERT_GE(p.entry.hotkeyColumn, 1) << c.line;
        size_t slash = std::string(c.description).find('/');
        EXPECT_EQ(uint8_t(shown[p.entry.hotkeyColumn - 1]), uint8_t(c.description[slash + 1])) << c.line;
    }
}

TEST(ConfigLine, InvalidLines) {
    struct Case {
        const char* line;
        ConfigLineError error;
    } cases[] = {
        {"   ", ConfigLineError::MissingQuote},  // blanks only
        {"no quotes at all", ConfigLineError::MissingQuote},
        {"STD \"", ConfigLineError::MissingQuote},  // the only quote is the last character
        {"\"/a\" \"b\" \"c\"", ConfigLineError::TooManyQuotes},
        {"\"/Standard\"", ConfigLineError::DescriptionOrExtension},  // closing quote last on the line
        {"\"/Standard STD", ConfigLineError::DescriptionOrExtension},
        {"\"Standard/\" STD", ConfigLineError::NoHotkey},  // nothing after the slash
        {"\"Standard/ x\" STD", ConfigLineError::NoHotkey},  // a blank after the slash
        {"\"Standard\" STD", ConfigLineError::NoHotkey},
        {"\"/\tab\" STD", ConfigLineError::NoHotkey},  // a control character after the slash
        {"\"/Std\" ABCD", ConfigLineError::InvalidExtension},
        {"\"/Std\" A B", ConfigLineError::InvalidExtension},
        {"\"/Std\" A.B", ConfigLineError::InvalidExtension},
        {"\"/Std\"    ", ConfigLineError::NoExtension},
        {"\"/Std\" *", ConfigLineError::NoExtension},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.line).error, c.error) << c.line;
}

TEST(ConfigLine, DescriptionCutAt69CharactersCanLoseTheOnlySlash) {
    std::string keep = std::string(68, 'a') + "/b" + std::string(10, 'c');   // slash at 69, hotkey cut off
    std::string lose = std::string(70, 'a') + "/b" + std::string(8, 'c');    // slash at 71
    std::string fits = "/" + std::string(79, 'd');                            // 80 characters
    EXPECT_EQ(Parse("\"" + keep + "\" K").error, ConfigLineError::NoHotkey);
    EXPECT_EQ(Parse("\"" + lose + "\" L").error, ConfigLineError::NoHotkey);
    Parsed p = Parse("\"" + fits + "\" F");
    ASSERT_EQ(p.error, ConfigLineError::None);
    EXPECT_EQ(p.entry.description.Length(), 69);
    EXPECT_EQ(Str(p.entry.displayText), std::string(68, 'd') + " ") << "68 characters shown, one blank behind";
    EXPECT_EQ(p.entry.hotkeyColumn, 1);
}

TEST(ConfigLine, LowerCaseHotkeys) {
    Parsed upper = Parse("\"/alpha\" ALP", false);
    ASSERT_EQ(upper.error, ConfigLineError::None);
    EXPECT_EQ(upper.entry.hotkey, 'A');
    EXPECT_EQ(Str(upper.entry.displayText), Centred("alpha")) << "shown as written";
    EXPECT_EQ(upper.entry.displayText.At(upper.entry.hotkeyColumn), 'a');

    Parsed lower = Parse("\"/alpha\" ALP", true);
    ASSERT_EQ(lower.error, ConfigLineError::None);
    EXPECT_EQ(lower.entry.hotkey, 'a');
}

TEST(ConfigLine, Messages) {
    const String255 path("C:\\ZORV\\ZORV.CFG");
    Parsed p = Parse("\"Standard/\" STD");
    EXPECT_EQ(Str(ConfigLineErrorText(ConfigLineError::NoHotkey, path, 3, p.entry)),
              "Zorvidan's C:\\ZORV\\ZORV.CFG configuration file does not specify a valid hotkey for option "
              "number 3:\r\n\r\nStandard/");
    EXPECT_EQ(Str(ConfigLineErrorText(ConfigLineError::TooManyQuotes, path, 2, p.entry)),
              "Zorvidan's C:\\ZORV\\ZORV.CFG configuration file contains too many double-quote (\") characters "
              "in description number 2.");
    EXPECT_EQ(Str(ConfigLineErrorText(ConfigLineError::MissingQuote, path, 1, p.entry)),
              "Zorvidan's C:\\ZORV\\ZORV.CFG configuration file is missing one or both double-quote (\") "
              "characters from description number 1.");
    EXPECT_EQ(Str(ConfigLineErrorText(ConfigLineError::DescriptionOrExtension, path, 4, p.entry)),
              "Zorvidan's C:\\ZORV\\ZORV.CFG configuration file contains an error at description number 4.  "
              "Either the description itself is invalid, or the extension is missing.");
    EXPECT_EQ(Str(ConfigLineErrorText(ConfigLineError::SecondStar, path, 9, p.entry)),
              "Zorvidan's C:\\ZORV\\ZORV.CFG configuration file specifies more than one active configuration "
              "(more than one star was found).");
    Parsed q = Parse("\"/Std\" ABCD");
    EXPECT_EQ(Str(ConfigLineErrorText(ConfigLineError::InvalidExtension, path, 1, q.entry)),
              "Zorvidan's C:\\ZORV\\ZORV.CFG configuration file specifies an invalid extension for this "
              "option:\r\n\r\n" + Centred("Std"));
    Parsed r = Parse("\"/Std\"  ");
    EXPECT_EQ(Str(ConfigLineErrorText(ConfigLineError::NoExtension, path, 1, r.entry)),
              "Zorvidan's C:\\ZORV\\ZORV.CFG configuration file does not specify a file extension for this "
              "option:\r\n\r\n" + Centred("Std"));
}

}  // namespace
