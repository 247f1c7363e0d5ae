// ZORV's help texts fit the page layout: pieces of at most 79 characters,
// at most 14 per page, titles of at most 67, topics numbered by their
// first page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "startup/zorv_help_text.h"

namespace {

TEST(ZorvHelpText, PagesFitTheLayout) {
    int previousNumber = 0, expectedRemaining = 0;
    for (const HelpPageText& page : zorvHelpTexts) {
        EXPECT_GT(page.number, previousNumber);
        EXPECT_LE(page.number, kZorvHelpPageCount);
        ASSERT_NE(page.title, nullptr);
        EXPECT_LE(std::strlen(page.title), 67u) << page.title;
        EXPECT_EQ(page.title[0], ' ');
        EXPECT_EQ(page.title[std::strlen(page.title) - 1], ' ');
        // A topic's pages follow each other with remaining counting down.
        if (expectedRemaining > 0) {
            EXPECT_EQ(page.number, previousNumber + 1);
            EXPECT_EQ(page.remaining, expectedRemaining);
        }
        expectedRemaining = page.remaining - 1;
        previousNumber = page.number;
        for (const char* piece : page.pieces) {
            if (!piece) continue;
            EXPECT_LE(std::strlen(piece), 79u) << "page " << int(page.number) << ": " << piece;
        }
    }
    EXPECT_EQ(expectedRemaining, 0);
}

std::string PageText(uint8_t number) {
    for (const HelpPageText& page : zorvHelpTexts) {
        if (page.number != number) continue;
        std::string all;
        for (const char* piece : page.pieces)
            if (piece) all += piece;
        return all;
    }
    return "";
}

TEST(ZorvHelpText, ParagraphsReadAsWritten) {
    EXPECT_NE(PageText(3).find("    Alt-F9    - Marks the highlighted configuration \"active\"\r\n"
                               "                in ZORV.CFG\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(PageText(3).find("When you press F9 or [Enter] in the Available window, Zorvidan makes all "
                               "necessary preparations and then reboots your PC.  In contrast, Shift-F9, "
                               "Ctrl-F9, and Alt-F9 activate various parts of the memory reconfiguration "
                               "process but do not reboot your PC."),
              std::string::npos);
    EXPECT_EQ(PageText(4).substr(PageText(4).size() - 18), "at the DOS prompt.");
    EXPECT_NE(PageText(2).find("The Memory Configurations window is divided into two parts: Active and Available.  "
                               "The Active section displays your PC's currently-active memory configuration, as "
                               "recorded in ZORV.CFG.\r\n\r\n"),
              std::string::npos);
}

}  // namespace
