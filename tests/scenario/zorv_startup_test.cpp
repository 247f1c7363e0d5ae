// ZORV's start-up on installed PCs of different kinds: the processor and
// DOS checks, video modes and the monochrome colours, the break keys and
// Ctrl-Alt-Del while it runs, and the vectors after every end.
#include <gtest/gtest.h>

#include <string>

#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::Row;
using scenario::RunResult;

Pc PcWith(const std::string& key, const std::string& value) {
    Pc pc = scenario::NewPc();
    scenario::SetMachineIni(pc, "machine", key, value);
    return pc;
}

TEST(ZorvStartup, An8086IsRefusedEvenForTheHelpScreen) {
    for (const char* command : {"ZORV", "ZORV /?"}) {
        Pc pc = PcWith("cpu", "8086");
        RunResult r = scenario::Run(pc, command, "");
        EXPECT_EQ(r.status, 1) << command << r.output;
        EXPECT_TRUE(ScreenHas(r.screen, "Zorvidan requires an 80286 or later CPU.")) << r.screen;
        EXPECT_FALSE(ScreenHas(r.screen, "/F-  Use the [file]")) << r.screen;
    }
}

TEST(ZorvStartup, DosVersionsBelow330AreRefused) {
    struct Case {
        const char* dos;
        bool accepted;
    } cases[] = {{"3.10", false}, {"3.20", false}, {"3.30", true}, {"3.31", true}, {"4.01", true}};
    for (const Case& c : cases) {
        Pc pc = PcWith("dos", c.dos);
        RunResult r = scenario::Run(pc, "ZORV /H-O", "");
        EXPECT_EQ(r.status, c.accepted ? 0 : 1) << c.dos << r.output;
        EXPECT_EQ(ScreenHas(r.screen, "Zorvidan requires DOS version 3.3 or later."), !c.accepted) << c.dos;
        EXPECT_EQ(ScreenHas(r.screen, "Requested memory configuration is active."), c.accepted) << c.dos;
    }
    // The help screen comes before the DOS check.
    Pc old = PcWith("dos", "3.0");
    RunResult r = scenario::Run(old, "ZORV /?", "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ScreenHas(r.screen, "/?   Display this help screen.")) << r.screen;
}

TEST(ZorvStartup, FortyColumnModesBecomeEightyColumns) {
    Pc pc = PcWith("video", "1");
    RunResult r = scenario::Run(pc, "ZORV", "dump desk F10 Y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["desk"], 25), " F1-Help F2-Colors F3-Setup F4-Screen F5-Info F10-Exit "))
        << r.dumps["desk"];
    EXPECT_EQ(ReadRam(pc).Byte(0x449), 3) << "the PC is left in mode 3";
}

// The attribute of the desktop frame's top left corner and of the list's
// first row (column 6), as hex from an attribute dump.
std::string FrameAttr(const std::string& attrs) { return Row(attrs, 1).substr(0, 2); }
std::string ListAttr(const std::string& attrs) { return Row(attrs, 11).substr(5 * 2, 2); }

TEST(ZorvStartup, MonochromeScreensAndSlashWUseTheMonochromeColours) {
    Pc colour = scenario::NewPc();
    RunResult c = scenario::Run(colour, "ZORV", "dump desk F10 Y");
    EXPECT_EQ(FrameAttr(c.attrs["desk"]), "7F");  // the light edge: white on light grey
    EXPECT_EQ(ListAttr(c.attrs["desk"]), "9F");   // white on light blue

    // Monochrome colours on a colour screen keep the bevel: the light edge
    // of black is dark grey.
    RunResult w = scenario::Run(colour, "ZORV /w", "dump desk F10 Y");
    EXPECT_EQ(FrameAttr(w.attrs["desk"]), "08");
    EXPECT_EQ(ListAttr(w.attrs["desk"]), "07");

    Pc mono = scenario::NewPc();
    scenario::SetMachineIni(mono, "machine", "video", "7");
    scenario::SetMachineIni(mono, "machine", "adapter", "mda");
    for (const char* command : {"ZORV", "ZORV /W"}) {
        RunResult m = scenario::Run(mono, command, "dump desk F10 Y");
        EXPECT_EQ(FrameAttr(m.attrs["desk"]), "07") << command;
        EXPECT_EQ(ListAttr(m.attrs["desk"]), "07") << command;
    }
}

TEST(ZorvStartup, SlashWXSelectsMonochromeAndIsThenAnUnknownSwitch) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV /WX", "dump err Esc F10 Y");
    EXPECT_TRUE(ScreenHas(r.dumps["err"], "Zorvidan does not recognize the /WX switch.")) << r.dumps["err"];
    EXPECT_EQ(FrameAttr(r.attrs["err"]), "08");
}

TEST(ZorvStartup, CtrlAltDelAndTheBreakKeysDoNothingWhileZorvRuns) {
    Pc pc = scenario::NewPc();
    // Ctrl-Alt-Del reaches the program as a plain Del: the delete command,
    // which refuses the active configuration.
    RunResult r = scenario::Run(pc, "ZORV", "dump before Ctrl-Alt-Del dump del Esc Ctrl-C dump after Down dump down "
                                           "F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0) << r.trace;
    EXPECT_TRUE(ScreenHas(r.dumps["del"], "You cannot delete the Active configuration.")) << r.dumps["del"];
    EXPECT_EQ(r.dumps["after"], r.dumps["before"]);
    EXPECT_EQ(r.attrs["after"], r.attrs["before"]);
    EXPECT_NE(r.attrs["down"], r.attrs["before"]) << "keys still work: the bar moved";
}

// Vectors at the prompt of a PC that ran nothing of ZORV.
uint32_t PromptVector(int v) {
    static Ram ram = [] {
        Pc pc = scenario::NewPc();
        scenario::Run(pc, "REM", "");
        return ReadRam(pc);
    }();
    return ram.Vector(v);
}

TEST(ZorvStartup, EveryEndGivesTheVectorsBack) {
    struct Case {
        const char* command;
        const char* keys;
        int status;
    } cases[] = {
        {"ZORV", "F10 Y", 0},                // the exit prompt
        {"ZORV /T-1", "", 0},                // the timeout
        {"ZORV /H-O", "", 0},                // requested configuration active
        {"ZORV /H-Z", "Esc", 1},             // an error box
        {"ZORV /H-D /T-0", "Esc", 1},        // a switch error
        {"ZORV /?", "", 0},                  // the help screen
        {"ZORV /1", "", 0},                  // the binding continuation
        {"ZORV", "Down F9 N F10 Y", 0},      // a cancelled reconfiguration
        {"ZORV", "F10 N Esc Esc Esc Y", 0},  // the exit prompt three times
    };
    for (const Case& c : cases) {
        Pc pc = scenario::NewPc();
        RunResult r = scenario::Run(pc, c.command, c.keys);
        EXPECT_EQ(r.status, c.status) << c.command << " " << c.keys << r.output;
        Ram ram = ReadRam(pc);
        for (int v : {0x09, 0x1B, 0x23})
            EXPECT_EQ(ram.Vector(v), PromptVector(v)) << c.command << " " << c.keys << " vector " << v;
        EXPECT_EQ(CountEvents(r.trace, "crash"), 0) << r.trace;
    }
}

TEST(ZorvStartup, TheDosScreenComesBackAfterAnInteractiveEnd) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "F10 Y");
    RunResult plain = scenario::Run(scenario::NewPc(), "REM", "");
    // The screen is the DOS screen of before, plus the prompt after ZORV.
    EXPECT_TRUE(ScreenHas(r.screen, "C:\\ZORV>")) << r.screen;
    EXPECT_FALSE(ScreenHas(r.screen, "Zorvidan(TM)")) << r.screen;
    EXPECT_EQ(Row(r.screen, 4), Row(plain.screen, 4));
}

}  // namespace
