// The text editor over a LineList on in-process test PCs.
#include "ui_testing.h"

#include "ui/fields.h"
#include "ui/textedit.h"

namespace {

using namespace uitest;

LineList* MakeList(const std::vector<std::string>& lines) {
    LineList* head = NewLineNode("");
    LineList* prev = head;
    for (const std::string& s : lines) {
        LineList* n = NewLineNode(s.c_str());
        n->prev = prev;
        prev->next = n;
        prev = n;
    }
    return head;
}

std::vector<std::string> Lines(const LineList* head) {
    std::vector<std::string> out;
    for (const LineList* n = head->next; n; n = n->next) {
        out.emplace_back(n->text.CharData(), size_t(n->text.Length()));
        EXPECT_EQ(n->prev->next, n) << "links both ways";
    }
    return out;
}

LineList* Nth(LineList* head, int n) {
    LineList* l = head;
    while (n-- > 0) l = l->next;
    return l;
}

std::string Repeat(const char* key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(key) + " ";
    return s;
}

struct Result {
    uint8_t exitKey, status, flags;
    LineList* top;
};

// The pane of the tests: columns 1 to 80 of rows 5 to 10 unless given.
struct Pane {
    uint8_t x1 = 1, y1 = 5, x2 = 80, y2 = 10;
};

Result Edit(LineList* head, const std::string& keys, Pane p = Pane{}, uint8_t flags = 0, LineList* top = nullptr) {
    Result r{0xEE, 0xEE, flags, top ? top : (head ? head->next : nullptr)};
    Keys(keys);
    TextEdit(head, r.top, p.x1, p.y1, p.x2, p.y2, "", "\x1b\t", r.exitKey, r.status, r.flags);
    return r;
}

void EditUntilWait(LineList* head, const std::string& keys, Pane p = Pane{}, uint8_t flags = 0) {
    RunUntilKeyWait([&] { Edit(head, keys, p, flags); });
}

TEST(TextEditTest, NothingToEdit) {
    StartScreen();
    uint8_t key = 0, status = 0, flags = 0;
    LineList* line = nullptr;
    TextEdit(nullptr, line, 1, 1, 80, 5, "", "\x1b", key, status, flags);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(key, 0x1B);
    LineList* head = MakeList({});
    key = 0;
    status = 0;
    TextEdit(head, line, 1, 1, 80, 5, "", "\x1b", key, status, flags);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(key, 0x1B);
}

TEST(TextEditTest, DrawsTheLinesCharactersOnly) {
    StartScreen();
    FillCells(1, 1, 80, 25, 14, 1, '.');
    LineList* head = MakeList({"DEVICE=C:\\DOS\\HIMEM.SYS", "FILES=30"});
    Result r = Edit(head, "Tab", Pane{8, 8, 72, 13});
    EXPECT_EQ(r.exitKey, 0x09);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.flags & kEditModified, 0);
    EXPECT_EQ(Row(8, 7, 73), "." + std::string("DEVICE=C:\\DOS\\HIMEM.SYS") + std::string(42, ' ') + ".");
    EXPECT_EQ(Row(9, 8, 15), "FILES=30");
    EXPECT_EQ(Row(13, 8, 72), std::string(65, ' ')) << "rows below the text are blank";
    EXPECT_EQ(AttrAt(8, 8), 0x1E) << "the pane keeps its owner's attributes";
}

TEST(TextEditTest, CursorColumnAfterMovingToAShorterLine) {
    StartScreen();
    LineList* head = MakeList({std::string(40, 'a'), std::string(10, 'b')});
    EditUntilWait(head, Repeat("Right", 29) + "Down");
    EXPECT_EQ(Cursor().column, 11) << "pulled back to the end of the 10-character line";
    EXPECT_EQ(Cursor().row, 6);
    EditUntilWait(head, Repeat("Right", 29) + "Down Up");
    EXPECT_EQ(Cursor().column, 11) << "the pulled-back position stays";
    Edit(head, Repeat("Right", 29) + "Down x Esc");
    EXPECT_EQ(Lines(head)[1], std::string(10, 'b') + "x");
}

TEST(TextEditTest, EnterSplitsInInsertModeOnly) {
    StartScreen();
    LineList* head = MakeList({"abcdef", "xyz"});
    EditUntilWait(head, "Right Right Right Enter");
    EXPECT_EQ(Lines(head), (std::vector<std::string>{"abc", "def", "xyz"}));
    EXPECT_EQ(Row(5, 1, 4), "abc ");
    EXPECT_EQ(Row(6, 1, 4), "def ");
    EXPECT_EQ(Row(7, 1, 4), "xyz ");
    EXPECT_EQ(Cursor().column, 1) << "column 1 of the new line";
    EXPECT_EQ(Cursor().row, 6);

    head = MakeList({"abcdef", "xyz"});
    Result r = Edit(head, "Right Right Right Enter Enter Esc", Pane{}, kEditOverwrite);
    EXPECT_EQ(Lines(head), (std::vector<std::string>{"abcdef", "xyz"})) << "overwrite mode: the text is unchanged";
    EXPECT_EQ(r.flags & kEditModified, 0);
    head = MakeList({"abcdef", "xyz"});
    Edit(head, "Right Right Enter Enter Right ! Esc", Pane{}, kEditOverwrite);
    EXPECT_EQ(Lines(head)[1], "x!z") << "Enter on the last line goes to its start";

    // A split on the bottom row scrolls.
    head = MakeList({"one", "two"});
    EditUntilWait(head, "Down Right Enter", Pane{1, 5, 80, 6});
    EXPECT_EQ(Lines(head), (std::vector<std::string>{"one", "t", "wo"}));
    EXPECT_EQ(Row(5, 1, 3), "t  ");
    EXPECT_EQ(Row(6, 1, 3), "wo ");
    EXPECT_EQ(Cursor().row, 6);
    EXPECT_EQ(Cursor().column, 1);
}

TEST(TextEditTest, JoinsAtTheLineEnds) {
    StartScreen();
    struct Case {
        std::vector<std::string> lines;
        const char* keys;
        std::vector<std::string> result;
        bool modified;
    } cases[] = {
        {{"abc", "def"}, "Backspace Esc", {"abc", "def"}, false},             // column 1 of the first line
        {{"abc", "def"}, "Down End Del Esc", {"abc", "def"}, false},          // end of the last line
        {{"abc", "def"}, "End Del Esc", {"abcdef"}, true},                    // the joined line becomes the last
        {{"abc", "def", "g"}, "Down Backspace ! Esc", {"abc!def", "g"}, true},  // cursor at the old end
        {{"ab  ", "cd"}, "End Del Esc", {"abcd"}, true},                      // trailing blanks go first
        {{std::string(250, 'a'), "0123456789"}, "Down Backspace Esc", {std::string(250, 'a') + "01234"}, true},
        {{std::string(250, 'a'), "0123456789"}, "End Del Esc", {std::string(250, 'a'), "0123456789"}, false},
        {{std::string(250, 'a'), "01234"}, "End Del Esc", {std::string(250, 'a') + "01234"}, true},
    };
    for (const Case& c : cases) {
        LineList* head = MakeList(c.lines);
        Result r = Edit(head, c.keys);
        EXPECT_EQ(Lines(head), c.result) << c.keys;
        EXPECT_EQ((r.flags & kEditModified) != 0, c.modified) << c.keys;
        EXPECT_EQ(r.status, 0);
    }
    // Backspace on the top line of a scrolled window joins into the line
    // above it, which becomes the top line.
    LineList* head = MakeList({"a", "b", "c"});
    EditUntilWait(head, "Down Down Up Backspace", Pane{1, 5, 80, 6});
    EXPECT_EQ(Row(5, 1, 3), "ab ");
    EXPECT_EQ(Row(6, 1, 3), "c  ");
    EXPECT_EQ(Cursor().row, 5);
    EXPECT_EQ(Cursor().column, 2);
    // Below the top line the row moves up with the cursor.
    head = MakeList({"a", "b", "c"});
    EditUntilWait(head, "Down Down Backspace", Pane{1, 5, 80, 6});
    EXPECT_EQ(Row(5, 1, 3), "bc ");
    EXPECT_EQ(Row(6, 1, 3), "   ");
    EXPECT_EQ(Cursor().row, 5);
    EXPECT_EQ(Cursor().column, 2);
}

TEST(TextEditTest, TypingAndTheLineLimit) {
    StartScreen();
    struct Case {
        std::string line;
        const char* keys;
        uint8_t flags;
        std::string result;
    } cases[] = {
        {"ab", "End Right Right x Esc", 0, "abx"},  // Right at the end does nothing
        {"ab", "End Space Space Esc", 0, "ab"},     // trailing blanks go when the cursor leaves
        {"ab", "x Esc", 0, "xab"},
        {"ab", "x Esc", kEditOverwrite, "xb"},
        {"ab", "Ins x Esc", 0, "xb"},
        {"abc", "Right Del Esc", 0, "ac"},
        {"abc", "End Backspace Backspace Esc", 0, "a"},
        {"abc", "End Home x Esc", 0, "xabc"},
        {"abc", "x Y Esc", kEditUpperCase, "XYabc"},
        {std::string(255, 'a'), "x Esc", 0, std::string(255, 'a')},              // full: ignored in insert mode
        {std::string(255, 'a'), "End x Esc", kEditOverwrite, std::string(254, 'a') + "x"},
    };
    for (const Case& c : cases) {
        LineList* head = MakeList({c.line, "next"});
        Edit(head, c.keys, Pane{}, c.flags);
        EXPECT_EQ(Lines(head)[0], c.result) << c.keys;
    }
    LineList* head = MakeList({"ab", "cd"});
    Edit(head, "End Space Space Down Esc");
    EXPECT_EQ(Lines(head)[0], "ab");
}

TEST(TextEditTest, SidewaysScrollingShiftsEveryLine) {
    StartScreen();
    FillCells(1, 1, 80, 25, 7, 0, '.');
    LineList* head = MakeList({"abcdefghijklmnop", "0123456789ABCDEF", "short"});
    Pane narrow{11, 5, 20, 7};
    EditUntilWait(head, "End", narrow);
    EXPECT_EQ(Row(5, 11, 20), "hijklmnop ");
    EXPECT_EQ(Row(6, 11, 20), "789ABCDEF ");
    EXPECT_EQ(Row(7, 11, 20), std::string(10, ' '));
    EXPECT_EQ(Cursor().column, 20) << "after the last character, in the last column";
    EXPECT_EQ(Row(5, 10, 10), ".") << "nothing outside the pane";
    EXPECT_EQ(Row(5, 21, 21), ".");

    EditUntilWait(head, "End Home", narrow);
    EXPECT_EQ(Row(5, 11, 20), "abcdefghij");
    EXPECT_EQ(Row(6, 11, 20), "0123456789");
    EXPECT_EQ(Cursor().column, 11);
    // Pulled back to the end of a short line, the view scrolls only as far
    // as the cursor needs.
    EditUntilWait(head, "End Down Down", narrow);
    EXPECT_EQ(Row(5, 11, 20), "fghijklmno");
    EXPECT_EQ(Row(7, 11, 20), std::string(10, ' '));
    EXPECT_EQ(Cursor().column, 11);
}

TEST(TextEditTest, VerticalScrollAndPaging) {
    StartScreen();
    std::vector<std::string> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back("line" + std::to_string(i));
    Pane three{1, 5, 80, 7};
    struct Case {
        const char* keys;
        int marked;  // the line that gets the "!"
        int top;     // the line on the top row afterwards
    } cases[] = {
        {"Up ! Esc", 1, 1},
        {"Down Down Down ! Esc", 4, 2},
        {"PgDn ! Esc", 3, 1},                   // to the bottom line
        {"PgDn PgDn ! Esc", 5, 3},              // from the bottom: height - 1 lines on
        {"PgDn PgDn PgDn PgDn PgDn ! Esc", 10, 8},  // stops at the last line
        {"PgDn PgDn PgUp ! Esc", 3, 3},         // to the top line
        {"PgDn PgDn PgUp PgUp ! Esc", 1, 1},    // from the top: back, stopping at the first
        {"Down Down Down Down Up Up Up ! Esc", 2, 2},
        {"PgDn PgDn PgDn PgDn PgDn PgDn Down ! Esc", 10, 8},
    };
    for (const Case& c : cases) {
        LineList* head = MakeList(ten);
        Result r = Edit(head, c.keys, three);
        EXPECT_EQ(Lines(head)[size_t(c.marked - 1)], "!line" + std::to_string(c.marked)) << c.keys;
        EXPECT_EQ(r.top, Nth(head, c.top)) << c.keys;
        EXPECT_EQ(Row(5, 1, 8), (Lines(head)[size_t(c.top - 1)] + "   ").substr(0, 8)) << c.keys;
    }
}

TEST(TextEditTest, StopsWithStatus2WhenTheHeapIsShortAndResumes) {
    StartScreen();
    LineList* head = MakeList({"a", "bcd", "e"});
    Pane two{1, 5, 80, 6};
    uint32_t hogSize = HeapMaxAvail() - 8184;
    void* hog = HeapGetMem(hogSize);
    ASSERT_NE(hog, nullptr);
    Result r = Edit(head, "Down Down Up Right Enter", two);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.exitKey, 0);
    EXPECT_EQ(Lines(head), (std::vector<std::string>{"a", "bcd", "e"})) << "the text is unchanged";
    EXPECT_EQ(r.top, Nth(head, 2)) << "the top line after the scroll";
    EXPECT_EQ(vpc::test::QueuedKeys(), 0);

    // Called again it continues with the same top line, the cursor at its start.
    HeapFreeMem(hog, hogSize);
    Result again = Edit(head, "Right Enter Esc", two, 0, r.top);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(Lines(head), (std::vector<std::string>{"a", "b", "cd", "e"}));
    EXPECT_NE(again.flags & kEditModified, 0);

    // Overwrite mode adds no lines, so a short heap does not matter there.
    ASSERT_NE(HeapGetMem(HeapMaxAvail() - 8184), nullptr);
    Result overwrite = Edit(head, "Enter Esc", two, kEditOverwrite, again.top);
    EXPECT_EQ(overwrite.status, 0);
}

}  // namespace
