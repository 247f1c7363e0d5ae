// Inside the configuration dialog: its working record and the pieces that
// work on it.
#pragma once

#include <cstdint>

#include "config/configfile.h"
#include "editor/variantfiles.h"
#include "platform/shortstring.h"

// Codes of the keys the field editors end on: ordinary keys by character,
// extended keys by scan code.
enum : uint8_t {
    kKeyTab = 0x09, kKeyEnter = 0x0D, kKeyEsc = 0x1B,
    kKeyShiftTab = 0x0F, kKeyUp = 0x48, kKeyPgUp = 0x49, kKeyDown = 0x50, kKeyPgDn = 0x51,
    kKeyF10 = 0x44, kKeyShiftF1 = 0x54,
};

struct ConfigDialogState {
    bool create = true;
    ConfigEntry* newEntry = nullptr;     // create: owned by the dialog until it is linked into the list
    ConfigEntry* editedEntry = nullptr;  // edit: the highlighted entry, changed only when the dialog is saved
    ShortString<69> description;  // as typed, with its "/" marker
    ShortString<4> extension;     // "?" stands for an extension not entered yet
    uint8_t field = 1;            // 1 description, 2 extension, 3 CONFIG, 4 AUTOEXEC; 0 ends the loop
    uint8_t exitKey = 0;
    bool descriptionChanged = false, extensionChanged = false, configChanged = false, autoexecChanged = false;
    Pane configLines, autoexecLines;
    bool windowOpen = false;    // the window was drawn over a saved background
    bool cursorPushed = false;  // the cursor state at opening is on its stack
};

// The rules a description and an extension must pass before the dialog is
// saved; each shows the message of the first rule that fails and returns
// false. A valid description or extension of a new configuration is stored
// into its entry at once.
bool ValidateDescription(ConfigDialogState& s);
bool ValidateExtension(ConfigDialogState& s);

// Shift-F1 in the description field: the hotkeys still free.
void ShowAvailableHotkeys();

// Both pane titles with `extension` (" CONFIG.? " before one is entered).
void RedrawPaneTitles(const String255& extension);

// Lower-case hotkeys are allowed by the setting "Y" (or the /L switch).
bool LowerCaseHotkeysAllowed();
