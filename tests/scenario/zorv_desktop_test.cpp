// The interactive desktop on installed PCs: the drawing, a long list, help
// topic 1, hotkeys, the timeout, the limited form and the DOS screen given
// back at every end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;

// A ZORV.CFG of `count` entries "Entry NN" with hotkeys A, B, ... and
// extension PAT, the first one starred.
void WriteLongList(const Pc& pc, int count) {
    std::string cfg;
    for (int i = 1; i <= count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "\"/%cntry %02d\" PAT%s\r\n", 'A' + i - 1, i, i == 1 ? " *" : "");
        cfg += line;
    }
    scenario::WriteDosFile(pc, "C:\\ZORV\\ZORV.CFG", cfg);
}

// The entry number shown on a dump row (0 for none).
int EntryOnRow(const std::string& dump, int row) {
    std::string r = Row(dump, row);
    size_t at = r.find("ntry ");
    return at == std::string::npos ? 0 : std::stoi(r.substr(at + 5, 2));
}

// The row whose column 6 has the bar's attribute.
int BarRow(const std::string& attrs) {
    for (int row = 10; row <= 19; ++row)
        if (Row(attrs, row).substr(5 * 2, 2) == "7F") return row;
    return 0;
}

TEST(ZorvDesktop, TheDesktopAndItsWindow) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "dump desk F10 Y");
    const std::string& d = r.dumps["desk"];
    EXPECT_TRUE(ScreenHas(Row(d, 1), " Zorvidan(TM) 1.5 ")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 25), " F1-Help F2-Colors F3-Setup F4-Screen F5-Info F10-Exit ")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 4), " Memory Configurations ")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 22), " F6-Create F7-Edit F8-Delete F9-Reboot ")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 5), " Active ")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 8), " Available ")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 6), "Original Configuration (pre-installation memory usage)")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 14), "Disk Cache (maximum memory available as a disk cache)")) << d;
    EXPECT_EQ(r.status, 0);
    // The DOS screen is back after the end.
    EXPECT_FALSE(ScreenHas(r.screen, "Memory Configurations")) << r.screen;
    EXPECT_TRUE(ScreenHas(r.screen, "C:\\>ZORV")) << r.screen;
}

TEST(ZorvDesktop, TheActiveLineIsCentredOnTheScreen) {
    struct Case {
        const char* cfg;
        const char* text;
        int column;
    } cases[] = {
        {"\"/Standard\" STD *\r\n", "Standard", 36},
        {"\"/Standard\" STD\r\n", "(NONE SPECIFIED)", 33},
    };
    for (const Case& c : cases) {
        Pc pc = scenario::NewPc();
        scenario::WriteDosFile(pc, "C:\\ZORV\\ZORV.CFG", c.cfg);
        RunResult r = scenario::Run(pc, "ZORV", "dump desk F10 Y");
        std::string row = Row(r.dumps["desk"], 6);
        std::string shown;
        for (int col = c.column; col < c.column + int(std::string(c.text).size()); ++col) shown += Cell(row, col);
        EXPECT_EQ(shown, c.text) << row;
        EXPECT_EQ(Cell(row, c.column - 1), " ") << row;
    }
}

TEST(ZorvDesktop, TwentyFiveEntries) {
    Pc pc = scenario::NewPc();
    WriteLongList(pc, 25);
    RunResult r = scenario::Run(pc, "ZORV", "dump top PgDn dump pgdn PgDn dump pgdn2 End dump end Up dump up Down dump down "
                                  "Home dump home F10 Y");
    struct Case {
        const char* dump;
        int first, highlighted, barRow;
        bool up, down;
    } cases[] = {
        {"top", 1, 1, 10, false, true},     {"pgdn", 1, 10, 19, false, true}, {"pgdn2", 10, 19, 19, true, true},
        {"end", 16, 25, 19, true, false},   {"up", 16, 24, 18, true, false},  {"down", 16, 25, 19, true, false},
        {"home", 1, 1, 10, false, true},
    };
    for (const Case& c : cases) {
        const std::string& d = r.dumps[c.dump];
        EXPECT_EQ(EntryOnRow(d, 10), c.first) << c.dump << "\n" << d;
        EXPECT_EQ(EntryOnRow(d, 19), c.first + 9) << c.dump;
        EXPECT_EQ(BarRow(r.attrs[c.dump]), c.barRow) << c.dump;
        EXPECT_EQ(EntryOnRow(d, c.barRow), c.highlighted) << c.dump;
        EXPECT_EQ(Cell(Row(d, 9), 40), c.up ? "▲" : " ") << c.dump;
        EXPECT_EQ(Cell(Row(d, 20), 40), c.down ? "▼" : " ") << c.dump;
    }
}

TEST(ZorvDesktop, ThreeEntriesLimitTheBar) {
    Pc pc = scenario::NewPc();
    WriteLongList(pc, 3);
    RunResult r = scenario::Run(pc, "ZORV", "Down Down Down PgDn End dump low F10 Y");
    EXPECT_EQ(BarRow(r.attrs["low"]), 12);
    EXPECT_EQ(EntryOnRow(r.dumps["low"], 12), 3);
    EXPECT_EQ(EntryOnRow(r.dumps["low"], 13), 0);
}

TEST(ZorvDesktop, HotkeysUpperAndLowerCase) {
    // Lower-case hotkeys not allowed: d chooses the D configuration.
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "d dump ask N F10 Y");
    EXPECT_TRUE(ScreenHas(r.dumps["ask"], "Reconfigure memory now (Y/N)?")) << r.dumps["ask"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["ask"], 6), "Original Configuration")) << "the Active part is not redrawn";

    // With /L the hotkey D no longer matches d.
    Pc lower = scenario::NewPc();
    RunResult l = scenario::Run(lower, "ZORV /L", "d dump none F10 Y");
    EXPECT_FALSE(ScreenHas(l.dumps["none"], "Reconfigure memory now")) << l.dumps["none"];
    RunResult u = scenario::Run(lower, "ZORV /L", "D dump ask N F10 Y");
    EXPECT_TRUE(ScreenHas(u.dumps["ask"], "Reconfigure memory now (Y/N)?")) << u.dumps["ask"];
}

TEST(ZorvDesktop, HelpTopicOneHasFourPages) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "F1 dump p1 PgDn PgDn PgDn dump p4 PgDn dump p4b Enter dump closed F10 Y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["p1"], 3), " Help (Desktop & Memory Configurations) ")) << r.dumps["p1"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["p1"], 23), " ↓-More (1/4) [Esc]-Done ")) << r.dumps["p1"];
    EXPECT_TRUE(ScreenHas(r.dumps["p1"], "From the Zorvidan desktop you can access certain basic functions.")) << r.dumps["p1"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["p4"], 3), " Help (Memory Configurations) ")) << r.dumps["p4"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["p4"], 23), " ↑-More (4/4) [Esc]-Done ")) << r.dumps["p4"];
    EXPECT_EQ(r.dumps["p4b"], r.dumps["p4"]);
    EXPECT_FALSE(ScreenHas(r.dumps["closed"], "Help (")) << r.dumps["closed"];
}

TEST(ZorvDesktop, TheTimeoutEndsTheProgramAfterTenSeconds) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV /T-10", "");
    EXPECT_EQ(r.status, 0) << r.output;
    std::string exec, exit;
    for (const std::string& l : Lines(r.trace)) {
        if (l.find("exec C:\\ZORV\\ZORV.EXE") != std::string::npos) exec = l;
        if (l.find(" exit 0") != std::string::npos) exit = l;
    }
    ASSERT_FALSE(exec.empty()) << r.trace;
    ASSERT_FALSE(exit.empty()) << r.trace;
    auto seconds = [](const std::string& line) {
        return std::stoi(line.substr(11, 2)) * 3600 + std::stoi(line.substr(14, 2)) * 60 + std::stod(line.substr(17, 5));
    };
    double waited = seconds(exit) - seconds(exec);
    EXPECT_GE(waited, 10.0) << r.trace;
    EXPECT_LT(waited, 11.0) << r.trace;

    // A key first: no timeout any more (the script ends with the exit).
    RunResult k = scenario::Run(pc, "ZORV /T-10", "Down wait 30 F10 Y");
    EXPECT_EQ(k.status, 0);
    EXPECT_EQ(CountEvents(k.trace, "error"), 0) << k.trace;
}

TEST(ZorvDesktop, TheLimitedFormAfterAConfigurationError) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, "C:\\ZORV\\ZORV.CFG", "\"/Standard\" STD\r\n   \r\n");
    RunResult r = scenario::Run(pc, "ZORV", "dump err Esc dump limited F9 d F6 dump still Esc N F10 Y");
    const std::string& err = r.dumps["err"];
    EXPECT_TRUE(ScreenHas(err, "configuration file is missing one")) << err;
    EXPECT_TRUE(ScreenHas(err, "description number 2.")) << err;
    EXPECT_TRUE(ScreenHas(Row(err, 6), "Configuration information is unavailable.")) << err;
    const std::string& limited = r.dumps["limited"];
    EXPECT_FALSE(ScreenHas(limited, "Memory Configurations")) << limited;
    EXPECT_EQ(r.dumps["still"], limited);
    EXPECT_EQ(r.status, 0);
}

}  // namespace

namespace {

using namespace zorvtest;

TEST(ZorvDesktop, ShiftCtrlAndAltF9ChangeFilesWithoutAReboot) {
    Pc pc = scenario::NewPc();
    std::string dskConfig = scenario::ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.DSK");
    // Entry 5 is DSK; entry 2 is XMS.
    RunResult r = scenario::Run(pc, "ZORV", "Down Down Down Down Shift-F9 dump changed Esc dump back "
                                           "Up Up Up Alt-F9 dump alt Enter Ctrl-F9 dump ctrl Esc F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0);
    const std::string& changed = r.dumps["changed"];
    EXPECT_TRUE(ScreenHas(Row(changed, 3), " Memory Configuration Changed On Disk ")) << changed;
    EXPECT_TRUE(ScreenHas(changed, "Their time stamps have been recorded.")) << changed;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["back"], 6), "Original Configuration")) << "the Active part stays";
    EXPECT_TRUE(ScreenHas(r.dumps["alt"], "  ZORV.CFG updated.  ")) << r.dumps["alt"];
    EXPECT_TRUE(ScreenHas(r.dumps["ctrl"], "C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT time stamps recorded."))
        << r.dumps["ctrl"];
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\CONFIG.SYS"), dskConfig);
    std::string cfg = scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG");
    EXPECT_NE(cfg.find("\"Ex/tended Memory (all XMS available)\" XMS *"), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find("DSK *"), std::string::npos) << cfg;
}

}  // namespace

namespace {

using namespace zorvtest;

TEST(ZorvDesktop, SlashFReadsAnotherConfigurationFile) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, "C:\\ZORV\\OTHER.CFG", "\"/Other Configuration\" PAT *\r\n\"/Second\" DSK\r\n");
    RunResult r = scenario::Run(pc, "ZORV /F-other.cfg", "dump desk Down Alt-F9 dump alt Enter F10 Y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["desk"], 6), "Other Configuration")) << r.dumps["desk"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["desk"], 11), "Second")) << r.dumps["desk"];
    EXPECT_TRUE(ScreenHas(r.dumps["alt"], "  OTHER.CFG updated.  ")) << r.dumps["alt"];
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\OTHER.CFG"), "\"/Other Configuration\" PAT\r\n\"/Second\" DSK *\r\n");

    RunResult missing = scenario::Run(pc, "ZORV /F-NONE.CFG", "dump err Esc F10 Y");
    EXPECT_TRUE(ScreenHas(missing.dumps["err"], "Zorvidan cannot find the C:\\ZORV\\NONE.CFG configuration file."))
        << missing.dumps["err"];
}

}  // namespace
