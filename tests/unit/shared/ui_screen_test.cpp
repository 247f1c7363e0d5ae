// Screen output on in-process test PCs: geometry and colours of windows,
// frames, shadows and bevels, the two stacks and their heap guards, the
// cursor, the blink bit and the console layer.
#include "ui_testing.h"

#include "vpc/machine/machine.h"

namespace {

using namespace uitest;

TEST(ScreenColors, BrightenAndDarken) {
    struct Case {
        uint8_t c, brightColour, darkColour, brightMono, darkMono;
    } cases[] = {
        {7, 15, 0, 15, 7}, {15, 15, 7, 15, 7}, {1, 9, 0, 9, 1}, {9, 15, 1, 9, 1}, {0, 8, 0, 8, 0}, {8, 15, 0, 8, 0},
    };
    StartScreen();
    for (const Case& c : cases) {
        EXPECT_EQ(Brighten(c.c), c.brightColour) << int(c.c);
        EXPECT_EQ(Darken(c.c), c.darkColour) << int(c.c);
    }
    StartScreen(Monochrome());
    for (const Case& c : cases) {
        EXPECT_EQ(Brighten(c.c), c.brightMono) << int(c.c);
        EXPECT_EQ(Darken(c.c), c.darkMono) << int(c.c);
    }
}

TEST(ScreenInit, AdapterFigures) {
    StartScreen();
    EXPECT_EQ(screenInfo.videoMode, 3);
    EXPECT_EQ(screenInfo.videoSegment, 0xB800);
    EXPECT_EQ(screenInfo.crtcPort, 0x3D4);
    EXPECT_EQ(screenInfo.statusPort, 0x3DA);
    EXPECT_EQ(screenInfo.columns, 80);
    EXPECT_EQ(screenInfo.rows, 25);
    EXPECT_FALSE(screenInfo.snowCheck) << "a VGA answers the display combination call";

    StartScreen(Monochrome());
    EXPECT_EQ(screenInfo.videoSegment, 0xB000);
    EXPECT_EQ(screenInfo.statusPort, 0x3BA);
    EXPECT_FALSE(screenInfo.snowCheck);

    vpc::MachineConfig cga;
    cga.adapter = vpc::AdapterClass::Cga;
    StartScreen(cga);
    EXPECT_TRUE(screenInfo.snowCheck) << "the CGA keeps the value written to the cursor register";

    vpc::MachineConfig ega;
    ega.adapter = vpc::AdapterClass::Ega;
    StartScreen(ega);
    EXPECT_FALSE(screenInfo.snowCheck) << "an EGA has no display combination call and is no CGA either";
    EXPECT_EQ(screenInfo.videoSegment, 0xB800);
}

// The window of the edge case: style 1Bh at (5, 3)-(75, 23).
void CheckPopupWindow(uint8_t fg, uint8_t bg) {
    FillPattern();
    std::vector<Cell> before = Snapshot();
    ASSERT_EQ(OpenWindow(5, 3, 75, 23, fg, bg, 0x1B), 0);
    EXPECT_EQ(ScreenRectDepth(), 1);
    std::vector<Cell> now = Snapshot();
    uint8_t fill = MakeAttr(fg, bg);
    uint8_t light = MakeAttr(Brighten(bg), bg), dark = MakeAttr(Darken(bg), bg);
    bool mono = IsMonochrome();
    for (int y = 3; y <= 24; ++y)
        for (int x = 5; x <= 77; ++x) {
            Cell c = At(now, x, y), old = At(before, x, y);
            if (x <= 75 && y <= 23) {
                bool top = y == 3, bottom = y == 23, left = x == 5, right = x == 75;
                uint8_t ch = ' ';
                if (top) ch = left ? 218 : right ? 191 : 196;
                else if (bottom) ch = left ? 192 : right ? 217 : 196;
                else if (left || right) ch = 179;
                uint8_t attr = fill;
                if (!mono) {
                    if ((top && !right) || left) attr = light;  // (5, 23) belongs to the top/left edge
                    if ((bottom && !left) || right) attr = dark;  // (75, 3) to the bottom/right edge
                }
                EXPECT_EQ(c.ch, ch) << x << "," << y;
                EXPECT_EQ(c.attr, attr) << x << "," << y;
            } else {
                bool shadow = (x >= 76 && y >= 4) || (y == 24 && x >= 7);
                EXPECT_EQ(c.ch, old.ch) << "a shadow keeps its characters at " << x << "," << y;
                uint8_t attr = shadow ? uint8_t(old.attr & (mono ? 0x0F : 0x07)) : old.attr;
                EXPECT_EQ(c.attr, attr) << x << "," << y;
            }
        }
    EXPECT_EQ(ChangedOutside(before, 5, 3, 77, 24), "");

    // The saved rectangle is exactly (5, 3)-(77, 24): cells just outside it
    // keep what is written there meanwhile, cells inside come back.
    PutChars(4, 3, "X");
    PutChars(78, 24, "X");
    PutChars(77, 25, "X");
    PutChars(5, 2, "X");
    PopScreenRect();
    EXPECT_EQ(ScreenRectDepth(), 0);
    std::vector<Cell> after = Snapshot();
    EXPECT_EQ(CharAt(4, 3), 'X');
    EXPECT_EQ(CharAt(78, 24), 'X');
    EXPECT_EQ(CharAt(77, 25), 'X');
    EXPECT_EQ(CharAt(5, 2), 'X');
    for (int y = 3; y <= 24; ++y)
        for (int x = 5; x <= 77; ++x) EXPECT_TRUE(At(after, x, y) == At(before, x, y)) << x << "," << y;
}

TEST(ScreenWindow, PopupStyleSavesWindowAndShadowAndBevels) {
    StartScreen();
    CheckPopupWindow(11, 9);
}

TEST(ScreenWindow, PopupStyleOnTheCgaRetracePath) {
    vpc::MachineConfig cga;
    cga.adapter = vpc::AdapterClass::Cga;
    StartScreen(cga);
    ASSERT_TRUE(screenInfo.snowCheck);
    CheckPopupWindow(14, 1);
}

TEST(ScreenWindow, MonochromeHasNoBevelAndKeepsShadowIntensity) {
    StartScreen(Monochrome());
    CheckPopupWindow(7, 0);
}

TEST(ScreenWindow, StyleBits) {
    StartScreen();
    FillPattern();
    std::vector<Cell> before = Snapshot();
    // Double frame, bevel light/light, no shadow, not saved.
    ASSERT_EQ(OpenWindow(10, 5, 20, 8, 0, 3, 0xAC), 0);
    EXPECT_EQ(ScreenRectDepth(), 0) << "bit 7: nothing saved";
    EXPECT_EQ(Row(5, 10, 20), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(Row(6, 10, 20), "\xBA         \xBA");
    EXPECT_EQ(Row(8, 10, 20), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(AttrAt(20, 5), MakeAttr(11, 3));
    EXPECT_EQ(AttrAt(20, 8), MakeAttr(11, 3));
    EXPECT_EQ(AttrAt(15, 6), MakeAttr(0, 3));
    EXPECT_EQ(ChangedOutside(before, 10, 5, 20, 8), "") << "no shadow";

    // No frame (30h), dark/light bevel.
    FillPattern();
    ASSERT_EQ(OpenWindow(10, 5, 20, 8, 15, 12, 0xB4), 0);
    EXPECT_EQ(Row(5, 10, 20), std::string(11, ' '));
    EXPECT_EQ(AttrAt(10, 5), MakeAttr(4, 12));
    EXPECT_EQ(AttrAt(20, 8), MakeAttr(15, 12)) << "Brighten of a bright colour is white";

    // Thin shadow: one row below and one column to the right.
    FillPattern();
    before = Snapshot();
    ASSERT_EQ(OpenWindow(10, 5, 20, 5, 7, 1, 0x81), 0);
    for (int x = 11; x <= 21; ++x) {
        EXPECT_EQ(CharAt(x, 6), 223) << x;
        EXPECT_EQ(AttrAt(x, 6), At(before, x, 6).attr & 0xF0) << x;
    }
    EXPECT_EQ(CharAt(21, 5), 220);
    EXPECT_EQ(AttrAt(21, 5), At(before, 21, 5).attr & 0xF0);
    EXPECT_EQ(ChangedOutside(before, 10, 5, 21, 6), "");
    EXPECT_TRUE(At(Snapshot(), 10, 6) == At(before, 10, 6)) << "the thin shadow starts one column in";

    // A taller thin shadow has full blocks in attribute 0 below its top.
    ASSERT_EQ(OpenWindow(30, 10, 40, 13, 7, 1, 0x81), 0);
    for (int y = 11; y <= 13; ++y) {
        EXPECT_EQ(CharAt(41, y), 219);
        EXPECT_EQ(AttrAt(41, y), 0x00);
    }
}

TEST(ScreenWindow, TooLittleHeapDrawsAndPushesNothing) {
    StartScreen();
    FillPattern();
    std::vector<Cell> before = Snapshot();
    LeaveLargestBlock(8184);
    EXPECT_EQ(OpenWindow(5, 3, 75, 23, 11, 9, 0x1B), 1);
    EXPECT_EQ(ScreenRectDepth(), 0);
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
    EXPECT_EQ(OpenWindow(5, 3, 75, 23, 11, 9, 0x9B), 0) << "a window that saves nothing needs no heap";
}

TEST(ScreenStacks, RectangleGuardIsSizePlus274) {
    // 10 x 10 cells: 200 bytes, so 474 are needed in one block.
    StartScreen();
    LeaveLargestBlock(472);
    EXPECT_TRUE(PushScreenRect(1, 1, 10, 10));
    EXPECT_EQ(ScreenRectDepth(), 0);
    StartScreen();
    LeaveLargestBlock(480);
    EXPECT_FALSE(PushScreenRect(1, 1, 10, 10));
    EXPECT_EQ(ScreenRectDepth(), 1);
    PopScreenRect();
    EXPECT_EQ(ScreenRectDepth(), 0);
    PopScreenRect();  // empty: nothing happens
    EXPECT_EQ(ScreenRectDepth(), 0);
}

TEST(ScreenStacks, CursorStateGuardIs272) {
    StartScreen();
    LeaveLargestBlock(272);
    EXPECT_TRUE(PushCursorState());
    EXPECT_TRUE(BeginCursorStates());
    EXPECT_EQ(CursorStateDepth(), 0);
    StartScreen();
    LeaveLargestBlock(280);
    EXPECT_FALSE(PushCursorState());
    EXPECT_EQ(CursorStateDepth(), 1);
}

TEST(ScreenStacks, NestedRectanglesComeBackInOrder) {
    StartScreen();
    FillPattern();
    std::vector<Cell> dos = Snapshot();
    SaveScreenBase(1, 1, 80, 25);
    FillCells(1, 1, 80, 25, 0, 7, ' ');
    std::vector<Cell> desktop = Snapshot();
    ASSERT_EQ(OpenWindow(3, 4, 77, 22, 11, 9, 0x1B), 0);
    std::vector<Cell> window = Snapshot();
    ASSERT_EQ(OpenWindow(27, 12, 52, 14, 11, 9, 0x1B), 0);
    EXPECT_EQ(ScreenRectDepth(), 3);
    PopScreenRect();
    EXPECT_EQ(ChangedOutside(window, 0, 0, 0, 0), "");
    PopScreenRect();
    EXPECT_EQ(ChangedOutside(desktop, 0, 0, 0, 0), "");
    ASSERT_EQ(OpenWindow(3, 4, 77, 22, 11, 9, 0x1B), 0);
    PopAllScreenRects();
    EXPECT_EQ(ChangedOutside(dos, 0, 0, 0, 0), "") << "unwinding gives the DOS screen back";
    EXPECT_EQ(ScreenRectDepth(), 0);
}

TEST(ScreenStrings, WritesAndFills) {
    StartScreen();
    FillCells(1, 1, 80, 25, 7, 1, '.');
    std::vector<Cell> before = Snapshot();
    PutChars(5, 5, "");
    PutText(5, 5, 15, 4, "");
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "") << "an empty string writes nothing";

    PutCharsCentered(1, 80, 2, "0123456789");
    EXPECT_EQ(Row(2, 35, 46), ".0123456789.") << "starts at column 36";
    EXPECT_EQ(AttrAt(36, 2), 0x17) << "characters only";
    PutTextCentered(5, 75, 3, 14, 2, "ab");
    EXPECT_EQ(Row(3, 38, 41), ".ab.");
    EXPECT_EQ(AttrAt(39, 3), 0x2E);
    PutText(79, 4, 12, 0, "xyz");
    EXPECT_EQ(Row(4, 79, 80), "xy");
    EXPECT_EQ(CharAt(1, 5), 'z') << "no wrap logic: the write runs on into the next row";
    EXPECT_EQ(AttrAt(1, 5), 0x0C);

    FillChars(10, 10, 12, 11, '#');
    EXPECT_EQ(Row(10, 9, 13), ".###.");
    EXPECT_EQ(AttrAt(10, 10), 0x17);
    FillAttr(10, 10, 12, 10, 3, 5);
    EXPECT_EQ(AttrAt(12, 10), 0x53);
    EXPECT_EQ(AttrAt(12, 11), 0x17);
    SetForeground(10, 10, 11, 11, 14);
    EXPECT_EQ(AttrAt(10, 10), 0x5E);
    EXPECT_EQ(AttrAt(11, 11), 0x1E);
    EXPECT_EQ(AttrAt(12, 10), 0x53);
    SetBackground(11, 10, 12, 10, 6);
    EXPECT_EQ(AttrAt(11, 10), 0x6E);
    EXPECT_EQ(AttrAt(12, 10), 0x63);
    PaintRow(20, 22, 12, 0x4F);
    EXPECT_EQ(AttrAt(19, 12), 0x17);
    EXPECT_EQ(AttrAt(20, 12), 0x4F);
    EXPECT_EQ(AttrAt(22, 12), 0x4F);
    EXPECT_EQ(AttrAt(23, 12), 0x17);
    EXPECT_EQ(CharAt(21, 12), '.');
}

TEST(ScreenCursor, ShapesAndSavedStates) {
    StartScreen();
    EXPECT_TRUE(CursorVisible());
    SetCursorHeight(7);
    EXPECT_EQ(BiosGetCursorShape().start, 0);
    EXPECT_EQ(BiosGetCursorShape().end, 7);
    EXPECT_EQ(CursorHeight(), 7);
    EXPECT_FALSE(PushCursorState());
    SetCursorHeight(2);
    HideCursor();
    EXPECT_FALSE(CursorVisible());
    EXPECT_FALSE(PushCursorState());  // pushed hidden
    ShowCursor();
    SetCursorHeight(4);
    PopCursorState();
    EXPECT_FALSE(CursorVisible()) << "a state pushed hidden comes back hidden";
    ShowCursor();
    EXPECT_EQ(CursorHeight(), 2);
    PopCursorState();
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(CursorHeight(), 7) << "height 7 comes back as 7";
    EXPECT_EQ(CursorStateDepth(), 0);

    StartScreen(Monochrome());
    SetCursorHeight(2);
    EXPECT_EQ(BiosGetCursorShape().start, 10);
    EXPECT_EQ(BiosGetCursorShape().end, 12);
}

TEST(ScreenCursor, StateKeepsConsoleWindowPositionAndAttribute) {
    StartScreen();
    ConsoleGotoXY(3, 7);
    console.textAttr = 0x1E;
    ASSERT_FALSE(BeginCursorStates());
    ConsoleWindow(10, 10, 30, 15);
    ConsoleGotoXY(2, 2);
    console.textAttr = 0x70;
    ASSERT_FALSE(PushCursorState());
    ConsoleWindow(1, 1, 80, 25);
    console.textAttr = 0x07;
    ConsoleGotoXY(50, 20);
    PopCursorState();
    EXPECT_EQ(console.winX1, 10);
    EXPECT_EQ(console.winY2, 15);
    EXPECT_EQ(ConsoleWhereX(), 2);
    EXPECT_EQ(Cursor().column, 11);
    EXPECT_EQ(Cursor().row, 11);
    EXPECT_EQ(console.textAttr, 0x70);
    PopAllCursorStates();
    EXPECT_EQ(console.winX1, 1);
    EXPECT_EQ(console.winX2, 80);
    EXPECT_EQ(Cursor().column, 3);
    EXPECT_EQ(Cursor().row, 7);
    EXPECT_EQ(console.textAttr, 0x1E);
}

TEST(ScreenBlink, BrightBackgroundsAndBlinking) {
    StartScreen();
    EnableBrightBackgrounds();
    EXPECT_EQ(vpc::P().bios.blinkEnabled, 0);
    EXPECT_EQ(PeekByte(kBiosDataSeg, kBdaModeControl) & 0x20, 0);
    EnableBlinking();
    EXPECT_EQ(vpc::P().bios.blinkEnabled, 1);

    vpc::MachineConfig cga;
    cga.adapter = vpc::AdapterClass::Cga;
    StartScreen(cga);
    EnableBrightBackgrounds();  // through the mode-control byte and port 3D8h
    EXPECT_EQ(vpc::P().bios.blinkEnabled, 0);
    EXPECT_EQ(PeekByte(kBiosDataSeg, kBdaModeControl) & 0x20, 0);
    EnableBlinking();
    EXPECT_EQ(vpc::P().bios.blinkEnabled, 1);
    EXPECT_EQ(PeekByte(kBiosDataSeg, kBdaModeControl) & 0x20, 0x20);

    // The EGA has no mode-control port: its BIOS switches the blink bit.
    vpc::MachineConfig ega;
    ega.adapter = vpc::AdapterClass::Ega;
    StartScreen(ega);
    EnableBrightBackgrounds();
    EXPECT_EQ(vpc::P().bios.blinkEnabled, 0);
    EXPECT_EQ(PeekByte(kBiosDataSeg, kBdaModeControl) & 0x20, 0);
    EnableBlinking();
    EXPECT_EQ(vpc::P().bios.blinkEnabled, 1);
    EXPECT_EQ(PeekByte(kBiosDataSeg, kBdaModeControl) & 0x20, 0x20);

    StartScreen(Monochrome());
    uint8_t mode = PeekByte(kBiosDataSeg, kBdaModeControl);
    EnableBrightBackgrounds();
    EXPECT_EQ(PeekByte(kBiosDataSeg, kBdaModeControl), mode) << "nothing in monochrome";
    EXPECT_EQ(vpc::P().bios.blinkEnabled, 1);
}

TEST(Console, WritesWrapScrollAndKeepTheBiosCursor) {
    StartScreen();
    console.textAttr = 0x1F;
    ConsoleWindow(11, 5, 20, 7);
    ConsoleClrScr();
    EXPECT_EQ(Row(5, 11, 20), std::string(10, ' '));
    EXPECT_EQ(AttrAt(11, 5), 0x1F);
    EXPECT_EQ(AttrAt(10, 5), 0x07);
    ConsoleWrite("abcdefghijKL\r\nline3\r\nline4");
    EXPECT_EQ(Row(5, 11, 20), "KL        ") << "the first row scrolled away";
    EXPECT_EQ(Row(6, 11, 20), "line3     ");
    EXPECT_EQ(Row(7, 11, 20), "line4     ");
    EXPECT_EQ(Cursor().column, 16);
    EXPECT_EQ(Cursor().row, 7);
    EXPECT_EQ(ConsoleWhereX(), 6);
    EXPECT_EQ(ConsoleWhereY(), 3);
    // Output of other programs through the BIOS continues at the same place.
    BiosWriteTeletype('!');
    EXPECT_EQ(CharAt(16, 7), '!');
    ConsoleWrite("\x08?");
    EXPECT_EQ(CharAt(16, 7), '?');
    ConsoleGotoXY(1, 1);
    ConsoleWrite("12345");
    ConsoleGotoXY(3, 1);
    ConsoleClrEol();
    EXPECT_EQ(Row(5, 11, 20), "12        ");
}

}  // namespace
