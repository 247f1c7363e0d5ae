// What an imported item is called: extensions and hotkeys that no
// configuration has yet, descriptions that fit ZORV.CFG and read back as
// written.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/configfile.h"
#include "import/naming.h"

namespace {

struct Used {
    std::set<std::string> extensions;
    std::set<char> keys;
};

bool ExtensionUsed(void* context, const ShortString<3>& ext) {
    return static_cast<Used*>(context)->extensions.count(std::string(ext.CharData(), size_t(ext.Length()))) > 0;
}
bool KeyUsed(void* context, uint8_t key) { return static_cast<Used*>(context)->keys.count(char(key)) > 0; }

std::string Str(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

TEST(ImportNaming, ExtensionsComeFromTheBlockNameAndStayUnique) {
    struct Case {
        const char* block;
        std::set<std::string> taken;
        const char* extension;
    } cases[] = {
        {"NORMAL", {}, "NOR"},
        {"win", {}, "WIN"},
        {"W", {}, "W"},
        {"3.1-GAMES", {}, "31-"},
        {"*?.", {}, "CFG"},
        {"NORMAL", {"NOR"}, "NO1"},
        {"NORMAL", {"NOR", "NO1", "NO2"}, "NO3"},
        {"A", {"A"}, "A1"},
        {"NORMAL", {"NOR", "NO1", "NO2", "NO3", "NO4", "NO5", "NO6", "NO7", "NO8", "NO9"}, "N10"},
    };
    for (const Case& c : cases) {
        Used used{c.taken, {}};
        ShortString<3> ext;
        ASSERT_TRUE(DeriveExtension(c.block, TakenTest{&used, ExtensionUsed, KeyUsed}, ext)) << c.block;
        EXPECT_EQ(Str(ext), c.extension) << c.block;
    }
    // Every candidate taken.
    Used full;
    full.extensions.insert("NOR");
    for (int n = 1; n <= 9; ++n) full.extensions.insert("NO" + std::to_string(n));
    for (int n = 1; n <= 99; ++n) full.extensions.insert(std::string("N") + (n < 10 ? "0" : "") + std::to_string(n));
    ShortString<3> ext;
    EXPECT_FALSE(DeriveExtension("NORMAL", TakenTest{&full, ExtensionUsed, KeyUsed}, ext));
}

TEST(ImportNaming, HotkeysTakeTheFirstFreeLetterOrDigit) {
    struct Case {
        const char* block;
        const char* text;
        std::set<char> taken;
        char key;
    } cases[] = {
        {"normal", "Normal", {}, 'N'},
        {"NORMAL", "Normal", {'N', 'O'}, 'R'},
        {"_-", "Windows", {}, 'W'},
        {"AB", "AB", {'A', 'B'}, '1'},
    };
    for (const Case& c : cases) {
        Used used{{}, c.taken};
        uint8_t key = 0;
        ASSERT_TRUE(DeriveHotkey(c.block, c.text, TakenTest{&used, ExtensionUsed, KeyUsed}, key)) << c.block;
        EXPECT_EQ(char(key), c.key) << c.block;
    }
}

TEST(ImportNaming, DescriptionsMarkTheHotkeyAndReadBackAsWritten) {
    std::string long70(70, 'x');
    struct Case {
        std::string text;
        char key;
        std::string description;
    } cases[] = {
        {"Normal configuration", 'N', "/Normal configuration"},
        {"Games that need 2 MB of EMS", 'E', "Games that need 2 MB of /EMS"},
        {"Games only", 'E', "Gam/es only"},
        {"  Say \"hi\"  ", 'S', "/Say 'hi'"},
        {"Games", 'B', "Games (/B)"},
        {long70, 'X', "/" + std::string(68, 'x')},
        {long70, 'B', std::string(64, 'x') + " (/B)"},
        // The marker is the description's first slash: the text's own ones
        // do not come before it.
        {"Windows w/ network", 'N', "Wi/ndows w/ network"},
        {"I/O test", 'T', "I-O /test"},
        {"DOS/Windows/Net", 'N', "DOS-Windows-/Net"},
        {"A/B", 'K', "A-B (/K)"},
    };
    for (const Case& c : cases) {
        ShortString<69> d = DeriveDescription(c.text.c_str(), uint8_t(c.key));
        EXPECT_EQ(Str(d), c.description) << c.text;
        // ZORV reads the line back into the same description and hotkey.
        ConfigEntry entry;
        bool star = false;
        ShortString<127> line(("\"" + Str(d) + "\" ABC").c_str());
        ASSERT_EQ(ParseConfigLine(line, false, entry, star), ConfigLineError::None) << c.text;
        EXPECT_EQ(Str(entry.description), Str(d));
        EXPECT_EQ(char(entry.hotkey), c.key);
    }
}

}  // namespace
