// Headless runs through zorvpc: the command line and the key script typed
// into a whole PC, dumps, the last screen, the trace, exit status, errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/scenario.h"
#include "../tmux/tmux_session.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

int RowOf(const std::string& screen, const std::string& text) {
    std::vector<std::string> lines = Lines(screen);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(text, 0) == 0) return int(i) + 1;
    return 0;
}

class TermRun : public ::testing::Test {};

void InstallTermDemo(const scenario::Pc& pc) {
    std::string path = scenario::HostPath(pc, "C:\\TERMDEMO.EXE");
    scenario::WriteFile(path, scenario::ReadFile(scenario::BinPath("TERMDEMO.EXE")));
    ASSERT_EQ(std::system(("chmod +x '" + path + "'").c_str()), 0);
}

TEST_F(TermRun, VerWithADumpAfterIt) {
    scenario::Pc pc = scenario::NewPc(false);
    scenario::RunResult r = scenario::Run(pc, "VER", "dump after\n");
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.dumps.count("after"), 1u) << r.output;
    const std::string& dump = r.dumps["after"];
    std::vector<std::string> lines = Lines(dump);
    ASSERT_EQ(lines.size(), 25u) << dump;
    for (const std::string& l : lines) EXPECT_EQ(CodePoints(l), 80u) << l;
    int row = RowOf(dump, "C:\\>VER ");
    ASSERT_GT(row, 0) << dump;
    EXPECT_EQ(scenario::Row(dump, row), std::string("C:\\>VER").append(73, ' '));
    EXPECT_EQ(scenario::Row(dump, row + 1), std::string(80, ' '));
    EXPECT_EQ(scenario::Row(dump, row + 2).rfind("MS-DOS Version 6.20", 0), 0u) << dump;
    EXPECT_EQ(scenario::Row(dump, row + 4).rfind("C:\\>", 0), 0u) << dump;

    std::vector<std::string> attrs = Lines(r.attrs["after"]);
    ASSERT_EQ(attrs.size(), 25u);
    std::string grey;
    for (int i = 0; i < 80; ++i) grey += "07";
    EXPECT_EQ(attrs[size_t(row - 1)], grey);

    // The last screen is the one the run ended on.
    EXPECT_EQ(r.screen, dump);
    EXPECT_EQ(r.screenAttrs, r.attrs["after"]);

    std::vector<std::string> trace = Lines(r.trace);
    ASSERT_GE(trace.size(), 2u) << r.trace;
    EXPECT_EQ(trace.front(), "1995-06-15 09:00:00.00 boot");
    // The boot's two seconds for F5 and F8 are the only time that passed.
    EXPECT_EQ(trace.back().substr(11), "09:00:02.00 poweroff");
}

TEST_F(TermRun, VirtualTimeCrossesMidnight) {
    scenario::Pc pc = scenario::NewPc(false);
    scenario::RunOptions o;
    o.keys = "wait 5";
    o.date = "1999-12-31";
    o.time = "23:59:58";
    scenario::RunResult r = scenario::Run(pc, "VER", o);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> trace = Lines(r.trace);
    ASSERT_GE(trace.size(), 2u) << r.trace;
    EXPECT_EQ(trace.front(), "1999-12-31 23:59:58.00 boot");
    // Two seconds for F5 and F8 at the boot, then the script's five.
    EXPECT_EQ(trace.back().rfind("2000-01-01 00:00:05", 0), 0u) << r.trace;
    EXPECT_NE(trace.back().find(" poweroff"), std::string::npos);
}

TEST_F(TermRun, ProgramKeysAndTheScriptRunningOut) {
    scenario::Pc pc = scenario::NewPc(false);
    InstallTermDemo(pc);
    scenario::RunResult r = scenario::Run(pc, "TERMDEMO", "Shift-F6 dump keyed Ctrl-F9\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("the key script is used up while C:\\TERMDEMO.EXE waits for a key"), std::string::npos)
        << r.output;
    EXPECT_NE(r.trace.find(" error the key script is used up while C:\\TERMDEMO.EXE waits for a key\n"),
              std::string::npos)
        << r.trace;
    EXPECT_NE(r.trace.find(" exec C:\\TERMDEMO.EXE"), std::string::npos) << r.trace;
    EXPECT_NE(scenario::Row(r.dumps["keyed"], 11).find("Key: 5900 #001"), std::string::npos) << r.dumps["keyed"];
    EXPECT_NE(scenario::Row(r.screen, 11).find("Key: 6600 #002"), std::string::npos) << r.screen;
    EXPECT_NE(scenario::Row(r.screen, 4).find("╔═"), std::string::npos) << r.screen;

    // The program's exit code is the run's status.
    r = scenario::Run(pc, "TERMDEMO", "Esc x");
    EXPECT_EQ(r.status, 7) << r.output;
    size_t exec = r.trace.find(" exec C:\\TERMDEMO.EXE");
    ASSERT_NE(exec, std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find(" exit 7\n", exec), std::string::npos) << r.trace;
}

TEST_F(TermRun, RestartByCtrlAltDelEndsWithStatusZero) {
    scenario::Pc pc = scenario::NewPc(false);
    scenario::RunResult r = scenario::Run(pc, "", "Ctrl-Alt-Del");
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> trace = Lines(r.trace);
    int boots = 0, restarts = 0;
    for (const std::string& l : trace) {
        boots += l.find(" boot") != std::string::npos;
        restarts += l.find(" restart warm") != std::string::npos;
    }
    EXPECT_EQ(boots, 2) << r.trace;
    EXPECT_EQ(restarts, 1) << r.trace;
}

TEST_F(TermRun, BadScriptsAndFoldersGetClearMessages) {
    scenario::Pc pc = scenario::NewPc(false);
    scenario::RunResult r = scenario::Run(pc, "VER", "Enter\n\"ok\"\nShift-F13\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("keys.txt: line 3: unknown key \"Shift-F13\""), std::string::npos) << r.output;
    EXPECT_EQ(r.trace.find("boot"), std::string::npos) << r.trace;  // the PC did not start

    std::string dir = scenario::TempDir("notadir");
    scenario::WriteFile(dir + "/file", "x");
    scenario::RunOptions o;
    o.keys = "dump x";
    o.extra = {"--dumps", dir + "/file"};
    r = scenario::Run(pc, "VER", o);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("cannot write screen dumps to " + dir + "/file: "), std::string::npos) << r.output;

    // A command line the keyboard cannot type is refused, not typed without
    // what it cannot type (DEL *.* and its question answered).
    struct Untypable {
        const char* line;
        const char* message;
    } untypable[] = {
        {"DEL \u65E5*.*", "the command line: character U+65E5 has no code page 437 form"},
        {"DEL \xFF*.*", "the command line is not UTF-8"},
    };
    scenario::WriteDosFile(pc, "C:\\KEEP.TXT", "x");
    for (const Untypable& c : untypable) {
        r = scenario::Run(pc, c.line, "y");
        EXPECT_NE(r.status, 0) << c.line;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_TRUE(scenario::DosFileExists(pc, "C:\\KEEP.TXT")) << c.line;
    }

    o = scenario::RunOptions{};
    o.extra = {"--time", "25:00:00"};
    r = scenario::Run(pc, "VER", o);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("--time needs a time of day HH:MM:SS"), std::string::npos) << r.output;
}

}  // namespace
