// The key decoder: terminal bytes to key names and on to BIOS keystrokes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vpc/term/keydecode.h"
#include "vpc/term/keynames.h"

namespace {

using vpc::DecoderState;

std::vector<std::string> Decode(const std::string& bytes, bool timeout = true) {
    DecoderState st;
    std::vector<std::string> keys;
    vpc::term::DecodeBytes(st, bytes, keys);
    if (timeout && vpc::term::DecoderWaiting(st)) vpc::term::DecodeTimeout(st, keys);
    return keys;
}

std::string Joined(const std::vector<std::string>& keys) {
    std::string s;
    for (const std::string& k : keys) s += (s.empty() ? "" : " ") + k;
    return s;
}

TEST(TermKeyDecode, SequencesOfCommonTerminals) {
    struct Case {
        const char* bytes;
        const char* keys;
    } cases[] = {
        // xterm: CSI and SS3, with modifier parameters
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", "F1 F2 F3 F4"},
        {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~", "F5 F6 F7 F8 F9 F10 F11 F12"},
        {"\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[1;7S", "Shift-F1 Ctrl-F2 Alt-F3 Ctrl-Alt-F4"},
        {"\x1b[17;2~\x1b[20;5~\x1b[20;3~\x1b[21;6~", "Shift-F6 Ctrl-F9 Alt-F9 Shift-Ctrl-F10"},
        {"\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F", "Up Down Right Left Home End"},
        {"\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF", "Up Down Right Left Home End"},
        {"\x1b[1;5A\x1b[1;2D\x1b[1;3H", "Ctrl-Up Shift-Left Alt-Home"},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[1~\x1b[4~", "Ins Del PgUp PgDn Home End"},
        {"\x1b[3;7~\x1b[3;5~\x1b[5;5~\x1b[2;2~", "Ctrl-Alt-Del Ctrl-Del Ctrl-PgUp Shift-Ins"},
        {"\x1b[Z", "Shift-Tab"},
        {"\x1bO2P\x1bO5A", "Shift-F1 Ctrl-Up"},
        // rxvt
        {"\x1b[7~\x1b[8~\x1b[11~\x1b[14~", "Home End F1 F4"},
        {"\x1b[17$\x1b[20^\x1b[a\x1bOd", "Shift-F6 Ctrl-F9 Shift-Up Ctrl-Left"},
        // Linux console
        {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "F1 F2 F3 F4 F5"},
        {"\x1b[25~\x1b[29~\x1b[34~", "Shift-F3 Shift-F6 Shift-F10"},
        // Keys that are single bytes
        {"\r\t\x7f\x08", "Enter Tab Backspace Backspace"},
        {"\x01\x1a\x03\x1c\x1d", "Ctrl-A Ctrl-Z Ctrl-C Ctrl-\\ Ctrl-]"},
        {"a Z9", "a Space Z 9"},
        // Alt as an Esc prefix
        {"\x1bx\x1bX\x1b" "1\x1b\x7f", "Alt-X Alt-X Alt-1 Alt-Backspace"},
        // Application keypad
        {"\x1bOM\x1bOp\x1bOk", "Enter 0 +"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(Decode(c.bytes)), c.keys) << "bytes of " << c.keys;
}

TEST(TermKeyDecode, Utf8TextBecomesCodePage437) {
    std::vector<std::string> keys = Decode("é½░€ü");  // the euro sign has no code page 437 form
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], "\x82");
    EXPECT_EQ(keys[1], "\xAB");
    EXPECT_EQ(keys[2], "\xB0");
    EXPECT_EQ(keys[3], "\x81");
    // Broken UTF-8 types nothing, and the byte that broke it still counts.
    EXPECT_EQ(Joined(Decode("\xC3x\xE2\x94")), "x");
    // Control glyphs are not typed text: U+263A is not Ctrl-A.
    EXPECT_EQ(Joined(Decode("☺")), "");
}

TEST(TermKeyDecode, UnknownSequencesAreSwallowedWhole) {
    struct Case {
        const char* bytes;
        const char* keys;
    } cases[] = {
        {"\x1b[200~ab\x1b[201~", "a b"},        // bracketed paste markers
        {"\x1b[?1;2c", ""},                      // a device attributes report
        {"\x1b[24;80R", ""},                     // a cursor position report
        {"\x1b[99~x", "x"},                      // no such key number
        {"\x1b[1;5X", ""},                       // no such final
        {"\x1b[>0;276;0c", ""},
        {"\x1b[27;5;13~", ""},                   // modifyOtherKeys form
        {"\x1b[[Zq", "q"},
        {"\x1bOZq", "q"},
        {"\x1b[1;2\r", "Enter"},                 // cut by a control byte: the byte still counts
        {"\x1b[12 $~k", "k"},                    // intermediate bytes
        // Late answers to the colour questions (XTGETTCAP, DECRQSS) ...
        {"\x1bP1+r524742=382F382F38\x1b\\a", "a"},
        {"\x1bP0+r\x1b\\b", "b"},
        {"\x1bP1$r0;38:2::1:2:3m\x1b\\c", "c"},
        // ... but Esc P is Alt-P otherwise.
        {"\x1bP", "Alt-P"},
        {"\x1bPx", "Alt-P x"},
        {"\x1bP1", "Alt-P 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(Decode(c.bytes)), c.keys) << c.keys;

    // A sequence longer than any key is dropped up to its end, then typing goes on.
    std::string longSeq = std::string("\x1b[").append(100, '1') + "~y";
    EXPECT_EQ(Joined(Decode(longSeq)), "y");
    // So is a long answer, up to its string terminator.
    std::string longAnswer = "\x1bP1+r" + std::string(80, 'A') + "=" + std::string(80, 'B') + "\x1b\\z";
    EXPECT_EQ(Joined(Decode(longAnswer)), "z");
}

TEST(TermKeyDecode, LoneEscWaitsForTheDelay) {
    DecoderState st;
    std::vector<std::string> keys;
    vpc::term::DecodeBytes(st, "\x1b", keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(vpc::term::DecoderWaiting(st));
    vpc::term::DecodeTimeout(st, keys);
    EXPECT_EQ(Joined(keys), "Esc");
    EXPECT_FALSE(vpc::term::DecoderWaiting(st));

    // A sequence split across reads is one key.
    keys.clear();
    vpc::term::DecodeBytes(st, "\x1b[1", keys);
    vpc::term::DecodeBytes(st, "7;2", keys);
    EXPECT_TRUE(keys.empty());
    vpc::term::DecodeBytes(st, "~", keys);
    EXPECT_EQ(Joined(keys), "Shift-F6");

    // Esc pressed twice, then a part of a sequence that never completes.
    EXPECT_EQ(Joined(Decode("\x1b\x1b")), "Esc Esc");
    EXPECT_EQ(Joined(Decode("\x1b\x1b[A")), "Esc Up");
    EXPECT_EQ(Joined(Decode("\x1b[1;")), "");
    EXPECT_EQ(Joined(Decode("\x1bO")), "Alt-O");
}

// Every BIOS keystroke the programs use comes from some common terminal sequence.
TEST(TermKeyDecode, BiosKeystrokesAreReachable) {
    struct Case {
        const char* bytes;
        uint16_t word;  // BIOS buffer word (scan << 8 | character)
    } cases[] = {
        {"\x1bOP", 0x3B00},    {"\x1b[21~", 0x4400},  {"\x1b[1;2P", 0x5400}, {"\x1b[17;2~", 0x5900},
        {"\x1b[21;2~", 0x5D00}, {"\x1b[1;5P", 0x5E00}, {"\x1b[20;5~", 0x6600}, {"\x1b[21;5~", 0x6700},
        {"\x1b[1;3P", 0x6800}, {"\x1b[17;3~", 0x6D00}, {"\x1b[20;3~", 0x7000}, {"\x1b[21;3~", 0x7100},
        {"\x1b[2~", 0x5200},   {"\x1b[3~", 0x5300},   {"\x1b[A", 0x4800},    {"\x1b[B", 0x5000},
        {"\x1b[D", 0x4B00},    {"\x1b[C", 0x4D00},    {"\x1b[H", 0x4700},    {"\x1b[F", 0x4F00},
        {"\x1b[5~", 0x4900},   {"\x1b[6~", 0x5100},   {"\x1b[Z", 0x0F00},    {"\t", 0x0F09},
        {"\r", 0x1C0D},        {"\x7f", 0x0E08},      {"\x1b", 0x011B},      {"y", 0x1579},
        {"N", 0x314E},         {"\x1bx", 0x2D00},     {"\x03", 0x2E03},      {" ", 0x3920},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys = Decode(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << c.bytes;
        vpc::HostKey key;
        ASSERT_TRUE(vpc::KeyFromName(keys[0], key)) << keys[0];
        EXPECT_EQ(vpc::BufferWord(key), c.word) << keys[0];
    }
    std::vector<std::string> keys = Decode("\x1b[3;7~");
    vpc::HostKey key;
    ASSERT_TRUE(vpc::KeyFromName(keys.at(0), key));
    EXPECT_EQ(key.scan, 0x53);
    EXPECT_EQ(key.shift & 0x0C, 0x0C);  // Ctrl and Alt held
}

}  // namespace
