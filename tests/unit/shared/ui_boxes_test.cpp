// Key sets, prompt and message boxes, the status line and word wrapping, on
// in-process test PCs.
#include "ui_testing.h"

namespace {

using namespace uitest;

TEST(KeySet, AcceptsOnlyItsKeys) {
    StartScreen();
    Keys("y Y Enter Esc x F10 n");
    const char set[] = "YN\r\x1b";
    EXPECT_EQ(KeySetWait(set), 'Y');
    EXPECT_EQ(KeySetWait(set), 'Y');
    EXPECT_EQ(KeySetWait(set), 0x0D);
    EXPECT_EQ(KeySetWait(set), 0x1B);
    EXPECT_EQ(KeySetWait(set), 'N') << "x and F10 are consumed and ignored";
    EXPECT_EQ(vpc::test::QueuedKeys(), 0);
    Keys("q");
    EXPECT_EQ(KeySetWait("rq"), 'Q') << "the set is upper-cased too";
}

TEST(KeySet, ExtendedKeysShareCodesWithLetters) {
    StartScreen();
    const char set[] = "ABCDEFD\x1b";  // A..F, then F10 as scan code 44h, then Esc
    Keys("d F10 Esc");
    EXPECT_EQ(KeySetWait(set), 0x44);
    EXPECT_FALSE(ExtendedKey);
    EXPECT_EQ(KeySetWait(set), 0x44);
    EXPECT_TRUE(ExtendedKey);
    EXPECT_EQ(KeySetWait(set), 0x1B);
    EXPECT_FALSE(ExtendedKey) << "cleared at every start";

    const char viewer[] = "\rHPIQ\x1b";
    Keys("h p i q Up PgDn");
    const char expected[] = "HPIQHQ";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(KeySetWait(viewer), expected[i]) << i;
        EXPECT_EQ(ExtendedKey, i >= 4) << i;
    }
}

constexpr char kText20[] = "Twenty characters ok";
static_assert(sizeof(kText20) == 21);

TEST(PromptBoxTest, TwentyCharactersOnRow12SpanColumns27To52) {
    StartScreen();
    FillPattern();
    std::vector<Cell> before = Snapshot();
    RunUntilKeyWait([] { PromptBox(12, 11, 9, 0x0B, " Title ", kText20, " [Esc]-Continue ", "\x1b"); });
    EXPECT_EQ(Row(12, 27, 52), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Title \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(Row(13, 27, 52), std::string("\xB3  ") + kText20 + "  \xB3");
    EXPECT_EQ(Row(14, 27, 52), "\xC0\xC4\xC4\xC4\xC4 [Esc]-Continue \xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(AttrAt(30, 13), 0x9B);
    EXPECT_EQ(AttrAt(49, 13), 0x9B);
    EXPECT_EQ(AttrAt(36, 12), 0x9B) << "the title in the box's own colours";
    EXPECT_EQ(AttrAt(27, 12), 0x9F) << "the frame takes the light shade of the background";
    EXPECT_EQ(AttrAt(52, 14), 0x91);
    EXPECT_EQ(AttrAt(53, 13), At(before, 53, 13).attr & 0x07) << "full shadow";
    EXPECT_EQ(ChangedOutside(before, 27, 12, 54, 15), "");
    EXPECT_EQ(ScreenRectDepth(), 1);

    StartScreen();
    FillPattern();
    before = Snapshot();
    Keys("x Esc");
    EXPECT_EQ(PromptBox(12, 11, 9, 0x0B, " Title ", kText20, " [Esc]-Continue ", "\x1b"), 0x1B);
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "") << "closed again";
    EXPECT_EQ(ScreenRectDepth(), 0);
}

TEST(PromptBoxTest, NoSaveStyleLeavesTheBoxAndTheCursorAlone) {
    StartScreen();
    PlaceCursor(3, 3);
    Keys("n");
    EXPECT_EQ(PromptBox(5, 7, 0, 0x88, "", "Exit (Y/N)?", "", "YN"), 'N');
    EXPECT_EQ(ScreenRectDepth(), 0);
    EXPECT_EQ(Row(6, 35, 45), "Exit (Y/N)?") << "left on the screen";
    EXPECT_EQ(Cursor().column, 3) << "PromptBox does not touch the cursor";
    EXPECT_TRUE(CursorVisible());
}

TEST(PromptBoxTest, WithoutHeapTheTextsStillShowAndTheKeyIsAwaited) {
    StartScreen();
    FillPattern();
    ASSERT_FALSE(PushScreenRect(1, 1, 80, 25));  // a window below the prompt
    std::vector<Cell> before = Snapshot();
    LeaveLargestBlock(8000);
    Keys("y");
    EXPECT_EQ(PromptBox(12, 11, 9, 0x0B, " Title ", kText20, " [Esc]-Continue ", "YN"), 'Y');
    EXPECT_EQ(ScreenRectDepth(), 1) << "the window below is not popped";
    EXPECT_EQ(Row(13, 30, 49), kText20);
    EXPECT_EQ(Row(12, 36, 42), " Title ");
    EXPECT_EQ(Row(14, 32, 47), " [Esc]-Continue ");
    EXPECT_EQ(AttrAt(36, 12), 0x9B);
    EXPECT_TRUE(At(Snapshot(), 27, 12) == At(before, 27, 12)) << "no frame";
    EXPECT_TRUE(At(Snapshot(), 53, 13) == At(before, 53, 13)) << "no shadow";
    EXPECT_EQ(AttrAt(30, 13), At(before, 30, 13).attr) << "the text keeps the screen's attributes";
}

TEST(InfoBoxTest, StaysOpenUntilTheCallerPops) {
    StartScreen();
    FillPattern();
    std::vector<Cell> before = Snapshot();
    EXPECT_EQ(InfoBox(11, 11, 9, 0x0B, "", "Saving color changes.  Please wait ...", ""), 0);
    EXPECT_EQ(ScreenRectDepth(), 1);
    EXPECT_EQ(Row(12, 21, 58), "Saving color changes.  Please wait ...");
    PopScreenRect();
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");

    LeaveLargestBlock(4096);
    EXPECT_EQ(InfoBox(11, 11, 9, 0x0B, "", "Saving", ""), 1) << "the caller learns that nothing is to be popped";
    EXPECT_EQ(ScreenRectDepth(), 0);
}

TEST(CenteredPromptTest, PopupColoursTitleColourAndCursorState) {
    StartScreen();
    FillPattern();
    std::vector<Cell> before = Snapshot();
    RunUntilKeyWait([] { CenteredPrompt(11, " Error ", "File not found.", " (R)etry or (Q)uit? ", "RQ"); });
    // 15 characters: columns 30 to 50.
    EXPECT_EQ(CharAt(30, 11), 0xDA);
    EXPECT_EQ(CharAt(50, 13), 0xD9);
    EXPECT_EQ(Row(12, 31, 49), "  File not found.  ");
    EXPECT_EQ(AttrAt(33, 12), 0x9B);
    EXPECT_EQ(Row(11, 37, 43), " Error ");
    EXPECT_EQ(AttrAt(37, 11), 0x9E) << "title colour on the popup background";
    EXPECT_EQ(Row(13, 30, 50), " (R)etry or (Q)uit? \xD9") << "a key line as wide as the box covers its corner";
    EXPECT_EQ(AttrAt(31, 13), 0x9B);
    EXPECT_FALSE(CursorVisible());
    EXPECT_EQ(CursorStateDepth(), 1);

    StartScreen();
    FillPattern();
    before = Snapshot();
    SetCursorHeight(7);
    Keys("q");
    EXPECT_EQ(CenteredPrompt(11, " Error ", "File not found.", " (R)etry or (Q)uit? ", "RQ"), 'Q');
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(CursorHeight(), 7);
    EXPECT_EQ(ScreenRectDepth(), 0);
    EXPECT_EQ(CursorStateDepth(), 0);
}

TEST(CenteredPromptTest, WithoutHeapNothingIsPopped) {
    StartScreen();
    ASSERT_FALSE(BeginCursorStates());
    ASSERT_FALSE(PushScreenRect(1, 1, 80, 25));
    LeaveLargestBlock(264);  // no room for a cursor state either
    Keys("Esc");
    EXPECT_EQ(CenteredPrompt(11, "", "Quit (Y/N)?", "", "YN\x1b"), 0x1B);
    EXPECT_EQ(Row(12, 35, 45), "Quit (Y/N)?");
    EXPECT_EQ(ScreenRectDepth(), 1);
    EXPECT_EQ(CursorStateDepth(), 1);
}

TEST(MessageBoxTest, FixedBoxWithWrappedText) {
    StartScreen();
    FillPattern();
    std::vector<Cell> before = Snapshot();
    String255 text(std::string(55, 'a').c_str());
    text.Append(" well-known words");
    RunUntilKeyWait([&] { MessageBox(" Error ", text, " [Esc]-Quit ", "\x1b\r"); });
    EXPECT_EQ(CharAt(7, 10), 0xDA);
    EXPECT_EQ(CharAt(73, 16), 0xD9);
    EXPECT_EQ(Row(10, 37, 43), " Error ");
    EXPECT_EQ(AttrAt(37, 10), 0x9E);
    EXPECT_EQ(Row(16, 34, 45), " [Esc]-Quit ");
    EXPECT_EQ(Row(11, 8, 72), " " + std::string(55, 'a') + " well-   ");
    EXPECT_EQ(Row(12, 8, 25), " known words      ");
    EXPECT_EQ(AttrAt(9, 11), 0x9B);
    EXPECT_FALSE(CursorVisible());
    EXPECT_EQ(ChangedOutside(before, 7, 10, 75, 17), "");

    StartScreen();
    FillPattern();
    before = Snapshot();
    Keys("Enter");
    EXPECT_EQ(MessageBox(" Error ", "Something failed.", " [Esc]-Quit ", "\x1b\r"), 0x0D);
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(CursorStateDepth(), 0);
}

TEST(StatusLineTest, GeometryAndAutomaticModeDarkening) {
    for (bool automatic : {false, true}) {
        StartScreen();
        uiColors.desktopText = 0;
        uiColors.desktopBackground = 12;
        uiColors.popupBackground = 9;
        uiColors.popupText = 11;
        uiColors.descriptionText = 15;
        uiColors.automaticMode = automatic;
        FillPattern();
        std::vector<Cell> before = Snapshot();
        StatusLine(4, "Hello");
        uint8_t desk = automatic ? 4 : 12, box = automatic ? 1 : 9;
        EXPECT_EQ(ScreenRectDepth(), 0);
        EXPECT_EQ(Row(4, 36, 44), std::string("  Hello ") + "\xDC");
        EXPECT_EQ(AttrAt(37, 4), MakeAttr(15, box)) << automatic;
        EXPECT_EQ(AttrAt(43, 4), MakeAttr(15, box));
        EXPECT_EQ(AttrAt(36, 4), MakeAttr(0, desk)) << automatic;
        EXPECT_EQ(AttrAt(2, 5), MakeAttr(0, desk));
        EXPECT_EQ(AttrAt(79, 5), MakeAttr(0, desk));
        EXPECT_EQ(Row(5, 37, 45), std::string(" ") + std::string(7, '\xDF') + " ");
        EXPECT_EQ(AttrAt(44, 4), MakeAttr(0, desk)) << "thin shadow: black on the row's background";
        EXPECT_EQ(AttrAt(38, 5), MakeAttr(0, desk));
        EXPECT_EQ(ChangedOutside(before, 2, 4, 79, 5), "");
    }
}

TEST(WrapTextTest, LineBreaksHyphensAndTheBottom) {
    StartScreen();
    FillCells(1, 1, 80, 25, 7, 0, '.');
    uint8_t x = 9, y = 11;
    WrapText(x, y, 9, 11, 71, 15, "two words\r\n\r\nthird");
    EXPECT_EQ(Row(11, 8, 18), ".two words.");
    EXPECT_EQ(Row(12, 8, 18), "...........") << "an empty line";
    EXPECT_EQ(Row(13, 8, 14), ".third.");
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 13);
    // A piece continues where the previous one stopped.
    WrapText(x, y, 9, 11, 71, 15, " more");
    EXPECT_EQ(Row(13, 9, 19), "third more.");

    struct Case {
        std::string text;
        std::string row11, row12;  // columns 9 to 72
        int x, y;
    } cases[] = {
        // A word that ends in column 70 fits; one more character does not.
        {std::string(62, 'a'), std::string(62, 'a') + "..", std::string(64, '.'), 71, 11},
        {std::string(61, 'a') + " bb", std::string(61, 'a') + " ..", "bb" + std::string(62, '.'), 11, 12},
        // Split after the first hyphen when that part fits.
        {std::string(55, 'a') + " well-known", std::string(55, 'a') + " well-...", "known" + std::string(59, '.'), 14, 12},
        // The part up to the hyphen does not fit either: the whole word moves.
        {std::string(58, 'a') + " well-known", std::string(58, 'a') + " .....", "well-known" + std::string(54, '.'), 19,
         12},
        // Blanks at a line break are dropped.
        {std::string(61, 'a') + "   b", std::string(61, 'a') + "...", "b" + std::string(63, '.'), 10, 12},
        // A word longer than a line runs past the margin unbroken.
        {"x " + std::string(64, 'z'), "x " + std::string(62, '.'), std::string(64, 'z'), 73, 12},
    };
    for (const Case& c : cases) {
        FillCells(1, 1, 80, 25, 7, 0, '.');
        x = 9;
        y = 11;
        WrapText(x, y, 9, 11, 71, 15, c.text.c_str());
        EXPECT_EQ(Row(11, 9, 72), c.row11) << c.text;
        EXPECT_EQ(Row(12, 9, 72), c.row12) << c.text;
        EXPECT_EQ(x, c.x) << c.text;
        EXPECT_EQ(y, c.y) << c.text;
    }

    // Text below the bottom row is cut; x and y point below the box.
    FillCells(1, 1, 80, 25, 7, 0, '.');
    x = 9;
    y = 11;
    WrapText(x, y, 9, 11, 71, 12, "aaa\r\nbbb\r\nccc");
    EXPECT_EQ(Row(12, 9, 11), "bbb");
    EXPECT_EQ(Row(13, 9, 11), "...");
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 13);
    std::vector<Cell> before = Snapshot();
    WrapText(x, y, 9, 11, 71, 12, "ddd");
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "") << "nothing more once below the bottom";
}

}  // namespace
