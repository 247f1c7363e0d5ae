#include "vpc/term/caps.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace vpc::term {

namespace {

// Terminfo's padding ($<5>, $<2/>) is for terminals of long ago: dropped.
std::string WithoutPadding(const char* s) {
    std::string out;
    for (size_t i = 0; s[i]; ++i) {
        if (s[i] == '$' && s[i + 1] == '<') {
            const char* end = std::strchr(s + i, '>');
            if (end) {
                i = size_t(end - s);
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

void Store(CapText& cap, const std::string& text) {
    cap = CapText{};
    if (text.empty() || text.size() >= sizeof cap.text) return;  // too long to be worth it: lacking
    std::memcpy(cap.text, text.data(), text.size());
    cap.length = uint8_t(text.size());
}

// A string capability, nullptr when the terminal lacks it.
const char* StringCap(const char* name) {
    char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

void StorePlain(CapText& cap, const char* name) {
    const char* s = StringCap(name);
    Store(cap, s ? WithoutPadding(s) : std::string());
}

void StoreWith(CapText& cap, const char* s, long p1, long p2 = 0) {
    Store(cap, s ? WithoutPadding(tiparm(s, p1, p2)) : std::string());
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

int Number(const char* name) { return tigetnum(name); }

bool IsCsi(const CapText& cap, const char* want) {
    return cap.length == std::strlen(want) && std::memcmp(cap.text, want, cap.length) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return "";
        out += char(hi * 16 + lo);
    }
    return out;
}

std::string ToHex(const std::string& text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// One answer: XTGETTCAP's "1+r" NAME "=" VALUE (both in hex), or "0+r"
// for a name the terminal does not know; DECRQSS's "1$r" and the graphic
// rendition ("0;38:2::1:2:3m").
void TakeCapabilityAnswer(const std::string& body, QueryAnswers& a) {
    if (body.size() >= 3 && body.compare(0, 3, "1$r") == 0) {
        std::string sgr;
        for (char c : body.substr(3)) {
            if (c == ':') c = ';';
            if (c == ';' && !sgr.empty() && sgr.back() == ';') continue;
            sgr += c;
        }
        if (sgr.find("38;2;1;2;3") != std::string::npos) a.direct = true;
        return;
    }
    if (body.size() < 3 || body[0] != '1' || body[1] != '+' || body[2] != 'r') return;
    size_t eq = body.find('=');
    if (eq == std::string::npos) return;
    std::string name = FromHex(body.substr(3, eq - 3));
    std::string value = FromHex(body.substr(eq + 1));
    if (name == "RGB") a.direct = true;
    if (name == "colors" && !value.empty()) {
        long n = 0;
        for (char c : value) {
            if (c < '0' || c > '9') return;
            n = n < 100000000 ? n * 10 + (c - '0') : n;  // far beyond any palette: kept as it is
        }
        a.colours = int(n);
    }
}

}  // namespace

ColourMode ChooseColourMode(const ColourClues& c) {
    if (c.noColour) return ColourMode::Mono;
    if (c.colortermDirect || c.terminfoDirect || c.answeredDirect) return ColourMode::Direct;
    int colours = c.answeredColours > c.terminfoColours ? c.answeredColours : c.terminfoColours;
    if (colours >= 256) return ColourMode::Palette256;
    if (colours >= 8) return ColourMode::Ansi16;
    return ColourMode::Mono;
}

bool WorthAsking(const ColourClues& c) {
    return !c.noColour && ChooseColourMode(c) != ColourMode::Direct;
}

void ReadColourEnvironment(ColourClues& c) {
    const char* noColour = std::getenv("NO_COLOR");
    c.noColour = noColour && *noColour;
    const char* colorterm = std::getenv("COLORTERM");
    c.colortermDirect = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

bool LoadTermCaps(const std::string& term, TermCaps& caps, ColourClues& clues, std::string& error) {
    if (term.empty()) {
        error = "TERM is not set, so the terminal's abilities are unknown; the virtual PC needs a terminal that can move its cursor";
        return false;
    }
    int status = 0;
    if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) {
        error = "the terminal type \"" + term + "\" (TERM) is unknown to terminfo; the virtual PC needs a terminal that can move its cursor";
        return false;
    }
    caps = TermCaps{};
    const char* cup = StringCap("cup");
    if (!cup || Flag("hc")) {
        del_curterm(cur_term);
        error = "the terminal (TERM=" + term +
                ") cannot move its cursor, which the virtual PC's screen needs; use a terminal such as xterm, or run the PC headless: zorvpc run DIR ...";
        return false;
    }
    for (int r = 0; r < kScreenRows; ++r)
        for (int c = 0; c < kScreenColumns; ++c) StoreWith(caps.cup[r][c], cup, r, c);
    const char* hpa = StringCap("hpa");
    const char* cuf = StringCap("cuf");
    const char* cub = StringCap("cub");
    const char* ech = StringCap("ech");
    const char* rep = StringCap("rep");
    for (int n = 0; n <= kScreenColumns; ++n) {
        if (n < kScreenColumns) StoreWith(caps.hpa[n], hpa, n);
        if (n == 0) continue;
        StoreWith(caps.cuf[n], cuf, n);
        StoreWith(caps.cub[n], cub, n);
        StoreWith(caps.ech[n], ech, n);
        if (rep) {
            // rep repeats a character n times: here, the character was just
            // written, and what follows it gives n more.
            std::string s = WithoutPadding(tiparm(rep, long('x'), long(n + 1)));
            if (s.size() > 1 && s[0] == 'x' && s.find('x', 1) == std::string::npos) Store(caps.repeat[n], s.substr(1));
        }
    }
    const char* vpa = StringCap("vpa");
    const char* cud = StringCap("cud");
    const char* cuu = StringCap("cuu");
    for (int n = 0; n < kScreenRows; ++n) {
        StoreWith(caps.vpa[n], vpa, n);
        if (n == 0) continue;
        StoreWith(caps.cud[n], cud, n);
        StoreWith(caps.cuu[n], cuu, n);
    }
    StorePlain(caps.cr, "cr");
    StorePlain(caps.cud1, "cud1");  // a line feed: down only, the terminal is in raw mode
    StorePlain(caps.cuf1, "cuf1");
    StorePlain(caps.cub1, "cub1");
    StorePlain(caps.cuu1, "cuu1");
    StorePlain(caps.home, "home");
    StorePlain(caps.el, "el");
    StorePlain(caps.ed, "ed");
    StorePlain(caps.clear, "clear");
    StorePlain(caps.smcup, "smcup");
    StorePlain(caps.rmcup, "rmcup");
    StorePlain(caps.rmam, "rmam");
    StorePlain(caps.smam, "smam");
    StorePlain(caps.rmkx, "rmkx");
    StorePlain(caps.civis, "civis");
    StorePlain(caps.cnorm, "cnorm");
    StorePlain(caps.sgr0, "sgr0");
    StorePlain(caps.bold, "bold");
    StorePlain(caps.smul, "smul");
    StorePlain(caps.rev, "rev");
    StorePlain(caps.blink, "blink");
    const char* ss = StringCap("Ss");
    StoreWith(caps.cursorBlock, ss, 1);
    StoreWith(caps.cursorUnderline, ss, 3);
    StorePlain(caps.cursorReset, "Se");
    caps.eraseColours = Flag("bce");
    const char* setaf = StringCap("setaf");
    CapText red;
    StoreWith(red, setaf, 1);
    caps.sgrEcma48 = IsCsi(red, "\x1b[31m") || IsCsi(caps.rev, "\x1b[7m");

    int colours = Number("colors");
    clues.terminfoColours = setaf && colours > 0 ? colours : -1;
    clues.terminfoDirect = Flag("RGB") || Flag("Tc") || Number("RGB") > 0 || StringCap("RGB") ||
                           (setaf && colours >= (1 << 24));
    del_curterm(cur_term);
    // Colours need ECMA-48 SGR; a terminal with other attribute strings is
    // shown in monochrome.
    if (!caps.sgrEcma48) clues.terminfoColours = -1, clues.terminfoDirect = false;
    caps.loaded = 1;
    return true;
}

bool LoadTermCaps(const std::string& term, ColourMode mode, TermCaps& caps, std::string& error) {
    ColourClues clues;
    if (!LoadTermCaps(term, caps, clues, error)) return false;
    caps.colours = mode;
    return true;
}

std::string ColourQuery() {
    // XTGETTCAP (where the terminal allows it); then a 24-bit colour set
    // and read back with DECRQSS, which a terminal that keeps 24-bit colours
    // reports as set; then the device attributes.
    return "\x1bP+q" + ToHex("RGB") + "\x1b\\" + "\x1bP+q" + ToHex("colors") + "\x1b\\" +
           "\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[m" + "\x1b[c";
}

void ParseQueryAnswers(const std::string& b, QueryAnswers& a) {
    a = QueryAnswers{};
    size_t i = 0;
    while (i < b.size()) {
        if (b[i] == '\x1b' && i + 1 < b.size() && b[i + 1] == 'P') {
            // A device control string, up to the string terminator.
            size_t end = b.find("\x1b\\", i + 2);
            if (end == std::string::npos) return;  // not all here yet
            TakeCapabilityAnswer(b.substr(i + 2, end - i - 2), a);
            i = end + 2;
            continue;
        }
        if (b[i] == '\x1b' && i + 2 < b.size() && b[i + 1] == '[' && b[i + 2] == '?') {
            size_t j = i + 3;
            while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) ++j;
            if (j == b.size()) return;
            if (b[j] == 'c') {
                a.complete = true;
                i = j + 1;
                continue;
            }
        }
        a.other += b[i];
        ++i;
    }
}

}  // namespace vpc::term
