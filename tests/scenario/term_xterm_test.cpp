// zorvpc in a real xterm with its default settings (TERM=xterm, no
// COLORTERM) on a virtual X display (Xvfb): keys typed with xdotool, the
// screen read back as pixels (xwd, xwdtopnm).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../support/scenario.h"
#include "../tmux/tmux_session.h"

namespace {

using tmux::Quote;
using tmux::Shell;

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

// A binary PPM (P6, maxval 255).
bool ParsePpm(const std::string& data, Image& image) {
    size_t i = 0;
    std::vector<int> header;
    if (data.compare(0, 2, "P6") != 0) return false;
    i = 2;
    while (header.size() < 3 && i < data.size()) {
        while (i < data.size() && isspace(static_cast<unsigned char>(data[i]))) ++i;
        if (i < data.size() && data[i] == '#') {
            while (i < data.size() && data[i] != '\n') ++i;
            continue;
        }
        int n = 0;
        while (i < data.size() && isdigit(static_cast<unsigned char>(data[i]))) n = n * 10 + (data[i++] - '0');
        header.push_back(n);
    }
    ++i;  // the one blank after maxval
    if (header.size() != 3 || header[2] != 255) return false;
    image.width = header[0];
    image.height = header[1];
    size_t count = size_t(image.width) * size_t(image.height);
    if (data.size() < i + count * 3) return false;
    image.pixels.resize(count);
    for (size_t p = 0; p < count; ++p) {
        auto byte = [&](size_t k) { return uint32_t(static_cast<unsigned char>(data[i + p * 3 + k])); };
        image.pixels[p] = byte(0) << 16 | byte(1) << 8 | byte(2);
    }
    return true;
}

class TermXterm : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xterm", "xdotool", "xwd", "xwdtopnm"})
            if (Shell(std::string("command -v ") + tool + " >/dev/null") != 0)
                GTEST_SKIP() << tool << " is not installed (CI installs it)";
        dir_ = scenario::TempDir("xterm");
        // Xvfb picks a free display and writes its number to descriptor 3.
        // (Its output goes to files: a command left running must not hold the pipe Shell reads.)
        Shell("Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>" + Quote(dir_ + "/display") + " >" +
              Quote(dir_ + "/xvfb.log") + " 2>&1 </dev/null & echo $! > " + Quote(dir_ + "/xvfb.pid"));
        for (int i = 0; i < 100 && display_.empty(); ++i) {
            std::string n = scenario::ReadFile(dir_ + "/display");
            if (!n.empty() && n.back() == '\n') display_ = ":" + n.substr(0, n.size() - 1);
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_FALSE(display_.empty()) << scenario::ReadFile(dir_ + "/xvfb.log");
    }

    void TearDown() override {
        for (const char* pid : {"/xterm.pid", "/xvfb.pid"}) {
            int n = std::atoi(scenario::ReadFile(dir_ + pid).c_str());
            if (n > 0) kill(n, SIGTERM);
        }
    }

    std::string X(const std::string& command) { return "env DISPLAY=" + display_ + " " + command; }

    bool Screenshot(Image& image) {
        std::string file = dir_ + "/shot.ppm";
        if (Shell("{ " + X("xwd -root -silent") + " | xwdtopnm > " + Quote(file) + "; }") != 0) return false;
        return ParsePpm(scenario::ReadFile(file), image);
    }

    std::string dir_, display_;
};

// Pixels of white text on the PC's light grey in one pixel row: white with
// #AAAAAA right beside it.
int WhiteOnGrey(const Image& image, int y) {
    int n = 0;
    for (int x = 1; x + 1 < image.width; ++x)
        if (image.At(x, y) == 0xFFFFFF && (image.At(x - 1, y) == 0xAAAAAA || image.At(x + 1, y) == 0xAAAAAA)) ++n;
    return n;
}

TEST_F(TermXterm, TheHighlightBarIsThePcsLightGreyBehindWhiteText) {
    scenario::Pc pc = scenario::NewPc(true);
    scenario::SkipStartupMoment(pc);
    std::string home = scenario::TempDir("home");
    std::string zorvpc = "exec env -i HOME=" + Quote(home) + " XDG_DATA_HOME=" + Quote(home + "/data") +
                         " TERM=xterm " + Quote(scenario::BinPath("zorvpc")) + " " + Quote(pc.dir);
    Shell(X("LC_ALL=C.UTF-8 xterm -geometry 80x25+0+0 -e sh -c " + Quote(zorvpc)) + " >" + Quote(dir_ + "/xterm.log") +
          " 2>&1 </dev/null & echo $! > " + Quote(dir_ + "/xterm.pid"));

    // Once the PC shows its first lines (light grey text), ZORV is typed:
    // the keyboard goes to the window under the pointer (there is no
    // window manager). The desktop has large areas of light grey.
    Image image;
    bool typed = false, desktop = false;
    for (int tries = 0; tries < 300 && !desktop; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!Screenshot(image)) continue;
        int grey = 0;
        for (uint32_t p : image.pixels) grey += p == 0xAAAAAA;
        if (!typed && grey > 20) {
            Shell(X("xdotool mousemove 40 40"));
            Shell(X("xdotool type ZORV"));
            Shell(X("xdotool key Return"));
            typed = true;
        }
        desktop = typed && grey > 1000;
    }
    ASSERT_TRUE(desktop) << "no desktop in the PC's light grey (#AAAAAA) on the screen\n"
                         << scenario::ReadFile(dir_ + "/xterm.log");
    Shell(X("xdotool key Down"));
    int bestRow = -1, best = 0;
    for (int tries = 0; tries < 100 && best < 40; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!Screenshot(image)) continue;
        for (int y = 0; y < image.height; ++y) {
            int n = WhiteOnGrey(image, y);
            if (n > best) best = n, bestRow = y;
        }
    }
    // The bar's text: white on #AAAAAA.
    EXPECT_GE(best, 40) << "row " << bestRow;
    // And nowhere xterm's own light grey (#E5E5E5) or white of the 16 colours
    // in place of the PC's: the PC's palette reaches the screen.
    int xtermGrey = 0;
    for (uint32_t p : image.pixels) xtermGrey += p == 0xE5E5E5;
    EXPECT_EQ(xtermGrey, 0);
}

}  // namespace
