// How one PC attribute looks on the terminal (a pen), for each colour mode
// the terminal can show, and the bytes that change the terminal's graphic
// rendition from one pen to another.
#pragma once

#include <cstdint>
#include <string>

#include "vpc/term/state.h"

namespace vpc::term {

// A pen's colour when it is not known (after a reset to the terminal's own
// default colours).
constexpr uint32_t kUnknownColour = 0xFFFFFFFFu;

// How the terminal draws one attribute. Colours as the colour mode sends
// them: SGR codes 30..37, 90..97 and 40..47, 100..107 (Ansi16), palette
// indexes (Palette256), 0xRRGGBB (Direct); 0 in Mono.
struct Pen {
    uint32_t fg = 37, bg = 40;
    bool blink = false, underline = false;
    bool bold = false, reverse = false;
    bool operator==(const Pen&) const = default;
};

// The PC's 16 colours (black, blue, green, cyan, red, magenta, brown, light
// grey, dark grey, ..., white) as 0xRRGGBB.
uint32_t PcRgb(uint8_t pc);
// The entry of the 256-colour palette (16..255, the user's 16 colours left
// out) nearest to PC colour `pc`.
uint8_t Nearest256(uint8_t pc);
// ANSI colour number (0..7) of PC colour `pc` (0..7).
uint8_t AnsiColour(uint8_t pc);

// The pen of attribute `attr`: `mda` is the monochrome adapter (mode 7),
// `blinkEnabled` whether bit 7 blinks (else it brightens the background).
Pen PenForAttribute(uint8_t attr, bool mda, bool blinkEnabled, ColourMode mode = ColourMode::Ansi16);

// A cell that shows no character (blank, or drawn in its background
// colour): only its background, underline and reverse video show.
bool ShowsBlank(uint8_t ch, uint8_t attr, bool mda, bool blinkEnabled);

// Appends the bytes that change pen `from` into `to`, for a blank cell
// (`blank`: foreground, bold and blink may stay as they are) or not, and
// returns the pen the terminal has afterwards.
Pen AppendPenChange(const TermCaps& caps, const Pen& from, const Pen& to, bool blank, std::string& out);

// The pen after the terminal's own reset (sgr0).
Pen DefaultPen(ColourMode mode);

// The shown pen of `shown` and storing one there.
Pen ShownPen(const ShownScreen& shown);
void StorePen(ShownScreen& shown, const Pen& pen);

}  // namespace vpc::term
