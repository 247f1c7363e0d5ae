#include "windows/screenview.h"

#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/help.h"
#include "ui/screen.h"

void ShowDosScreen() {
    PushHelpContext(0);
    if (!PushScreenRect(1, 1, 80, 25)) {
        // The DOS screen has blinking text, not bright backgrounds.
        EnableBlinking();
        ShowScreenBase();
        const UiColors& c = uiColors;
        uint8_t background = c.popupBackground > 7 ? Darken(c.popupBackground) : c.popupBackground;
        PutText(63, 25, c.descriptionText, background, " [Enter]-Continue ");
        // Enter, Esc, Space or F10; a typed D shares F10's code.
        while (KeySetWait("\r\x1B D") == 'D' && !ExtendedKey) {
        }
        PopScreenRect();
        EnableBrightBackgrounds();
    }
    PopHelpContext();
}
