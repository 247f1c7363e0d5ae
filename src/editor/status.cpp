#include "editor/status.h"

#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/screen.h"

uint8_t OpenStatusBox(const String255& text, const String255& keyLine) {
    return InfoBox(11, uiColors.popupText, uiColors.popupBackground, 0x0B, "", text, keyLine);
}

void CloseStatusBox(uint8_t opened) {
    if (opened == 0) PopScreenRect();
}

void ShowEditorMessage(const String255& text, const String255& title, uint8_t row) {
    CenteredPrompt(row, title, text, " [Esc]-Continue ", "\x1B\r");
}
