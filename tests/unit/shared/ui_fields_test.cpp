// Field editors and the selection bar on in-process test PCs.
#include "ui_testing.h"

#include "ui/fields.h"

namespace {

using namespace uitest;

const char kExits[] = "\r\x1b\x0fH";  // Enter, Esc, Shift-Tab, Up

struct EditResult {
    std::string text;
    uint8_t exitKey;
    uint8_t flags;
};

template <int N>
EditResult Edit(const char* keys, uint8_t x1, uint8_t x2, uint8_t maxLen, const char* text, uint8_t flags,
                const char* allowed = "") {
    ShortString<N> s(text);
    uint8_t exitKey = 0xEE;
    Keys(keys);
    LineEdit(x1, x2, maxLen, 5, s, N, allowed, kExits, exitKey, flags);
    return EditResult{std::string(s.CharData(), size_t(s.Length())), exitKey, flags};
}

TEST(LineEditTest, ExtensionFieldOfThreeLetters) {
    StartScreen();
    RunUntilKeyWait([] {
        ShortString<4> ext;
        uint8_t key = 0, flags = 4;
        Keys("a b c");
        LineEdit(65, 67, 3, 5, ext, 4, "", kExits, key, flags);
    });
    EXPECT_EQ(Row(5, 65, 67), "ABC");
    EXPECT_EQ(Cursor().column, 67) << "on the third letter";
    EXPECT_EQ(Cursor().row, 5);

    StartScreen();
    EditResult insert = Edit<4>("a b c d Enter", 65, 67, 3, "", 4);
    EXPECT_EQ(insert.text, "ABC") << "a fourth letter is ignored in insert mode";
    EXPECT_EQ(insert.exitKey, 0x0D);
    EXPECT_EQ(insert.flags, 4 | kEditModified);
    EditResult overwrite = Edit<4>("a b c d Enter", 65, 67, 3, "", 6);
    EXPECT_EQ(overwrite.text, "ABD") << "and replaces the third in overwrite mode";
    EXPECT_EQ(Row(5, 65, 67), "ABD");
}

TEST(LineEditTest, ScrolledFieldEndAndBackspace) {
    StartScreen();
    const char* twenty = "abcdefghijklmnopqrst";
    RunUntilKeyWait([&] { Edit<40>("End", 10, 21, 30, twenty, 0); });
    EXPECT_EQ(Row(5, 10, 21), "jklmnopqrst ") << "characters 10 to 20";
    EXPECT_EQ(Cursor().column, 21) << "after the last one";

    RunUntilKeyWait([&] { Edit<40>("End Backspace", 10, 21, 30, twenty, 0); });
    EXPECT_EQ(Row(5, 10, 21), "ijklmnopqrs ") << "the view moves back one column";
    EXPECT_EQ(Cursor().column, 21);
    RunUntilKeyWait([&] { Edit<40>("End Backspace Backspace", 10, 21, 30, twenty, 0); });
    EXPECT_EQ(Row(5, 10, 21), "hijklmnopqr ");
    EXPECT_EQ(Cursor().column, 21);

    EditResult home = Edit<40>("End Home x Enter", 10, 21, 30, twenty, 0);
    EXPECT_EQ(home.text, std::string("x") + twenty);
    EXPECT_EQ(Row(5, 10, 21), "xabcdefghijk");
}

TEST(LineEditTest, EditingKeys) {
    StartScreen();
    struct Case {
        const char* keys;
        const char* text;
        uint8_t maxLen, flags;
        const char* result;
        bool modified;
        uint8_t exitKey;
    } cases[] = {
        {"End Del Enter", "abc", 20, 0, "abc", false, 0x0D},        // Del after the last character
        {"Del Enter", "abc", 20, 0, "bc", true, 0x0D},
        {"Right Right Backspace Enter", "abc", 20, 0, "ac", true, 0x0D},
        {"Backspace Enter", "abc", 20, 0, "abc", false, 0x0D},      // nothing left of column 1
        {"End Space Space Enter", "ab", 20, 0, "ab", true, 0x0D},   // trailing blanks removed
        {"Right Ins x Enter", "abc", 20, 0, "axc", true, 0x0D},     // Ins: overwrite
        {"Right Ins x Enter", "abc", 20, 2, "axbc", true, 0x0D},    // Ins: back to insert
        {"Right Right Right Right Right z Enter", "abc", 20, 0, "abcz", true, 0x0D},  // Right stops after the end
        {"Tab Shift-Tab", "abc", 20, 0, "abc", false, 0x0F},        // Tab is no exit key here
        {"Up", "abc", 20, 0, "abc", false, 0x48},
        {"x Esc", "abcdef", 3, 0, "abcdef", false, 0x1B},           // longer than maxLen: nothing more
        {"End x Enter", "abcdef", 3, 2, "abxdef", true, 0x0D},      // End stops at maxLen
    };
    for (const Case& c : cases) {
        EditResult r = Edit<40>(c.keys, 10, 21, c.maxLen, c.text, c.flags);
        EXPECT_EQ(r.text, c.result) << c.keys << " on " << c.text;
        EXPECT_EQ((r.flags & kEditModified) != 0, c.modified) << c.keys << " on " << c.text;
        EXPECT_EQ(r.exitKey, c.exitKey) << c.keys << " on " << c.text;
    }
    EXPECT_EQ(Edit<40>("x y n Enter", 10, 21, 20, "", 4, "YN").text, "YN") << "the allowed set after upper-casing";
    EXPECT_EQ(Edit<40>("a b c Enter", 10, 21, 20, "", 0).text, "abc");
}

TEST(LineEditTest, CursorHeightFollowsInsAndIsGivenBack) {
    StartScreen();
    SetCursorHeight(1);
    RunUntilKeyWait([] { Edit<10>("", 10, 20, 10, "", 0); });
    EXPECT_EQ(CursorHeight(), 2) << "insert mode: small cursor";
    RunUntilKeyWait([] { Edit<10>("Ins", 10, 20, 10, "", 0); });
    EXPECT_EQ(CursorHeight(), 7);
    RunUntilKeyWait([] { Edit<10>("Ins Ins", 10, 20, 10, "", 0); });
    EXPECT_EQ(CursorHeight(), 2);
    RunUntilKeyWait([] { Edit<10>("", 10, 20, 10, "", kEditTallCursor); });
    EXPECT_EQ(CursorHeight(), 7);
    SetCursorHeight(1);
    Edit<10>("Ins Enter", 10, 20, 10, "", 0);
    EXPECT_EQ(CursorHeight(), 1) << "leaving restores the height it had before";
}

TEST(CharFieldTest, EmptyFullInsertAndOverwrite) {
    StartScreen();
    struct Case {
        const char* keys;
        uint8_t ch;
        uint8_t flags;
        uint8_t result;
        bool modified;
    } cases[] = {
        {"n Enter", 'Y', 6, 'N', true},          // overwrite replaces
        {"n Enter", 'Y', 4, 'Y', false},         // insert mode: a full field takes nothing
        {"Del n Enter", 'Y', 4, 'N', true},      // Del empties it first
        {"Del Enter", 'Y', 4, 0, true},
        {"Del Enter", 0, 4, 0, false},           // Del on an empty field
        {"x Enter", ' ', 4, 0, false},           // a blank counts as empty; x is not allowed
        {"y Enter", ' ', 4, 'Y', true},
        {"Ins n Enter", 'Y', 4, 'N', true},      // Ins switches to overwrite
        {"y Enter", 0, 0, 'y', true},            // no upper-casing (the allowed set is "y" then)
    };
    for (const Case& c : cases) {
        uint8_t ch = c.ch, key = 0, flags = c.flags;
        Keys(c.keys);
        CharField(71, 12, ch, c.flags & kEditUpperCase ? "YN" : "y", "\r", key, flags);
        EXPECT_EQ(ch, c.result) << c.keys;
        EXPECT_EQ((flags & kEditModified) != 0, c.modified) << c.keys;
        EXPECT_EQ(CharAt(71, 12), c.result) << c.keys;
        EXPECT_EQ(key, 0x0D);
    }
    uint8_t ch = 'C', key = 0, flags = 6;
    Keys("Up");
    CharField(71, 12, ch, "CW", "\rH", key, flags);
    EXPECT_EQ(key, 0x48);
    EXPECT_EQ(ch, 'C');
}

TEST(NumberFieldTest, RangeAndInvalidInput) {
    StartScreen();
    struct Case {
        const char* keys;
        int32_t value;
        int32_t result;
        int16_t error;
        const char* shown;  // columns 69 to 71
    } cases[] = {
        {"Del Del 3 0 0 Enter", 50, 50, -1, " 50"},  // out of range: the old value stays
        {"Del Del 1 - Enter", 50, 50, 2, " 50"},     // the first invalid character is the second
        {"Del Del Enter", 50, 0, 0, "  0"},          // nothing entered stores 0
        {"1 2 Enter", 0, 12, 0, " 12"},              // 0 starts empty; right-justified
        {"x 7 Enter", 0, 7, 0, "  7"},               // only digits, signs and commas are typed
        {"Enter", 255, 255, 0, "255"},
    };
    for (const Case& c : cases) {
        int32_t value = c.value;
        ShortString<3> text;
        uint8_t key = 0, flags = 0;
        int16_t error = 99;
        Keys(c.keys);
        NumberField(69, 71, 13, value, text, 3, 0, 255, "\r\x1b", key, flags, error);
        EXPECT_EQ(value, c.result) << c.keys;
        EXPECT_EQ(error, c.error) << c.keys;
        EXPECT_EQ(Row(13, 69, 71), c.shown) << c.keys;
        if (c.error != 0) {
            EXPECT_EQ(flags & kEditModified, 0) << c.keys;
        }
    }

    int32_t value = 1024;
    ShortString<7> text;
    uint8_t key = 0, flags = 0;
    int16_t error = 99;
    Keys("End Backspace Backspace 9 9 Enter");
    NumberField(49, 55, 10, value, text, 7, 0, 131072, "\r", key, flags, error);
    EXPECT_EQ(value, 1099);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(std::string(text.CharData(), size_t(text.Length())), "1,099");
    EXPECT_EQ(Row(10, 49, 55), "  1,099") << "seven columns for 131,072";
}

TEST(SelectionBarTest, MovesRepaintsAndRestores) {
    StartScreen();
    for (int y = 10; y <= 19; ++y) FillCells(6, uint8_t(y), 74, uint8_t(y), 15, 9, uint8_t('0' + y - 10));
    std::vector<Cell> before = Snapshot();
    BarInit(6, 10, 74, 19, 14, 1);
    EXPECT_EQ(AttrAt(6, 10), 0x1E);
    EXPECT_EQ(AttrAt(74, 10), 0x1E);
    EXPECT_EQ(AttrAt(75, 10), At(before, 75, 10).attr);
    EXPECT_EQ(CharAt(40, 10), '0') << "the bar paints attributes only";
    EXPECT_EQ(selectionBar.firstRow, 10);

    BarRestoreHook();
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
    BarMove(0x50);  // Down
    EXPECT_EQ(selectionBar.row, 11);
    EXPECT_EQ(AttrAt(6, 11), 0x1E);
    BarRestoreHook();
    selectionBar.lastRow = 12;  // a list of three lines
    BarMove(0x4F);              // End
    EXPECT_EQ(selectionBar.row, 12);
    BarRestoreHook();
    BarMove(0x50);  // Down on the last row: only a repaint
    EXPECT_EQ(selectionBar.row, 12);
    BarRestoreHook();
    EXPECT_EQ(ChangedOutside(before, 0, 0, 0, 0), "");
    PaintRow(6, 74, 12, 0x4F);
    BarMove(0x20);  // not a moving key: nothing, no repaint
    EXPECT_EQ(AttrAt(6, 12), 0x4F);
    BarRestoreHook();
    BarMove(0x49);  // PgUp
    EXPECT_EQ(selectionBar.row, 10);
    BarMove(0x48);  // Up on the first row
    EXPECT_EQ(selectionBar.row, 10);
    BarMove(0x51);  // PgDn
    EXPECT_EQ(selectionBar.row, 12);
    BarRestoreHook();
    BarMove(0x47);  // Home
    EXPECT_EQ(selectionBar.row, 10);
}

TEST(SelectionBarTest, SettingTheBarUpAgainReusesTheHeap) {
    StartScreen();
    BarInit(6, 10, 74, 19, 14, 1);
    uint32_t afterFirst = HeapMemAvail();
    for (int i = 0; i < 10; ++i) BarInit(6, 10, 74, 19, 14, 1);
    EXPECT_EQ(HeapMemAvail(), afterFirst) << "each key-loop entry must not keep the previous bar's buffer";
    BarInit(6, 10, 40, 19, 14, 1);
    EXPECT_GT(HeapMemAvail(), afterFirst) << "a narrower bar needs less";
}

}  // namespace
