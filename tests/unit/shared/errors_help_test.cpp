// The " Help (Errors) " page fits its window and is the help of the error box.
#include <gtest/gtest.h>

#include "errors/checkedfile.h"
#include "errors/errors_help.h"
#include "errors_testpc.h"

namespace {

using storetest::StorePc;

class ErrorsHelp : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Boot();
        pages[kHelpErrors - 1] = helpPageErrors;
        RegisterHelpPages(pages, 10);
    }
    void TearDown() override {
        RegisterHelpPages(nullptr, 0);
        StorePc::TearDown();
    }
    HelpPage pages[10];
};

TEST_F(ErrorsHelp, ThePageFitsItsWindow) {
    std::string shown;
    Key("Esc", [&] { shown = vpc::test::ScreenText(); });
    PushHelpContext(kHelpErrors);
    ShowHelp();
    PopHelpContext();
    EXPECT_NE(shown.find(" Help (Errors) "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" (1/1) [Esc]-Done "), std::string::npos) << shown;
    // The last words are on the page, above its bottom frame row.
    size_t last = shown.find("to F5 and F10.");
    ASSERT_NE(last, std::string::npos) << shown;
    int row = 1 + int(std::count(shown.begin(), shown.begin() + long(last), '\n'));
    EXPECT_LE(row, 22) << "the text ends by row 22";
    EXPECT_NE(shown.find("R - Retry"), std::string::npos);
    EXPECT_NE(shown.find("C - Cancel"), std::string::npos);
    EXPECT_NE(shown.find("Q - Quit"), std::string::npos);
}

TEST_F(ErrorsHelp, TheRetryBoxOffersIt) {
    IoErrorMode = 2;
    Runtime('C').notReady = 1;
    int context = -1;
    Key("C", [&] { context = CurrentHelpContext(); });
    EXPECT_EQ(CheckedFileExists("C:\\ZORV.CFG"), -1);
    EXPECT_EQ(context, kHelpErrors) << "F1 in the box shows the errors page";
    EXPECT_EQ(CurrentHelpContext(), 0) << "popped again";
}

}  // namespace
