// The configuration dialog: its window, the loop over its four fields, and
// saving a new or an edited configuration.
#include "editor/dialog.h"

#include <initializer_list>

#include "config/variants.h"
#include "desktop/desktop.h"
#include "editor/dialog_state.h"
#include "editor/help_pages.h"
#include "editor/status.h"
#include "platform/heap.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textedit.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kFieldFrameStyle = 0x94;  // no save, single frame, top/left dark, no shadow

String255 KeySet(std::initializer_list<uint8_t> keys) {
    String255 s;
    for (uint8_t k : keys) s.Append(k);
    return s;
}

const String255 kDescriptionExits = KeySet({kKeyEnter, kKeyTab, kKeyShiftTab, kKeyEsc, kKeyUp, kKeyDown, kKeyPgUp,
                                            kKeyPgDn, kKeyF10, kKeyShiftF1});
const String255 kExtensionExits =
    KeySet({kKeyEnter, kKeyTab, kKeyShiftTab, kKeyEsc, kKeyUp, kKeyDown, kKeyPgUp, kKeyPgDn, kKeyF10});
const String255 kPaneExits = KeySet({kKeyEsc, kKeyTab, kKeyShiftTab, kKeyF10});

// " ", Shift (18h), "Tab-Prev Tab-Next ", Shift, "F1-Hotkeys F10-Save/Exit ".
String255 Footer() {
    String255 s(" ");
    s.Append(uint8_t(0x18));
    s.Append("Tab-Prev Tab-Next ");
    s.Append(uint8_t(0x18));
    s.Append("F1-Hotkeys F10-Save/Exit ");
    return s;
}

// The window with its frames, fields, labels, footer and title. With
// `windowStyle` 1Bh its background is saved; the result is OpenWindow's.
uint8_t DrawLayout(bool create, uint8_t windowStyle) {
    const UiColors& c = uiColors;
    const uint8_t C = c.popupText, D = c.popupBackground, E = c.descriptionText, B = c.desktopBackground;
    uint8_t opened = OpenWindow(5, 3, 75, 23, C, D, windowStyle);
    if (opened != 0) return opened;
    OpenWindow(7, 4, 57, 6, C, D, kFieldFrameStyle);
    OpenWindow(59, 4, 73, 6, C, D, kFieldFrameStyle);
    OpenWindow(7, 7, 73, 14, C, D, kFieldFrameStyle);
    OpenWindow(7, 15, 73, 22, C, D, kFieldFrameStyle);
    FillAttr(8, 5, 56, 5, E, B);
    FillAttr(65, 5, 67, 5, E, B);
    FillAttr(kConfigPane.x1, kConfigPane.y1, kConfigPane.x2, kConfigPane.y2, E, B);
    FillAttr(kAutoexecPane.x1, kAutoexecPane.y1, kAutoexecPane.x2, kAutoexecPane.y2, E, B);
    PutText(9, 4, C, D, " Description ");
    PutText(61, 4, C, D, " Extension ");
    PutText(9, 7, C, D, " CONFIG.? ");
    PutText(9, 15, C, D, " AUTOEXEC.? ");
    PutTextCentered(5, 75, 23, C, D, Footer());
    PutTextCentered(5, 75, 3, c.titleText, D,
                    create ? " Create Memory Configuration " : " Edit Memory Configuration ");
    return 0;
}

// The texts of the two short fields, characters only.
void ShowFieldTexts(const ConfigDialogState& s) {
    PutChars(8, 5, SubString(s.description, 1, 49));
    if (!(s.extension == "?")) PutChars(65, 5, s.extension);
}

// A popup that finds too little heap to save what it covers leaves its
// traces on the dialog; the dialog is then drawn again over them.
bool PopupCannotSave() { return HeapMaxAvail() < kWindowHeapReserve; }

void RepaintDialog(const ConfigDialogState& s) {
    DrawLayout(s.create, uint8_t(kStylePopup | kStyleNoSave));
    ShowFieldTexts(s);
    if (!s.extension.Empty()) RedrawPaneTitles(s.extension);
    const UiColors& c = uiColors;
    ShowPaneLines(s.configLines.top, kConfigPane, c.descriptionText, c.desktopBackground);
    ShowPaneLines(s.autoexecLines.top, kAutoexecPane, c.descriptionText, c.desktopBackground);
}

// ---- The fields ----------------------------------------------------------------------

void EditDescription(ConfigDialogState& s) {
    uint8_t flags = 0;
    LineEdit(8, 56, 68, 5, s.description, 69, "", kDescriptionExits, s.exitKey, flags);
    s.description = Trim(s.description);
    if (flags & kEditModified) s.descriptionChanged = true;
    if (s.exitKey == kKeyShiftF1) {
        bool repaint = PopupCannotSave();
        ShowAvailableHotkeys();
        if (repaint) RepaintDialog(s);
    }
}

void EditExtension(ConfigDialogState& s) {
    if (s.extension == "?") s.extension.Clear();
    uint8_t flags = kEditUpperCase;
    LineEdit(65, 67, 3, 5, s.extension, 4, "", kExtensionExits, s.exitKey, flags);
    s.extension = Trim(s.extension);
    if (s.extension.Empty()) s.extension = "?";
    RedrawPaneTitles(s.extension);
    if (flags & kEditModified) s.extensionChanged = true;
}

void EditPane(ConfigDialogState& s) {
    const bool config = s.field == 3;
    Pane& pane = config ? s.configLines : s.autoexecLines;
    const PaneRect& r = config ? kConfigPane : kAutoexecPane;
    uint8_t status = kEditEndedOnKey;
    do {
        uint8_t flags = 0;
        TextEdit(pane.head, pane.top, r.x1, r.y1, r.x2, r.y2, "", kPaneExits, s.exitKey, status, flags);
        if (flags & kEditModified) (config ? s.configChanged : s.autoexecChanged) = true;
        if (status == kEditOutOfMemory) {
            bool repaint = PopupCannotSave();
            ShowEditorMessage("Insufficient memory to add further lines.");
            if (repaint) RepaintDialog(s);
        }
    } while (status == kEditOutOfMemory);
}

bool AnythingChanged(const ConfigDialogState& s) {
    return s.descriptionChanged || s.extensionChanged || s.configChanged || s.autoexecChanged;
}

// Esc: closes at once when nothing changed; otherwise the question decides
// (Esc there goes back to the field).
void AbandonRule(ConfigDialogState& s) {
    if (!AnythingChanged(s)) {
        s.field = 0;
        return;
    }
    bool repaint = PopupCannotSave();
    uint8_t key = PromptBox(11, uiColors.popupText, uiColors.popupBackground, 0x0B, "",
                            "Save configuration changes (Y/N)?", "", "YN\x1B");
    if (key == 'Y') {
        s.field = 0;
        s.exitKey = kKeyF10;
    } else if (key == 'N') {
        s.field = 0;
    } else if (repaint) {
        RepaintDialog(s);
    }
}

void ActOnExitKey(ConfigDialogState& s) {
    switch (s.exitKey) {
        case kKeyShiftTab:
        case kKeyUp:
        case kKeyPgUp:
            if (s.field > 1) --s.field;
            break;
        case kKeyTab:
        case kKeyDown:
        case kKeyPgDn:
        case kKeyEnter:
            if (s.field < 4) ++s.field;
            break;
        case kKeyF10: s.field = 0; break;
        case kKeyEsc: AbandonRule(s); break;
        default: break;  // Shift-F1 stays in its field
    }
    if (s.field != 0 || s.exitKey != kKeyF10) return;
    bool repaint = PopupCannotSave();
    if (!ValidateDescription(s)) {
        s.field = 1;
    } else if (!ValidateExtension(s)) {
        s.field = 2;
    }
    if (s.field != 0 && repaint) RepaintDialog(s);
}

// True when the loop ended with a save.
bool RunFields(ConfigDialogState& s) {
    while (s.field != 0) {
        switch (s.field) {
            case 1: EditDescription(s); break;
            case 2: EditExtension(s); break;
            default: EditPane(s); break;
        }
        ActOnExitKey(s);
    }
    return s.exitKey == kKeyF10;
}

// ---- Opening, closing and saving --------------------------------------------------------

// Pushes the help context and the cursor state and draws the window.
void OpenDialog(ConfigDialogState& s, uint8_t helpContext) {
    PushHelpContext(helpContext);
    s.cursorPushed = !PushCursorState();
    s.windowOpen = DrawLayout(s.create, kStylePopup) == 0;
}

// Takes the window off the desktop. A window that could not save its
// background was never drawn, but a message may have been drawn in its
// place over the list.
void CloseWindow(ConfigDialogState& s) {
    if (s.windowOpen) {
        PopScreenRect();
        s.windowOpen = false;
    } else {
        RedrawConfigPage();
    }
    if (s.cursorPushed) PopCursorState();
    s.cursorPushed = false;
}

// Frees what the dialog holds; the window is already closed.
void FinishDialog(ConfigDialogState& s) {
    FreeLineList(s.configLines.head);
    FreeLineList(s.autoexecLines.head);
    PopHelpContext();
}

void SaveNewConfiguration(ConfigDialogState& s) {
    ConfigEntry* entry = s.newEntry;
    s.newEntry = nullptr;  // the list owns it from here
    AddToHotkeySet(entry->hotkey);
    LinkEntryAtEnd(entry);
    HighlightLastEntry();
    RewriteConfigFile();
    WriteNewVariantFiles(entry->extension, s.configLines, s.autoexecLines);
    ShowUncustomisedNotice(entry->extension, s.configChanged, s.autoexecChanged);
}

void SaveEdit(ConfigDialogState& s) {
    ConfigEntry* entry = s.editedEntry;
    ApplyEditToVariantFiles(entry->extension, s.extension);
    if (s.descriptionChanged) {
        uint8_t oldHotkey = entry->hotkey;
        SetEntryDescription(*entry, s.description, LowerCaseHotkeysAllowed());
        RemoveFromHotkeySet(oldHotkey);
        AddToHotkeySet(entry->hotkey);
    }
    if (s.extensionChanged) entry->extension = s.extension;
    if (s.descriptionChanged) {
        RedrawConfigPage();
        if (entry == configList.activeEntry) ShowActiveEntry(entry, false);
    }
    if (s.descriptionChanged || s.extensionChanged) RewriteConfigFile();
    UpdateVariantFiles(entry->extension, s.configLines, s.autoexecLines, s.configChanged, s.autoexecChanged);
}

}  // namespace

void RedrawPaneTitles(const String255& extension) {
    const UiColors& c = uiColors;
    uint8_t line = IsMonochrome() ? 7 : Darken(c.popupBackground);
    String255 rule = Replicate(0xC4, 14);
    PutText(9, 7, line, c.popupBackground, rule);
    PutText(9, 15, line, c.popupBackground, rule);
    PutText(9, 7, c.popupText, c.popupBackground, " CONFIG." + extension + " ");
    PutText(9, 15, c.popupText, c.popupBackground, " AUTOEXEC." + extension + " ");
}

void CreateConfiguration(CreateSource source) {
    ConfigDialogState s;
    s.create = true;
    OpenDialog(s, kHelpCreateConfiguration);
    bool failed = true;
    if (HeapMaxAvail() < kListNodeReserve) {
        ShowEditorMessage("Insufficient memory to create additional configurations.");
    } else if ((s.newEntry = HeapNew<ConfigEntry>()) != nullptr) {
        failed = LoadCreatePanes(source, s.configLines, s.autoexecLines);
    }
    bool saved = !failed && RunFields(s);
    CloseWindow(s);
    if (saved) SaveNewConfiguration(s);
    HeapDelete(s.newEntry);  // an abandoned dialog's entry
    FinishDialog(s);
}

void EditConfiguration() {
    if (!configList.last) return;
    ConfigDialogState s;
    s.create = false;
    s.editedEntry = configList.last;
    OpenDialog(s, kHelpEditConfiguration);
    s.description = s.editedEntry->description;
    s.extension = s.editedEntry->extension;
    if (s.windowOpen) {
        ShowFieldTexts(s);
        RedrawPaneTitles(s.extension);
    }
    bool saved = !LoadEditPanes(s.configLines, s.autoexecLines) && RunFields(s);
    CloseWindow(s);
    if (saved) SaveEdit(s);
    FinishDialog(s);
}
