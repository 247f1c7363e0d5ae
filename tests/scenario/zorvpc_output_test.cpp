// What zorvpc tells its user: `new` says what it made, `run` writes the
// PC's last screen to standard output (without trailing blanks and empty
// lines) unless --quiet; and the distribution diskette's DIR is honest: its
// two programs and its free space fit the 1.44 MB diskette.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "../support/scenario.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Shell(const std::string& command, int& status) {
    std::string output;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return output;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return output;
}

TEST(ZorvpcOutput, NewSaysWhatItMade) {
    struct Case {
        const char* option;
        const char* about;
    } cases[] = {
        {"", "Zorvidan not installed (type A:\\INSTALL at the prompt)"},
        {" --installed", "Zorvidan installed in C:\\ZORV"},
    };
    for (const Case& c : cases) {
        std::string dir = scenario::TempDir("new") + "/pc";
        int status = -1;
        std::string out = Shell("'" + scenario::BinPath("zorvpc") + "' new '" + dir + "'" + c.option, status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out.rfind("zorvpc: made a PC in " + dir + "\n", 0), 0u) << out;
        EXPECT_TRUE(Has(out, "MS-DOS 6.20 on a 386 with 640 KB of conventional and 8,192 KB of extended memory")) << out;
        EXPECT_TRUE(Has(out, "A:  1.44 MB diskette")) << out;
        EXPECT_TRUE(Has(out, "C:  120 MB hard disk")) << out;
        EXPECT_TRUE(Has(out, c.about)) << out;
        EXPECT_TRUE(Has(out, "Switch it on with: zorvpc " + dir)) << out;
    }
}

TEST(ZorvpcOutput, RunWritesTheLastScreenAsText) {
    scenario::Pc pc = scenario::NewPc(false);
    scenario::RunOptions shown;
    shown.printScreen = true;
    scenario::RunResult r = scenario::Run(pc, "VER", shown);
    EXPECT_EQ(r.status, 0) << r.output;
    // The screen file's lines, trimmed, up to the last one with text.
    std::string expected, pending;
    std::istringstream lines(r.screen);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        pending += line + "\n";
        if (!line.empty()) {
            expected += pending;
            pending.clear();
        }
    }
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.output.substr(r.output.size() - 26), "MS-DOS Version 6.20\n\nC:\\>\n") << r.output;
    EXPECT_FALSE(Has(r.output, " \n")) << "no trailing blanks";

    scenario::RunResult quiet = scenario::Run(pc, "VER", "");
    EXPECT_EQ(quiet.output, "") << "--quiet leaves the screen out";
    EXPECT_TRUE(Has(quiet.screen, "MS-DOS Version 6.20")) << "the screen file is written all the same";
}

TEST(ZorvpcOutput, TheDistributionDisketteHoldsWhatItsDirSays) {
#if ZV_SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' instrumentation makes the programs several times their size";
#endif
    scenario::Pc pc = scenario::NewPc(false);
    scenario::RunResult r = scenario::Run(pc, "DIR A: > C:\\DIR.TXT", "");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string dir = scenario::ReadDosFile(pc, "C:\\DIR.TXT");
    auto number = [](std::string text) {
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9') digits += c;
        return digits.empty() ? -1L : std::stol(digits);
    };
    size_t files = dir.find("2 file(s)"), free = dir.find("bytes free");
    ASSERT_NE(files, std::string::npos) << dir;
    ASSERT_NE(free, std::string::npos) << dir;
    size_t filesEnd = dir.find("bytes", files + 9);
    long used = number(dir.substr(files + 9, filesEnd - files - 9));
    long left = number(dir.substr(filesEnd + 5, free - filesEnd - 5));
    // A 1.44 MB diskette holds 1,457,664 bytes of files in 512-byte clusters.
    EXPECT_GT(left, 0) << dir;
    EXPECT_LE(used + left, 1457664) << dir;
    EXPECT_GE(used + left, 1457664 - 2 * 512) << "at most a cluster less per file\n" << dir;
}

}  // namespace
