// Line splitting of text files, on files whose bytes come from memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/checkedfile.h"
#include "errors/ioerror.h"

namespace {

int handlerCalls = 0;
void CountingHandler(const String255&) {
    ++handlerCalls;
    IoStatus = -1;
}

class TextLines : public ::testing::Test {
protected:
    void SetUp() override {
        IoStatus = 0;
        handlerCalls = 0;
        SetIoErrorCallback(CountingHandler);
    }
    void TearDown() override { SetIoErrorCallback(nullptr); }

    template <int N = 255>
    std::vector<std::string> Lines(const std::string& bytes) {
        TextFile f;
        AssignTextMemory(f, "MEM.TXT", reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
        CheckedReset(f);
        std::vector<std::string> out;
        ShortString<N> line;
        while (IoStatus == 0 && !TextEof(f)) {
            CheckedReadLn(f, line);
            out.emplace_back(line.CharData(), size_t(line.Length()));
        }
        CheckedCloseText(f);
        EXPECT_EQ(IoStatus, 0);
        EXPECT_EQ(handlerCalls, 0);
        return out;
    }
};

using V = std::vector<std::string>;

TEST_F(TextLines, LineEndsOfEveryKind) {
    EXPECT_EQ(Lines("a\r\nb\r\n"), (V{"a", "b"}));
    EXPECT_EQ(Lines("a\nb\n"), (V{"a", "b"}));
    EXPECT_EQ(Lines("a\rb\r"), (V{"a", "b"}));
    EXPECT_EQ(Lines("a\r\n\r\nb"), (V{"a", "", "b"})) << "an empty line and a last line without a line end";
    EXPECT_EQ(Lines("a\n\rb"), (V{"a", "", "b"})) << "LF then CR are two line ends";
    EXPECT_EQ(Lines(""), V{});
    EXPECT_EQ(Lines("\r\n"), (V{""}));
}

TEST_F(TextLines, CtrlZEndsTheFile) {
    EXPECT_EQ(Lines("a\r\nb\x1A" "c\r\nd\r\n"), (V{"a", "b"}));
    EXPECT_EQ(Lines("a\r\n\x1A"), (V{"a"}));
    EXPECT_EQ(Lines("\x1A" "a\r\n"), V{});
}

TEST_F(TextLines, LongLinesAreCutAtTheCapacity) {
    std::string longLine(300, 'x');
    V lines = Lines(longLine + "\r\nnext\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    EXPECT_EQ(lines[1], "next");
    V shortCut = Lines<127>(std::string(200, 'y') + "\r\nz");
    ASSERT_EQ(shortCut.size(), 2u);
    EXPECT_EQ(shortCut[0], std::string(127, 'y'));
}

TEST_F(TextLines, LinesAcrossTheBufferBoundary) {
    // A CR as the buffer's last byte and its LF as the next buffer's first.
    std::string first(kTextBufferSize - 1, 'a');
    V lines = Lines(first + "\r\nb\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[1], "b");
    // Many short lines over several buffers arrive complete and in order.
    std::string many;
    V expected;
    for (int i = 0; i < 700; ++i) {
        std::string l = "line " + std::to_string(i);
        many += l + "\r\n";
        expected.push_back(l);
    }
    EXPECT_EQ(Lines(many), expected);
}

TEST_F(TextLines, NothingHappensWithoutAHandler) {
    SetIoErrorCallback(nullptr);
    std::string bytes = "a\r\n";
    TextFile f;
    AssignTextMemory(f, "MEM.TXT", reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
    CheckedReset(f);
    EXPECT_TRUE(TextEof(f)) << "the file was never opened";
    ShortString<10> line("unchanged");
    CheckedReadLn(f, line);
    EXPECT_TRUE(line == "unchanged");
}

TEST_F(TextLines, ReadingAFileOpenForNothingIsReported) {
    TextFile f;
    AssignText(f, "C:\\NOTOPEN.TXT");
    ShortString<10> line;
    CheckedReadLn(f, line);
    EXPECT_EQ(handlerCalls, 1) << "File not open.";
    EXPECT_EQ(IoStatus, -1);
}

}  // namespace
