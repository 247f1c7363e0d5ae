// ZORV in automatic mode and configuration binding on installed PCs:
// files, trace, exit codes, keyboard buffer and vectors.
#include <gtest/gtest.h>

#include <string>

#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::DosFileExists;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;

std::string Cfg(const Pc& pc) { return ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG"); }

// The vectors 09h, 1Bh and 23h a PC has at its prompt (after an empty run).
struct PromptVectors {
    uint32_t v09, v1b, v23;
};
PromptVectors VectorsAtPrompt() {
    Pc pc = scenario::NewPc();
    scenario::Run(pc, "REM", "");
    Ram ram = ReadRam(pc);
    return {ram.Vector(0x09), ram.Vector(0x1B), ram.Vector(0x23)};
}

void ExpectVectorsRestored(const Pc& pc, const std::string& what) {
    static const PromptVectors expected = VectorsAtPrompt();
    Ram ram = ReadRam(pc);
    EXPECT_EQ(ram.Vector(0x09), expected.v09) << what;
    EXPECT_EQ(ram.Vector(0x1B), expected.v1b) << what;
    EXPECT_EQ(ram.Vector(0x23), expected.v23) << what;
}

TEST(ZorvAutomatic, BindingCarriesDirAcrossTheReboot) {
    Pc pc = scenario::NewPc();
    std::string dskConfig = ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.DSK");
    std::string dskAutoexec = ReadDosFile(pc, "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.DSK");
    RunResult r = scenario::Run(pc, "ZORV /H-D /C-DIR^", "");
    EXPECT_EQ(CountEvents(r.trace, "restart warm"), 1) << r.trace;
    EXPECT_EQ(ReadDosFile(pc, "C:\\CONFIG.SYS"), dskConfig);
    EXPECT_EQ(ReadDosFile(pc, "C:\\AUTOEXEC.BAT"), "@C:\\ZORV\\ZORV /1 /C-DIR^\r\n" + dskAutoexec);
    std::string cfg = Cfg(pc);
    EXPECT_NE(cfg.find("\"/Disk Cache (maximum memory available as a disk cache)\" DSK *\r\n"), std::string::npos)
        << cfg;
    EXPECT_NE(cfg.find("\"/Original Configuration (pre-installation memory usage)\" PAT\r\n"), std::string::npos)
        << cfg;
    // After the reboot the /1 run typed DIR and Enter, and the prompt ran DIR.
    EXPECT_EQ(CountEvents(r.trace, "exec C:\\ZORV\\ZORV.EXE /1 /C-DIR^"), 1) << r.trace;
    EXPECT_TRUE(ScreenHas(r.screen, "DIR")) << r.screen;
    EXPECT_TRUE(ScreenHas(r.screen, "AUTOEXEC BAT")) << r.screen;
    EXPECT_EQ(BindingFlag(pc), 0) << "the binding was honoured once";
    Ram ram = ReadRam(pc);
    EXPECT_TRUE(ram.KeyBuffer().empty());
    ExpectVectorsRestored(pc, "after the binding run");

    // A second reboot runs the binding line again but types nothing.
    RunResult again = scenario::Run(pc, "VER", "Ctrl-Alt-Del");
    EXPECT_EQ(CountEvents(again.trace, "exec C:\\ZORV\\ZORV.EXE /1 /C-DIR^"), 2) << again.trace;
    EXPECT_FALSE(ScreenHas(again.screen, "DIR")) << again.screen;
    EXPECT_FALSE(ScreenHas(again.screen, "Directory of")) << again.screen;
    EXPECT_TRUE(ReadRam(pc).KeyBuffer().empty());
}

TEST(ZorvAutomatic, TheActiveConfigurationEndsAtOnce) {
    Pc pc = scenario::NewPc();
    std::string autoexec = ReadDosFile(pc, "C:\\AUTOEXEC.BAT");
    RunResult r = scenario::Run(pc, "ZORV /H-O /C-WIN^", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(r.screen, "Requested memory configuration is active.")) << r.screen;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0);
    EXPECT_EQ(ReadDosFile(pc, "C:\\AUTOEXEC.BAT"), autoexec);
    EXPECT_TRUE(ReadRam(pc).KeyBuffer().empty()) << "nothing is typed";
    EXPECT_EQ(BindingFlag(pc), 0);
    ExpectVectorsRestored(pc, "requested configuration active");
}

TEST(ZorvAutomatic, AnUndefinedHotkeyIsAnError) {
    Pc pc = scenario::NewPc();
    std::string cfg = Cfg(pc);
    RunResult r = scenario::Run(pc, "ZORV /H-Z", "dump box Esc");
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string& box = r.dumps["box"];
    EXPECT_TRUE(ScreenHas(box, "Memory reconfiguration canceled due to error.")) << box;
    EXPECT_TRUE(ScreenHas(box, "Zorvidan's /H- switch requires a valid hotkey")) << box;
    EXPECT_TRUE(ScreenHas(box, "Hotkey Z is not defined in the C:\\ZORV\\ZORV.CFG")) << box;
    EXPECT_EQ(Cfg(pc), cfg);
    ExpectVectorsRestored(pc, "undefined hotkey");
}

TEST(ZorvAutomatic, HeldShiftCancels) {
    Pc pc = scenario::NewPc();
    std::string autoexec = ReadDosFile(pc, "C:\\AUTOEXEC.BAT");
    scenario::RunOptions o;
    o.holdShift = true;
    RunResult r = scenario::Run(pc, "ZORV /H-D /X", o);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.screen, 4), "Automatic mode canceled by user.")) << r.screen;
    EXPECT_FALSE(ScreenHas(r.screen, "recognize")) << "cancelled before the switches are parsed";
    EXPECT_EQ(ReadDosFile(pc, "C:\\AUTOEXEC.BAT"), autoexec);
    ExpectVectorsRestored(pc, "shift cancel");
}

TEST(ZorvAutomatic, SwitchErrorsAreFatal) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV /H-D /T-0", "dump box Esc");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ScreenHas(r.dumps["box"], "Configuration information is unavailable.")) << r.dumps["box"];
    EXPECT_TRUE(ScreenHas(r.dumps["box"], "The /T- switch requires a number between 1 and 255.")) << r.dumps["box"];
    ExpectVectorsRestored(pc, "switch error");
}

TEST(ZorvAutomatic, TheBannerStaysAndTheCursorGoesBelowIt) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "C:\\ZORV\\ZORV /H-O", "");
    EXPECT_TRUE(ScreenHas(Row(r.screen, 1), "Zorvidan(TM) 1.5")) << r.screen;
    EXPECT_EQ(Row(r.screen, 6).substr(0, 9), "└──") << r.screen;
    // The cursor was left on row 7: the prompt comes back on row 8.
    EXPECT_EQ(Row(r.screen, 7), std::string(80, ' ')) << r.screen;
    EXPECT_EQ(Row(r.screen, 8).substr(0, 4), "C:\\>") << r.screen;
}

TEST(ZorvSwitchHelp, NineteenLines) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV /?", "");
    EXPECT_EQ(r.status, 0);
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
    for (int i = 0; i < 23; ++i) {
        std::string row = Row(r.screen, i + 1);
        std::string want = expected[i];
        EXPECT_EQ(row.substr(0, want.size()), want) << "row " << i + 1;
        EXPECT_EQ(row.find_first_not_of(' ', want.size()), std::string::npos) << "row " << i + 1 << ": " << row;
    }
    ExpectVectorsRestored(pc, "/?");
}

TEST(ZorvBinding, SlashOneWithoutAPendingBindingDoesNothing) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV /1 /C-ABC", "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ReadRam(pc).KeyBuffer().empty());
    EXPECT_FALSE(ScreenHas(Row(r.screen, 4), "ABC"));
}

}  // namespace

namespace {

using namespace zorvtest;

TEST(ZorvBinding, TooLittleMemoryCancelsOnlyTheBinding) {
    Pc pc = scenario::NewPc();
    // Enough heap for the list (12,288 free bytes before each entry) but
    // not for holding AUTOEXEC.BAT's lines as well.
    scenario::SetMachineIni(pc, "machine", "heap", "13800");
    std::string dskAutoexec = scenario::ReadDosFile(pc, "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.DSK");
    scenario::RunResult r = scenario::Run(pc, "ZORV /H-D /C-DIR^", "dump box Esc");
    const std::string& box = r.dumps["box"];
    EXPECT_TRUE(ScreenHas(box, " Insufficient Memory ")) << box << r.output;
    EXPECT_TRUE(ScreenHas(box, "The configuration binding process has been canceled.")) << box;
    EXPECT_TRUE(ScreenHas(box, "\"DIR^\"")) << box;
    EXPECT_EQ(CountEvents(r.trace, "restart warm"), 1) << r.trace;
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\AUTOEXEC.BAT"), dskAutoexec) << "no binding line";
    EXPECT_EQ(BindingFlag(pc), 0);
}

}  // namespace
