#include "windows/colors.h"

#include "config/settings.h"
#include "errors/ioerror.h"
#include "startup/startup.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "windows/help_text.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kScanF10 = 0x44;  // the same code as the letter D

// Box styles of the miniatures: single frame, light top and left, dark
// bottom and right, nothing saved; the popup with a thin shadow.
constexpr uint8_t kStyleMiniDesktop = kStyleDesktop;
constexpr uint8_t kStyleMiniPopup = 0x99;

struct Spot {
    uint8_t x, y;
};

void PutMarks(const Spot (&spots)[4], uint8_t fg, uint8_t bg, const char* letter) {
    for (const Spot& s : spots) PutText(s.x, s.y, fg, bg, letter);
}

bool Unchanged(const ColorDraft& draft) { return draft == LiveColors(); }

void SaveColors(const ColorDraft& draft) {
    const UiColors& c = uiColors;
    PushHelpContext(0);
    uint8_t opened =
        InfoBox(11, c.popupText, c.popupBackground, 0x0B, "", "Saving color changes.  Please wait ...", "");
    colorScheme.setDesktopText(draft.colour[kElementDesktopText]);
    colorScheme.setDesktopBackground(draft.colour[kElementDesktopBackground]);
    colorScheme.setPopupText(draft.colour[kElementPopupText]);
    colorScheme.setPopupBackground(draft.colour[kElementPopupBackground]);
    colorScheme.setDescriptionText(draft.colour[kElementDescriptionText]);
    colorScheme.setTitleText(draft.colour[kElementTitleText]);
    // The error box goes below the progress box on rows 11 to 13.
    IoErrorRow = 13;
    WriteBlockToExecutable(colorScheme.Ref());
    IoErrorRow = 11;
    if (opened == 0) PopScreenRect();
    PopHelpContext();
    ApplyColorScheme();
}

// The key loop; returns when the window is to close.
void ColorKeys(ColorDraft& draft) {
    for (;;) {
        uint8_t key = KeySetWait("ABCDEFD\x1B");
        bool f10 = key == kScanF10 && ExtendedKey;
        if (f10 || (key == kEsc && !ExtendedKey)) {
            if (Unchanged(draft)) return;
            if (f10) {
                SaveColors(draft);
                return;
            }
            const UiColors& c = uiColors;
            uint8_t answer = PromptBox(11, c.popupText, c.popupBackground, 0x0B, "", "Save color changes (Y/N)?", "",
                                       "YN\x1B");
            if (answer == 'Y') SaveColors(draft);
            if (answer != kEsc) return;
        } else if (!ExtendedKey && key >= 'A' && key <= 'F') {
            CycleColor(draft, ColorElement(key - 'A'));
            DrawColorMiniatures(draft);
        }
        // F7 to F9 share their codes with A to C and are ignored.
    }
}

}  // namespace

ColorDraft LiveColors() {
    ColorDraft d{};
    d.colour[kElementDesktopText] = colorScheme.desktopText();
    d.colour[kElementDesktopBackground] = colorScheme.desktopBackground();
    d.colour[kElementPopupText] = colorScheme.popupText();
    d.colour[kElementPopupBackground] = colorScheme.popupBackground();
    d.colour[kElementDescriptionText] = colorScheme.descriptionText();
    d.colour[kElementTitleText] = colorScheme.titleText();
    return d;
}

void CycleColor(ColorDraft& draft, ColorElement element) {
    draft.colour[element] = uint8_t((draft.colour[element] + 1) & 0x0F);
}

void DrawColorMiniatures(const ColorDraft& draft) {
    uint8_t a = draft.colour[kElementDesktopText], b = draft.colour[kElementDesktopBackground];
    uint8_t c = draft.colour[kElementPopupText], d = draft.colour[kElementPopupBackground];
    uint8_t e = draft.colour[kElementDescriptionText], f = draft.colour[kElementTitleText];

    // The desktop with its title, banner and key line, and the B markers.
    OpenWindow(20, 5, 60, 19, a, b, kStyleMiniDesktop);
    PutText(36, 5, a, b, " AAAAAAA ");
    PutText(36, 6, a, b, "AAAAAAAAA");
    PutText(36, 19, a, b, " AAAAAAA ");
    PutMarks({{25, 8}, {55, 8}, {25, 17}, {55, 17}}, b, a, "B");

    // The Active description.
    uint8_t activeBackground = d > 7 ? Darken(d) : d;
    PutText(36, 7, e, activeBackground, "EEEEEEEEE");
    FillAttr(35, 7, 45, 7, e, activeBackground);

    // A popup window with its title, a list of three lines with hotkeys,
    // the highlight bar on the first, its key line and the D markers.
    OpenWindow(28, 9, 52, 15, c, d, kStyleMiniPopup);
    PutText(38, 9, f, d, " FFF ");
    for (uint8_t row = 11; row <= 13; ++row) {
        PutText(36, row, f, d, "F");
        PutText(37, row, e, d, "EEEEEEEE");
    }
    FillAttr(29, 11, 51, 11, Brighten(d), Darken(e));
    PutText(36, 11, f, Darken(e), "F");
    PutText(36, 15, c, d, " CCCCCCC ");
    PutMarks({{30, 10}, {50, 10}, {30, 14}, {50, 14}}, d, c, "D");
}

void ShowColors() {
    PushHelpContext(kHelpColors);
    if (VideoMode() == 7) {
        CenteredPrompt(11, "", "Function not available for monochrome displays.", " [Esc]-Continue ", "\r\x1B");
        PopHelpContext();
        return;
    }
    ColorDraft draft = LiveColors();
    const UiColors& c = uiColors;
    // A window that cannot save what it covers is not opened.
    if (OpenWindow(5, 3, 75, 23, c.popupText, c.popupBackground, kStylePopup) != 0) {
        PopHelpContext();
        return;
    }
    PutTextCentered(1, 80, 3, c.titleText, c.popupBackground, " Colors ");
    PutTextCentered(1, 80, 21, c.popupText, c.popupBackground, "Restart Zorvidan to activate all color changes.");
    PutTextCentered(1, 80, 23, c.popupText, c.popupBackground, " F10-Save/Exit ");
    DrawColorMiniatures(draft);
    ColorKeys(draft);
    PopScreenRect();
    PopHelpContext();
}
