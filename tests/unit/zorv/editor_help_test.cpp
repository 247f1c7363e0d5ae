// The editor's help pages fit the viewer: pieces of at most 79 characters,
// topics numbered by their first page, and every page's text inside the
// 19 rows of the window, the " Important " page with its longest file names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../shared/ui_testing.h"
#include "editor/help_pages.h"
#include "ui/boxes.h"

namespace {

TEST(EditorHelp, PagesFitTheTable) {
    int expectedRemaining = 0, previous = 0;
    for (const HelpPageText& page : editorHelpTexts) {
        EXPECT_GT(page.number, previous);
        EXPECT_LE(page.number, kZorvHelpPageCount);
        if (expectedRemaining > 0) {
            EXPECT_EQ(page.number, previous + 1);
            EXPECT_EQ(page.remaining, expectedRemaining);
        }
        expectedRemaining = page.remaining - 1;
        previous = page.number;
        EXPECT_LE(std::strlen(page.title), 67u);
        for (const char* piece : page.pieces) {
            if (!piece) continue;
            EXPECT_LE(std::strlen(piece), 79u) << int(page.number) << ": " << piece;
        }
    }
    EXPECT_EQ(expectedRemaining, 0);
    EXPECT_EQ(editorHelpTexts[0].number, kHelpCreateConfiguration);
    EXPECT_EQ(editorHelpTexts[2].number, kHelpEditConfiguration);
    EXPECT_EQ(editorHelpTexts[3].number, kHelpImportant);
}

// The row after the last word when the pieces are written as the viewer
// writes them.
int RowAfter(const HelpPageText& page, const std::string& first = "", const std::string& second = "") {
    uint8_t x = 7, y = 4;
    for (int i = 0; i < kHelpPiecesPerPage; ++i) {
        std::string piece = page.pieces[i] ? page.pieces[i] : "";
        if (page.number == kHelpImportant && i == 2 && !first.empty()) piece = first;
        if (page.number == kHelpImportant && i == 3 && !second.empty()) piece = second;
        if (piece.empty()) break;
        WrapText(x, y, 7, 4, 73, 22, String255(piece.c_str()));
    }
    return x == 7 ? y - 1 : y;
}

TEST(EditorHelp, EveryPageFitsTheWindow) {
    uitest::StartScreen();
    for (const HelpPageText& page : editorHelpTexts) EXPECT_LE(RowAfter(page), 22) << int(page.number);
    std::string path(55, 'X');
    EXPECT_LE(RowAfter(editorHelpTexts[3], "  " + path + "\r\n", "  " + path + "\r\n\r\n"), 22);
    // The text's last words are on the screen.
    EXPECT_NE(vpc::test::ScreenText().find("tailor it to your PC."), std::string::npos);
}

}  // namespace
