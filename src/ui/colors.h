// The six colours the toolkit draws with, by role. The programs fill this
// record from their colour scheme at start-up and after every colour change.
#pragma once

#include <cstdint>

struct UiColors {
    uint8_t desktopText = 0x00;        // A
    uint8_t desktopBackground = 0x07;  // B: desktop and data-entry background
    uint8_t descriptionText = 0x0F;    // E: description, data-entry and status text
    uint8_t titleText = 0x0E;          // F: hotkeys and window titles
    uint8_t popupText = 0x0B;          // C
    uint8_t popupBackground = 0x09;    // D
    // Status lines keep backgrounds 8 to 15 off the screen in automatic
    // mode, whose screen stays visible after the program ends.
    bool automaticMode = false;
};
extern UiColors uiColors;
