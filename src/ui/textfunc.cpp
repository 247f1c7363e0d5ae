#include "ui/textfunc.h"

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kBackslash = '\\';

// 1-based position of sub in s at or after `from`, 0 when absent.
int FindFrom(const String255& sub, const String255& s, int from) {
    int n = sub.Length();
    if (n == 0) return 0;
    for (int i = from; i + n - 1 <= s.Length(); ++i) {
        int k = 0;
        while (k < n && s.At(i + k) == sub.At(k + 1)) ++k;
        if (k == n) return i;
    }
    return 0;
}

int Find(const String255& sub, const String255& s) { return FindFrom(sub, s, 1); }

// The i-th backslash (1-based count), 0 when there are fewer.
int NthBackslash(const String255& s, int i) {
    for (int p = 1; p <= s.Length(); ++p)
        if (s.At(p) == kBackslash && --i == 0) return p;
    return 0;
}

int CountChar(const String255& s, uint8_t c) {
    int n = 0;
    for (int p = 1; p <= s.Length(); ++p)
        if (s.At(p) == c) ++n;
    return n;
}

// Length of the directory part: up to and including the last '\' or ':'.
int DirLength(const String255& path) {
    for (int p = path.Length(); p >= 1; --p)
        if (path.At(p) == kBackslash || path.At(p) == ':') return p;
    return 0;
}

// Splits the name after the directory part at its last dot.
void SplitName(const String255& path, String255& name, String255& ext) {
    String255 rest = SubString(path, DirLength(path) + 1, 255);
    int dot = 0;
    for (int p = rest.Length(); p >= 1; --p)
        if (rest.At(p) == '.') {
            dot = p;
            break;
        }
    if (dot == 0) {
        name = rest;
        ext.Clear();
    } else {
        name = SubString(rest, 1, dot - 1);
        ext = SubString(rest, dot, 255);
    }
}

bool IsWildOrValid(uint8_t c) { return c == '?' || IsValidFileNameChar(c); }

}  // namespace

String255 SubString(const String255& s, int pos, int count) {
    String255 r;
    if (pos < 1) pos = 1;
    if (pos > s.Length() || count <= 0) return r;
    if (count > s.Length() - pos + 1) count = s.Length() - pos + 1;
    r.Assign(s.Data() + pos - 1, count);
    return r;
}

String255 ReplacedAt(const String255& s, const String255& oldText, const String255& newText, int pos) {
    if (pos < 1) pos = 1;
    String255 r = SubString(s, 1, pos - 1);
    r.Append(newText);
    r.Append(SubString(s, pos + oldText.Length(), 255));
    return r;
}

String255 TrimLeft(const String255& s) {
    int p = 1;
    while (p <= s.Length() && s.At(p) == kBlank) ++p;
    if (s.Length() > 0 && p > s.Length()) return String255(" ");
    return SubString(s, p, 255);
}

String255 TrimRight(const String255& s) {
    int n = s.Length();
    while (n > 0 && s.At(n) == kBlank) --n;
    return SubString(s, 1, n);
}

String255 Trim(const String255& s) { return TrimRight(TrimLeft(s)); }

String255 RemoveChar(const String255& s, uint8_t c) {
    String255 r;
    for (int p = 1; p <= s.Length(); ++p)
        if (s.At(p) != c) r.Append(s.At(p));
    return r;
}

String255 PadLeft(const String255& s, uint8_t c, int width) {
    if (width > 255) width = 255;
    if (s.Length() >= width) return s;
    String255 r = Replicate(c, width - s.Length());
    r.Append(s);
    return r;
}

String255 PadRight(const String255& s, uint8_t c, int width) {
    if (width > 255) width = 255;
    String255 r(s);
    while (r.Length() < width) r.Append(c);
    return r;
}

String255 PadCenter(const String255& s, uint8_t c, int width) {
    if (width > 255) width = 255;
    if (s.Length() >= width) return s;
    String255 r = Replicate(c, (width - s.Length()) / 2);
    r.Append(s);
    return PadRight(r, c, width);
}

int CountOccurrences(const String255& sub, const String255& s) {
    if (sub.Empty()) return 0;
    int count = 0;
    while (NthOccurrence(sub, s, count + 1) != 0) ++count;
    return count;
}

int NthOccurrence(const String255& sub, const String255& s, int n) {
    if (sub.Empty() || n < 1) return 0;
    // Each occurrence found is blotted out with NULs before the next search,
    // so occurrences never overlap and positions stay those of s. The next
    // search starts after the blot: a sub made of NULs would otherwise find
    // the blot itself again and again.
    String255 work(s);
    int from = 1;
    for (int k = 1;; ++k) {
        int p = FindFrom(sub, work, from);
        if (p == 0) return 0;
        if (k == n) return p;
        for (int i = 0; i < sub.Length(); ++i) work.SetAt(p + i, 0);
        from = p + sub.Length();
    }
}

uint8_t UpCaseChar(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c; }

String255 UpperCase(const String255& s) {
    String255 r(s);
    for (int p = 1; p <= r.Length(); ++p) r.SetAt(p, UpCaseChar(r.At(p)));
    return r;
}

String255 Replicate(uint8_t c, int n) {
    String255 r;
    for (int i = 0; i < n && i < 255; ++i) r.Append(c);
    return r;
}

String255 WithThousands(const String255& s) {
    int len = s.Length();
    int commas = len <= 3 ? 0 : len <= 6 ? 1 : len <= 9 ? 2 : 3;
    String255 r(s);
    for (int i = 1; i <= commas; ++i) r = ReplacedAt(r, "", ",", len - 3 * i + 1);
    return r;
}

String255 IntToStr(int32_t value, int width) {
    char digits[12];
    int n = 0;
    int64_t v = value;
    bool negative = v < 0;
    if (negative) v = -v;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    String255 r;
    if (negative) r.AppendChar('-');
    while (n > 0) r.AppendChar(digits[--n]);
    return PadLeft(r, kBlank, width);
}

int ParseInt32(const String255& s, int32_t& value) {
    int p = 1;
    bool negative = false;
    if (p <= s.Length() && (s.At(p) == '+' || s.At(p) == '-')) {
        negative = s.At(p) == '-';
        ++p;
    }
    if (p > s.Length()) return p;
    int64_t v = 0;
    for (; p <= s.Length(); ++p) {
        uint8_t c = s.At(p);
        if (c < '0' || c > '9') return p;
        v = v * 10 + (c - '0');
        if (v > (negative ? 2147483648LL : 2147483647LL)) return p;
    }
    value = int32_t(negative ? -v : v);
    return 0;
}

int32_t StrToInt(const String255& s) {
    int32_t v = 0;
    return ParseInt32(s, v) == 0 ? v : -1;
}

String255 StripTrailingBackslash(const String255& path) {
    if (!path.Empty() && path.At(path.Length()) == kBackslash) return SubString(path, 1, path.Length() - 1);
    return path;
}

String255 AddTrailingBackslash(const String255& path) {
    String255 r(path);
    if (!r.Empty() && r.At(r.Length()) != kBackslash) r.Append(kBackslash);
    return r;
}

ShortString<67> DirPart(const String255& path) { return SubString(path, 1, DirLength(path)); }

ShortString<8> NamePart(const String255& path) {
    String255 name, ext;
    SplitName(path, name, ext);
    return name;
}

ShortString<12> NameExtPart(const String255& path) { return SubString(path, DirLength(path) + 1, 255); }

bool IsValidFileNameChar(uint8_t c) {
    return c == 0x21 || (c >= 0x23 && c <= 0x29) || c == 0x2D || (c >= 0x30 && c <= 0x39) ||
           (c >= 0x40 && c <= 0x5A) || (c >= 0x5E && c <= 0x60) || c == 0x7B || c == 0x7D || c == 0x7E;
}

bool IsValidFileName(const String255& name) {
    String255 s = SubString(name, 1, 12);
    int n = s.Length();
    if (n == 0) return false;
    int i = 1;
    if (s.At(1) == '*') {
        if (n < 2) return false;
        i = 2;
    } else if (IsWildOrValid(s.At(1))) {
        while (i <= 8 && i <= n && IsWildOrValid(s.At(i))) ++i;
        if (i <= 8 && i <= n && s.At(i) == '*') ++i;
        if (i > n) return true;
    } else {
        return false;
    }
    // The dot, then at most three extension characters.
    if (s.At(i) != '.') return false;
    if (i == n) return true;
    int extStart = i + 1;
    if (n - extStart + 1 > 3) return false;
    for (int p = extStart; p <= n; ++p) {
        uint8_t c = s.At(p);
        if (c == '*' && p == n) continue;
        if (!IsWildOrValid(c)) return false;
    }
    return true;
}

bool IsValidPath(const String255& path) {
    String255 s = UpperCase(SubString(path, 1, 67));
    int n = s.Length();
    if (n == 0) return false;
    int i = 1;
    if (n >= 2 && s.At(1) >= 'A' && s.At(1) <= 'Z' && s.At(2) == ':') {
        i = 3;
        if (i > n) return true;  // "C:"
    }
    if (s.At(i) == kBackslash) {
        ++i;
        if (i > n) return true;  // root
    }
    // Directory names separated by single backslashes; no trailing one.
    for (;;) {
        int start = i;
        while (i <= n && IsValidFileNameChar(s.At(i))) ++i;
        int len = i - start;
        if (len < 1 || len > 8) return false;
        if (i > n) return true;
        if (s.At(i) != kBackslash) return false;
        ++i;
        if (i > n) return false;
    }
}

bool IsValidFilePath(const String255& path) {
    String255 dir = SubString(path, 1, DirLength(path));
    String255 name, ext;
    SplitName(path, name, ext);
    String255 file = name + ext;
    if (dir.Empty()) return IsValidFileName(file);
    // The root directory ("\" before the name) stays "\" rather than
    // becoming an empty path.
    String255 stripped = StripTrailingBackslash(dir);
    if (stripped.Empty()) stripped = dir;
    return IsValidPath(stripped) && IsValidFileName(file);
}

String255 ShortenPath(const String255& path, int width) {
    String255 p = SubString(path, 1, 79);
    int i = 1;
    while (width < p.Length() && CountChar(p, kBackslash) >= i + 1) {
        int from = NthBackslash(p, i);
        int to = NthBackslash(p, i + 1);
        p = ReplacedAt(p, SubString(p, from + 1, to - from - 1), "...", from + 1);
        int twice = Find("\\...\\...\\", p);
        if (twice != 0) {
            p = ReplacedAt(p, "\\...\\...\\", "\\...\\", twice);
        } else {
            ++i;
        }
    }
    if (p.Length() > width) p.SetLength(width < 0 ? 0 : width);
    return p;
}
