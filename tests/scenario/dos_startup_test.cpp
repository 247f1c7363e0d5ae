// The DOS 6 start-up of whole PCs run through zorvpc: the start-up menu of
// docs/zvimport.md's example (its screen, the countdown, the choices and the
// memory each one builds), F5 and F8, the prompt for a missing interpreter,
// a bootable diskette in A:, and SWITCHES=.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup_example.h"

namespace {

using scenario::Pc;
using scenario::Row;
using scenario::RunResult;
using startup_example::ConfigEventLines;
using startup_example::Events;
using startup_example::Figures;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

std::string Trimmed(const std::string& screen, int row) {
    std::string line = Row(screen, row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const char* const kHimem = "DEVICE=C:\\DOS\\HIMEM.SYS";
const char* const kDosHigh = "DOS=HIGH,UMB";
const char* const kFiles = "FILES=30";
const char* const kNoEms = "DEVICE=C:\\DOS\\EMM386.EXE NOEMS";
const char* const kShell = "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P";

class DosStartup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pc_ = new Pc(startup_example::ExamplePc()); }
    static void TearDownTestSuite() { delete pc_; }
    static Pc* pc_;
};
Pc* DosStartup::pc_ = nullptr;

// Each choice carries out the [COMMON] blocks and its own block, so EMM386
// loads once, with the options of the chosen block; AUTOEXEC.BAT routes on
// CONFIG.
TEST_F(DosStartup, TheCountdownTakesTheDefaultAndNumbersChooseTheOthers) {
    struct Case {
        const char* keys;
        const char* config;
        std::vector<std::string> lines;
        long emsKb;
        bool upperMemory, cache;
        const char* time;  // of the config events: the two seconds, and the countdown when it ran
    } cases[] = {
        {"", "NORMAL", {kHimem, kDosHigh, kFiles, kNoEms, "BUFFERS=30", kShell}, 0, true, true, "09:00:12.00"},
        {"2 Enter prompt", "WIN",
         {kHimem, kDosHigh, kFiles, kNoEms, "DEVICEHIGH=C:\\DOS\\RAMDRIVE.SYS 1024 /E", "SET TEMP=D:\\", "BUFFERS=30",
          kShell},
         0, true, true, "09:00:02.00"},
        {"3 Enter Down Enter prompt", "BARE", {kHimem, kDosHigh, kFiles, "BUFFERS=20", kShell}, 0, false, false,
         "09:00:02.00"},
        {"3 Enter Enter y prompt", "EMSGAMES",
         {kHimem, kDosHigh, kFiles, "DEVICE=C:\\DOS\\EMM386.EXE 2048 RAM", "BUFFERS?=40", kShell}, 2048, true, false,
         "09:00:02.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        RunResult r = scenario::Run(*pc_, "MEMPROBE C:\\FIG.TXT", std::string(c.keys) + " \"SET\" Enter");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(ConfigEventLines(r.trace), Crlf(c.lines)) << r.trace;
        for (const std::string& e : Events(r.trace, "config ")) EXPECT_TRUE(Has(r.trace, c.time + (" " + e))) << r.trace;
        EXPECT_TRUE(Has(r.screen, std::string("CONFIG=") + c.config + " ")) << r.screen;
        EXPECT_FALSE(Has(r.screen, "already installed")) << r.screen;
        EXPECT_EQ(Has(r.trace, "exec C:\\DOS\\SMARTDRV.EXE"), c.cache) << r.trace;
        std::map<std::string, long> f = Figures(*pc_, "C:\\FIG.TXT");
        EXPECT_EQ(f["EMS.TOTAL"], c.emsKb);
        EXPECT_EQ(f["UMB.TOTAL"] > 0, c.upperMemory);
        EXPECT_EQ(f["HMA.USED"] > 0, true) << "DOS=HIGH of the first [COMMON] block";
        EXPECT_EQ(Has(r.screen, "TEMP=D:\\ "), std::string(c.config) == "WIN") << r.screen;
        EXPECT_EQ(Has(r.screen, "BUFFERS=40 [Y,N]?Y"), std::string(c.config) == "EMSGAMES") << r.screen;
    }
}

TEST_F(DosStartup, TheMenuScreen) {
    RunResult r = scenario::Run(*pc_, "VER", "dump menu 2 dump second 3 Enter dump games Down Enter prompt");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& menu = r.dumps["menu"];
    struct RowCase {
        int row;
        const char* text;
    } rows[] = {
        {1, ""},
        {2, "   MS-DOS 6 Startup Menu"},
        {3, "   ═════════════════════"},
        {4, ""},
        {5, "   1. Normal: EMM386 without EMS, SMARTDRV"},
        {6, "   2. Windows 3.1 with a RAM drive for TEMP"},
        {7, "   3. Games ..."},
        {8, ""},
        {9, "   Enter a choice: 1                                     Time remaining: 10"},
        {25, "F5=Bypass startup files F8=Confirm each line of CONFIG.SYS and AUTOEXEC.BAT [N]"},
    };
    for (const RowCase& c : rows) EXPECT_EQ(Trimmed(menu, c.row), c.text) << "row " << c.row << "\n" << menu;
    // MENUCOLOR=15,1 everywhere, the highlighted entry reversed.
    std::vector<std::string> attrs;
    std::istringstream in(r.attrs["menu"]);
    for (std::string line; std::getline(in, line);) attrs.push_back(line);
    ASSERT_EQ(attrs.size(), 25u);
    auto repeat = [](const char* cell, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += cell;
        return s;
    };
    EXPECT_EQ(attrs[0], repeat("1F", 80));
    EXPECT_EQ(attrs[4], repeat("1F", 3) + repeat("71", 39) + repeat("1F", 38)) << "\"1. Normal: ...\" is 39 long";
    EXPECT_EQ(attrs[5], repeat("1F", 80));
    // A digit moves the highlight and stops the countdown.
    const std::string& second = r.dumps["second"];
    EXPECT_EQ(Trimmed(second, 9), "   Enter a choice: 2") << second;
    const std::string& games = r.dumps["games"];
    EXPECT_EQ(Trimmed(games, 5), "   1. Games that need 2 MB of EMS") << games;
    EXPECT_EQ(Trimmed(games, 6), "   2. Games without EMM386") << games;
    EXPECT_EQ(Trimmed(games, 8), "   Enter a choice: 1") << "MENUDEFAULT=EMSGAMES, no countdown\n" << games;
    EXPECT_TRUE(Has(r.screen, "MS-DOS Version 6.20")) << r.screen;
    EXPECT_TRUE(Has(r.trace, "config BUFFERS=20")) << r.trace;
}

// MS-DOS 6.2 added AUTOEXEC.BAT to the bottom line; 6.0 shows its own.
TEST(DosStartupMenuLine, TheBottomLineIsTheVersionsOwn) {
    struct Case {
        const char* dos;
        const char* line;
    } cases[] = {
        {"6.00", "F5=Bypass startup files  F8=Confirm each CONFIG.SYS line [N]"},
        {"6.20", "F5=Bypass startup files F8=Confirm each line of CONFIG.SYS and AUTOEXEC.BAT [N]"},
        {"6.22", "F5=Bypass startup files F8=Confirm each line of CONFIG.SYS and AUTOEXEC.BAT [N]"},
    };
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", Crlf({"[MENU]", "MENUITEM=A", "[A]", "FILES=30"}));
    for (const Case& c : cases) {
        scenario::SetMachineIni(pc, "machine", "dos", c.dos);
        RunResult r = scenario::Run(pc, "VER", "dump menu Enter prompt");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Trimmed(r.dumps["menu"], 25), c.line) << c.dos << "\n" << r.dumps["menu"];
    }
}

TEST_F(DosStartup, F5BypassesBothFiles) {
    for (const char* keys : {"F5 prompt", "dump menu F5 prompt"}) {
        SCOPED_TRACE(keys);
        RunResult r = scenario::Run(*pc_, "SET", keys);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(Has(r.screen, "MS-DOS is bypassing your CONFIG.SYS and AUTOEXEC.BAT files.")) << r.screen;
        EXPECT_TRUE(Events(r.trace, "config ").empty()) << r.trace;
        EXPECT_TRUE(Events(r.trace, "exec ").empty()) << "AUTOEXEC.BAT did not run\n" << r.trace;
        EXPECT_TRUE(Has(r.screen, "COMSPEC=C:\\COMMAND.COM ")) << r.screen;
        EXPECT_FALSE(Has(r.screen, "CONFIG=")) << r.screen;
        EXPECT_FALSE(Has(r.screen, "PATH=")) << r.screen;
    }
}

TEST_F(DosStartup, F8AsksEveryLineAndThenAboutAutoexec) {
    RunResult r = scenario::Run(*pc_, "SET", "F8 dump asked Enter y y y n y y n prompt");
    EXPECT_EQ(r.status, 0) << r.output;
    // The menu waits (no countdown) and says F8 is on.
    const std::string& asked = r.dumps["asked"];
    EXPECT_EQ(Trimmed(asked, 9), "   Enter a choice: 1") << asked;
    EXPECT_EQ(Trimmed(asked, 25), "F5=Bypass startup files F8=Confirm each line of CONFIG.SYS and AUTOEXEC.BAT [Y]")
        << asked;
    for (const char* line : {"DEVICE=C:\\DOS\\HIMEM.SYS [Y,N]?Y", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS [Y,N]?N",
                             "BUFFERS=30 [Y,N]?Y", "Process AUTOEXEC.BAT [Y,N]?N"})
        EXPECT_TRUE(Has(r.screen, line)) << line << "\n" << r.screen;
    EXPECT_EQ(ConfigEventLines(r.trace), Crlf({kHimem, kDosHigh, kFiles, "BUFFERS=30", kShell})) << r.trace;
    EXPECT_TRUE(Events(r.trace, "exec ").empty()) << r.trace;
    EXPECT_TRUE(Has(r.screen, "CONFIG=NORMAL ")) << r.screen;

    // Esc carries out the rest, AUTOEXEC.BAT too, without asking.
    r = scenario::Run(*pc_, "SET", "F8 Enter y Esc prompt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ConfigEventLines(r.trace), Crlf({kHimem, kDosHigh, kFiles, kNoEms, "BUFFERS=30", kShell}));
    EXPECT_EQ(Count(r.screen, "[Y,N]?"), 2) << r.screen;
    EXPECT_TRUE(Has(r.trace, "exec C:\\DOS\\SMARTDRV.EXE")) << r.trace;
}

TEST(DosStartupRecovery, AMissingInterpreterIsAskedForUntilOneIsNamed) {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", Crlf({"FILES=30", "SHELL=C:\\NOSHELL.COM C:\\ /E:512 /P"}));
    RunResult r = scenario::Run(pc, "VER", "");
    EXPECT_EQ(r.status, 3) << "nothing answers the question";
    EXPECT_TRUE(Has(r.output, "the key script has no keys before its prompt mark for the start-up")) << r.output;
    EXPECT_TRUE(Has(r.screen, "Bad or missing Command Interpreter")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "Enter correct name of Command Interpreter (eg, C:\\COMMAND.COM)")) << r.screen;

    r = scenario::Run(pc, "SET", "\"C:\\\\DOS\\\\KEYB.COM\" Enter \"c:\\\\command.com\" Enter prompt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Count(r.screen, "Bad or missing Command Interpreter"), 2) << r.screen;
    // SHELL='s /P and /E:512 still hold: AUTOEXEC.BAT ran.
    EXPECT_TRUE(Has(r.screen, "PATH=C:\\DOS ")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "COMSPEC=C:\\COMMAND.COM ")) << r.screen;
}

TEST(DosStartupRecovery, ABootableDisketteInABootsWhenCIsBroken) {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", Crlf({"SHELL=C:\\GONE.COM /P"}));
    scenario::WriteDosFile(pc, "A:\\COMMAND.COM", scenario::ReadDosFile(pc, "C:\\COMMAND.COM"));
    scenario::WriteDosFile(pc, "A:\\CONFIG.SYS", Crlf({"FILES=20"}));
    scenario::WriteDosFile(pc, "A:\\AUTOEXEC.BAT", Crlf({"PROMPT $P$G"}));
    scenario::SetMachineIni(pc, "diskette DIST", "bootable", "yes");
    // From A: the user sees what is wrong on C:; without the diskette the
    // next boot is C:'s, which asks for the interpreter.
    RunResult r = scenario::Run(pc, "TYPE C:\\CONFIG.SYS",
                                "dump froma eject A Ctrl-Alt-Del \"C:\\\\COMMAND.COM\" Enter");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& froma = r.dumps["froma"];
    EXPECT_TRUE(Has(froma, "A:\\>TYPE C:\\CONFIG.SYS")) << froma;
    EXPECT_TRUE(Has(froma, "SHELL=C:\\GONE.COM /P")) << froma;
    EXPECT_EQ(Events(r.trace, "config "), (std::vector<std::string>{"config FILES=20", "config SHELL=C:\\GONE.COM /P"}))
        << r.trace;
    EXPECT_EQ(Events(r.trace, "boot").size(), 2u) << r.trace;
    EXPECT_TRUE(Has(r.screen, "Bad or missing Command Interpreter")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "C:\\>")) << r.screen;
}

TEST(DosStartupSwitches, SlashFSkipsTheTwoSecondsAndSlashNTheKeys) {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", Crlf({"SWITCHES=/F", "FILES=30"}));
    RunResult r = scenario::Run(pc, "VER", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.trace, "09:00:00.00 config FILES=30")) << r.trace;

    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", Crlf({"SWITCHES = /N", "FILES=30"}));
    r = scenario::Run(pc, "VER", "F5 prompt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(Has(r.screen, "bypassing")) << r.screen;
    EXPECT_TRUE(Has(r.trace, "09:00:02.00 config FILES=30")) << r.trace;
}

// MENUDEFAULT=...,0 takes the default without showing the menu, unless F8
// asks to confirm; NUMLOCK= of the menu block, then of a carried-out line,
// sets the Num Lock bit of the BIOS shift flags (0040:0017, bit 5).
TEST(DosStartupSettings, ATimeoutOfZeroAndNumLock) {
    Pc pc = scenario::NewPc(false);
    const std::string menu = Crlf({"[MENU]", "MENUITEM=A", "MENUITEM=B", "MENUDEFAULT=B,0", "NUMLOCK=ON", "[B]", "FILES=30"});
    auto numLock = [&pc] { return (uint8_t(scenario::ReadFile(pc.dir + "/ram").at(0x417)) & 0x20) != 0; };
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", menu + Crlf({"[A]"}));
    RunResult r = scenario::Run(pc, "SET", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.trace, "09:00:02.00 config FILES=30")) << r.trace;
    EXPECT_TRUE(Has(r.screen, "CONFIG=B ")) << r.screen;
    EXPECT_TRUE(numLock());

    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", menu + Crlf({"NUMLOCK=OFF", "[A]"}));
    r = scenario::Run(pc, "SET", "F8 dump shown Enter y y y prompt");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Trimmed(r.dumps["shown"], 6), "   2. B") << r.dumps["shown"];
    EXPECT_TRUE(Has(r.screen, "NUMLOCK=OFF [Y,N]?Y")) << r.screen;
    EXPECT_FALSE(numLock());
}

}  // namespace
