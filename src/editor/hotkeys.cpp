// Shift-F1 in the description field: the list of the hotkeys still free.
#include "editor/dialog_state.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/screen.h"

void ShowAvailableHotkeys() {
    const UiColors& c = uiColors;
    bool refused = PushCursorState();
    HideCursor();
    uint8_t opened = OpenWindow(10, 9, 70, 18, c.popupText, c.popupBackground, kStylePopup);
    PutTextCentered(10, 70, 9, c.titleText, c.popupBackground, " Available Hotkeys ");
    PutTextCentered(10, 70, 18, c.popupText, c.popupBackground, " [Enter]-Continue ");
    // 29 characters a row at columns 12, 14 ... 68, on rows 10 to 17.
    const bool lowerCase = LowerCaseHotkeysAllowed();
    uint8_t x = 12, y = 10;
    for (int code = 33; code <= 255 && y <= 17; ++code) {
        uint8_t ch = uint8_t(code);
        if (ch == '"' || (!lowerCase && ch >= 'a' && ch <= 'z') || InHotkeySet(ch)) continue;
        String255 one;
        one.Append(ch);
        PutText(x, y, c.popupText, c.popupBackground, one);
        x = uint8_t(x + 2);
        if (x > 68) {
            x = 12;
            ++y;
        }
    }
    KeySetWait("\r\x1B");
    if (opened == 0) PopScreenRect();
    if (!refused) PopCursorState();
}
