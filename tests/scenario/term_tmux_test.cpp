// zorvpc in a real terminal (tmux): what a person sees and types. zorvpc
// gets a terminal type, a home and data folders of the test's own, never
// the host's.
#include <gtest/gtest.h>

#include <signal.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/scenario.h"
#include "../tmux/tmux_session.h"

namespace {

// The graphic rendition a line of `capture-pane -e` has at the first
// character of `text`: foreground and background as their SGR parameters
// ("38;2;255;255;255", "48;5;248", "44"), reverse video.
struct Rendition {
    std::string fg, bg;
    bool reverse = false;
    bool found = false;
};

Rendition RenditionAt(const std::string& line, const std::string& text) {
    Rendition r;
    size_t end = line.find(text);
    if (end == std::string::npos) return r;
    r.found = true;
    for (size_t i = 0; i < end; ++i) {
        if (line[i] != '\x1b' || i + 1 >= end || line[i + 1] != '[') continue;
        size_t m = line.find('m', i);
        if (m == std::string::npos || m > end) break;
        std::string params = line.substr(i + 2, m - i - 2);
        std::vector<std::string> p;
        for (size_t a = 0; a <= params.size();) {
            size_t b = params.find(';', a);
            if (b == std::string::npos) b = params.size();
            p.push_back(params.substr(a, b - a));
            a = b + 1;
        }
        for (size_t k = 0; k < p.size(); ++k) {
            int n = std::atoi(p[k].c_str());
            auto colour = [&](std::string& into) {
                size_t take = k + 1 < p.size() && p[k + 1] == "2" ? 5 : 3;
                into.clear();
                for (size_t j = k; j < k + take && j < p.size(); ++j) into += (j > k ? ";" : "") + p[j];
                k += take - 1;
            };
            if (n == 0) r = Rendition{"", "", false, true};
            else if (n == 7) r.reverse = true;
            else if (n == 27) r.reverse = false;
            else if (n == 38) colour(r.fg);
            else if (n == 48) colour(r.bg);
            else if (n == 39) r.fg.clear();
            else if (n == 49) r.bg.clear();
            else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) r.fg = p[k];
            else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) r.bg = p[k];
        }
        i = m;
    }
    return r;
}

class TermTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmux::Available()) GTEST_SKIP() << "tmux is not installed (CI installs it)";
    }

    // Switches `pc` on in a tmux session of `columns` x `rows` with the
    // environment `env` ("TERM=xterm COLORTERM=truecolor"); the shell line
    // after zorvpc shows its exit status once the user's screen is back.
    void Launch(const scenario::Pc& pc, const std::string& env, int columns = 80, int rows = 25) {
        pc_ = pc;
        scenario::SkipStartupMoment(pc_);
        home_ = scenario::TempDir("home");
        pidFile_ = home_ + "/pid";
        session_ = std::make_unique<tmux::Session>(scenario::TempDir("tmux"));
        std::string zorvpc = "env -i HOME=" + tmux::Quote(home_) + " XDG_DATA_HOME=" + tmux::Quote(home_ + "/data") +
                             " XDG_CONFIG_HOME=" + tmux::Quote(home_ + "/config") + " " + env + " " +
                             tmux::Quote(scenario::BinPath("zorvpc")) + " " + tmux::Quote(pc.dir);
        std::string command = "sh -c " + tmux::Quote("echo $$ > " + tmux::Quote(pidFile_) + "; exec " + zorvpc) +
                              "; echo \"zorvpc ended: $?\"; sleep 60";
        ASSERT_TRUE(session_->Start(command, columns, rows));
    }

    void LaunchAtPrompt(const scenario::Pc& pc, const std::string& env) {
        Launch(pc, env);
        ASSERT_TRUE(session_->WaitFor("C:\\>")) << session_->Capture();
    }

    static scenario::Pc WithTermDemo() {
        scenario::Pc pc = scenario::NewPc(false);
        scenario::WriteFile(scenario::HostPath(pc, "C:\\TERMDEMO.EXE"),
                            scenario::ReadFile(scenario::BinPath("TERMDEMO.EXE")));
        tmux::Shell("chmod +x " + tmux::Quote(scenario::HostPath(pc, "C:\\TERMDEMO.EXE")));
        return pc;
    }

    int ZorvpcPid() { return std::atoi(scenario::ReadFile(pidFile_).c_str()); }

    // Ctrl-] twice powers the PC off; the terminal is the user's again.
    void PowerOff() {
        ASSERT_TRUE(session_->Send({"C-]", "C-]"}));
        ASSERT_TRUE(session_->WaitFor("zorvpc ended: 0")) << session_->Capture();
        EXPECT_EQ(session_->Capture().find("C:\\>"), std::string::npos) << session_->Capture();
    }

    scenario::Pc pc_;
    std::string home_, pidFile_;
    std::unique_ptr<tmux::Session> session_;
};

TEST_F(TermTmux, BoxesColoursAndCodePage437) {
    LaunchAtPrompt(WithTermDemo(), "TERM=xterm");
    tmux::Session& s = *session_;
    ASSERT_TRUE(s.Send({"TERMDEMO", "Enter"}));
    ASSERT_TRUE(s.WaitFor("Terminal Test")) << s.Capture();
    std::string screen = s.Capture();
    // (Blanks at the end of a line that were erased rather than written are
    // not in a capture.)
    std::string top = tmux::Line(screen, 4);
    top.resize(tmux::Line(screen, 4).find_last_not_of(' ') + 1);
    EXPECT_EQ(top, std::string(9, ' ') + "╔" + [] {
                  std::string l;
                  for (int i = 0; i < 21; ++i) l += "═";
                  l += " Terminal Test ";
                  for (int i = 0; i < 23; ++i) l += "═";
                  return l;
              }() + "╗");
    EXPECT_EQ(tmux::Line(screen, 16).substr(9, 3), "╚");
    EXPECT_NE(tmux::Line(screen, 8).find("Arrows ↑↓▲▼  bullet ∙  shade ░▒▓█"), std::string::npos) << screen;
    EXPECT_NE(tmux::Line(screen, 5).find("║"), std::string::npos);

    // Colours (TERM=xterm: 16 colours): the frame is white on blue, the
    // title yellow on blue, the PC's colours 1 to 6 (blue, green, cyan,
    // red, magenta, brown) in ANSI order, and with blinking off a bright
    // background.
    std::string colours = s.Capture(true);
    std::string title = tmux::Line(colours, 4);
    EXPECT_NE(title.find("44m"), std::string::npos) << title;
    EXPECT_NE(title.find("93mTerminal Test"), std::string::npos) << title;
    std::string row = tmux::Line(colours, 6);
    for (const char* c : {"34m1 ", "32m2 ", "36m3 ", "31m4 ", "35m5 ", "33m6 ", "90m8 ", "97mF "})
        EXPECT_NE(row.find(c), std::string::npos) << c << " in " << row;
    std::string bright = tmux::Line(colours, 9);
    EXPECT_NE(bright.find("101mBright background"), std::string::npos) << bright;

    ASSERT_TRUE(s.Send({"q"}));
    ASSERT_TRUE(s.WaitFor("C:\\>"));
    PowerOff();
}

TEST_F(TermTmux, FunctionKeysWithModifiersAndEsc) {
    LaunchAtPrompt(WithTermDemo(), "TERM=xterm");
    tmux::Session& s = *session_;
    ASSERT_TRUE(s.Send({"TERMDEMO", "Enter"}));
    ASSERT_TRUE(s.WaitFor("Terminal Test")) << s.Capture();
    struct Case {
        const char* key;
        const char* word;
    } cases[] = {
        {"F1", "3B00"},    {"S-F6", "5900"}, {"C-F9", "6600"}, {"M-F9", "7000"}, {"F10", "4400"},
        {"Escape", "011B"}, {"S-F1", "5400"}, {"C-F10", "6700"}, {"Up", "4800"}, {"PageDown", "5100"},
        {"BTab", "0F00"},  {"DC", "5300"},   {"IC", "5200"},   {"M-x", "2D00"}, {"Escape", "011B"},
        {"Enter", "1C0D"}, {"M-P", "1900"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        char count[8];
        std::snprintf(count, sizeof count, "#%03d", n);
        ASSERT_TRUE(s.Send({c.key}));
        ASSERT_TRUE(s.WaitFor(std::string("Key: ") + c.word + " " + count, 5)) << c.key << "\n" << s.Capture();
    }
    ASSERT_TRUE(s.Send({"é"}, true));
    ASSERT_TRUE(s.WaitFor("Key: 0082", 5)) << s.Capture();
    ASSERT_TRUE(s.Send({"q"}));
    ASSERT_TRUE(s.WaitFor("C:\\>"));
    PowerOff();
}

TEST_F(TermTmux, TheHighlightBarInEachColourMode) {
    // The desktop's bar is white on light grey: the PC's own colours in
    // 24 bits, the nearest of the 256 (231 white, 248 grey), and reverse
    // video where there are no colours; the entry below it is not.
    struct Case {
        const char* env;
        Rendition bar;
    } cases[] = {
        {"TERM=xterm-256color COLORTERM=truecolor", {"38;2;255;255;255", "48;2;170;170;170", false}},
        {"TERM=xterm-256color", {"38;5;231", "48;5;248", false}},
        {"TERM=xterm NO_COLOR=1", {"", "", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        LaunchAtPrompt(scenario::NewPc(true), c.env);
        tmux::Session& s = *session_;
        ASSERT_TRUE(s.Send({"ZORV", "Enter"}));
        ASSERT_TRUE(s.WaitFor("Extended Memory (all XMS available)")) << s.Capture();
        ASSERT_TRUE(s.Send({"Down"}));
        Rendition bar, below;
        std::string screen;
        for (int tries = 0; tries < 100; ++tries) {
            screen = s.Capture(true);
            for (int r = 1; r <= 25; ++r) {
                std::string line = tmux::Line(screen, r);
                // (after the hotkey letter, which has a colour of its own)
                if (line.find("ended Memory") != std::string::npos) bar = RenditionAt(line, "ended Memory");
                if (line.find("anded Memory") != std::string::npos) below = RenditionAt(line, "anded Memory");
            }
            if (bar.fg == c.bar.fg && bar.bg == c.bar.bg && bar.reverse == c.bar.reverse) break;
            usleep(50000);
        }
        ASSERT_TRUE(bar.found && below.found) << screen;
        EXPECT_EQ(bar.fg, c.bar.fg) << screen;
        EXPECT_EQ(bar.bg, c.bar.bg) << screen;
        EXPECT_EQ(bar.reverse, c.bar.reverse) << screen;
        EXPECT_FALSE(below.bg == bar.bg && below.reverse == bar.reverse) << screen;
        if (c.bar.reverse) {
            EXPECT_EQ(screen.find("[38;"), std::string::npos) << screen;  // no colours at all
        }
        session_.reset();
    }
}

TEST_F(TermTmux, ATerminalThatCannotMoveItsCursorIsRefused) {
    Launch(scenario::NewPc(false), "TERM=dumb");
    ASSERT_TRUE(session_->WaitFor("zorvpc ended: 2")) << session_->Capture();
    std::string screen = session_->Capture();
    EXPECT_NE(screen.find("TERM=dumb"), std::string::npos) << screen;
    EXPECT_NE(screen.find("cannot move its cursor"), std::string::npos) << screen;
}

TEST_F(TermTmux, TooSmallTerminalShowsTheWholeMessageAndKeepsTheKeys) {
    LaunchAtPrompt(scenario::NewPc(false), "TERM=xterm");
    tmux::Session& s = *session_;
    ASSERT_TRUE(s.Resize(50, 10));
    ASSERT_TRUE(s.WaitFor("50x10")) << s.Capture();
    ASSERT_TRUE(s.WaitFor("power it off.")) << s.Capture();
    std::string screen = s.Capture(), words;
    for (int r = 1; r <= 10; ++r) {
        std::string line = tmux::Line(screen, r);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_LE(line.size(), 50u) << line;
        if (!line.empty()) words += (words.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(words,
              "The terminal is 50x10; the virtual PC needs 80x25. Make the window larger (the PC waits), or press "
              "Ctrl-] to power it off.");

    // Keys typed at 70x20 reach the PC once the window is large enough.
    ASSERT_TRUE(s.Resize(70, 20));
    ASSERT_TRUE(s.WaitFor("The terminal is 70x20")) << s.Capture();
    ASSERT_TRUE(s.Send({"VER", "Enter"}));
    usleep(300000);
    EXPECT_EQ(s.Capture().find("MS-DOS Version"), std::string::npos) << s.Capture();
    ASSERT_TRUE(s.Resize(80, 25));
    ASSERT_TRUE(s.WaitFor("MS-DOS Version 6.20")) << s.Capture();
    PowerOff();
}

TEST_F(TermTmux, TerminationAndHangUpEndWithTheirSignalsAfterTheScreenIsBack) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        LaunchAtPrompt(scenario::NewPc(false), "TERM=xterm");
        ASSERT_EQ(kill(ZorvpcPid(), sig), 0);
        ASSERT_TRUE(session_->WaitFor("zorvpc ended: " + std::to_string(128 + sig))) << session_->Capture();
        EXPECT_EQ(session_->Capture().find("C:\\>"), std::string::npos) << session_->Capture();
        session_.reset();
    }
}

TEST_F(TermTmux, MachineMenuChangesTheDisketteAndPowersOff) {
    scenario::Pc pc = scenario::NewPc(false);
    scenario::WriteFile(pc.dir + "/drives/A/README.TXT", "on the diskette\r\n");
    scenario::WriteFile(pc.dir + "/diskettes/BLANK/BLANK.TXT", "on the other one\r\n");
    LaunchAtPrompt(pc, "TERM=xterm-256color");
    tmux::Session& s = *session_;
    // The PC's first screen says how to reach the menu.
    EXPECT_NE(s.Capture().find("Ctrl-] opens the machine menu"), std::string::npos) << s.Capture();

    ASSERT_TRUE(s.Send({"C-]"}));
    ASSERT_TRUE(s.WaitFor(" Machine ")) << s.Capture();
    EXPECT_NE(s.Capture().find("Drive A: diskette DIST in"), std::string::npos) << s.Capture();
    ASSERT_TRUE(s.Send({"e"}));  // eject
    ASSERT_TRUE(s.WaitFor("C:\\>")) << s.Capture();
    ASSERT_TRUE(s.Send({"DIR A:", "Enter"}));
    ASSERT_TRUE(s.WaitFor("Not ready reading drive A")) << s.Capture();

    ASSERT_TRUE(s.Send({"C-]"}));
    ASSERT_TRUE(s.WaitFor("Drive A: empty")) << s.Capture();
    ASSERT_TRUE(s.Send({"i"}));  // insert
    ASSERT_TRUE(s.Send({"CLS", "Enter", "DIR A:", "Enter"}));
    ASSERT_TRUE(s.WaitFor("README   TXT")) << s.Capture();

    // Write protection on, by the cursor keys and Enter, as the menu then says.
    ASSERT_TRUE(s.Send({"C-]"}));
    ASSERT_TRUE(s.WaitFor("Write protection of A: on")) << s.Capture();
    ASSERT_TRUE(s.Send({"Down", "Enter"}));
    ASSERT_TRUE(s.Send({"C-]"}));
    ASSERT_TRUE(s.WaitFor("diskette DIST in, write-protected")) << s.Capture();
    ASSERT_TRUE(s.Send({"Escape"}));
    ASSERT_TRUE(s.WaitForGone(" Machine ")) << s.Capture();
    EXPECT_NE(s.Capture().find("README   TXT"), std::string::npos) << s.Capture();

    // The other diskette of the PC, by its number: DIR A: lists its files.
    ASSERT_TRUE(s.Send({"C-]"}));
    ASSERT_TRUE(s.WaitFor("1    Insert diskette BLANK into A:")) << s.Capture();
    ASSERT_TRUE(s.Send({"1"}));
    ASSERT_TRUE(s.WaitForGone(" Machine ")) << s.Capture();
    ASSERT_TRUE(s.Send({"CLS", "Enter", "DIR A:", "Enter"}));
    ASSERT_TRUE(s.WaitFor("BLANK    TXT")) << s.Capture();
    EXPECT_EQ(s.Capture().find("README   TXT"), std::string::npos) << s.Capture();
    ASSERT_TRUE(s.Send({"C-]"}));
    ASSERT_TRUE(s.WaitFor("Drive A: diskette BLANK in")) << s.Capture();
    EXPECT_NE(s.Capture().find("Insert diskette DIST into A:"), std::string::npos) << s.Capture();
    ASSERT_TRUE(s.Send({"Escape"}));
    ASSERT_TRUE(s.WaitForGone(" Machine ")) << s.Capture();

    PowerOff();
}

}  // namespace
