// The host tool's text work that needs no PC: the manual page's roff, the
// --help text's lines, run's screen text, and how program files are told
// apart (build ID, program name).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "zorvpc/manpage.h"
#include "zorvpc/programs.h"
#include "zorvpc/screen_text.h"
#include "zorvpc/usage.h"

namespace {

TEST(ToolText, RoffEscapesWhatRoffWouldReadAsItsOwn) {
    struct Case {
        const char* markdown;
        const char* roff;
    } cases[] = {
        {"plain words", "plain words"},
        {"C:\\ZORV\\ZORV.EXE", "C:\\eZORV\\eZORV.EXE"},
        {"--keys FILE", "\\-\\-keys FILE"},
        {".starts with a dot", "\\&.starts with a dot"},
        {"'starts with a quote", "\\&'starts with a quote"},
        {"`code` and **bold** and *it*", "\\fBcode\\fR and \\fBbold\\fR and \\fIit\\fR"},
        {"`*.*` stays code", "\\fB*.*\\fR stays code"},
        {"80\xC3\x97" "25 and \xC3\xA9", "80\\[u00D7]25 and \\[u00E9]"},
        {"see [the docs](docs/x.md)", "see the docs"},
        {"a * b", "a * b"},
    };
    for (const Case& c : cases) EXPECT_EQ(zorvpc::RoffText(c.markdown), c.roff) << c.markdown;
}

TEST(ToolText, ManualPageHasTheUsageAndTheDocumentsSections) {
    std::string page = zorvpc::ManPage(
        "# Key scripts\n\nA paragraph\nover two lines.\n\n## Options\n\n| option | meaning |\n|---|---|\n"
        "| `--keys FILE` | the script |\n\n    code line\n    .dot line\n\n- an item\n  continued\n",
        "1.5.0");
    for (const char* part : {".TH ZORVPC 1 \"\" \"Zorvidan 1.5.0\"", ".SH NAME\nzorvpc \\- ", ".SH SYNOPSIS",
                             "\\fBzorvpc run [DIR] [OPTIONS] \\-\\- LINE\\fR", ".SH OPTIONS", "\\fB\\-\\-quiet\\fR",
                             ".SH \"KEY SCRIPTS\"", ".PP\nA paragraph over two lines.\n", ".SS \"Options\"",
                             ".TP\n\\fB\\-\\-keys FILE\\fR\nthe script\n", ".nf\ncode line\n\\&.dot line\n.fi",
                             ".IP \\(bu 2\nan item continued\n", ".SH FILES"})
        EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
    EXPECT_EQ(page.find("option | meaning"), std::string::npos) << "the header row is left out";
}

TEST(ToolText, HelpLinesFitTheTerminal) {
    std::istringstream lines(zorvpc::UsageText());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_GT(count, 20);
    for (int i = 0; i < zorvpc::kUsageRunOptionCount; ++i)
        EXPECT_NE(zorvpc::UsageText().find(zorvpc::kUsageRunOptions[i].term), std::string::npos);
}

TEST(ToolText, ScreenTextLosesTrailingBlanksAndEmptyLines) {
    struct Case {
        std::string dump, text;
    } cases[] = {
        {"C:\\>VER   \n\nMS-DOS  \n   \n\n", "C:\\>VER\n\nMS-DOS\n"},
        {"   \n  \n", ""},
        {"  indented\n", "  indented\n"},
        {"last line without its end", "last line without its end\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(zorvpc::TrimmedScreenText(c.dump), c.text) << c.dump;
}

std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ToolText, ProgramFilesAreKnownByBuildIdAndName) {
    std::vector<uint8_t> zorv = Read(std::string(ZV_BIN_DIR) + "/ZORV.EXE");
    std::vector<uint8_t> mem = Read(std::string(ZV_BIN_DIR) + "/MEM.EXE");
    ASSERT_GT(zorv.size(), 1000u);
    EXPECT_EQ(zorvpc::ProgramNameOf(zorv), "ZORV.EXE");
    EXPECT_EQ(zorvpc::ProgramNameOf(mem), "MEM.EXE");
    std::string id = zorvpc::BuildIdOf(zorv);
    EXPECT_EQ(id.size(), 40u) << id;
    EXPECT_NE(id, zorvpc::BuildIdOf(mem));
    // Cut short, damaged or no ELF file at all: no ID, no name.
    std::vector<uint8_t> head(zorv.begin(), zorv.begin() + 40);
    EXPECT_EQ(zorvpc::BuildIdOf(head), "");
    std::vector<uint8_t> text = {'Z', 'V', 'P', 'C', '-', 'P', 'L', 'A', 'C', 'E'};
    EXPECT_EQ(zorvpc::BuildIdOf(text), "");
    EXPECT_EQ(zorvpc::ProgramNameOf(text), "");
    std::vector<uint8_t> damaged = zorv;
    for (size_t i = 32; i < 40; ++i) damaged[i] = 0xFF;  // program headers past the end
    EXPECT_EQ(zorvpc::BuildIdOf(damaged), "");
}

}  // namespace
