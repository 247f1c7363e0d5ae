// Parsing one line of the configuration file and the texts of its errors.
#include "config/configfile.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kQuote = '"';

}  // namespace

void SetEntryDescription(ConfigEntry& entry, const String255& description, bool lowerCaseHotkeys) {
    entry.description = description;
    const ShortString<69>& d = entry.description;
    int slash = 0;
    for (int i = 1; i <= d.Length() && slash == 0; ++i)
        if (d.At(i) == '/') slash = i;
    const uint8_t written = d.At(slash + 1);
    entry.hotkey = lowerCaseHotkeys ? written : UpCaseChar(written);
    // Delete the hotkey character; the slash then stands where it was.
    String255 shown;
    shown.Append(d.Data(), slash);
    shown.Append(d.Data() + slash + 1, d.Length() - slash - 1);
    shown = PadCenter(shown, ' ', 69);
    int column = 0;
    for (int i = 1; i <= shown.Length() && column == 0; ++i)
        if (shown.At(i) == '/') column = i;
    shown.SetAt(column, written);
    entry.displayText = shown;
    entry.hotkeyColumn = uint8_t(column);
}

ConfigLineError ParseConfigLine(const ShortString<127>& line, bool lowerCaseHotkeys, ConfigEntry& entry,
                                bool& star) {
    star = false;
    const int length = line.Length();
    int quotes = 0;
    for (int i = 1; i <= length; ++i)
        if (line.At(i) == kQuote) ++quotes;
    if (quotes > 2) return ConfigLineError::TooManyQuotes;

    // The prefix up to the opening quote is skipped. A quote that is the
    // line's last character does not open a description.
    int p = 1;
    while (p < length && line.At(p) != kQuote) ++p;
    if (p >= length) return ConfigLineError::MissingQuote;
    ++p;

    String255 text;
    while (p < length && line.At(p) != kQuote) text.Append(line.At(p++));
    if (p >= length) return ConfigLineError::DescriptionOrExtension;
    ++p;

    entry.description = Trim(text);
    const ShortString<69>& d = entry.description;
    int slash = 0;
    for (int i = 1; i <= d.Length() && slash == 0; ++i)
        if (d.At(i) == '/') slash = i;
    if (slash == 0 || slash == d.Length() || d.At(slash + 1) <= ' ') return ConfigLineError::NoHotkey;

    SetEntryDescription(entry, d, lowerCaseHotkeys);

    String255 ext;
    while (p <= length && line.At(p) != '*') ext.Append(line.At(p++));
    ext = UpperCase(Trim(ext));
    if (ext.Empty()) return ConfigLineError::NoExtension;
    if (!IsValidFileName(String255("TEMP.") + ext)) return ConfigLineError::InvalidExtension;
    entry.extension = ext;

    star = p <= length && line.At(p) == '*';
    return ConfigLineError::None;
}

String255 ConfigLineErrorText(ConfigLineError error, const String255& shortPath, int number,
                              const ConfigEntry& entry) {
    String255 s("Zorvidan's ");
    s.Append(shortPath);
    s.Append(" configuration file ");
    String255 n = IntToStr(number, 0);
    switch (error) {
    case ConfigLineError::None:
        return String255();
    case ConfigLineError::TooManyQuotes:
        s.Append("contains too many double-quote (\") characters in description number ");
        s.Append(n);
        s.Append(".");
        break;
    case ConfigLineError::MissingQuote:
        s.Append("is missing one or both double-quote (\") characters from description number ");
        s.Append(n);
        s.Append(".");
        break;
    case ConfigLineError::DescriptionOrExtension:
        s.Append("contains an error at description number ");
        s.Append(n);
        s.Append(".  Either the description itself is invalid, or the extension is missing.");
        break;
    case ConfigLineError::NoHotkey:
        s.Append("does not specify a valid hotkey for option number ");
        s.Append(n);
        s.Append(":\r\n\r\n");
        s.Append(entry.description);
        break;
    case ConfigLineError::NoExtension:
        s.Append("does not specify a file extension for this option:\r\n\r\n");
        s.Append(entry.displayText);
        break;
    case ConfigLineError::InvalidExtension:
        s.Append("specifies an invalid extension for this option:\r\n\r\n");
        s.Append(entry.displayText);
        break;
    case ConfigLineError::SecondStar:
        s.Append("specifies more than one active configuration (more than one star was found).");
        break;
    }
    return s;
}
