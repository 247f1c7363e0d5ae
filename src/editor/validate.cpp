// The description and extension rules of the configuration dialog.
#include "config/settings.h"
#include "editor/dialog_state.h"
#include "editor/status.h"
#include "ui/textfunc.h"

namespace {

bool Refuse(const char* message) {
    ShowEditorMessage(message);
    return false;
}

int FirstPosition(const String255& s, uint8_t c) {
    for (int i = 1; i <= s.Length(); ++i)
        if (s.At(i) == c) return i;
    return 0;
}

// The characters an extension may hold: ! # $ % & ' ( ) - 0-9 @ A-Z ^ _ `
// { } ~.
bool IsExtensionChar(uint8_t c) {
    return c == 0x21 || (c >= 0x23 && c <= 0x29) || c == 0x2D || (c >= 0x30 && c <= 0x39) ||
           (c >= 0x40 && c <= 0x5A) || (c >= 0x5E && c <= 0x60) || c == 0x7B || c == 0x7D || c == 0x7E;
}

}  // namespace

bool LowerCaseHotkeysAllowed() { return setupBlock.allowLowerCaseHotkeys() == 'Y'; }

bool ValidateDescription(ConfigDialogState& s) {
    const ShortString<69>& d = s.description;
    if (d.Empty()) return Refuse("Enter a description.");
    if (FirstPosition(d, '"') != 0) return Refuse("Do not include double-quotes (\").");
    int slash = FirstPosition(d, '/');
    if (slash == 0 || slash == d.Length()) return Refuse("Specify a hotkey with the forward-slash (/) character.");
    uint8_t written = d.At(slash + 1);
    if (written <= ' ') return Refuse("That hotkey is invalid (Shift-F1 lists valid hotkeys).");
    uint8_t hotkey = LowerCaseHotkeysAllowed() ? written : UpCaseChar(written);
    bool ownHotkey = !s.create && hotkey == s.editedEntry->hotkey;
    if (!ownHotkey && InHotkeySet(hotkey)) return Refuse("That hotkey is in use (Shift-F1 lists unused hotkeys).");
    if (s.create) SetEntryDescription(*s.newEntry, d, LowerCaseHotkeysAllowed());
    return true;
}

bool ValidateExtension(ConfigDialogState& s) {
    const ShortString<4>& x = s.extension;
    if (x.Empty()) return Refuse("Enter a valid DOS file extension.");
    if (FirstPosition(x, '.') != 0) return Refuse("Do not include a period.");
    for (int i = 1; i <= x.Length(); ++i)
        if (!IsExtensionChar(x.At(i))) return Refuse("Use valid DOS file extension characters.");
    String255 edited = s.create ? String255() : String255(s.editedEntry->extension);
    if (CheckDuplicateVariantFiles(x, s.create ? nullptr : &edited)) return false;
    if (s.create) s.newEntry->extension = x;
    RedrawPaneTitles(x);
    return true;
}
