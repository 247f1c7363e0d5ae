// The switch parser over tables of command lines, and the /? screen text.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "startup/switches.h"

namespace {

std::vector<std::string> reported;

void Collect(const String255& message) { reported.emplace_back(message.CharData(), message.Length()); }

struct Parsed {
    SwitchValues values;
    std::vector<std::string> errors;
};

Parsed Parse(const std::string& commandLine, uint8_t lowerCase = 'N') {
    std::vector<String255> params;
    std::istringstream in(commandLine);
    std::string word;
    while (in >> word) params.emplace_back(word.c_str());
    Parsed p;
    p.values.configFileName = "ZORV.CFG";
    p.values.configPath = "C:\\ZORV\\ZORV.CFG";
    p.values.allowLowerCaseHotkeys = lowerCase;
    reported.clear();
    ParseSwitchList(params.data(), int(params.size()), ShortString<79>("C:\\ZORV\\"), p.values, Collect);
    p.errors = reported;
    return p;
}

template <int N>
std::string Str(const ShortString<N>& s) {
    return std::string(s.CharData(), s.Length());
}

const char* const kH = "The /H- switch requires a 1 character argument.";
const char* const kC = "The /C- switch requires a 1-15 character argument.";
const char* const kM = "The /M- switch requires a 1 character argument.";
const char* const kT = "The /T- switch requires a number between 1 and 255.";
const char* const kCOnly = "The /C- switch can be used only if the /H- switch is used also.";
const char* const kFPath = "The /F- switch allows filename arguments only, not paths.";

TEST(ParseSwitches, EveryMessageAndItsTrigger) {
    struct Case {
        const char* line;
        std::vector<std::string> errors;
    } cases[] = {
        {"", {}},
        {"/H-D", {}},
        {"/H-", {kH}},
        {"/H-AB", {kH}},
        {"/H-D /C-DIR^", {}},
        {"/H-D /C-", {kC}},
        {"/H-D /C-1234567890ABCDEF", {kC}},
        {"/H-D /C-1234567890ABCDE", {}},
        {"/C-DIR^", {kCOnly}},
        {"/M-x", {}},
        {"/M-", {kM}},
        {"/M-CC", {kM}},
        {"/T-1", {}},
        {"/T-255", {}},
        {"/T-0", {kT}},
        {"/T-256", {kT}},
        {"/T-1000", {kT}},
        {"/T-", {kT}},
        {"/T-AB", {kT}},
        {"/T-1A", {kT}},
        {"/T-007", {}},
        {"/L", {}},
        {"/l", {}},
        {"/LX", {"Zorvidan does not recognize the /LX switch."}},
        {"/W", {}},
        {"/w", {}},
        {"/WX", {"Zorvidan does not recognize the /WX switch."}},
        {"STANDARD", {"Zorvidan does not recognize the STA switch."}},
        {"/x-abc", {"Zorvidan does not recognize the /X- switch."}},
        {"X", {"Zorvidan does not recognize the X switch."}},
        {"/F-OTHER.CFG", {}},
        {"/F-C:ZORV.CFG",
         {kFPath, "The /F- switch requires a valid DOS filename.  C:ZORV.CFG is not a valid filename."}},
        {"/F-SUB\\ZORV.CFG",
         {kFPath, "The /F- switch requires a valid DOS filename.  SUB\\ZORV.CFG is not a valid filename."}},
        {"/F-MY.CONFIG", {"The /F- switch requires a valid DOS filename.  MY.CONFIG is not a valid filename."}},
        {"/F-", {"The /F- switch requires a valid DOS filename.   is not a valid filename."}},
        // Parsing goes on after an error, so every bad switch is reported.
        {"/T-0 /M- /Q", {kT, kM, "Zorvidan does not recognize the /Q switch."}},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.line);
        EXPECT_EQ(p.errors, c.errors) << "ZORV " << c.line;
    }
}

TEST(ParseSwitches, HotkeyCaseFollowsTheLowerCaseSetting) {
    struct Case {
        const char* line;
        uint8_t setting;
        const char* hotkey;
        const char* raw;
        uint8_t lowerCaseAfter;
    } cases[] = {
        {"/h-a", 'N', "A", "a", 'N'},
        {"/H-a", 'N', "A", "a", 'N'},
        {"/H-a /L", 'N', "a", "a", 'Y'},
        {"/L /H-a", 'N', "a", "a", 'Y'},
        {"/H-a", 'Y', "a", "a", 'Y'},
        {"/H-Q", 'N', "Q", "Q", 'N'},
        {"/H-a /H-b", 'N', "B", "b", 'N'},  // a later switch overrides an earlier one
        {"/L", 'N', "", "", 'Y'},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.line, c.setting);
        EXPECT_TRUE(p.errors.empty()) << c.line;
        EXPECT_EQ(Str(p.values.hotkeyArgument), c.hotkey) << c.line;
        EXPECT_EQ(Str(p.values.rawHotkeyArgument), c.raw) << c.line;
        EXPECT_EQ(p.values.allowLowerCaseHotkeys, c.lowerCaseAfter) << c.line;
    }
}

TEST(ParseSwitches, ValuesTheSwitchesSet) {
    Parsed p = Parse("/F-other.cfg /H-d /C-win~/q^ /M-c /T-30");
    ASSERT_TRUE(p.errors.empty());
    EXPECT_EQ(Str(p.values.configFileName), "OTHER.CFG");
    EXPECT_EQ(Str(p.values.configPath), "C:\\ZORV\\OTHER.CFG");
    EXPECT_EQ(Str(p.values.keystrokeArgument), "WIN~/Q^") << "keystrokes are upper-cased";
    EXPECT_EQ(p.values.rebootMethod, 'C');
    EXPECT_EQ(p.values.inputTimeout, 30);

    p = Parse("/M-C /M-w /T-5 /T-7");
    EXPECT_EQ(p.values.rebootMethod, 'W');
    EXPECT_EQ(p.values.inputTimeout, 7);

    // Rejected values leave what was there.
    p = Parse("/F-A:B.CFG /T-999 /M-");
    EXPECT_EQ(Str(p.values.configFileName), "ZORV.CFG");
    EXPECT_EQ(Str(p.values.configPath), "C:\\ZORV\\ZORV.CFG");
    EXPECT_EQ(p.values.inputTimeout, 0);
    EXPECT_EQ(p.values.rebootMethod, 'W');
}

TEST(SwitchWord, FirstThreeCharactersUpperCased) {
    EXPECT_EQ(Str(SwitchWord("/h-abc")), "/H-");
    EXPECT_EQ(Str(SwitchWord("/l")), "/L");
    EXPECT_EQ(Str(SwitchWord("standard")), "STA");
}

TEST(SwitchHelp, NineteenLinesWithTheirBlankLines) {
    const char* expected[] = {
        " Zorvidan(TM) 1.5 ",
        "",
        "ZORV [/F-file] [/H-hkey [/C-cmds]] [/L] [/M-mthd] [/T-time] [/W] [/1] [/?]",
        "",
        "/F-  Use the [file] configuration file; [file] must reside in the main",
        "     Zorvidan program directory and contain information about available",
        "     memory configurations.",
        "/H-  Activate the [hkey] memory configuration; [hkey] is a single-",
        "     character hotkey defined in the configuration file; /H- triggers",
        "     automatic mode and allows configuration binding.",
        "/C-  Place [cmds] in the keyboard buffer after rebooting; [cmds] is a",
        "     string of 1 to 15 characters; the /H- switch must be used, too.",
        "/L   Recognize lower-case hotkeys \"a\" to \"z\".",
        "/M-  Reboot using the [mthd] method; [mthd] is \"W\" (Warm) or \"C\" (Cold).",
        "/T-  Wait [time] seconds for an interactive-mode keystroke before exiting",
        "     to DOS; [time] is a \"timeout\" number from 1 to 255.",
        "/W   Start up in white-on-black video mode on a color monitor.",
        "/?   Display this help screen.",
        "/1   (Used only by Zorvidan itself during configuration binding.)",
        "",
        "See the User's Guide for more information about these optional command-",
        "line switches.",
        "",
    };
    std::vector<std::string> shown;
    for (const SwitchHelpLine& line : switchHelpTable) {
        EXPECT_LE(std::strlen(line.text), 79u);
        shown.emplace_back(line.text);
        if (line.blankAfter) shown.emplace_back("");
    }
    EXPECT_EQ(shown, std::vector<std::string>(std::begin(expected), std::end(expected)));
    EXPECT_STREQ(switchHelpTable[0].text, kProductBanner);
}

}  // namespace
