#include "install/boxes.h"

#include "install/exits.h"
#include "install/helppages.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/help.h"

void ShowStatus(uint8_t row, const String255& text, const String255& keyLine, const String255& title) {
    InfoBox(row, uiColors.popupText, uiColors.popupBackground, kStyleInfoBox, title, text, keyLine);
}

bool AskYesNo(uint8_t row, const String255& text, const String255& keyLine) {
    for (;;) {
        uint8_t answer =
            PromptBox(row, uiColors.popupText, uiColors.popupBackground, kStyleInfoBox, "", text, keyLine, "YN\x1B");
        if (answer != 0x1B) return answer == 'Y';
        QuitConfirm(row);
    }
}

bool AskOverwrite(uint8_t row, const String255& text) {
    PushHelpContext(kHelpDuplicateFile);
    bool yes = AskYesNo(row, text);
    PopHelpContext();
    return yes;
}
