// INSTALL's help pages: the topics of its page table and the words the
// screens quote, as the viewer shows them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../shared/errors_testpc.h"
#include "install/helppages.h"

namespace {

TEST(InstallHelp, TopicsTitlesAndPieces) {
    struct Topic {
        uint8_t context, pages;
        const char* title;
    } topics[] = {
        {1, 1, " Help (Errors) "},
        {2, 2, " Help (Memory) "},
        {5, 1, " Help (Boot Drive) "},
        {6, 2, " Help (Device Drivers) "},
        {8, 1, " Help (Backups) "},
        {9, 1, " Help (Installation Directories) "},
        {10, 1, " Help (Duplicate File) "},
        {11, 1, " Help (Quitting Install) "},
        {12, 4, " Welcome! "},
        {16, 3, " Installation Complete "},
        {19, 1, " Warning (Ctrl-Alt-Del Broadcast Not Supported) "},
    };
    for (const Topic& t : topics) {
        for (int k = 0; k < t.pages; ++k) {
            const InstallPageText& page = installPageTexts[t.context - 1 + k];
            EXPECT_EQ(page.remaining, t.pages - k) << int(t.context) << "+" << k;
            EXPECT_STREQ(page.title, t.title) << int(t.context) << "+" << k;
        }
    }
    for (const InstallPageText& page : installPageTexts) {
        EXPECT_LE(std::strlen(page.title), 67u);
        for (const char* piece : page.pieces)
            if (piece) {
                EXPECT_LE(std::strlen(piece), 79u) << piece;
            }
    }
}

// The rows of the text area (columns 7 to 72) with their trailing blanks
// removed, down to the last row with text.
std::vector<std::string> TextRows() {
    std::vector<std::string> rows;
    for (int y = 4; y <= 22; ++y) {
        std::string r = vpc::test::RectChars(7, y, 72, y);
        while (!r.empty() && r.back() == ' ') r.pop_back();
        rows.push_back(r);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

class InstallHelpShown : public storetest::StorePc {};

TEST_F(InstallHelpShown, TheQuotedPagesWordForWord) {
    Boot();
    RegisterInstallHelpPages();
    std::vector<std::string> errors, quitting, memory;
    Key("Esc", [&] { errors = TextRows(); });
    Key("Esc", [&] { quitting = TextRows(); });
    Key("Esc", [&] { memory = TextRows(); });
    for (uint8_t context : {1, 11, 2}) {
        PushHelpContext(context);
        ShowHelp();
        PopHelpContext();
    }
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "An error occurred during the installation.",
                          "",
                          "If you can correct the problem, do so and then press [R] to retry",
                          "the current operation.",
                          "",
                          "If you cannot correct the problem, do one of the following:",
                          "",
                          "Cancel - Press [C] to cancel the current operation and continue",
                          "         with the next part of the installation.  Cancellation",
                          "         is possible only if it will not prevent the correct",
                          "         installation of Zorvidan.",
                          "",
                          "Quit   - Press [Q] to quit the installation.  This may be",
                          "         required if the current operation is critical to the",
                          "         successful installation of Zorvidan.  Restart Install",
                          "         after correcting the problem.",
                      }));
    EXPECT_EQ(quitting, (std::vector<std::string>{
                            "You are about to halt the installation of Zorvidan.",
                            "",
                            "THE INSTALLATION PROCESS IS NOT COMPLETE.  If you stop now, you",
                            "may not be able to use Zorvidan until you re-run Install and allow",
                            "it to finish.",
                            "",
                            "Press [Y] to halt the installation.",
                            "",
                            "Press [N] to continue the installation.",
                        }));
    ASSERT_GE(memory.size(), 11u);
    EXPECT_EQ(memory[7], "  Conventional Memory (DOS): 256-1,024  (\xAC-1 Mb)");
    EXPECT_EQ(memory[8], "      Extended Memory (XMS): 0-131,072  (0-128 Mb)");
    EXPECT_EQ(memory[9], "      Expanded Memory (EMS): 0-32,768   (0-32 Mb)");
}

}  // namespace
