#include "vpc/term/keydecode.h"

#include <cstring>

#include "vpc/term/utf8.h"

namespace vpc::term {

namespace {

constexpr uint8_t kEsc = 0x1B;
// DecoderState::swallowing inside a control string (ESC P ... ESC \), and
// just after an Esc there.
constexpr uint8_t kSwallowString = 2, kSwallowStringEsc = 3;

enum class Step {
    NeedMore,   // the bytes so far begin a key
    Key,        // `key` complete after `used` bytes
    Swallow,    // the first `used` bytes are dropped (unknown or unmapped)
    Abort,      // the last byte does not belong: drop the others, decode it afresh
};

struct Result {
    Step step = Step::NeedMore;
    int used = 0;
    std::string key;
};

Result KeyOf(std::string key, int used) {
    Result r;
    r.step = key.empty() ? Step::Swallow : Step::Key;
    r.key = std::move(key);
    r.used = used;
    return r;
}

Result Need() { return Result{}; }

Result AbortResult() {
    Result r;
    r.step = Step::Abort;
    return r;
}

enum : uint8_t { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

std::string WithModifiers(const char* base, uint8_t mods) {
    if (base == nullptr) return {};
    std::string s;
    if (mods & kModShift) s += "Shift-";
    if (mods & kModCtrl) s += "Ctrl-";
    if (mods & kModAlt) s += "Alt-";
    return s + base;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
uint8_t ModifiersOf(int param) {
    if (param < 2) return 0;
    int bits = param - 1;
    uint8_t mods = 0;
    if (bits & 1) mods |= kModShift;
    if (bits & (2 | 8)) mods |= kModAlt;
    if (bits & 4) mods |= kModCtrl;
    return mods;
}

const char* TildeKey(int n, uint8_t& mods) {
    switch (n) {
        case 1: case 7: return "Home";
        case 2: return "Ins";
        case 3: return "Del";
        case 4: case 8: return "End";
        case 5: return "PgUp";
        case 6: return "PgDn";
        case 11: return "F1";
        case 12: return "F2";
        case 13: return "F3";
        case 14: return "F4";
        case 15: return "F5";
        case 17: return "F6";
        case 18: return "F7";
        case 19: return "F8";
        case 20: return "F9";
        case 21: return "F10";
        case 23: return "F11";
        case 24: return "F12";
        default: break;
    }
    // The Linux console sends Shift-F3 to Shift-F10 as F13 to F20.
    static const struct { int n; const char* key; } kShifted[] = {
        {25, "F3"}, {26, "F4"}, {28, "F5"}, {29, "F6"}, {31, "F7"}, {32, "F8"}, {33, "F9"}, {34, "F10"},
    };
    for (const auto& s : kShifted) {
        if (s.n == n) {
            mods |= kModShift;
            return s.key;
        }
    }
    return nullptr;
}

// Final byte of a CSI or SS3 sequence without number: cursor keys, Home,
// End and F1-F4.
const char* LetterKey(uint8_t final) {
    switch (final) {
        case 'A': return "Up";
        case 'B': return "Down";
        case 'C': return "Right";
        case 'D': return "Left";
        case 'H': return "Home";
        case 'F': return "End";
        case 'P': return "F1";
        case 'Q': return "F2";
        case 'R': return "F3";
        case 'S': return "F4";
        default: return nullptr;
    }
}

// Splits "1;5" into numbers; false for anything but digits and semicolons.
bool Numbers(const uint8_t* p, int n, int* out, int& count) {
    count = 0;
    int value = -1;
    for (int i = 0; i < n; ++i) {
        if (p[i] >= '0' && p[i] <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (p[i] - '0');
            if (value > 9999) return false;
        } else if (p[i] == ';') {
            if (count == 4) return false;
            out[count++] = value < 0 ? 1 : value;
            value = -1;
        } else {
            return false;
        }
    }
    if (n > 0) {
        if (count == 4) return false;
        out[count++] = value < 0 ? 1 : value;
    }
    return true;
}

std::string InterpretCsi(const uint8_t* params, int n, uint8_t final) {
    int num[4] = {};
    int count = 0;
    if (!Numbers(params, n, num, count)) return {};
    uint8_t mods = 0;
    switch (final) {
        case '~': case '$': case '^': case '@': {
            if (count < 1) return {};
            if (count >= 2) mods = ModifiersOf(num[1]);
            if (final == '$') mods |= kModShift;
            if (final == '^') mods |= kModCtrl;
            if (final == '@') mods |= kModCtrl | kModShift;
            const char* key = TildeKey(num[0], mods);
            return WithModifiers(key, mods);
        }
        case 'Z':
            if (count >= 2) mods = ModifiersOf(num[1]);
            return WithModifiers("Tab", uint8_t(mods | kModShift));
        case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift with a cursor key
            if (count != 0) return {};
            return WithModifiers(LetterKey(uint8_t(final - 'a' + 'A')), kModShift);
        default:
            break;
    }
    const char* key = LetterKey(final);
    if (key == nullptr) return {};
    if (count >= 2) {
        if (num[0] != 1) return {};
        mods = ModifiersOf(num[1]);
    } else if (count == 1 && num[0] != 1) {
        return {};  // a cursor movement or a report, not a key
    }
    return WithModifiers(key, mods);
}

std::string InterpretSs3(int modifier, uint8_t final) {
    uint8_t mods = ModifiersOf(modifier);
    if (const char* key = LetterKey(final)) return WithModifiers(key, mods);
    if (final == 'M') return WithModifiers("Enter", mods);
    if (final >= 'a' && final <= 'd') return WithModifiers(LetterKey(uint8_t(final - 'a' + 'A')), kModCtrl);
    // Application keypad: * + , - . / 0-9
    static const char kKeypad[] = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') return std::string(1, kKeypad[final - 'j']);
    return {};
}

std::string CharacterKey(uint8_t ch) {
    if (ch == ' ') return "Space";
    return std::string(1, char(ch));
}

// A control byte typed on its own.
std::string ControlKey(uint8_t b) {
    switch (b) {
        case 0x08: case 0x7F: return "Backspace";
        case 0x09: return "Tab";
        case 0x0D: return "Enter";
        case 0x1B: return "Esc";
        case 0x00: return "Ctrl-@";
        case 0x1C: return "Ctrl-\\";
        case 0x1D: return "Ctrl-]";
        case 0x1E: return "Ctrl-^";
        case 0x1F: return "Ctrl-_";
        default: break;
    }
    if (b >= 0x01 && b <= 0x1A) return std::string("Ctrl-") + char('A' + b - 1);
    return {};
}

std::string AltKey(uint8_t b) {
    if (b >= 'a' && b <= 'z') b = uint8_t(b - 'a' + 'A');
    if (b == ' ') return "Alt-Space";
    return std::string("Alt-") + char(b);
}

Result ParseCsi(const uint8_t* buf, int len) {
    // buf[0..1] is ESC [
    if (len == 2) return Need();
    if (buf[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (len == 3) return Need();
        static const char* const kConsoleF[] = {"F1", "F2", "F3", "F4", "F5"};
        uint8_t f = buf[3];
        if (f >= 'A' && f <= 'E') return KeyOf(kConsoleF[f - 'A'], 4);
        if (f >= 0x40 && f <= 0x7E) return KeyOf({}, 4);
        return AbortResult();
    }
    int i = 2;
    while (i < len && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;
    int paramEnd = i;
    // rxvt ends a shifted key with '$' (an intermediate byte elsewhere).
    if (i < len && buf[i] == '$' && paramEnd > 2) return KeyOf(InterpretCsi(buf + 2, paramEnd - 2, '$'), i + 1);
    while (i < len && buf[i] >= 0x20 && buf[i] <= 0x2F) ++i;
    if (i == len) return Need();
    uint8_t b = buf[i];
    if (b < 0x40 || b > 0x7E) return AbortResult();
    if (i != paramEnd) return KeyOf({}, i + 1);  // intermediate bytes: not a key
    return KeyOf(InterpretCsi(buf + 2, paramEnd - 2, b), i + 1);
}

Result ParseSs3(const uint8_t* buf, int len) {
    // buf[0..1] is ESC O
    int i = 2;
    int modifier = 0;
    while (i < len && buf[i] >= '0' && buf[i] <= '9') {
        modifier = modifier * 10 + (buf[i] - '0');
        if (modifier > 99) return KeyOf({}, i + 1);
        ++i;
    }
    if (i == len) return Need();
    uint8_t b = buf[i];
    if (b < 0x40 || b > 0x7E) return AbortResult();
    return KeyOf(InterpretSs3(modifier, b), i + 1);
}

Result ParseUtf8(const uint8_t* buf, int len) {
    uint8_t b = buf[0];
    int need = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (need == 0) return KeyOf({}, 1);  // not a lead byte
    for (int i = 1; i < len; ++i)
        if ((buf[i] & 0xC0) != 0x80) return AbortResult();
    if (len < need) return Need();
    uint32_t cp = 0;
    bool valid = false;
    DecodeUtf8(std::string_view(reinterpret_cast<const char*>(buf), size_t(need)), cp, valid);
    uint8_t ch = 0;
    if (!valid || !TypedCp437(cp, ch)) return KeyOf({}, need);
    return KeyOf(CharacterKey(ch), need);
}

Result Parse(const uint8_t* buf, int len) {
    uint8_t b = buf[0];
    if (b == kEsc) {
        if (len == 1) return Need();
        uint8_t b1 = buf[1];
        if (b1 == '[') return ParseCsi(buf, len);
        if (b1 == 'O') return ParseSs3(buf, len);
        if (b1 == 'P') {
            // A late answer of the terminal to the colour questions (ESC P
            // 0/1 +r or $r ... ESC \) is no key; Esc P with anything else is Alt-P.
            if (len == 2) return Need();
            if (buf[2] != '0' && buf[2] != '1') return KeyOf(AltKey(b1), 2);
            if (len == 3) return Need();
            if (buf[3] != '+' && buf[3] != '$') return KeyOf(AltKey(b1), 2);
            for (int i = 4; i + 1 < len; ++i)
                if (buf[i] == kEsc && buf[i + 1] == '\\') return KeyOf({}, i + 2);
            return Need();
        }
        if (b1 >= 0x20 && b1 <= 0x7E) return KeyOf(AltKey(b1), 2);
        if (b1 == 0x7F || b1 == 0x08) return KeyOf("Alt-Backspace", 2);
        if (b1 == 0x0D) return KeyOf("Alt-Enter", 2);
        return KeyOf("Esc", 1);  // Esc, then whatever follows on its own
    }
    if (b < 0x20 || b == 0x7F) return KeyOf(ControlKey(b), 1);
    if (b < 0x80) return KeyOf(CharacterKey(b), 1);
    return ParseUtf8(buf, len);
}

void Drop(DecoderState& st, int n) {
    std::memmove(st.bytes, st.bytes + n, size_t(st.length - n));
    st.length = uint8_t(st.length - n);
}

}  // namespace

void DecodeByte(DecoderState& st, uint8_t byte, std::vector<std::string>& keys) {
    if (st.swallowing >= kSwallowString) {
        // Inside a control string: up to ESC \.
        if (st.swallowing == kSwallowStringEsc && byte == '\\') st.swallowing = 0;
        else st.swallowing = byte == kEsc ? kSwallowStringEsc : kSwallowString;
        return;
    }
    if (st.swallowing) {
        if (byte >= 0x40 && byte <= 0x7E) {
            st.swallowing = 0;
            return;
        }
        if (byte >= 0x20 && byte <= 0x3F) return;
        st.swallowing = 0;  // a byte that ends the sequence: decode it
    }
    if (st.length >= kDecoderBufferSize) st.length = 0;
    st.bytes[st.length++] = byte;
    while (st.length > 0) {
        Result r = Parse(st.bytes, st.length);
        switch (r.step) {
            case Step::NeedMore:
                if (st.length == kDecoderBufferSize) {
                    // Longer than any key: drop it up to its end.
                    st.swallowing = st.bytes[0] != kEsc ? 0 : st.bytes[1] == 'P' ? kSwallowString : 1;
                    st.length = 0;
                }
                return;
            case Step::Key:
                keys.push_back(r.key);
                Drop(st, r.used);
                break;
            case Step::Swallow:
                Drop(st, r.used);
                break;
            case Step::Abort:
                Drop(st, st.length - 1);
                break;
        }
    }
}

void DecodeBytes(DecoderState& st, const std::string& bytes, std::vector<std::string>& keys) {
    for (char c : bytes) DecodeByte(st, uint8_t(c), keys);
}

bool DecoderWaiting(const DecoderState& st) { return st.length > 0 || st.swallowing; }

void DecodeTimeout(DecoderState& st, std::vector<std::string>& keys) {
    if (st.length == 1 && st.bytes[0] == kEsc) keys.push_back("Esc");
    else if (st.length == 2 && st.bytes[0] == kEsc && st.bytes[1] == 'O') keys.push_back("Alt-O");
    else if (st.length == 2 && st.bytes[0] == kEsc && st.bytes[1] == '[') keys.push_back("Alt-[");
    else if (st.length >= 2 && st.length <= 3 && st.bytes[0] == kEsc && st.bytes[1] == 'P') {
        keys.push_back(AltKey('P'));
        if (st.length == 3) keys.push_back(CharacterKey(st.bytes[2]));
    }
    st.length = 0;
    st.swallowing = 0;
}

}  // namespace vpc::term
