// The Colors window (F2): miniatures of the program's screens drawn in a
// draft of the six colours, changed one key press at a time, and the save
// that puts the draft into effect and into the program's own executable.
#pragma once

#include <cstdint>

// The six colours by the window's keys A to F.
enum ColorElement : uint8_t {
    kElementDesktopText,        // A
    kElementDesktopBackground,  // B: desktop and data-entry background
    kElementPopupText,          // C
    kElementPopupBackground,    // D
    kElementDescriptionText,    // E: description, data-entry and status text
    kElementTitleText,          // F: hotkeys and window titles
    kColorElements
};

struct ColorDraft {
    uint8_t colour[kColorElements];  // 0 to 15 each
    friend bool operator==(const ColorDraft& a, const ColorDraft& b) = default;
};

// The six live colours of the in-memory ColorScheme.
ColorDraft LiveColors();

// The next colour of `element`: 0, 1, ... 15, then 0 again.
void CycleColor(ColorDraft& draft, ColorElement element);

// The miniatures inside the window, in the draft's colours.
void DrawColorMiniatures(const ColorDraft& draft);

// F2 from the desktop.
void ShowColors();
