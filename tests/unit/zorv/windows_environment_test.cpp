// The master environment of the Information window on in-process test
// PCs: loading a block laid out by hand, the bytes the contents need,
// empty lines, the write back in place and the editing loop's answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "platform/realmem.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "vpc/machine/machine.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"
#include "windows/environment.h"

namespace {

constexpr uint16_t kEnvSeg = 0x3000;

// A block of `capacity` bytes at kEnvSeg (its MCB in front of it) holding
// `contents`, the rest filled with 'z' so that what a write leaves behind
// shows.
void LayOut(const std::string& contents, uint16_t capacity) {
    vpc::test::PowerOn();
    InitScreen();
    ConsoleInit();
    InitHelpContexts();
    uiColors = UiColors{};
    uint8_t* mcb = vpc::Real(uint16_t(kEnvSeg - 1), 0);
    mcb[0] = 'M';
    mcb[1] = 0x08;
    mcb[2] = 0x00;
    mcb[3] = uint8_t((capacity / 16) & 0xFF);
    mcb[4] = uint8_t((capacity / 16) >> 8);
    std::memset(vpc::Real(kEnvSeg, 0), 'z', capacity);
    std::memcpy(vpc::Real(kEnvSeg, 0), contents.data(), contents.size());
}

// The bytes of a literal, its zero bytes included (not the one ending it).
template <size_t N>
std::string Raw(const char (&s)[N]) {
    return std::string(s, N - 1);
}

std::string Bytes(uint16_t count) { return std::string(reinterpret_cast<const char*>(vpc::Real(kEnvSeg, 0)), count); }

std::vector<std::string> Texts(const EnvironmentEdit& e) {
    std::vector<std::string> out;
    for (const LineList* l = e.lines->next; l; l = l->next) out.emplace_back(l->text.CharData(), size_t(l->text.Length()));
    return out;
}

EnvironmentEdit Loaded() {
    EnvironmentEdit e;
    e.environment = MakeFar(kEnvSeg, 0);
    EXPECT_TRUE(LoadEnvironment(e));
    return e;
}

const std::string kWithPath = Raw("A=1\0PATH=C:\\DOS\0\0\x01\0C:\\COMMAND.COM\0");
const std::string kWithoutPath = Raw("A=1\0PATH=C:\\DOS\0\0\0");

TEST(WindowsEnvironment, LoadsTheStringsAndTheProgramPath) {
    LayOut(kWithPath, 160);
    EnvironmentEdit e = Loaded();
    EXPECT_EQ(Texts(e), (std::vector<std::string>{"A=1", "PATH=C:\\DOS"}));
    EXPECT_TRUE(e.programPath == "C:\\COMMAND.COM");
    EXPECT_EQ(e.top, e.lines->next);
    EXPECT_EQ(EnvironmentBytesUsed(e), 4u + 12u + 14u + 4u) << "strings, closing zero, count word, path, zero";
    ReleaseEnvironmentLines(e);

    LayOut(kWithoutPath, 160);
    e = Loaded();
    EXPECT_TRUE(e.programPath.Empty());
    EXPECT_EQ(EnvironmentBytesUsed(e), 4u + 12u + 2u);
    ReleaseEnvironmentLines(e);

    // No strings at all: one empty line.
    LayOut(Raw("\0\0"), 160);
    e = Loaded();
    EXPECT_EQ(Texts(e), (std::vector<std::string>{""}));
    ReleaseEnvironmentLines(e);

    // A string of 300 characters keeps its first 255; the next one follows.
    LayOut(std::string(300, 'L') + Raw("\0B=2\0\0\0"), 512);
    e = Loaded();
    ASSERT_EQ(Texts(e).size(), 2u);
    EXPECT_EQ(Texts(e)[0], std::string(255, 'L'));
    EXPECT_EQ(Texts(e)[1], "B=2");
    ReleaseEnvironmentLines(e);
}

TEST(WindowsEnvironment, TooLittleHeapSaysSoAndLoadsNothing) {
    LayOut(kWithPath, 160);
    ASSERT_NE(HeapGetMem(HeapMaxAvail() - 12280), nullptr);
    EnvironmentEdit e;
    e.environment = MakeFar(kEnvSeg, 0);
    EXPECT_THROW(LoadEnvironment(e), vpc::KeysExhausted);
    EXPECT_NE(vpc::test::ScreenLine(18).find("Insufficient memory to display environment."), std::string::npos)
        << vpc::test::ScreenText();
    EXPECT_EQ(e.lines, nullptr);
}

TEST(WindowsEnvironment, EmptyLinesGoAndTheTopLineStaysInTheList) {
    LayOut(Raw("A=1\0B=2\0C=3\0D=4\0\0\0"), 160);
    struct Case {
        const char* empty;  // the lines made empty, by letter
        int top;            // the top line before (1-based)
        std::vector<std::string> left;
        const char* topAfter;  // the top line's text afterwards, "" for none
    } cases[] = {
        {"B", 1, {"A=1", "C=3", "D=4"}, "A=1"},
        {"B", 2, {"A=1", "C=3", "D=4"}, "C=3"},
        {"BC", 2, {"A=1", "D=4"}, "D=4"},
        {"CD", 3, {"A=1", "B=2"}, "B=2"},
        {"ABCD", 2, {}, ""},
    };
    for (const Case& c : cases) {
        EnvironmentEdit e = Loaded();
        int n = 0;
        for (LineList* l = e.lines->next; l; l = l->next) {
            if (++n == c.top) e.top = l;
            if (std::strchr(c.empty, l->text.At(1))) l->text.Clear();
        }
        RemoveEmptyLines(e);
        EXPECT_EQ(Texts(e), c.left) << c.empty;
        std::string top = e.top ? std::string(e.top->text.CharData(), size_t(e.top->text.Length())) : "";
        EXPECT_EQ(top, c.topAfter) << c.empty << " from line " << c.top;
        // The links hold in both directions.
        for (LineList* l = e.lines->next; l; l = l->next) EXPECT_EQ(l->prev->next, l);
        ReleaseEnvironmentLines(e);
    }
}

TEST(WindowsEnvironment, WritesInPlaceAndLeavesTheRestOfTheBlock) {
    LayOut(kWithPath, 160);
    EnvironmentEdit e = Loaded();
    e.lines->next->text = "ABC=12345";
    WriteEnvironment(e);
    std::string want = Raw("ABC=12345\0PATH=C:\\DOS\0\0\x01\0C:\\COMMAND.COM\0");
    EXPECT_EQ(Bytes(48), want + std::string(48 - want.size(), 'z'));

    // Without a program path: two zero bytes after the strings.
    e.programPath.Clear();
    WriteEnvironment(e);
    EXPECT_EQ(Bytes(24), Raw("ABC=12345\0PATH=C:\\DOS\0\0\0"));
    ReleaseEnvironmentLines(e);
}

// The editing loop through its keys, on a block of 32 bytes holding 20.
const std::string kSmall = Raw("A=1\0B=2\0\0\x01\0C:\\X.EXE\0");

TEST(WindowsEnvironment, DeletingEverythingLeavesNoStrings) {
    LayOut(kSmall, 32);
    EnvironmentEdit e = Loaded();
    // Both lines emptied: the editor then has nothing to show and answers
    // Esc at once, so the save question comes back until it is answered.
    vpc::test::Keys("End Backspace Backspace Backspace Down End Backspace Backspace Backspace Esc Esc Y Enter");
    EditEnvironment(e);
    EXPECT_EQ(Bytes(20), Raw("\0\x01\0C:\\X.EXE\0") + kSmall.substr(12))
        << "only the closing zero and the program path; the old bytes behind them stay";
    EXPECT_EQ(vpc::test::QueuedKeys(), 0);
    ReleaseEnvironmentLines(e);
}

TEST(WindowsEnvironment, ContentsLargerThanTheBlockAreNotWritten) {
    LayOut(kSmall, 32);
    EnvironmentEdit e = Loaded();
    // 20 + 13 = 33 bytes: one too many; F10 asks for one character less,
    // Esc and N leave without writing.
    vpc::test::Keys("End \"XXXXXXXXXXXXX\" F10 Enter Esc N");
    EditEnvironment(e);
    EXPECT_EQ(Bytes(32), kSmall + std::string(12, 'z'));
    EXPECT_EQ(e.used, 33u);
    EXPECT_EQ(vpc::test::QueuedKeys(), 0);
    ReleaseEnvironmentLines(e);

    // Unchanged, F10 leaves at once.
    e = Loaded();
    vpc::test::Keys("F10");
    EditEnvironment(e);
    EXPECT_FALSE(e.changed);
    ReleaseEnvironmentLines(e);
}

}  // namespace
