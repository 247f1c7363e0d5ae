// Table tests of the text and file-name functions.
#include <gtest/gtest.h>

#include <string>

#include "ui/textfunc.h"

namespace {

std::string S(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

TEST(TextFunctions, TrimAndRemove) {
    struct Case {
        const char* in;
        const char* left;
        const char* right;
        const char* both;
    } cases[] = {
        {"", "", "", ""},
        {"   ", " ", "", ""},  // an all-blank string keeps one blank on the left, loses all on the right
        {" ", " ", "", ""},
        {"  ab c  ", "ab c  ", "  ab c", "ab c"},
        {"x", "x", "x", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(TrimLeft(c.in)), c.left) << "[" << c.in << "]";
        EXPECT_EQ(S(TrimRight(c.in)), c.right) << "[" << c.in << "]";
        EXPECT_EQ(S(Trim(c.in)), c.both) << "[" << c.in << "]";
    }
    EXPECT_EQ(S(RemoveChar("1,234,567", ',')), "1234567");
    EXPECT_EQ(S(RemoveChar(",,,", ',')), "");
}

TEST(TextFunctions, Padding) {
    struct Case {
        const char* in;
        int width;
        const char* left;
        const char* right;
        const char* center;
    } cases[] = {
        {"ab", 7, "     ab", "ab     ", "  ab   "},  // two in front, three behind
        {"abc", 3, "abc", "abc", "abc"},
        {"abcdef", 3, "abcdef", "abcdef", "abcdef"},  // longer than the width: unchanged
        {"", 2, "  ", "  ", "  "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(PadLeft(c.in, ' ', c.width)), c.left);
        EXPECT_EQ(S(PadRight(c.in, ' ', c.width)), c.right);
        EXPECT_EQ(S(PadCenter(c.in, ' ', c.width)), c.center);
    }
    EXPECT_EQ(S(PadLeft("7", '0', 3)), "007");
    EXPECT_EQ(PadRight("x", ' ', 300).Length(), 255) << "padding stops at 255";
}

TEST(TextFunctions, Occurrences) {
    struct Case {
        const char* sub;
        const char* s;
        int count;
        int second;  // NthOccurrence(sub, s, 2)
    } cases[] = {
        {"aa", "aaaa", 2, 3},  // non-overlapping: 2, not 3
        {"aa", "aaa", 1, 0},
        {"", "abc", 0, 0},
        {"b", "abcb", 2, 4},
        {"xyz", "xy", 0, 0},
        {"ab", "ab ab ab", 3, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountOccurrences(c.sub, c.s), c.count) << c.sub << " in " << c.s;
        EXPECT_EQ(NthOccurrence(c.sub, c.s, 2), c.second) << c.sub << " in " << c.s;
    }
    EXPECT_EQ(NthOccurrence("ab", "ab ab ab", 1), 1);
    EXPECT_EQ(NthOccurrence("ab", "ab ab ab", 3), 7);
    EXPECT_EQ(NthOccurrence("ab", "ab ab ab", 4), 0);

    // NUL bytes (a binary line, say) are found like any other: each one once.
    String255 nul, text;
    nul.Append(uint8_t(0));
    text.Assign("a\0b\0", 4);
    ASSERT_EQ(NthOccurrence(nul, text, 2), 4);
    EXPECT_EQ(NthOccurrence(nul, text, 3), 0);
    EXPECT_EQ(CountOccurrences(nul, text), 2);
}

TEST(TextFunctions, CaseAndReplicate) {
    EXPECT_EQ(S(UpperCase("abz{`@ \x84")), "ABZ{`@ \x84") << "only a..z change";
    EXPECT_EQ(UpCaseChar('q'), 'Q');
    EXPECT_EQ(UpCaseChar(0x81), 0x81);
    EXPECT_EQ(S(Replicate('-', 4)), "----");
    EXPECT_EQ(S(Replicate('-', 0)), "");
}

TEST(TextFunctions, ReplaceAt) {
    ShortString<10> s("CONFIG.SYS");
    ReplaceAt(s, 10, "SYS", "ABC", 8);
    EXPECT_EQ(S(s), "CONFIG.ABC");
    ReplaceAt(s, 10, "", "XX", 1);  // cut to the capacity
    EXPECT_EQ(S(s), "XXCONFIG.A");
    ShortString<20> t("abcdef");
    ReplaceAt(t, 5, "cd", "1234", 3);
    EXPECT_EQ(S(t), "ab123") << "cut to the capacity argument";
}

TEST(TextFunctions, NumbersAndThousands) {
    struct Case {
        const char* digits;
        const char* grouped;
    } cases[] = {
        {"", ""},
        {"123", "123"},
        {"1234", "1,234"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"12288", "12,288"},
        {"1234567890", "1,234,567,890"},  // ten digits: three commas
        {"123456789012", "123,456,789,012"},
    };
    for (const Case& c : cases) EXPECT_EQ(S(WithThousands(c.digits)), c.grouped) << c.digits;

    EXPECT_EQ(S(IntToStr(0)), "0");
    EXPECT_EQ(S(IntToStr(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(S(IntToStr(42, 5)), "   42");
    EXPECT_EQ(S(IntToStr(123456, 3)), "123456");

    struct Parse {
        const char* text;
        int error;
        int32_t value;
    } parses[] = {
        {"0", 0, 0},         {"255", 0, 255},  {"-17", 0, -17},        {"+5", 0, 5},
        {"1x", 2, 0},        {"", 1, 0},       {"-", 2, 0},            {"12 ", 3, 0},
        {"2147483647", 0, 2147483647},         {"2147483648", 10, 0},  {"-2147483648", 0, -2147483647 - 1},
    };
    for (const Parse& p : parses) {
        int32_t v = -99;
        EXPECT_EQ(ParseInt32(p.text, v), p.error) << "[" << p.text << "]";
        if (p.error == 0) {
            EXPECT_EQ(v, p.value) << p.text;
        }
    }
    EXPECT_EQ(StrToInt("123"), 123);
    EXPECT_EQ(StrToInt("12a"), -1);
    EXPECT_EQ(StrToInt(""), -1);
}

TEST(TextFunctions, PathParts) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* nameExt;
    } cases[] = {
        {"C:\\ZORV\\ZORV.CFG", "C:\\ZORV\\", "ZORV", "ZORV.CFG"},
        {"ZORV.CFG", "", "ZORV", "ZORV.CFG"},
        {"A:FILE", "A:", "FILE", "FILE"},
        {"C:\\DOS\\", "C:\\DOS\\", "", ""},
        {"C:\\A.B\\NAME.TAR.GZ", "C:\\A.B\\", "NAME.TAR", "NAME.TAR.GZ"},
        {"C:\\VERYLONGNAME.TXT", "C:\\", "VERYLONG", "VERYLONGNAME"},  // cut to 8 and 12
    };
    for (const Case& c : cases) {
        EXPECT_EQ(S(DirPart(c.path)), c.dir) << c.path;
        EXPECT_EQ(S(NamePart(c.path)), c.name) << c.path;
        EXPECT_EQ(S(NameExtPart(c.path)), c.nameExt) << c.path;
    }
    EXPECT_EQ(S(StripTrailingBackslash("C:\\ZORV\\")), "C:\\ZORV");
    EXPECT_EQ(S(StripTrailingBackslash("C:\\ZORV")), "C:\\ZORV");
    EXPECT_EQ(S(StripTrailingBackslash("\\\\")), "\\") << "only one";
    EXPECT_EQ(S(AddTrailingBackslash("C:\\ZORV")), "C:\\ZORV\\");
    EXPECT_EQ(S(AddTrailingBackslash("C:\\")), "C:\\");
    EXPECT_EQ(S(AddTrailingBackslash("")), "");
}

TEST(TextFunctions, FileNameCharacterSet) {
    std::string valid;
    for (int c = 0; c < 256; ++c)
        if (IsValidFileNameChar(uint8_t(c))) valid += char(c);
    EXPECT_EQ(valid, "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~");
}

TEST(TextFunctions, IsValidFileName) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"ZORV.CFG", true},
        {"*", false},          // a lone star
        {"*.*", true},
        {"ZO??.C?G", true},
        {"ZORV.", true},       // trailing dot, no extension
        {".CFG", false},       // starts with a dot
        {"ABCDEFGHI", false},  // nine name characters
        {"ABCDEFGH", true},
        {"ABC.DEFG", false},   // four extension characters
        {"zorv.cfg", false},   // lower case
        {"ABCDEFGH.EXT", true},
        {"ABCDEFGH.EXTRA", true},  // only the first 12 characters count
        {"AB*", true},             // star closing the name part, no dot
        {"AB*.TXT", true},
        {"AB*C.TXT", false},
        {"A.T*", true},
        {"A.*T", false},
        {"*X", false},
        {"", false},
        {"A B", false},
        {"A+B", false},
        {"TEMP.ABC", true},
        {"TEMP.A.B", false},
        {"TEMP.\xE4", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << "[" << c.name << "]";
}

TEST(TextFunctions, IsValidPathAndFilePath) {
    struct Case {
        const char* path;
        bool valid;
    } paths[] = {
        {"C:\\ZORV", true},    {"C:", true},          {"\\", true},         {"ZORV", true},
        {"D:\\DOS\\UTILS", true}, {"c:\\zorv", true},  // upper-cased first
        {"C:\\ZORV\\", false}, {"C:\\Z.RV", false},   {"C:\\\\ZORV", false}, {"C:\\ABCDEFGHI", false},
        {"C:\\", true},        {"C", true},           {"1:\\X", false},     {"", false},
        {"C:ZORV", true},      {"\\DOS\\UTILS", true}, {"C:\\DOS\\\\X", false},
    };
    for (const Case& c : paths) EXPECT_EQ(IsValidPath(c.path), c.valid) << "[" << c.path << "]";

    Case files[] = {
        {"C:\\ZORV\\ZORV.CFG", true}, {"ZORV.CFG", true},       {"C:\\DOS\\HIMEM.SYS", true},
        {"\\HIMEM.SYS", true},         {"C:\\DOS\\*.SYS", true}, {"C:\\D.S\\HIMEM.SYS", false},
        {"C:\\DOS\\ABCDEFGHI.SYS", false},  // a nine-character name is not cut away
        {"C:\\DOS\\", false},
    };
    for (const Case& c : files) EXPECT_EQ(IsValidFilePath(c.path), c.valid) << "[" << c.path << "]";
}

TEST(TextFunctions, ShortenPath) {
    struct Case {
        const char* path;
        int width;
        const char* result;
    } cases[] = {
        {"C:\\ZORV\\CONFIG\\CONFIG.ABC", 20, "C:\\...\\CONFIG.ABC"},
        {"C:\\ZORV\\CONFIG\\CONFIG.ABC", 25, "C:\\ZORV\\CONFIG\\CONFIG.ABC"},  // already fits
        {"C:\\ZORV\\CONFIG\\CONFIG.ABC", 24, "C:\\...\\CONFIG\\CONFIG.ABC"},
        {"ABCDEFGHIJ.TXT", 8, "ABCDEFGH"},                                 // no directories: cut
        {"C:\\ZORV\\CONFIG\\CONFIG.ABC", 10, "C:\\...\\CON"},              // all gone, then cut
        {"C:\\A\\B\\C\\D\\FILE.TXT", 17, "C:\\...\\D\\FILE.TXT"},
        {"C:\\A\\B\\C\\D\\FILE.TXT", 16, "C:\\...\\FILE.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(ShortenPath(c.path, c.width)), c.result) << c.path << " / " << c.width;
}

}  // namespace
