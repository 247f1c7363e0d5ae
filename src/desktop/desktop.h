// The interactive desktop with its Memory Configurations window, the
// automatic-mode banner, and the key loop of interactive mode.
#pragma once

#include <cstdint>

#include "config/configfile.h"
#include "ui/colors.h"

// Rows of the Available list.
constexpr uint8_t kListFirstRow = 10;
constexpr uint8_t kListLastRow = 19;
constexpr uint8_t kListRows = kListLastRow - kListFirstRow + 1;

// The list window's state, owned by the key loop (the highlighted entry is
// configList.last).
struct ListWindow {
    ConfigEntry* topEntry = nullptr;     // entry on row 10
    ConfigEntry* bottomEntry = nullptr;  // entry on the last drawn row
    uint8_t barRow = kListFirstRow;
    uint8_t barLimit = kListFirstRow;    // last row the bar may reach
    bool barShown = false;               // false while the list is empty
};
extern ListWindow listWindow;

// The six colours as the desktop started (taken by DrawDesktop): the
// desktop and the Memory Configurations window are drawn in them for the
// whole run, while a saved colour change goes to the popups only.
extern UiColors desktopColors;

// Start-up step 16, both modes: the whole desktop (interactive) or the
// six-row banner (automatic).
void DrawDesktop();
// Start-up step 21: the Memory Configurations window with its two parts.
void DrawConfigWindow();
// Up to ten entries from `first` on rows 10 to 19 with their hotkeys;
// bottomEntry and the bar limit follow the last one written.
void DrawConfigPage(ConfigEntry* first);
// The text of the Active part: `entry`'s display text, or "(NONE
// SPECIFIED)" for none; `modified` makes the label " Active (?) ".
void ShowActiveEntry(const ConfigEntry* entry, bool modified);
// The marks on rows 9 and 20: entries above the first shown, entries below
// the last shown.
void DrawScrollMarks();

// Start-up step 23 in interactive mode; returns when the PC is not rebooted
// after all (a blocked reset).
void RunDesktop();
// Waits for and dispatches keys until a configuration is chosen (F9, Enter,
// a hotkey); in the limited form it never returns.
void DesktopKeyLoop();

// The first entry of the list (none for an empty list).
ConfigEntry* FirstEntry();

// The editor's changes of the list, each leaving the bar on the highlighted
// entry (or no bar and the key line " F6-Create " once the list is empty):
// - the last entry, just linked, highlighted as End highlights it, on a
//   page that takes it in when there is room;
void HighlightLastEntry();
// - the page redrawn from topEntry (an entry's text changed);
void RedrawConfigPage();
// - the highlighted entry taken out and released: its successor is
//   highlighted on the same row, or else its predecessor, one row up when
//   the page starts with the first entry and on the same row (the page
//   scrolled back by one) otherwise.
void RemoveHighlightedEntry();
