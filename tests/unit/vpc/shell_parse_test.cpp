// The command interpreter's text handling: command words, internal names,
// batch parameters, the prompt, SHELL= lines, directory lines; and the
// boot's reading of CONFIG.SYS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "vpc/machine/boot.h"
#include "vpc/shell/shell.h"

namespace {

using namespace vpc::shell;

TEST(ShellParse, CommandWordEndsAtDosDelimiters) {
    struct Case {
        const char* line;
        const char* word;
        const char* rest;
    } cases[] = {
        {"VER", "VER", ""},
        {"  dir c:\\", "dir", " c:\\"},
        {"DIR/W", "DIR", "/W"},
        {"C:\\DOS\\SMARTDRV.EXE 2048", "C:\\DOS\\SMARTDRV.EXE", " 2048"},
        {"set=x", "set", "=x"},
        {"path;", "path", ";"},
        {"echo.", "echo.", ""},
        {"ZORV /H-D /C-WIN^", "ZORV", " /H-D /C-WIN^"},
        {"A:", "A:", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CommandWord cw = SplitCommand(c.line);
        EXPECT_EQ(cw.word, c.word) << c.line;
        EXPECT_EQ(cw.rest, c.rest) << c.line;
    }
}

TEST(ShellParse, InternalNamesIncludingGluedForms) {
    struct Case {
        const char* word;
        const char* name;
        size_t length;
    } cases[] = {
        {"ver", "VER", 3},        {"CD..", "CD", 2},       {"cd\\dos", "CD", 2}, {"ECHO.", "ECHO", 4},
        {"chdir", "CHDIR", 5},    {"CDX", "", 0},          {"ZORV", "", 0},      {"LH", "LH", 2},
        {"loadhigh", "LOADHIGH", 8}, {"COMMAND", "COMMAND", 7}, {"SETUP", "", 0}, {"dir.", "DIR", 3},
    };
    for (const Case& c : cases) {
        size_t length = 99;
        EXPECT_EQ(InternalName(c.word, length), c.name) << c.word;
        EXPECT_EQ(length, c.length) << c.word;
    }
}

TEST(ShellParse, BatchParametersAndVariables) {
    std::vector<std::string> args = {"ZORV", "/H-D", "/C-WIN^"};
    std::vector<std::string> env = {"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM"};
    struct Case {
        const char* line;
        const char* expanded;
    } cases[] = {
        {"ZORV %1 %2 %3 %4 %5 %6 %7 %8 %9", "ZORV /H-D /C-WIN^       "},
        {"echo %0", "echo ZORV"},
        {"echo 100%%", "echo 100%"},
        {"set PATH=%PATH%;C:\\UTIL", "set PATH=C:\\DOS;C:\\UTIL"},
        {"echo %path%", "echo C:\\DOS"},
        {"echo %NOSUCH%x", "echo x"},
        {"echo 50% off", "echo 50 off"},
        {"echo end%", "echo end"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandBatchLine(c.line, args, env), c.expanded) << c.line;
}

TEST(ShellParse, PromptCodes) {
    PromptFacts f;
    f.drive = 'C';
    f.directory = "C:\\ZORV";
    f.version = "MS-DOS Version 6.20";
    f.time = " 9:05:12.34";
    f.date = "Thu 06-15-1995";
    EXPECT_EQ(ExpandPrompt("$P$G", f), "C:\\ZORV>");
    EXPECT_EQ(ExpandPrompt("$p$g", f), "C:\\ZORV>");
    EXPECT_EQ(ExpandPrompt("$N$G", f), "C>");
    EXPECT_EQ(ExpandPrompt("[$T]$_$D$L$B$Q$$", f), "[ 9:05:12.34]\r\nThu 06-15-1995<|=$");
    EXPECT_EQ(ExpandPrompt("$V$X!", f), "MS-DOS Version 6.20!") << "an unknown code shows nothing";
    EXPECT_EQ(ExpandPrompt("ab$H", f), "ab\b \b");
    f.directory.clear();
    EXPECT_EQ(ExpandPrompt("$P$G", f), "Current drive is no longer valid>");
}

TEST(ShellParse, ShellLineSizesTheEnvironment) {
    struct Case {
        const char* text;
        const char* path;
        const char* comspec;
        uint16_t envBytes;
        bool permanent;
    } cases[] = {
        {"C:\\COMMAND.COM C:\\ /E:512 /P", "C:\\COMMAND.COM", "C:\\COMMAND.COM", 512, true},
        {"C:\\DOS\\COMMAND.COM C:\\DOS\\ /P", "C:\\DOS\\COMMAND.COM", "C:\\DOS\\COMMAND.COM", 256, true},
        {"command.com /e:100", "D:\\COMMAND.COM", "D:\\COMMAND.COM", 160, false},
        {"C:\\COMMAND.COM /E:40000 /P", "C:\\COMMAND.COM", "C:\\COMMAND.COM", 32768, true},
        {"C:\\COMMAND.COM /E:1000", "C:\\COMMAND.COM", "C:\\COMMAND.COM", 1008, false},
        {"C:\\SHELLS\\COMMAND.COM A:\\ /P", "C:\\SHELLS\\COMMAND.COM", "A:\\COMMAND.COM", 256, true},
    };
    for (const Case& c : cases) {
        ShellLine line = ParseShellLine(c.text, 'D');
        EXPECT_EQ(line.path, c.path) << c.text;
        EXPECT_EQ(line.comspec, c.comspec) << c.text;
        EXPECT_EQ(line.envBytes, c.envBytes) << c.text;
        EXPECT_EQ(line.permanent, c.permanent) << c.text;
    }
}

TEST(ShellParse, DirectoryLinesAndThousands) {
    EXPECT_EQ(Thousands(0), "0");
    EXPECT_EQ(Thousands(999), "999");
    EXPECT_EQ(Thousands(1000), "1,000");
    EXPECT_EQ(Thousands(83886080), "83,886,080");
    uint32_t morning = (uint32_t((1994 - 1980) << 9 | 5 << 5 | 31) << 16) | uint32_t(6 << 11 | 22 << 5);
    uint32_t noon = (uint32_t((2001 - 1980) << 9 | 1 << 5 | 2) << 16) | uint32_t(12 << 11 | 5 << 5);
    uint32_t midnight = (uint32_t((1995 - 1980) << 9 | 12 << 5 | 9) << 16);
    EXPECT_EQ(DirLine("COMMAND.COM", kAttrArchive, 54645, morning), "COMMAND  COM        54,645 05-31-94   6:22a");
    EXPECT_EQ(DirLine("DOS", kAttrDirectory, 0, noon), "DOS          <DIR>         01-02-01  12:05p");
    EXPECT_EQ(DirLine("..", kAttrDirectory, 0, midnight), "..           <DIR>         12-09-95  12:00a");
    EXPECT_EQ(DirLine("README", 0, 7, midnight), "README                   7 12-09-95  12:00a");
}

bool Exists(const std::string& path) { return path == "C:\\DOS\\HIMEM.SYS" || path == "C:\\DOS\\EMM386.EXE"; }

TEST(ShellParse, RedirectionsComeOutOfTheLine) {
    struct Case {
        const char* line;
        bool ok;
        const char* command;
        const char* input;
        const char* output;
        bool append;
    } cases[] = {
        {"ECHO hello > OUT.TXT", true, "ECHO hello ", "", "OUT.TXT", false},
        {"ECHO x>>LOG", true, "ECHO x", "", "LOG", true},
        {"SORT < IN.TXT > OUT.TXT", true, "SORT  ", "IN.TXT", "OUT.TXT", false},
        {">OUT ECHO first", true, " ECHO first", "", "OUT", false},
        {"DIR > A > B", true, "DIR  ", "", "B", false},
        {"TYPE X <C:\\IN.TXT", true, "TYPE X ", "C:\\IN.TXT", "", false},
        {"ECHO no redirection", true, "ECHO no redirection", "", "", false},
        {"ECHO x >", false, "", "", "", false},
        {"ECHO x >> ", false, "", "", "", false},
        {"TYPE <", false, "", "", "", false},
    };
    for (const Case& c : cases) {
        std::string command;
        Redirections r;
        ASSERT_EQ(TakeRedirections(c.line, command, r), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(command, c.command) << c.line;
        EXPECT_EQ(r.input, c.input) << c.line;
        EXPECT_EQ(r.output, c.output) << c.line;
        EXPECT_EQ(r.append, c.append) << c.line;
    }
}

TEST(ShellParse, WildcardNamesAsDosMakesThem) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* result;
    } cases[] = {
        {"CONFIG.SYS", "*.BAK", "CONFIG.BAK"},     {"ABC.DOC", "B*.TXT", "BBC.TXT"},
        {"CONFIG.SYS", "*.*", "CONFIG.SYS"},       {"README", "*.TXT", "README.TXT"},
        {"ZORV.EXE", "????.BIN", "ZORV.BIN"},      {"AB.TXT", "???X.*", "AB.TXT"},
        {"CONFIG.SYS", "NEW.SYS", "NEW.SYS"},      {"CONFIG.SYS", "*", "CONFIG"},
        {"LONGNAME.TXT", "X?Y*.?", "XOYGNAME.T"},  {"A.B", "*.??Z", "A.B"},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyNameTemplate(c.name, c.pattern), c.result) << c.name << " " << c.pattern;
}

TEST(ShellParse, CommandArgumentsSplitAtDelimitersAndSwitches) {
    using V = std::vector<std::string>;
    EXPECT_EQ(CommandArguments(" A.TXT  B.TXT"), (V{"A.TXT", "B.TXT"}));
    EXPECT_EQ(CommandArguments("A.TXT/V/Y"), (V{"A.TXT", "/V", "/Y"}));
    EXPECT_EQ(CommandArguments("/A:HS,X;Y=Z"), (V{"/A:HS", "X", "Y", "Z"}));
    EXPECT_EQ(CommandArguments("A+B C", true), (V{"A", "+", "B", "C"}));
    EXPECT_EQ(CommandArguments("A+B C"), (V{"A+B", "C"}));
    EXPECT_EQ(CommandArguments("/-Y"), (V{"/-Y"}));
    EXPECT_TRUE(CommandArguments("  ").empty());
}

TEST(ConfigSys, DriverLinesNeedTheirFilesAndShellIsTaken) {
    const std::string text =
        "DEVICE=C:\\DOS\\HIMEM.SYS\r\n"
        "device = c:\\dos\\emm386.exe NOEMS\r\n"
        "DEVICEHIGH /L:1 =C:\\DOS\\ANSI.SYS\r\n"
        "DOS=HIGH,UMB\r\n"
        "\r\n"
        "REM a note\r\n"
        "FLIES=30\r\n"
        "SHELL=C:\\COMMAND.COM C:\\ /E:1024 /P\r\n"
        "DEVICEHIGH SIZE=1A0 C:\\DOS\\EMM386.EXE\r\n"
        "\x1A"
        "DEVICE=C:\\AFTER.EOF\r\n";
    vpc::ConfigSys c = vpc::ReadConfigSys(text, 'C', Exists);
    EXPECT_EQ(c.messages, (std::vector<std::string>{"Bad or missing C:\\DOS\\ANSI.SYS",
                                                    "Unrecognized command in CONFIG.SYS",
                                                    "Error in CONFIG.SYS line 7"}));
    EXPECT_EQ(c.lines, (std::vector<std::string>{"DEVICE=C:\\DOS\\HIMEM.SYS", "device = c:\\dos\\emm386.exe NOEMS",
                                                 "DOS=HIGH,UMB", "REM a note",
                                                 "SHELL=C:\\COMMAND.COM C:\\ /E:1024 /P",
                                                 "DEVICEHIGH SIZE=1A0 C:\\DOS\\EMM386.EXE"}));
    EXPECT_EQ(c.shell.envBytes, 1024);
    EXPECT_TRUE(c.shell.permanent);
}

TEST(ConfigSys, WithoutShellLineTheDefaultInterpreterIsPermanent) {
    vpc::ConfigSys c = vpc::ReadConfigSys("FILES=20\n", 'D', Exists);
    EXPECT_TRUE(c.messages.empty());
    EXPECT_EQ(c.shell.path, "D:\\COMMAND.COM");
    EXPECT_EQ(c.shell.envBytes, 256);
    EXPECT_TRUE(c.shell.permanent);
}

}  // namespace
