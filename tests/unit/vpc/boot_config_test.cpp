// CONFIG.SYS as the DOS 6 start-up reads it: blocks, menus, the lines of
// each choice, INCLUDE= and its errors, and what the carried-out lines give
// the boot (SET, NUMLOCK, the interpreter the user types).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vpc/machine/boot.h"
#include "vpc/machine/boot_config.h"

namespace {

using vpc::BootLines;
using vpc::ConfigLine;
using vpc::FindMenu;
using vpc::ParseStartupFile;
using vpc::StartupFile;
using vpc::StartupMenu;

// Line numbers are the file's.
const char kMenuFile[] =
    "REM before any block\r\n"                           // 1
    "[menu]\r\n"                                         // 2
    "MENUITEM=Normal, Normal configuration\r\n"          // 3
    "menuitem = GAMES\r\n"                               // 4
    "MENUITEM=GHOST, names no block\r\n"                 // 5
    "SUBMENU=MORE,More ...\r\n"                          // 6
    "MENUDEFAULT=GAMES, 20\r\n"                          // 7
    "DEVICE=C:\\IN\\THE\\MENU.SYS\r\n"                  // 8
    "[COMMON]\r\n"                                       // 9
    "DEVICE=C:\\DOS\\HIMEM.SYS\r\n"                     // 10
    "\r\n"                                               // 11
    "[NORMAL]\r\n"                                       // 12
    "DEVICE=C:\\DOS\\EMM386.EXE NOEMS\r\n"              // 13
    "INCLUDE=shared\r\n"                                 // 14
    "[GAMES]\r\n"                                        // 15
    "DEVICE?=C:\\DOS\\EMM386.EXE 2048 RAM\r\n"          // 16
    "MENUITEM=NORMAL\r\n"                                // 17
    "[SHARED]\r\n"                                       // 18
    "FILES=40\r\n"                                       // 19
    "[more]\r\n"                                         // 20
    "MENUITEM=WIN\r\n"                                   // 21
    "[WIN]\r\n"                                          // 22
    "INCLUDE=NORMAL\r\n"                                 // 23
    "BUFFERS=30\r\n"                                     // 24
    "[common]\r\n"                                       // 25
    "SHELL=C:\\COMMAND.COM /P\r\n";                     // 26

std::vector<std::string> Texts(const std::vector<ConfigLine>& lines) {
    std::vector<std::string> out;
    for (const ConfigLine& l : lines) out.push_back(std::to_string(l.number) + ":" + l.text);
    return out;
}

TEST(BootConfig, EachChoiceRunsTheCommonBlocksAndItsOwnInFileOrder) {
    StartupFile file = ParseStartupFile(kMenuFile, true);
    ASSERT_TRUE(file.multiConfig);
    struct Case {
        const char* chosen;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {"1:REM before any block", "10:DEVICE=C:\\DOS\\HIMEM.SYS", "26:SHELL=C:\\COMMAND.COM /P"}},
        {"Normal",
         {"1:REM before any block", "10:DEVICE=C:\\DOS\\HIMEM.SYS", "13:DEVICE=C:\\DOS\\EMM386.EXE NOEMS",
          "19:FILES=40", "26:SHELL=C:\\COMMAND.COM /P"}},
        {"GAMES",
         {"1:REM before any block", "10:DEVICE=C:\\DOS\\HIMEM.SYS", "16:DEVICE?=C:\\DOS\\EMM386.EXE 2048 RAM",
          "26:SHELL=C:\\COMMAND.COM /P"}},
        // An inclusion inside an inclusion.
        {"win",
         {"1:REM before any block", "10:DEVICE=C:\\DOS\\HIMEM.SYS", "13:DEVICE=C:\\DOS\\EMM386.EXE NOEMS",
          "19:FILES=40", "24:BUFFERS=30", "26:SHELL=C:\\COMMAND.COM /P"}},
        // A menu block is never carried out.
        {"MENU", {"1:REM before any block", "10:DEVICE=C:\\DOS\\HIMEM.SYS", "26:SHELL=C:\\COMMAND.COM /P"}},
    };
    for (const Case& c : cases) {
        std::vector<int> errors;
        EXPECT_EQ(Texts(BootLines(file, c.chosen, errors)), c.lines) << c.chosen;
        EXPECT_TRUE(errors.empty()) << c.chosen;
    }
}

TEST(BootConfig, MenusShowTheEntriesWhoseBlocksExist) {
    StartupFile file = ParseStartupFile(kMenuFile, true);
    StartupMenu menu;
    ASSERT_TRUE(FindMenu(file, "MENU", menu));
    ASSERT_EQ(menu.entries.size(), 3u);
    EXPECT_EQ(menu.entries[0].block, "Normal");
    EXPECT_EQ(menu.entries[0].text, "Normal configuration");
    EXPECT_EQ(menu.entries[1].text, "GAMES") << "no text: the block's name";
    EXPECT_TRUE(menu.entries[2].submenu);
    EXPECT_EQ(menu.entries[2].text, "More ...");
    EXPECT_EQ(menu.defaultEntry, 1u);
    EXPECT_EQ(menu.timeoutSeconds, 20);
    ASSERT_TRUE(FindMenu(file, "more", menu));
    EXPECT_EQ(menu.entries.size(), 1u);
    EXPECT_EQ(menu.defaultEntry, 0u);
    EXPECT_EQ(menu.timeoutSeconds, -1);
    EXPECT_FALSE(FindMenu(file, "SHARED", menu)) << "a block without entries is no menu";

    // Nine entries at most.
    std::string nine = "[MENU]\n";
    for (int i = 0; i < 12; ++i) nine += "MENUITEM=B" + std::to_string(i) + "\n";
    for (int i = 0; i < 12; ++i) nine += "[B" + std::to_string(i) + "]\n";
    ASSERT_TRUE(FindMenu(ParseStartupFile(nine, true), "MENU", menu));
    EXPECT_EQ(menu.entries.size(), 9u);
    EXPECT_EQ(menu.entries[8].block, "B8");
}

TEST(BootConfig, MenuSettings) {
    struct Case {
        const char* lines;
        int timeout, text, background, numLock;
        size_t defaultEntry;
    } cases[] = {
        {"MENUDEFAULT=B", -1, -1, 0, -1, 1},
        {"MENUDEFAULT=b , 30", 30, -1, 0, -1, 1},
        {"MENUDEFAULT=B,120", 90, -1, 0, -1, 1},
        // The menu text given where the seconds belong counts as 0 seconds.
        {"MENUDEFAULT=B, Second block, 30", 0, -1, 0, -1, 1},
        {"MENUDEFAULT=NOSUCH,5", 5, -1, 0, -1, 0},
        {"MENUCOLOR=15,1", -1, 15, 1, -1, 0},
        {"MENUCOLOR=14", -1, 14, 0, -1, 0},
        {"MENUCOLOR=16,1", -1, -1, 0, -1, 0},
        {"MENUCOLOR=7,X", -1, -1, 0, -1, 0},
        {"NUMLOCK=OFF", -1, -1, 0, 0, 0},
        {"NUMLOCK=on\nMENUDEFAULT=B,1\nMENUDEFAULT=A,2", 2, -1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        std::string text = std::string("[MENU]\nMENUITEM=A\nMENUITEM=B\n") + c.lines + "\n[A]\n[B]\n";
        StartupMenu menu;
        ASSERT_TRUE(FindMenu(ParseStartupFile(text, true), "MENU", menu)) << c.lines;
        EXPECT_EQ(menu.timeoutSeconds, c.timeout) << c.lines;
        EXPECT_EQ(menu.textColor, c.text) << c.lines;
        EXPECT_EQ(menu.backgroundColor, c.background) << c.lines;
        EXPECT_EQ(menu.numLock, c.numLock) << c.lines;
        EXPECT_EQ(menu.defaultEntry, c.defaultEntry) << c.lines;
    }
}

TEST(BootConfig, BadInclusionsAreErrorsAndTheBootGoesOn) {
    const char text[] =
        "[MENU]\n"              // 1
        "MENUITEM=A\n"          // 2
        "[A]\n"                 // 3
        "INCLUDE=B\n"           // 4
        "INCLUDE=NOSUCH\n"      // 5
        "INCLUDE=MENU\n"        // 6
        "INCLUDE\n"             // 7
        "FILES=20\n"            // 8
        "[B]\n"                 // 9
        "INCLUDE=A\n"           // 10: A is being carried out
        "BUFFERS=10\n";         // 11
    std::vector<int> errors;
    EXPECT_EQ(Texts(BootLines(ParseStartupFile(text, true), "A", errors)),
              (std::vector<std::string>{"11:BUFFERS=10", "8:FILES=20"}));
    EXPECT_EQ(errors, (std::vector<int>{10, 5, 6, 7}));

    // Inclusions that double at every level stop at the look-at limit.
    std::string doubling = "[MENU]\nMENUITEM=L0\n";
    for (int i = 0; i < 30; ++i)
        doubling += "[L" + std::to_string(i) + "]\nINCLUDE=L" + std::to_string(i + 1) + "\nINCLUDE=L" +
                    std::to_string(i + 1) + "\n";
    doubling += "[L30]\nFILES=9\n";
    errors.clear();
    std::vector<ConfigLine> lines = BootLines(ParseStartupFile(doubling, true), "L0", errors);
    EXPECT_LT(lines.size(), size_t(vpc::kMaxLinesLookedAt));
    ASSERT_EQ(errors.size(), 1u);
}

TEST(BootConfig, WithoutBlocksEveryLineIsOrdinary) {
    const char text[] = "[MENU]\nMENUITEM=A\n[A]\nFILES=20\n";
    // Before DOS 6 a header is a line the boot passes by, and a menu
    // directive one it knows and ignores.
    StartupFile dos5 = ParseStartupFile(text, false);
    EXPECT_FALSE(dos5.multiConfig);
    std::vector<int> errors;
    EXPECT_EQ(Texts(BootLines(dos5, "A", errors)), (std::vector<std::string>{"2:MENUITEM=A", "4:FILES=20"}));
    StartupMenu menu;
    EXPECT_FALSE(FindMenu(dos5, "MENU", menu));
    EXPECT_FALSE(ParseStartupFile("FILES=20\nMENUITEM=X\n", true).multiConfig);
}

TEST(BootConfig, LinesEndAsInAnyDosTextFile) {
    StartupFile file = ParseStartupFile("A=1\rB=2\nC=3\r\n\r\nD=4\x1A" "E=5\n", false);
    EXPECT_EQ(Texts(file.blocks[0].lines),
              (std::vector<std::string>{"1:A=1", "2:B=2", "3:C=3", "4:", "5:D=4"}));
}

TEST(BootConfig, KeywordsValuesAndQuestionMarks) {
    struct Case {
        const char* line;
        const char* keyword;
        bool asks;
        const char* value;
    } cases[] = {
        {"DEVICE=C:\\X.SYS", "DEVICE", false, "C:\\X.SYS"},
        {"  device ?= c:\\x.sys", "DEVICE", false, "?= c:\\x.sys"},
        {"\tDevice?=C:\\X.SYS /A ", "DEVICE", true, "C:\\X.SYS /A"},
        {"SET TEMP=C:\\TEMP", "SET", false, "TEMP=C:\\TEMP"},
        {"MENUITEM = A , text", "MENUITEM", false, "A , text"},
        {"REM", "REM", false, ""},
        {"  [BLOCK]", "", false, ""},
        {"   ", "", false, ""},
    };
    for (const Case& c : cases) {
        bool asks = false;
        std::string value;
        EXPECT_EQ(vpc::LineKeyword(c.line, &asks, &value), c.keyword) << c.line;
        EXPECT_EQ(asks, c.asks) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

bool NoDrivers(const std::string&) { return false; }

TEST(BootConfig, SetAndNumLockLinesAndTheTypedInterpreter) {
    std::vector<ConfigLine> lines = {{"SET TEMP=C:\\TEMP", 1}, {"set path = C:\\DOS ", 2}, {"SET TEMP=", 3},
                                     {"SET NONAME", 4},         {"NUMLOCK=ON", 5},          {"SET X=1", 6},
                                     {"SHELL=C:\\DOS\\COMMAND.COM C:\\DOS\\ /E:1024 /P", 7}};
    vpc::ConfigSys c = vpc::ProcessConfigLines(lines, 'C', NoDrivers);
    EXPECT_EQ(c.environment, (std::vector<std::string>{"PATH= C:\\DOS", "X=1"}));
    EXPECT_EQ(c.numLock, 1);
    EXPECT_TRUE(c.messages.empty());

    // A bare path keeps SHELL='s switches; a line with more is its own.
    vpc::shell::ShellLine typed = vpc::TypedInterpreter("c:\\command.com", c.shell, 'C');
    EXPECT_EQ(typed.path, "C:\\COMMAND.COM");
    EXPECT_EQ(typed.comspec, "C:\\COMMAND.COM");
    EXPECT_EQ(typed.envBytes, 1024);
    EXPECT_TRUE(typed.permanent);
    typed = vpc::TypedInterpreter("C:\\COMMAND.COM /E:2048", c.shell, 'C');
    EXPECT_EQ(typed.envBytes, 2048);
    EXPECT_FALSE(typed.permanent);
}

}  // namespace
