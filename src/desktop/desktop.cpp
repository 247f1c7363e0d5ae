#include "desktop/desktop.h"

#include "config/runstate.h"
#include "config/settings.h"
#include "config/variants.h"
#include "desktop/commands.h"
#include "errors/exits.h"
#include "reconfig/reconfigure.h"
#include "reconfig/restart.h"
#include "startup/switches.h"
#include "startup/zorv_help_text.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

ListWindow listWindow;
UiColors desktopColors;

namespace {

constexpr uint8_t kListLeft = 6, kListRight = 74;
constexpr uint8_t kMarkColumn = 40, kMarkUpRow = 9, kMarkDownRow = 20;

// Scan codes of the desktop's extended keys.
enum : uint8_t {
    kUp = 0x48, kDown = 0x50, kPgUp = 0x49, kPgDn = 0x51, kHome = 0x47, kEnd = 0x4F,
    kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40, kIns = 0x52, kShiftF6 = 0x59, kCtrlF6 = 0x63,
    kAltF6 = 0x6D, kF7 = 0x41, kF8 = 0x42, kDel = 0x53, kF9 = 0x43, kShiftF9 = 0x5C, kCtrlF9 = 0x66,
    kAltF9 = 0x70, kF10 = 0x44,
};

void MarkHotkey(const ConfigEntry* e, uint8_t row) {
    if (!e || e->hotkeyColumn == 0) return;
    uint8_t x = uint8_t(e->hotkeyColumn + kListLeft - 1);
    SetForeground(x, row, x, row, desktopColors.titleText);
}

void MarkBarRow() { MarkHotkey(configList.last, listWindow.barRow); }

// Takes the bar off its row; the row's hotkey gets its colour back.
void RemoveBar() {
    if (!listWindow.barShown) return;
    BarRestoreHook();
    MarkBarRow();
    listWindow.barShown = false;
}

// Puts the bar on the highlighted entry: moved there by the bar's own key
// (`moveKey`), or repainted on its row (0). An empty list has no bar.
void PlaceBar(uint8_t moveKey) {
    if (!configList.last) return;
    selectionBar.lastRow = listWindow.barLimit;
    if (moveKey) {
        BarMove(moveKey);
    } else {
        BarRepaint();
    }
    listWindow.barRow = selectionBar.row;
    listWindow.barShown = true;
    MarkBarRow();
}

const char kWindowKeyLine[] = " F6-Create F7-Edit F8-Delete F9-Reboot ";
const char kEmptyListKeyLine[] = " F6-Create ";

// The key line on the bottom frame row of the Memory Configurations window,
// written over the frame line in the window's bevel shade.
void DrawWindowKeyLine(const char* keyLine) {
    const UiColors& c = desktopColors;
    uint8_t line = IsMonochrome() ? c.popupText : Darken(c.popupBackground);
    FillCells(4, 22, 76, 22, line, c.popupBackground, 0xC4);
    PutTextCentered(1, 80, 22, c.popupText, c.popupBackground, keyLine);
}

ConfigEntry* LastEntry() {
    ConfigEntry* e = FirstEntry();
    while (e && e->next) e = e->next;
    return e;
}

// Up and Down: the neighbour is highlighted; on the edge row of the list
// the page scrolls by one entry instead of the bar moving.
void MoveOne(bool down) {
    ConfigEntry* h = configList.last;
    ConfigEntry* next = !h ? nullptr : down ? h->next : (h == FirstEntry() ? nullptr : h->prev);
    if (!next) return;
    RemoveBar();
    configList.last = next;
    if (listWindow.barRow == (down ? kListLastRow : kListFirstRow)) {
        listWindow.topEntry = down ? listWindow.topEntry->next : listWindow.topEntry->prev;
        DrawConfigPage(listWindow.topEntry);
        PlaceBar(0);
    } else {
        PlaceBar(down ? kDown : kUp);
    }
}

void PageUp() {
    ConfigEntry* h = configList.last;
    if (!h || h == FirstEntry()) return;
    RemoveBar();
    if (h == listWindow.topEntry) {
        for (int k = 0; k < kListRows - 1 && listWindow.topEntry != FirstEntry(); ++k)
            listWindow.topEntry = listWindow.topEntry->prev;
        DrawConfigPage(listWindow.topEntry);
    }
    configList.last = listWindow.topEntry;
    PlaceBar(kPgUp);
}

void PageDown() {
    ConfigEntry* h = configList.last;
    if (!h || !h->next) return;
    RemoveBar();
    if (h == listWindow.bottomEntry) {
        ConfigEntry* top = listWindow.topEntry;
        ConfigEntry* bottom = listWindow.bottomEntry;
        for (int k = 0; k < kListRows - 1 && bottom->next; ++k) {
            top = top->next;
            bottom = bottom->next;
        }
        DrawConfigPage(top);
        listWindow.topEntry = top;
    }
    configList.last = listWindow.bottomEntry;
    PlaceBar(kPgDn);
}

void Home() {
    ConfigEntry* h = configList.last;
    if (!h || h == FirstEntry()) return;
    RemoveBar();
    listWindow.topEntry = FirstEntry();
    DrawConfigPage(listWindow.topEntry);
    configList.last = listWindow.topEntry;
    PlaceBar(kHome);
}

void End() {
    ConfigEntry* h = configList.last;
    if (!h || !h->next) return;
    RemoveBar();
    ConfigEntry* last = LastEntry();
    ConfigEntry* top = listWindow.topEntry;
    ConfigEntry* bottom = listWindow.bottomEntry;
    while (bottom != last) {
        top = top->next;
        bottom = bottom->next;
    }
    listWindow.topEntry = top;
    DrawConfigPage(top);
    configList.last = listWindow.bottomEntry;
    PlaceBar(kEnd);
}

// The exit prompt; Y ends the program.
void ExitPrompt() {
    bool bar = !configUnavailable;
    if (bar) RemoveBar();
    uint8_t key = PromptBox(11, uiColors.popupText, uiColors.popupBackground, kStylePopup, "", "Exit Zorvidan (Y/N)?",
                            "", "YN\x1B");
    if (key == 'Y') QuietExit();
    if (bar) PlaceBar(0);
}

// The configuration on the bar is chosen.
void ChooseHighlighted() {
    if (!configList.last) return;
    previousActive = configList.activeEntry;
    configList.activeEntry = configList.last;
    hotkeyArgument.Clear();
    hotkeyArgument.Append(configList.last->hotkey);
}

// Seconds elapsed from `start` to `now`, measured across midnight.
int ElapsedSeconds(TimeOfDay start, TimeOfDay now) {
    if (start.hours == 23) {
        // One hour is taken off both readings; a reading after midnight then
        // lies below zero, and a day is added to keep counting.
        start.hours -= 1;
        now.hours -= 1;
    }
    if (TimeInHundredths(now) < TimeInHundredths(start)) now.hours += 24;
    TimeOfDay d = TimeDifference(now, start);
    return d.hours * 3600 + d.minutes * 60 + d.seconds;
}

// The interactive timeout: ends the program when no key comes in time.
void WaitForFirstKey() {
    uint8_t timeout = setupBlock.inputTimeout();
    if (timeout == 0) return;
    TimeOfDay start = ClockNow();
    while (!KeyPressed()) {
        if (ElapsedSeconds(start, ClockNow()) >= timeout) QuietExit();
    }
}

KeyCode ReadDesktopKey() {
    KeyCode key = ReadKeyCode();
    if (!key.extended && setupBlock.allowLowerCaseHotkeys() == 'N') key.code = UpCaseChar(key.code);
    return key;
}

// The limited form's keys (no configuration window): F2 to F5, F10, Esc.
void LimitedKey(const KeyCode& key) {
    if (key.extended) {
        switch (key.code) {
            case kF2: RunDesktopCommand(DesktopCommand::Colors); break;
            case kF3: RunDesktopCommand(DesktopCommand::Setup); break;
            case kF4: RunDesktopCommand(DesktopCommand::Screen); break;
            case kF5: RunDesktopCommand(DesktopCommand::Info); break;
            case kF10: ExitPrompt(); break;
            default: break;
        }
    } else if (key.code == 0x1B) {
        ExitPrompt();
    }
}

// The normal form's keys; true when a configuration was chosen.
bool NormalKey(const KeyCode& key) {
    if (key.extended) {
        switch (key.code) {
            case kUp: MoveOne(false); break;
            case kDown: MoveOne(true); break;
            case kPgUp: PageUp(); break;
            case kPgDn: PageDown(); break;
            case kHome: Home(); break;
            case kEnd: End(); break;
            case kF2: RunDesktopCommand(DesktopCommand::Colors); break;
            case kF3: RunDesktopCommand(DesktopCommand::Setup); break;
            case kF4: RunDesktopCommand(DesktopCommand::Screen); break;
            case kF5: RunDesktopCommand(DesktopCommand::Info); break;
            case kF6:
            case kIns: RunDesktopCommand(DesktopCommand::CreateCopy); break;
            case kShiftF6: RunDesktopCommand(DesktopCommand::CreatePattern); break;
            case kCtrlF6: RunDesktopCommand(DesktopCommand::CreateWorking); break;
            case kAltF6: RunDesktopCommand(DesktopCommand::CreateEmpty); break;
            case kF7: RunDesktopCommand(DesktopCommand::Edit); break;
            case kF8:
            case kDel: RunDesktopCommand(DesktopCommand::Delete); break;
            case kF9: ChooseHighlighted(); return configList.last != nullptr;
            case kShiftF9:
                if (configList.last) CopyVariantSetCommand(*configList.last);
                break;
            case kCtrlF9: RecordTimeStampsCommand(); break;
            case kAltF9:
                if (configList.last) UpdateConfigFileCommand(configList.last);
                break;
            case kF10: ExitPrompt(); break;
            default: break;
        }
        return false;
    }
    switch (key.code) {
        case ' ': RunDesktopCommand(DesktopCommand::Edit); return false;
        case 0x0D: ChooseHighlighted(); return configList.last != nullptr;
        case 0x1B: ExitPrompt(); return false;
        default: break;
    }
    if (InHotkeySet(key.code)) {
        hotkeyArgument.Clear();
        hotkeyArgument.Append(key.code);
        previousActive = configList.activeEntry;
        FindEntryByHotkey(key.code);
        return true;
    }
    return false;
}

}  // namespace

ConfigEntry* FirstEntry() { return configList.sentinel ? configList.sentinel->next : nullptr; }

void DrawDesktop() {
    // The desktop and its window keep the colours they start with; a colour
    // change of the run goes to the popups drawn afterwards.
    desktopColors = uiColors;
    const UiColors& c = uiColors;
    if (automaticMode) {
        FillCells(1, 1, 80, 25, 0x07, 0x00, ' ');
        // The bottom cursor state puts the cursor below the banner when the
        // program ends; the banner stays on the screen.
        PlaceCursor(1, 7);
        BeginCursorStates();
        if (!IsMonochrome()) EnableBrightBackgrounds();
        HideCursor();
        uint8_t background = uint8_t(c.desktopBackground & 0x07);
        OpenWindow(1, 1, 80, 6, c.desktopText, background, kStyleNoSave | kStyleSingleFrame);
        PutTextCentered(1, 80, 1, c.desktopText, background, kProductBanner);
        return;
    }
    BeginCursorStates();
    if (!IsMonochrome()) EnableBrightBackgrounds();
    SaveScreenBase(1, 1, 80, 25);
    HideCursor();
    OpenWindow(1, 1, 80, 25, c.desktopText, c.desktopBackground, kStyleDesktop);
    PutTextCentered(1, 80, 1, c.desktopText, c.desktopBackground, kProductBanner);
    PutTextCentered(1, 80, 25, c.desktopText, c.desktopBackground,
                    " F1-Help F2-Colors F3-Setup F4-Screen F5-Info F10-Exit ");
}

void DrawConfigWindow() {
    const UiColors& c = desktopColors;
    OpenWindow(3, 4, 77, 22, c.popupText, c.popupBackground, kStylePopup);
    PutTextCentered(1, 80, 4, c.titleText, c.popupBackground, " Memory Configurations ");
    PutTextCentered(1, 80, 22, c.popupText, c.popupBackground, kWindowKeyLine);
    DrawSingleFrame(5, 5, 75, 7);
    PutText(7, 5, c.popupText, c.popupBackground, " Active ");
    DrawSingleFrame(5, 8, 75, 21);
    PutText(7, 8, c.popupText, c.popupBackground, " Available ");
    configReaderHooks.showActive = ShowActiveEntry;
}

void ShowActiveEntry(const ConfigEntry* entry, bool modified) {
    const UiColors& c = desktopColors;
    if (modified) PutText(7, 5, c.popupText, c.popupBackground, " Active (?) ");
    FillCells(6, 6, 74, 6, c.descriptionText, c.popupBackground, ' ');
    // Centred on the screen's width, like every title of the desktop.
    PutTextCentered(1, 80, 6, c.descriptionText, c.popupBackground,
                    entry ? String255(entry->displayText) : String255("(NONE SPECIFIED)"));
}

void DrawConfigPage(ConfigEntry* first) {
    const UiColors& c = desktopColors;
    ConfigEntry* e = first;
    uint8_t row = kListFirstRow;
    listWindow.bottomEntry = nullptr;
    listWindow.barLimit = kListFirstRow;
    for (; row <= kListLastRow && e; ++row, e = e->next) {
        PutText(kListLeft, row, c.descriptionText, c.popupBackground, e->displayText);
        MarkHotkey(e, row);
        listWindow.bottomEntry = e;
        listWindow.barLimit = row;
    }
    for (; row <= kListLastRow; ++row)
        FillCells(kListLeft, row, kListRight, row, c.descriptionText, c.popupBackground, ' ');
}

void DrawScrollMarks() {
    const UiColors& c = desktopColors;
    bool above = listWindow.topEntry && listWindow.topEntry != FirstEntry();
    bool below = listWindow.bottomEntry && listWindow.bottomEntry->next;
    PutText(kMarkColumn, kMarkUpRow, c.descriptionText, c.popupBackground, above ? "\x1E" : " ");
    PutText(kMarkColumn, kMarkDownRow, c.descriptionText, c.popupBackground, below ? "\x1F" : " ");
}

void DesktopKeyLoop() {
    if (!configUnavailable) {
        listWindow.barRow = kListFirstRow;
        BarInit(kListLeft, kListFirstRow, kListRight, listWindow.barLimit, Brighten(desktopColors.popupBackground),
                Darken(desktopColors.descriptionText));
        listWindow.barShown = true;
        if (configList.last) {
            MarkBarRow();
        } else {
            RemoveBar();
        }
        DrawScrollMarks();
    }
    WaitForFirstKey();
    for (;;) {
        KeyCode key = ReadDesktopKey();
        if (configUnavailable) {
            LimitedKey(key);
            continue;
        }
        bool chosen = NormalKey(key);
        DrawScrollMarks();
        if (chosen) return;
    }
}

void RunDesktop() {
    if (configUnavailable) {
        SetHelpContext(10);
    } else {
        SetHelpContext(kHelpDesktop);
        configList.last = FirstEntry();
        DrawConfigPage(FirstEntry());
        listWindow.topEntry = FirstEntry();
    }
    for (;;) {
        DesktopKeyLoop();
        if (configUnavailable) continue;
        goAhead = true;
        Reconfigure();
        if (goAhead) return;
        configList.last = FirstEntry();
        listWindow.topEntry = FirstEntry();
        configList.activeEntry = previousActive;
        DrawConfigPage(FirstEntry());
        DrawScrollMarks();
    }
}

void HighlightLastEntry() {
    RemoveBar();
    if (!listWindow.topEntry) {
        listWindow.topEntry = FirstEntry();
        DrawWindowKeyLine(kWindowKeyLine);
    }
    // From the page as it is, move on until the last entry is on it.
    ConfigEntry* top = listWindow.topEntry;
    int shown = 0;
    for (ConfigEntry* e = top; e; e = e->next) ++shown;
    for (; shown > kListRows; --shown) top = top->next;
    listWindow.topEntry = top;
    DrawConfigPage(top);
    configList.last = listWindow.bottomEntry;
    PlaceBar(kEnd);
}

void RedrawConfigPage() {
    RemoveBar();
    DrawConfigPage(listWindow.topEntry);
    PlaceBar(0);
}

void RemoveHighlightedEntry() {
    ConfigEntry* gone = configList.last;
    if (!gone) return;
    RemoveBar();
    ConfigEntry* successor = gone->next;
    ConfigEntry* predecessor = gone == FirstEntry() ? nullptr : gone->prev;
    uint8_t barMove = 0;
    if (successor) {
        configList.last = successor;
        if (listWindow.topEntry == gone) listWindow.topEntry = successor;
    } else if (predecessor) {
        configList.last = predecessor;
        if (listWindow.topEntry == FirstEntry()) {
            barMove = kUp;
        } else {
            listWindow.topEntry = listWindow.topEntry->prev;
        }
    } else {
        configList.last = nullptr;
        listWindow.topEntry = nullptr;
    }
    DeleteConfigEntry(gone);
    const UiColors& c = desktopColors;
    FillCells(kListLeft, kMarkUpRow, kListRight, kMarkDownRow, c.descriptionText, c.popupBackground, ' ');
    DrawConfigPage(listWindow.topEntry);
    if (!configList.last) {
        listWindow.barRow = kListFirstRow;
        selectionBar.row = kListFirstRow;
        DrawWindowKeyLine(kEmptyListKeyLine);
        return;
    }
    PlaceBar(barMove);
}
