#include "vpc/term/keynames.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/bios.h"

namespace vpc {

namespace {

// Keys of the US layout that type characters: make code, then the character
// plain, with Shift and with Ctrl (0 where that combination types nothing).
struct CharKey {
    uint8_t scan;
    uint8_t plain, shifted, ctrl;
};

constexpr CharKey kCharKeys[] = {
    {0x02, '1', '!', 0},    {0x03, '2', '@', 0},   {0x04, '3', '#', 0},    {0x05, '4', '$', 0},
    {0x06, '5', '%', 0},    {0x07, '6', '^', 0x1E}, {0x08, '7', '&', 0},   {0x09, '8', '*', 0},
    {0x0A, '9', '(', 0},    {0x0B, '0', ')', 0},   {0x0C, '-', '_', 0x1F}, {0x0D, '=', '+', 0},
    {0x10, 'q', 'Q', 0x11}, {0x11, 'w', 'W', 0x17}, {0x12, 'e', 'E', 0x05}, {0x13, 'r', 'R', 0x12},
    {0x14, 't', 'T', 0x14}, {0x15, 'y', 'Y', 0x19}, {0x16, 'u', 'U', 0x15}, {0x17, 'i', 'I', 0x09},
    {0x18, 'o', 'O', 0x0F}, {0x19, 'p', 'P', 0x10}, {0x1A, '[', '{', 0x1B}, {0x1B, ']', '}', 0x1D},
    {0x1E, 'a', 'A', 0x01}, {0x1F, 's', 'S', 0x13}, {0x20, 'd', 'D', 0x04}, {0x21, 'f', 'F', 0x06},
    {0x22, 'g', 'G', 0x07}, {0x23, 'h', 'H', 0x08}, {0x24, 'j', 'J', 0x0A}, {0x25, 'k', 'K', 0x0B},
    {0x26, 'l', 'L', 0x0C}, {0x27, ';', ':', 0},   {0x28, '\'', '"', 0},   {0x29, '`', '~', 0},
    {0x2B, '\\', '|', 0x1C}, {0x2C, 'z', 'Z', 0x1A}, {0x2D, 'x', 'X', 0x18}, {0x2E, 'c', 'C', 0x03},
    {0x2F, 'v', 'V', 0x16}, {0x30, 'b', 'B', 0x02}, {0x31, 'n', 'N', 0x0E}, {0x32, 'm', 'M', 0x0D},
    {0x33, ',', '<', 0},    {0x34, '.', '>', 0},   {0x35, '/', '?', 0},    {0x39, ' ', ' ', ' '},
};

// Named keys: make code; buffer scan and character plain, with Shift, Ctrl
// and Alt (a buffer scan of 0 means the combination gives no keystroke).
struct NamedKey {
    const char* name;
    uint8_t scan;
    uint8_t plainScan, plainChar;
    uint8_t shiftScan, shiftChar;
    uint8_t ctrlScan, ctrlChar;
    uint8_t altScan, altChar;
};

constexpr NamedKey kNamedKeys[] = {
    {"ENTER", 0x1C, 0x1C, 0x0D, 0x1C, 0x0D, 0x1C, 0x0A, 0x1C, 0},
    {"ESC", 0x01, 0x01, 0x1B, 0x01, 0x1B, 0x01, 0x1B, 0x01, 0},
    {"TAB", 0x0F, 0x0F, 0x09, 0x0F, 0x00, 0x94, 0x00, 0xA5, 0},
    {"BACKSPACE", 0x0E, 0x0E, 0x08, 0x0E, 0x08, 0x0E, 0x7F, 0x0E, 0},
    {"SPACE", 0x39, 0x39, 0x20, 0x39, 0x20, 0x39, 0x20, 0x39, 0x20},
    {"UP", 0x48, 0x48, 0, 0x48, 0, 0x8D, 0, 0x98, 0},
    {"DOWN", 0x50, 0x50, 0, 0x50, 0, 0x91, 0, 0xA0, 0},
    {"LEFT", 0x4B, 0x4B, 0, 0x4B, 0, 0x73, 0, 0x9B, 0},
    {"RIGHT", 0x4D, 0x4D, 0, 0x4D, 0, 0x74, 0, 0x9D, 0},
    {"HOME", 0x47, 0x47, 0, 0x47, 0, 0x77, 0, 0x97, 0},
    {"END", 0x4F, 0x4F, 0, 0x4F, 0, 0x75, 0, 0x9F, 0},
    {"PGUP", 0x49, 0x49, 0, 0x49, 0, 0x84, 0, 0x99, 0},
    {"PGDN", 0x51, 0x51, 0, 0x51, 0, 0x76, 0, 0xA1, 0},
    {"INS", 0x52, 0x52, 0, 0x52, 0, 0x92, 0, 0xA2, 0},
    {"DEL", 0x53, 0x53, 0, 0x53, 0, 0x93, 0, 0xA3, 0},
    {"F11", 0x57, 0x85, 0, 0x87, 0, 0x89, 0, 0x8B, 0},
    {"F12", 0x58, 0x86, 0, 0x88, 0, 0x8A, 0, 0x8C, 0},
};

std::string Upper(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

const CharKey* FindCharKey(uint8_t ch, bool& shifted) {
    for (const CharKey& k : kCharKeys) {
        if (k.plain == ch) {
            shifted = false;
            return &k;
        }
        if (k.shifted == ch) {
            shifted = true;
            return &k;
        }
    }
    return nullptr;
}

bool FunctionKey(const std::string& base, uint8_t mods, HostKey& key) {
    if (base.size() < 2 || base[0] != 'F') return false;
    for (size_t i = 1; i < base.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(base[i]))) return false;
    int n = std::atoi(base.c_str() + 1);
    if (n < 1 || n > 10) return false;
    key.scan = uint8_t(0x3B + n - 1);
    key.ch = 0;
    if (mods & kShiftAlt)
        key.bufferScan = uint8_t(0x68 + n - 1);
    else if (mods & kShiftCtrl)
        key.bufferScan = uint8_t(0x5E + n - 1);
    else if (mods & kShiftLeft)
        key.bufferScan = uint8_t(0x54 + n - 1);
    else
        key.bufferScan = key.scan;
    return true;
}

}  // namespace

HostKey KeyForChar(uint8_t ch) {
    HostKey key;
    bool shifted = false;
    if (ch == 0x0D) {
        key = HostKey{0x1C, 0x0D, 0x1C, 0};
    } else if (ch == 0x1B) {
        key = HostKey{0x01, 0x1B, 0x01, 0};
    } else if (ch == 0x09) {
        key = HostKey{0x0F, 0x09, 0x0F, 0};
    } else if (ch == 0x08) {
        key = HostKey{0x0E, 0x08, 0x0E, 0};
    } else if (const CharKey* k = FindCharKey(ch, shifted)) {
        key.scan = k->scan;
        key.bufferScan = k->scan;
        key.ch = ch;
        key.shift = shifted ? kShiftLeft : 0;
    } else if (ch >= 1 && ch <= 0x1F) {
        for (const CharKey& k : kCharKeys) {
            if (k.ctrl == ch) {
                key = HostKey{k.scan, ch, k.scan, kShiftCtrl};
                return key;
            }
        }
        key = HostKey{0, ch, 0, 0};
    } else {
        key = HostKey{0, ch, 0, 0};  // Alt + numeric keypad entry
    }
    return key;
}

bool KeyFromName(const std::string& name, HostKey& key) {
    if (name.empty()) return false;
    if (name.size() == 1) {
        key = KeyForChar(static_cast<uint8_t>(name[0]));
        return true;
    }
    // Modifiers.
    uint8_t mods = 0;
    std::string rest = name;
    for (;;) {
        std::string up = Upper(rest);
        if (up.rfind("SHIFT-", 0) == 0 && rest.size() > 6) {
            mods |= kShiftLeft;
            rest = rest.substr(6);
        } else if (up.rfind("CTRL-", 0) == 0 && rest.size() > 5) {
            mods |= kShiftCtrl;
            rest = rest.substr(5);
        } else if (up.rfind("ALT-", 0) == 0 && rest.size() > 4) {
            mods |= kShiftAlt;
            rest = rest.substr(4);
        } else {
            break;
        }
    }
    std::string base = Upper(rest);
    key = HostKey{};
    key.shift = mods;

    if (FunctionKey(base, mods, key)) return true;

    for (const NamedKey& k : kNamedKeys) {
        if (base != k.name) continue;
        key.scan = k.scan;
        if (k.scan == 0x53 && (mods & kShiftCtrl) && (mods & kShiftAlt)) {
            // Ctrl-Alt-Del: the BIOS restarts the PC instead of storing a key.
            key.bufferScan = 0x53;
            key.ch = 0;
            return true;
        }
        if (mods & kShiftAlt) {
            key.bufferScan = k.altScan;
            key.ch = k.altChar;
        } else if (mods & kShiftCtrl) {
            key.bufferScan = k.ctrlScan;
            key.ch = k.ctrlChar;
        } else if (mods & kShiftLeft) {
            key.bufferScan = k.shiftScan;
            key.ch = k.shiftChar;
        } else {
            key.bufferScan = k.plainScan;
            key.ch = k.plainChar;
        }
        return key.bufferScan != 0;
    }

    // A modified single character: Ctrl-A, Alt-X, Shift-a.
    if (rest.size() == 1) {
        uint8_t ch = static_cast<uint8_t>(rest[0]);
        bool shifted = false;
        const CharKey* k = FindCharKey(ch, shifted);
        if (!k) return false;
        key.scan = k->scan;
        if (mods & kShiftAlt) {
            key.ch = 0;
            // Alt-digits and Alt-minus/equals have buffer codes of their own.
            if (k->scan >= 0x02 && k->scan <= 0x0D)
                key.bufferScan = uint8_t(0x78 + k->scan - 0x02);
            else
                key.bufferScan = k->scan;
            return true;
        }
        if (mods & kShiftCtrl) {
            if (k->ctrl == 0) return false;
            key.bufferScan = k->scan;
            key.ch = k->ctrl;
            return true;
        }
        key.bufferScan = k->scan;
        key.ch = (mods & kShiftLeft) ? k->shifted : ch;
        if (shifted) key.shift |= kShiftLeft;
        return true;
    }
    return false;
}

}  // namespace vpc
