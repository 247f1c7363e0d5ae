#include "vpc/term/pen.h"

#include <array>
#include <cstdio>

namespace vpc::term {

namespace {

constexpr uint8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC's palette as a VGA shows it in text mode (brown has its green
// halved).
constexpr uint32_t kPcRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

uint32_t PaletteRgb(int index) {
    if (index >= 232) {
        uint32_t v = uint32_t(8 + 10 * (index - 232));
        return v << 16 | v << 8 | v;
    }
    static const uint32_t kLevel[6] = {0, 95, 135, 175, 215, 255};
    int i = index - 16;
    return kLevel[i / 36] << 16 | kLevel[i / 6 % 6] << 8 | kLevel[i % 6];
}

int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int x = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        d += x * x;
    }
    return d;
}

// Grey level (0..255) of a PC colour on a monochrome monitor.
int Luminance(uint8_t pc) {
    uint32_t rgb = kPcRgb[pc & 15];
    return int((299 * (rgb >> 16) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

uint32_t ModeColour(uint8_t pc, bool background, ColourMode mode) {
    switch (mode) {
        case ColourMode::Direct: return kPcRgb[pc & 15];
        case ColourMode::Palette256: return Nearest256(pc);
        case ColourMode::Ansi16:
            return uint32_t((pc & 8 ? (background ? 100 : 90) : (background ? 40 : 30)) + kAnsiOfPc[pc & 7]);
        case ColourMode::Mono: return 0;
    }
    return 0;
}

void AddColour(std::string& params, uint32_t colour, bool background, ColourMode mode) {
    char buf[24];
    if (mode == ColourMode::Direct)
        std::snprintf(buf, sizeof buf, "%d;2;%u;%u;%u", background ? 48 : 38, colour >> 16 & 0xFF,
                      colour >> 8 & 0xFF, colour & 0xFF);
    else if (mode == ColourMode::Palette256)
        std::snprintf(buf, sizeof buf, "%d;5;%u", background ? 48 : 38, colour);
    else
        std::snprintf(buf, sizeof buf, "%u", colour);
    if (!params.empty()) params += ';';
    params += buf;
}

void AddCode(std::string& params, const char* code) {
    if (!params.empty()) params += ';';
    params += code;
}

void AppendCap(std::string& out, const CapText& cap) { out.append(cap.text, cap.length); }

// SGR parameters that turn `from` into `to` without a reset.
std::string Changes(const Pen& from, const Pen& to, bool blank, ColourMode mode) {
    std::string p;
    if (mode != ColourMode::Mono) {
        if (!blank && from.fg != to.fg) AddColour(p, to.fg, false, mode);
        if (from.bg != to.bg) AddColour(p, to.bg, true, mode);
    }
    if (!blank && from.bold != to.bold) AddCode(p, to.bold ? "1" : "22");
    if (from.underline != to.underline) AddCode(p, to.underline ? "4" : "24");
    if (!blank && from.blink != to.blink) AddCode(p, to.blink ? "5" : "25");
    if (from.reverse != to.reverse) AddCode(p, to.reverse ? "7" : "27");
    return p;
}

}  // namespace

Pen DefaultPen(ColourMode mode) {
    Pen p;
    p.fg = p.bg = mode == ColourMode::Mono ? 0 : kUnknownColour;
    return p;
}

uint32_t PcRgb(uint8_t pc) { return kPcRgb[pc & 15]; }

uint8_t Nearest256(uint8_t pc) {
    static const auto kTable = [] {
        std::array<uint8_t, 16> table{};
        for (int c = 0; c < 16; ++c) {
            int best = 16, bestDistance = -1;
            for (int i = 16; i < 256; ++i) {
                int d = Distance(kPcRgb[c], PaletteRgb(i));
                if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
            }
            table[size_t(c)] = uint8_t(best);
        }
        return table;
    }();
    return kTable[pc & 15];
}

uint8_t AnsiColour(uint8_t pc) { return kAnsiOfPc[pc & 7]; }

bool ShowsBlank(uint8_t ch, uint8_t attr, bool mda, bool blinkEnabled) {
    if (ch == 0x00 || ch == 0x20 || ch == 0xFF) return true;
    if (mda) return (attr & 0x07) == 0 && ((attr >> 4) & 0x07) != 7;  // black on black
    uint8_t fg = attr & 0x0F, bg = (attr >> 4) & (blinkEnabled ? 0x07 : 0x0F);
    return fg == bg;
}

Pen PenForAttribute(uint8_t attr, bool mda, bool blinkEnabled, ColourMode mode) {
    Pen p;
    uint8_t fg = attr & 0x0F;
    uint8_t bg = (attr >> 4) & 0x0F;
    p.blink = blinkEnabled && (attr & 0x80);
    if (blinkEnabled) bg &= 7;
    if (mda) {
        // Mode 7: grey on black; 70h is reverse video, foreground and
        // background 0 show nothing, foreground 1 underlines, bit 3 is bright.
        bool bright = fg & 0x08;
        uint8_t ink = 7, paper = 0;
        bool reverse = false;
        if ((bg & 7) == 7 && (fg & 7) == 0) {
            reverse = true;
            ink = bright ? 8 : 0;
            paper = 7;
        } else if ((fg & 7) == 0) {
            ink = 0;
        } else {
            ink = bright ? 15 : 7;
            p.underline = (fg & 7) == 1;
        }
        if (mode == ColourMode::Mono) {
            p.fg = p.bg = 0;
            p.reverse = reverse;
            p.bold = bright && (fg & 7) != 0;
            return p;
        }
        p.fg = ModeColour(ink, false, mode);
        p.bg = ModeColour(paper, true, mode);
        return p;
    }
    if (mode == ColourMode::Mono) {
        // A colour attribute on a monochrome display: a light background
        // (or one lighter than the text) is reverse video, bright text bold.
        p.fg = p.bg = 0;
        int ink = Luminance(fg), paper = Luminance(bg);
        p.reverse = paper >= 128 || paper > ink;
        p.bold = (fg & 8) != 0;
        return p;
    }
    p.fg = ModeColour(fg, false, mode);
    p.bg = ModeColour(bg, true, mode);
    return p;
}

Pen AppendPenChange(const TermCaps& caps, const Pen& from, const Pen& to, bool blank, std::string& out) {
    Pen after = to;
    if (blank) {
        after.fg = from.fg;
        after.bold = from.bold;
        after.blink = from.blink;
    }
    if (after == from) return from;
    ColourMode mode = caps.colours;
    if (!caps.sgrEcma48) {
        // Only the terminal's own attribute strings: reset, then what the pen needs.
        AppendCap(out, caps.sgr0);
        after = DefaultPen(ColourMode::Mono);
        if (to.bold && !blank) AppendCap(out, caps.bold), after.bold = true;
        if (to.underline) AppendCap(out, caps.smul), after.underline = true;
        if (to.blink && !blank) AppendCap(out, caps.blink), after.blink = true;
        if (to.reverse) AppendCap(out, caps.rev), after.reverse = true;
        return after;
    }
    std::string changes = Changes(from, to, blank, mode);
    // A reset first is shorter when several attributes go off at once; a
    // blank cell then keeps the terminal's default foreground.
    Pen reset = DefaultPen(mode);
    std::string fromReset = Changes(reset, to, blank, mode);
    bool useReset = fromReset.size() + 2 < changes.size();
    out += "\x1b[";
    if (useReset) {
        out += fromReset.empty() ? "0" : "0;" + fromReset;
        after = to;
        if (blank) {
            after.fg = reset.fg;
            after.bold = false;
            after.blink = false;
        }
    } else {
        out += changes;
    }
    out += 'm';
    return after;
}

Pen ShownPen(const ShownScreen& s) {
    Pen p;
    p.fg = s.penFg;
    p.bg = s.penBg;
    p.blink = s.penBlink != 0;
    p.underline = s.penUnderline != 0;
    p.bold = s.penBold != 0;
    p.reverse = s.penReverse != 0;
    return p;
}

void StorePen(ShownScreen& s, const Pen& p) {
    s.penValid = 1;
    s.penFg = p.fg;
    s.penBg = p.bg;
    s.penBlink = p.blink;
    s.penUnderline = p.underline;
    s.penBold = p.bold;
    s.penReverse = p.reverse;
}

}  // namespace vpc::term
