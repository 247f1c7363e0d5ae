// The importer's reading of a menu CONFIG.SYS against the virtual PC's own
// start-up: two implementations of DOS 6's rules that must agree on every
// file, item for item and line for line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/menu_reach.h"
#include "../shared/errors_testpc.h"
#include "import/menufile.h"
#include "vpc/machine/boot_config.h"
#include "vpc/machine/text.h"

namespace {

using menureach::Item;

void Collect(void* context, const String255& line) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(line.CharData(), size_t(line.Length())));
}

class ImportMenuFile : public storetest::StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Boot();
    }
    void TearDown() override {
        FreeMenuFile(file_);
        StorePc::TearDown();
    }

    // Both readings of `text` agree: the items, and each item's lines.
    void ExpectAgreement(const std::string& text, size_t expectedItems) {
        Put('C', "CONFIG.SYS", text);
        FreeMenuFile(file_);
        file_ = MenuFile{};
        ASSERT_TRUE(ScanMenuFile("C:\\CONFIG.SYS", file_));
        ASSERT_EQ(IoStatus, 0);
        vpc::StartupFile pc = vpc::ParseStartupFile(text, true);
        std::vector<Item> offered = menureach::Reachable(pc);
        std::vector<Item> imported;
        for (const MenuItem* m = file_.items; m; m = m->next) imported.push_back({Str(m->number), Str(m->block), Str(m->text)});
        EXPECT_EQ(imported, offered);
        EXPECT_EQ(imported.size(), expectedItems);
        for (const Item& item : offered) {
            std::vector<int> errors;
            std::vector<std::string> booted;
            for (const vpc::ConfigLine& l : vpc::BootLines(pc, item.block, errors)) booted.push_back(l.text);
            std::vector<std::string> read;
            PathResult r = ItemLines(file_, String255(item.block.c_str()), LineSink{&read, Collect});
            EXPECT_EQ(read, booted) << item;
            EXPECT_EQ(r.lines, booted.size());
            std::vector<int> reported(r.errorLines, r.errorLines + (r.errorCount < 8 ? r.errorCount : 8));
            errors.resize(errors.size() < 8 ? errors.size() : 8);
            EXPECT_EQ(reported, errors) << item;
        }
    }

    MenuFile file_;
};

TEST_F(ImportMenuFile, BothReadingsAgree) {
    struct Case {
        const char* what;
        std::string text;
        size_t items;
    } cases[] = {
        {"common lines, two [COMMON] blocks, a submenu and an inclusion",
         "FILES=20\r\n[MENU]\r\nMENUITEM=NORMAL, Normal\r\nSUBMENU=GAMES, Games ...\r\n[COMMON]\r\n"
         "DEVICE=C:\\DOS\\HIMEM.SYS\r\n[NORMAL]\r\nDEVICE=C:\\DOS\\EMM386.EXE NOEMS\r\nINCLUDE=SHARED\r\n"
         "[GAMES]\r\nMENUITEM=EMS,Games with EMS\r\nMENUITEM=bare\r\n[EMS]\r\nDEVICE?=C:\\DOS\\EMM386.EXE RAM\r\n"
         "[BARE]\r\n\r\n[SHARED]\r\nBUFFERS=30\r\n[COMMON]\r\nSHELL=C:\\COMMAND.COM /P\r\n",
         3},
        {"bad inclusions: a loop, a missing block, a menu block, an empty name",
         "[MENU]\nMENUITEM=A\nMENUITEM=B\n[A]\nINCLUDE=B\nINCLUDE=NOSUCH\nINCLUDE=menu\nINCLUDE\nFILES=20\n"
         "[B]\nINCLUDE=A\nBUFFERS=10\nINCLUDE=C\n[C]\nINCLUDE=B\nSTACKS=9,256\n",
         2},
        {"names in any case, blanks around commas, a block twice, a block named by two items",
         "[Menu]\nmenuitem = normal ,  Plain text  \nMENUITEM=NORMAL,again\nmenuitem=Win,\n[NORMAL]\nFILES=1\n"
         "[win]\nFILES=2\n[normal]\nFILES=3\n",
         2},
        {"submenus that lead back, submenus without entries",
         "[MENU]\nSUBMENU=A,Down\nSUBMENU=EMPTY\nMENUITEM=X\n[A]\nSUBMENU=MENU,Up\nSUBMENU=A\nMENUITEM=Y\n[EMPTY]\n"
         "MENUITEM=NOSUCH\n[X]\n[Y]\nFILES=7\n",
         2},
        {"more than nine entries, entries without blocks",
         "[MENU]\nMENUITEM=GHOST\nMENUITEM=B1\nMENUITEM=B2\nMENUITEM=B3\nMENUITEM=B4\nMENUITEM=B5\nMENUITEM=B6\n"
         "MENUITEM=B7\nMENUITEM=B8\nMENUITEM=B9\nMENUITEM=B10\n[B1]\n[B2]\n[B3]\n[B4]\n[B5]\n[B6]\n[B7]\n[B8]\n"
         "[B9]\n[B10]\nFILES=10\n",
         9},
        {"line ends, tabs, blank lines, menu directives in blocks, a Ctrl-Z",
         "\t[MENU] \rMENUITEM=A\n\n[A]\r\n\tDEVICE = C:\\X.SYS\r\rMENUCOLOR=7\nSUBMENU=Z\nREM done\r\n[COMMON]\nLAST=1"
         "\x1A[COMMON]\nAFTER=EOF\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectAgreement(c.text, c.items);
    }
}

// Inclusions that double at every level stop at the same line in both.
TEST_F(ImportMenuFile, TheLookAtLimitStopsBothAlike) {
    std::string text = "[MENU]\nMENUITEM=L0\n[COMMON]\nFILES=5\n";
    for (int i = 0; i < 14; ++i)
        text += "[L" + std::to_string(i) + "]\nBUFFERS=" + std::to_string(i) + "\nINCLUDE=L" + std::to_string(i + 1) +
                "\nINCLUDE=L" + std::to_string(i + 1) + "\n";
    text += "[L14]\nSTACKS=9,256\n";
    ExpectAgreement(text, 1);
    PathResult r = ItemLines(file_, "L0", LineSink{});
    EXPECT_TRUE(r.stopped);
}

TEST_F(ImportMenuFile, ItemsKeepTheirNumbersAndTexts) {
    Put('C', "CONFIG.SYS",
        "[MENU]\r\nMENUITEM=NORMAL, Normal\r\nSUBMENU=GAMES, Games ...\r\nMENUITEM=GHOST\r\nMENUITEM=WIN\r\n"
        "[GAMES]\r\nMENUITEM=EMS, Games with EMS\r\n[NORMAL]\r\n[EMS]\r\n[WIN]\r\n");
    ASSERT_TRUE(ScanMenuFile("C:\\CONFIG.SYS", file_));
    std::vector<Item> items;
    for (const MenuItem* m = file_.items; m; m = m->next) items.push_back({Str(m->number), Str(m->block), Str(m->text)});
    EXPECT_EQ(items, (std::vector<Item>{{"1", "NORMAL", "Normal"}, {"2.1", "EMS", "Games with EMS"}, {"3", "WIN", "WIN"}}));
    EXPECT_EQ(file_.lineCount, 10);
}

}  // namespace
