#include "import/naming.h"

#include <initializer_list>

#include "ui/textfunc.h"

namespace {

bool ExtensionChar(uint8_t c) { return IsValidFileNameChar(c) && c != '?' && c != '*' && c != '.'; }

bool IsLetterOrDigit(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool TryKey(uint8_t c, const TakenTest& taken, uint8_t& hotkey) {
    c = UpCaseChar(c);
    if (!IsLetterOrDigit(c) || taken.hotkey(taken.context, c)) return false;
    hotkey = c;
    return true;
}

}  // namespace

bool DeriveExtension(const String255& blockName, const TakenTest& taken, ShortString<3>& extension) {
    String255 base;
    for (int i = 1; i <= blockName.Length() && base.Length() < 3; ++i)
        if (ExtensionChar(UpCaseChar(blockName.At(i)))) base.Append(UpCaseChar(blockName.At(i)));
    if (base.Empty()) base = "CFG";
    ShortString<3> candidate = base;
    if (!taken.extension(taken.context, candidate)) {
        extension = candidate;
        return true;
    }
    for (int n = 1; n <= 99; ++n) {
        String255 c = SubString(base, 1, n <= 9 ? 2 : 1);
        c.Append(n <= 9 ? IntToStr(n) : PadLeft(IntToStr(n), '0', 2));
        candidate = c;
        if (!taken.extension(taken.context, candidate)) {
            extension = candidate;
            return true;
        }
    }
    return false;
}

bool DeriveHotkey(const String255& blockName, const String255& menuText, const TakenTest& taken, uint8_t& hotkey) {
    for (int i = 1; i <= blockName.Length(); ++i)
        if (TryKey(blockName.At(i), taken, hotkey)) return true;
    for (int i = 1; i <= menuText.Length(); ++i)
        if (TryKey(menuText.At(i), taken, hotkey)) return true;
    const char fallback[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const char* c = fallback; *c; ++c)
        if (TryKey(uint8_t(*c), taken, hotkey)) return true;
    return false;
}

ShortString<69> DeriveDescription(const String255& menuText, uint8_t hotkey) {
    String255 text;
    for (int i = 1; i <= menuText.Length(); ++i) text.Append(menuText.At(i) == '"' ? uint8_t('\'') : menuText.At(i));
    auto trim = [](String255 s) {
        int b = 1, e = s.Length();
        while (b <= e && s.At(b) == ' ') ++b;
        while (e >= b && s.At(e) == ' ') --e;
        return SubString(s, b, e - b + 1);
    };
    text = trim(SubString(trim(text), 1, 68));
    // ZORV takes the first "/" for the marker: the key is looked for before
    // the text's own first slash, and a slash that would still stand before
    // the marker becomes a hyphen.
    int firstSlash = 1;
    while (firstSlash <= text.Length() && text.At(firstSlash) != '/') ++firstSlash;
    auto slashesBefore = [](String255 s, int end) {
        for (int i = 1; i < end && i <= s.Length(); ++i)
            if (s.At(i) == '/') s = ReplacedAt(s, "/", "-", i);
        return s;
    };
    // The key where a word begins, else anywhere.
    for (int limit : {firstSlash, text.Length() + 1})
        for (bool wordStart : {true, false})
            for (int i = 1; i < limit; ++i)
                if (UpCaseChar(text.At(i)) == hotkey && (!wordStart || i == 1 || !IsLetterOrDigit(text.At(i - 1))))
                    return ShortString<69>(ReplacedAt(slashesBefore(text, i), "", "/", i));
    String255 tail(" (/");
    tail.Append(hotkey);
    tail.Append(")");
    String255 shown = trim(slashesBefore(SubString(text, 1, 69 - tail.Length()), 256));
    shown.Append(tail);
    return ShortString<69>(trim(shown));
}
