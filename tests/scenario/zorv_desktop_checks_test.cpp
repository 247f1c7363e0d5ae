// The desktop's frame, the modified-files warning at start-up, the stamp a
// binding re-records, the active entry after a cancelled reconfiguration,
// the order of the reconfiguration's warnings, and the texts of ZORV's ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;

std::string AttrAt(const std::string& attrs, int x, int y) { return Row(attrs, y).substr(size_t(x - 1) * 2, 2); }

TEST(ZorvDesktopChecks, TheFrameHasALightTopLeftAndADarkBottomRightEdge) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "dump desk F10 Y");
    const std::string& a = r.attrs["desk"];
    // Light grey: the light edge is white (7Fh), the dark one black (70h);
    // the corner (80, 1) belongs to the bottom/right edge.
    struct {
        int x, y;
        const char* attr;
    } cells[] = {{1, 1, "7F"}, {2, 1, "7F"}, {79, 1, "7F"}, {80, 1, "70"}, {1, 12, "7F"},
                 {80, 12, "70"}, {1, 25, "7F"}, {2, 25, "70"}, {80, 25, "70"}, {40, 1, "70"}};
    for (const auto& c : cells) EXPECT_EQ(AttrAt(a, c.x, c.y), c.attr) << c.x << "," << c.y;
}

TEST(ZorvDesktopChecks, FilesChangedByHandGiveTheWarningPageAndTheQuestionMark) {
    struct Case {
        bool config, autoexec;
        const char* first;
    } cases[] = {
        {true, false, "C:\\CONFIG.SYS was modified after the last update by Zorvidan."},
        {false, true, "C:\\AUTOEXEC.BAT was modified after the last update by Zorvidan."},
        {true, true, "C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT were modified after the last "},
    };
    for (const Case& c : cases) {
        Pc pc = scenario::NewPc();
        if (c.config) scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", "FILES=40\r\n");
        if (c.autoexec) scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", "PROMPT $P$G\r\nREM by hand\r\n");
        RunResult r = scenario::Run(pc, "ZORV", "dump warn Esc dump desk F10 Y");
        const std::string& warn = r.dumps["warn"];
        EXPECT_TRUE(ScreenHas(Row(warn, 3), " Warning (Modified System Configuration Files) ")) << warn;
        EXPECT_TRUE(ScreenHas(Row(warn, 4), c.first)) << warn;
        EXPECT_TRUE(ScreenHas(warn, "Press Ctrl-F6 at the Memory Configurations window")) << warn;
        EXPECT_TRUE(ScreenHas(Row(r.dumps["desk"], 5), "─ Active (?) ─")) << r.dumps["desk"];
    }
    // Unchanged files: no page, the plain label.
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "dump desk F10 Y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["desk"], 5), "─ Active ─")) << r.dumps["desk"];
}

TEST(ZorvDesktopChecks, ABoundRebootIsNotAModificationAtTheNextStart) {
    Pc pc = scenario::NewPc();
    RunResult bound = scenario::Run(pc, "ZORV /H-D /C-REM^", "");
    EXPECT_EQ(CountEvents(bound.trace, "restart warm"), 1) << bound.trace;
    ASSERT_EQ(ReadDosFile(pc, "C:\\AUTOEXEC.BAT").rfind("@C:\\ZORV\\ZORV /1 /C-REM^\r\n", 0), 0u);
    RunResult r = scenario::Run(pc, "ZORV", "dump desk F10 Y");
    const std::string& desk = r.dumps["desk"];
    EXPECT_FALSE(ScreenHas(desk, "Modified System Configuration Files")) << desk;
    EXPECT_TRUE(ScreenHas(Row(desk, 5), "─ Active ─")) << desk;
    EXPECT_TRUE(ScreenHas(Row(desk, 6), "Disk Cache")) << desk;
}

TEST(ZorvDesktopChecks, ACancelledReconfigurationGivesTheActiveEntryBack) {
    Pc pc = scenario::NewPc();
    std::string cfg = ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG");
    // After N the first entry is highlighted and active again, so the
    // delete command refuses it.
    RunResult r = scenario::Run(pc, "ZORV", "Down Down d N Del dump del Esc F10 Y");
    EXPECT_TRUE(ScreenHas(r.dumps["del"], "You cannot delete the Active configuration.")) << r.dumps["del"];
    EXPECT_EQ(ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG"), cfg);
}

TEST(ZorvDesktopChecks, TheModifiedFilesWarningComesBeforeTheNetworkWarning) {
    Pc pc = scenario::NewPc();
    scenario::SetMachineIni(pc, "machine", "network", "logged-in");
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", "PROMPT $P$G\r\nREM by hand\r\n");
    RunResult r = scenario::Run(pc, "ZORV /H-D", "dump first Y dump second N");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(ScreenHas(r.dumps["first"], " Warning (Modified System Configuration Files) ")) << r.dumps["first"];
    EXPECT_FALSE(ScreenHas(r.dumps["first"], "Logged In To Network")) << r.dumps["first"];
    EXPECT_TRUE(ScreenHas(r.dumps["second"], " Warning (Logged In To Network) ")) << r.dumps["second"];
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0);
}

// Bit 5 of the BIOS mode-control byte: blinking (set) or bright
// backgrounds (clear); ZORV switches to bright backgrounds while it runs.
bool BlinkingOn(const Pc& pc) { return (ReadRam(pc).Byte(0x465) & 0x20) != 0; }

TEST(ZorvDesktopChecks, TheEndsTextsAndBlinkingBackOn) {
    // A confirmed quit from the retry dialogue: the message and two line ends.
    Pc pc = scenario::NewPc();
    std::filesystem::copy(scenario::HostPath(pc, "C:\\ZORV"), scenario::HostPath(pc, "A:\\ZORV"),
                          std::filesystem::copy_options::recursive);
    RunResult quit = scenario::Run(pc, "A:\\ZORV\\ZORV", "protect A Alt-F9 Q Y");
    EXPECT_EQ(quit.status, 1) << quit.output;
    int row = 0;
    for (int y = 1; y <= 25 && row == 0; ++y)
        if (Row(quit.screen, y).rfind("Zorvidan canceled by user.", 0) == 0) row = y;
    ASSERT_GT(row, 0) << quit.screen;
    ASSERT_LE(row, 22) << quit.screen;
    // The shell starts its prompt on a new line after the two.
    EXPECT_EQ(Row(quit.screen, row + 1), std::string(80, ' ')) << quit.screen;
    EXPECT_EQ(Row(quit.screen, row + 2), std::string(80, ' ')) << quit.screen;
    EXPECT_EQ(Row(quit.screen, row + 3).rfind("C:\\", 0), 0u) << quit.screen;
    EXPECT_TRUE(BlinkingOn(pc)) << "after a fatal end";

    // The error box of a fatal error quits with Esc.
    Pc box = scenario::NewPc();
    RunResult b = scenario::Run(box, "ZORV /H-Q", "dump box Esc");
    EXPECT_EQ(b.status, 1) << b.output;
    EXPECT_TRUE(ScreenHas(Row(b.dumps["box"], 10), " Error ")) << b.dumps["box"];
    EXPECT_TRUE(ScreenHas(Row(b.dumps["box"], 16), "─ [Esc]-Quit ─")) << b.dumps["box"];
    EXPECT_FALSE(ScreenHas(b.screen, "[Esc]-Quit")) << b.screen;
    EXPECT_TRUE(BlinkingOn(box)) << "after the error box";

    Pc normal = scenario::NewPc();
    scenario::Run(normal, "ZORV", "F10 Y");
    EXPECT_TRUE(BlinkingOn(normal)) << "after a normal end";
}

}  // namespace
