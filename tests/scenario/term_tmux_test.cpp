// zorvpc in a real terminal (tmux at 80x25): what a person sees and types.
#include <gtest/gtest.h>

#include <string>

#include "../support/scenario.h"
#include "../tmux/tmux_session.h"

namespace {

class TermTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmux::Available()) GTEST_SKIP() << "tmux is not installed (CI installs it)";
        pc_ = scenario::NewPc(false);
        scenario::SkipStartupMoment(pc_);
        scenario::WriteFile(scenario::HostPath(pc_, "C:\\TERMDEMO.EXE"),
                            scenario::ReadFile(scenario::BinPath("TERMDEMO.EXE")));
        std::string chmod = "chmod +x ";
        chmod += tmux::Quote(scenario::HostPath(pc_, "C:\\TERMDEMO.EXE"));
        tmux::Shell(chmod);
        session_ = std::make_unique<tmux::Session>(scenario::TempDir("tmux"));
        // The shell line after zorvpc shows its exit status once the user's screen is back.
        std::string command = tmux::Quote(scenario::BinPath("zorvpc"));
        command += ' ';
        command += tmux::Quote(pc_.dir);
        command += "; echo \"zorvpc ended: $?\"; sleep 60";
        ASSERT_TRUE(session_->Start(command));
        ASSERT_TRUE(session_->WaitFor("C:\\>")) << session_->Capture();
    }

    // Powers the PC off with the host key and checks that the terminal is
    // the user's again.
    void PowerOff() {
        ASSERT_TRUE(session_->Send({"C-]"}));
        ASSERT_TRUE(session_->WaitFor("zorvpc ended: 0")) << session_->Capture();
        EXPECT_EQ(session_->Capture().find("C:\\>"), std::string::npos) << session_->Capture();
    }

    scenario::Pc pc_;
    std::unique_ptr<tmux::Session> session_;
};

TEST_F(TermTmux, BoxesColoursAndCodePage437) {
    tmux::Session& s = *session_;
    ASSERT_TRUE(s.Send({"TERMDEMO", "Enter"}));
    ASSERT_TRUE(s.WaitFor("Terminal Test")) << s.Capture();
    std::string screen = s.Capture();
    EXPECT_EQ(tmux::Line(screen, 4),
              std::string(9, ' ') + "╔" + [] {
                  std::string l;
                  for (int i = 0; i < 21; ++i) l += "═";
                  l += " Terminal Test ";
                  for (int i = 0; i < 23; ++i) l += "═";
                  return l;
              }() + std::string("╗").append(10, ' '));
    EXPECT_EQ(tmux::Line(screen, 16).substr(9, 3), "╚");
    EXPECT_NE(tmux::Line(screen, 8).find("Arrows ↑↓▲▼  bullet ∙  shade ░▒▓█"), std::string::npos) << screen;
    EXPECT_NE(tmux::Line(screen, 5).find("║"), std::string::npos);

    // Colours: the frame is white on blue, the title yellow on blue, the PC's
    // colours 1 to 6 (blue, green, cyan, red, magenta, brown) in ANSI order,
    // and with blinking off a bright background.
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
        {"Enter", "1C0D"},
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

TEST_F(TermTmux, SmallTerminalWaitsAndResizeRedraws) {
    tmux::Session& s = *session_;
    ASSERT_TRUE(s.Resize(60, 20));
    ASSERT_TRUE(s.WaitFor("The terminal is 60x20; the virtual PC needs 80x25.")) << s.Capture();
    ASSERT_TRUE(s.Resize(80, 25));
    ASSERT_TRUE(s.WaitFor("C:\\>")) << s.Capture();
    ASSERT_TRUE(s.Send({"VER", "Enter"}));
    ASSERT_TRUE(s.WaitFor("VER")) << s.Capture();
    PowerOff();
}

}  // namespace
