// The help viewer and the help-context stack on in-process test PCs.
#include "ui_testing.h"

#include "platform/interrupts.h"

namespace {

using namespace uitest;

// Page 1 is the example page of the main program; pages 2 to 4 complete its
// topic with short texts, page 5 is a one-page topic.
HelpPage pages[5];

void BuildPages() {
    for (HelpPage& p : pages) p = HelpPage{};
    const char* first[] = {
        "From the Zorvidan desktop you can access certain basic functions.  Just ",
        "press the appropriate key:\r\n\r\n",
        "  F1  - Displays context-sensitive help\r\n",
        "  F2  - Customizes Zorvidan's screen colors\r\n",
        "  F3  - Customizes various Zorvidan operating parameters\r\n",
        "  F4  - Displays the DOS screen prior to Zorvidan's execution\r\n",
        "  F5  - Displays memory information and edits the DOS environment\r\n",
        "  F10 - Exits Zorvidan\r\n\r\n",
        "When you activate one of these functions, a window will open on the ",
        "desktop, containing information and/or one or more prompts.  Context-",
        "sensitive help is available in each window.\r\n\r\n",
        "The Memory Configurations window is a special window that opens ",
        "automatically whenever Zorvidan is used in interactive mode.  It is not ",
        "controlled by a function key, and it cannot be closed.",
    };
    pages[0].remaining = 4;
    pages[0].title = " Help (Desktop & Memory Configurations) ";
    for (int i = 0; i < kHelpPieces; ++i) pages[0].lines[i] = first[i];
    for (int p = 1; p <= 3; ++p) {
        pages[p].remaining = uint8_t(4 - p);
        pages[p].title = " Help (Memory Configurations) ";
        pages[p].lines[0] = "Page ";
        pages[p].lines[1] = p == 1 ? "two." : p == 2 ? "three." : "four.";
    }
    pages[4].remaining = 1;
    pages[4].title = " Help (Colors) ";
    pages[4].lines[0] = "First piece.";
    pages[4].lines[2] = "Never shown: the empty piece before ends the page.";
    RegisterHelpPages(pages, 5);
}

void StartHelp(uint8_t context, const vpc::MachineConfig& machine = vpc::MachineConfig{}) {
    StartScreen(machine);
    BuildPages();
    SetHelpContext(context);
}

// Row 3 or 23 of the viewer: corners, rule, and the text centred on the screen.
std::string FrameRow(uint8_t left, uint8_t right, const std::string& text) {
    std::string row(71, '\xC4');
    row[0] = char(left);
    row[70] = char(right);
    size_t start = (80 - text.size()) / 2;  // 0-based screen column
    row.replace(start + 1 - 5, text.size(), text);
    return row;
}

std::string Footer(const char* prefix, int page, int total) {
    return std::string(prefix) + "(" + std::to_string(page) + "/" + std::to_string(total) + ") [Esc]-Done ";
}

// Shows help with `keys` and looks at the viewer while it waits.
void ViewAfter(const char* keys) {
    Keys(keys);
    RunUntilKeyWait([] { ShowHelp(); });
}

TEST(HelpViewer, FootersOverFourPages) {
    struct Case {
        const char* keys;
        std::string footer;
        const char* title;
    } cases[] = {
        {"", Footer(" \x19-More ", 1, 4), " Help (Desktop & Memory Configurations) "},
        {"PgDn", Footer(" \x18\x19-More ", 2, 4), " Help (Memory Configurations) "},
        {"PgDn PgDn", Footer(" \x18\x19-More ", 3, 4), " Help (Memory Configurations) "},
        {"PgDn PgDn PgDn", Footer(" \x18-More ", 4, 4), " Help (Memory Configurations) "},
        {"PgDn PgDn PgDn PgDn", Footer(" \x18-More ", 4, 4), " Help (Memory Configurations) "},  // no further
        {"PgDn PgDn PgDn Up", Footer(" \x18\x19-More ", 3, 4), " Help (Memory Configurations) "},
        {"Enter Enter", Footer(" \x18\x19-More ", 3, 4), " Help (Memory Configurations) "},
        {"Down PgUp", Footer(" \x19-More ", 1, 4), " Help (Desktop & Memory Configurations) "},
        {"Up PgUp", Footer(" \x19-More ", 1, 4), " Help (Desktop & Memory Configurations) "},
        {"p p q i", Footer(" \x18\x19-More ", 3, 4), " Help (Memory Configurations) "},  // letters act as keys
        {"F1 x", Footer(" \x19-More ", 1, 4), " Help (Desktop & Memory Configurations) "},  // ignored keys
    };
    for (const Case& c : cases) {
        StartHelp(1);
        ViewAfter(c.keys);
        EXPECT_EQ(Row(23, 5, 75), FrameRow(0xC0, 0xD9, c.footer)) << "[" << c.keys << "]";
        EXPECT_EQ(Row(3, 5, 75), FrameRow(0xDA, 0xBF, c.title)) << "[" << c.keys << "]";
    }
    EXPECT_EQ(Footer(" \x19-More ", 1, 4), " \x19-More (1/4) [Esc]-Done ");
}

TEST(HelpViewer, PageLayoutAndColours) {
    StartHelp(1);
    FillPattern();
    std::vector<Cell> before = Snapshot();
    ViewAfter("");
    const char* rows[] = {
        "From the Zorvidan desktop you can access certain basic functions. ",
        "Just press the appropriate key:",
        "",
        "  F1  - Displays context-sensitive help",
        "  F2  - Customizes Zorvidan's screen colors",
        "  F3  - Customizes various Zorvidan operating parameters",
        "  F4  - Displays the DOS screen prior to Zorvidan's execution",
        "  F5  - Displays memory information and edits the DOS environment",
        "  F10 - Exits Zorvidan",
        "",
        "When you activate one of these functions, a window will open on",
        "the desktop, containing information and/or one or more prompts.",
        "Context-sensitive help is available in each window.",  // joined across two pieces
        "",
        "The Memory Configurations window is a special window that opens",
        "automatically whenever Zorvidan is used in interactive mode.  It",
        "is not controlled by a function key, and it cannot be closed.",
        "",
        "",
    };
    for (int y = 4; y <= 22; ++y) {
        std::string expected = rows[y - 4];
        expected.resize(66, ' ');
        EXPECT_EQ(Row(y, 7, 72), expected) << "row " << y;
        EXPECT_EQ(AttrAt(7, y), 0x9B) << "row " << y;
    }
    EXPECT_EQ(AttrAt(21, 3), 0x9E) << "title colour";
    EXPECT_EQ(AttrAt(7, 3), 0x9F) << "top rule in the light shade";
    EXPECT_EQ(AttrAt(7, 23), 0x91) << "bottom rule in the dark shade";
    EXPECT_EQ(AttrAt(30, 23), 0x9B) << "footer in the popup text colour";
    EXPECT_FALSE(CursorVisible());
    EXPECT_TRUE(helpInhibit);
    EXPECT_EQ(ChangedOutside(before, 5, 3, 77, 24), "");

    // Page 2 replaces the whole text.
    StartHelp(1);
    ViewAfter("PgDn");
    EXPECT_EQ(Row(4, 7, 72), "Page two." + std::string(57, ' '));
    EXPECT_EQ(Row(5, 7, 72), std::string(66, ' '));
}

TEST(HelpViewer, OnePageTopicAndItsPieces) {
    StartHelp(5);
    ViewAfter("Up Down PgDn");
    EXPECT_EQ(Row(23, 5, 75), FrameRow(0xC0, 0xD9, " (1/1) [Esc]-Done "));
    EXPECT_EQ(Row(4, 7, 72), "First piece." + std::string(54, ' '));
    EXPECT_EQ(Row(5, 7, 72), std::string(66, ' ')) << "the empty piece ends the page";

    // Pieces are filled at run time.
    StartHelp(5);
    pages[4].lines[0] = "C:\\ZORV\\ZORV.CFG has been updated.";
    ViewAfter("");
    EXPECT_EQ(Row(4, 7, 40), "C:\\ZORV\\ZORV.CFG has been updated.");

    for (const char* close : {"Enter", "Esc", "Down Enter"}) {
        StartHelp(5);
        FillPattern();
        std::vector<Cell> before = Snapshot();
        ASSERT_FALSE(PushCursorState());
        SetCursorHeight(7);
        Keys(close);
        ShowHelp();
        EXPECT_EQ(vpc::test::QueuedKeys(), 0) << close;
        EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "") << close;
        EXPECT_EQ(ScreenRectDepth(), 0);
        EXPECT_EQ(CursorStateDepth(), 1) << "the viewer pops what it pushed";
        EXPECT_TRUE(CursorVisible());
        EXPECT_EQ(CursorHeight(), 7);
        EXPECT_FALSE(helpInhibit);
    }
}

TEST(HelpViewer, ClosingAfterTheLastPage) {
    StartHelp(1);
    FillPattern();
    std::vector<Cell> before = Snapshot();
    Keys("PgDn PgDn PgDn Enter");
    ShowHelp();
    EXPECT_EQ(vpc::test::QueuedKeys(), 0);
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "") << "Enter on page 4 closes the viewer";
    Keys("Enter Enter Enter Enter");
    ShowHelp();
    EXPECT_EQ(vpc::test::QueuedKeys(), 0);
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
}

TEST(HelpViewer, MonochromeRules) {
    vpc::MachineConfig mono = Monochrome();
    StartHelp(5, mono);
    uiColors = UiColors{7, 0, 7, 15, 7, 0, false};
    ViewAfter("");
    EXPECT_EQ(AttrAt(7, 3), 0x07);
    EXPECT_EQ(AttrAt(7, 23), 0x07);
    EXPECT_EQ(AttrAt(37, 3), 0x0F) << "title";
}

TEST(HelpViewer, NothingWithoutHeapOrWithoutContext) {
    StartHelp(1);
    FillPattern();
    std::vector<Cell> before = Snapshot();
    LeaveLargestBlock(8000);
    ShowHelp();  // would throw if it waited for a key
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
    EXPECT_EQ(CursorStateDepth(), 0);
    EXPECT_FALSE(helpInhibit);
    EXPECT_TRUE(CursorVisible());

    StartHelp(0);
    FillPattern();
    before = Snapshot();
    ShowHelp();
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
    EXPECT_FALSE(helpInhibit);
}

TEST(HelpContexts, StackAndBottomNode) {
    StartScreen();
    EXPECT_EQ(CurrentHelpContext(), 0);
    SetHelpContext(1);
    PushHelpContext(5);
    EXPECT_EQ(CurrentHelpContext(), 5);
    PushHelpContext(0);
    EXPECT_EQ(CurrentHelpContext(), 0);
    PopHelpContext();
    SetHelpContext(7);
    EXPECT_EQ(CurrentHelpContext(), 7);
    PopHelpContext();
    EXPECT_EQ(CurrentHelpContext(), 1);
    PopHelpContext();  // the bottom node stays
    EXPECT_EQ(CurrentHelpContext(), 1);
    FreeHelpContexts();
    EXPECT_EQ(CurrentHelpContext(), 0);
    EXPECT_EQ(HeapMaxAvail(), HeapSize()) << "every node freed";
}

// A keyboard hook as the programs install it: after the previous handler,
// F1 with no shift key opens help unless it is inhibited or there is none.
FarPtr previousKeyboard;
void HelpHook(Regs& regs) {
    uint8_t scan = PortIn(0x60);
    ChainInterrupt(previousKeyboard, regs);
    if (!helpInhibit && scan == 0x3B && CurrentHelpContext() != 0 && (PeekByte(kBiosDataSeg, kBdaShiftFlags) & 0x0F) == 0)
        ShowHelpFromKeyboard();
}

void InstallHelpHook() {
    previousKeyboard = DosGetVector(0x09);
    DosSetVector(0x09, RegisterInterruptHandler(HelpHook, ResidentAction::Chain, previousKeyboard));
}

const char kPromptSet[] = ";YN";  // F1's scan code too: the prompt would return it if it saw F1

TEST(HelpFromKeyboard, TheInterruptedPromptSeesNeitherWindowNorKey) {
    StartHelp(1);
    InstallHelpHook();
    FillPattern();
    std::vector<Cell> before = Snapshot();
    Keys("F1");
    RunUntilKeyWait([] { KeySetWait(kPromptSet); });
    EXPECT_EQ(Row(23, 5, 75), FrameRow(0xC0, 0xD9, Footer(" \x19-More ", 1, 4))) << "help over the waiting prompt";

    StartHelp(1);
    InstallHelpHook();
    FillPattern();
    Keys("F1 PgDn F1 Esc y");  // the second F1 arrives while the viewer is open
    EXPECT_EQ(KeySetWait(kPromptSet), 'Y');
    EXPECT_FALSE(ExtendedKey);
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
    EXPECT_EQ(ScreenRectDepth(), 0);
    EXPECT_EQ(CursorStateDepth(), 0);
    EXPECT_FALSE(helpInhibit);
}

TEST(HelpFromKeyboard, WithoutHeapF1HasNoVisibleEffect) {
    StartHelp(1);
    InstallHelpHook();
    FillPattern();
    std::vector<Cell> before = Snapshot();
    LeaveLargestBlock(8000);
    Keys("F1 n");
    EXPECT_EQ(KeySetWait(kPromptSet), 'N') << "the F1 is gone from the buffer";
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
}

TEST(HelpFromKeyboard, KeyReadingStateOfTheInterruptedCodeIsKept) {
    StartHelp(1);
    InstallHelpHook();
    // The interrupted code has read the 0 of an extended key and not yet its
    // scan code when the interrupt comes.
    PendingScanCode() = 0x44;
    ExtendedKey = true;
    Keys("F1 Esc");
    uint16_t key = 0;
    EXPECT_FALSE(BiosKeyAvailable(key)) << "the poll delivers F1 and the hook runs help to its end";
    EXPECT_EQ(PendingScanCode(), 0x44);
    EXPECT_TRUE(ExtendedKey);
    EXPECT_EQ(ReadKey(), 0x44);
}

}  // namespace
