#include "ui/help.h"

#include "platform/bios.h"
#include "platform/heap.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

bool helpInhibit = false;

namespace {

struct HelpContextNode {
    uint8_t id = 0;
    HelpContextNode* below = nullptr;
};

HelpContextNode* contextTop = nullptr;
HelpPage* helpPages = nullptr;
uint8_t helpPageCount = 0;

constexpr uint8_t kF1Scan = 0x3B;
constexpr uint8_t kArrowUp = 0x18, kArrowDown = 0x19;
constexpr uint8_t kRule = 196;

String255 Footer(int page, int total) {
    String255 f;
    if (total == 1) {
        f = " ";
    } else if (page == 1) {
        f = " ";
        f.Append(kArrowDown).Append("-More ");
    } else if (page == total) {
        f = " ";
        f.Append(kArrowUp).Append("-More ");
    } else {
        f = " ";
        f.Append(kArrowUp).Append(kArrowDown).Append("-More ");
    }
    f.Append("(").Append(IntToStr(page)).Append("/").Append(IntToStr(total)).Append(") [Esc]-Done ");
    return f;
}

void DrawPage(const HelpPage& p, int page, int total, uint8_t light, uint8_t dark) {
    const UiColors& c = uiColors;
    String255 rule = Replicate(kRule, 67);
    FillChars(7, 4, 73, 22, ' ');
    PutTextCentered(5, 75, 3, light, c.popupBackground, rule);
    PutTextCentered(1, 80, 3, c.titleText, c.popupBackground, p.title);
    PutTextCentered(5, 75, 23, dark, c.popupBackground, rule);
    PutTextCentered(1, 80, 23, c.popupText, c.popupBackground, Footer(page, total));
    uint8_t x = 7, y = 4;
    for (const ShortString<79>& piece : p.lines) {
        if (piece.Empty()) break;
        WrapText(x, y, 7, 4, 73, 22, piece);
    }
}

}  // namespace

void RegisterHelpPages(HelpPage* pages, uint8_t count) {
    helpPages = pages;
    helpPageCount = pages ? count : 0;
}

HelpPage* HelpPageAt(uint8_t number) {
    if (number < 1 || number > helpPageCount) return nullptr;
    return &helpPages[number - 1];
}

void InitHelpContexts() {
    contextTop = HeapNew<HelpContextNode>();  // at start-up, on a fresh heap
}

void PushHelpContext(uint8_t id) {
    HelpContextNode* n = HeapNew<HelpContextNode>();
    if (!n) return;
    n->id = id;
    n->below = contextTop;
    contextTop = n;
}

void PopHelpContext() {
    if (!contextTop || !contextTop->below) return;
    HelpContextNode* n = contextTop;
    contextTop = n->below;
    HeapDelete(n);
}

void SetHelpContext(uint8_t id) {
    if (contextTop) contextTop->id = id;
}

void FreeHelpContexts() {
    while (contextTop) {
        HelpContextNode* n = contextTop;
        contextTop = n->below;
        HeapDelete(n);
    }
}

uint8_t CurrentHelpContext() { return contextTop ? contextTop->id : 0; }

void ShowHelp() {
    uint8_t k = CurrentHelpContext();
    if (!HelpPageAt(k)) return;
    const UiColors& c = uiColors;
    helpInhibit = true;
    bool refused = PushCursorState();
    HideCursor();
    if (OpenWindow(5, 3, 75, 23, c.popupText, c.popupBackground, kStylePopup) == 0) {
        int total = HelpPageAt(k)->remaining;
        if (total > helpPageCount - k + 1) total = helpPageCount - k + 1;
        int page = 1, shown = 0;
        uint8_t light = IsMonochrome() ? 7 : Brighten(c.popupBackground);
        uint8_t dark = IsMonochrome() ? 7 : Darken(c.popupBackground);
        while (page <= total) {
            if (shown != page) {
                shown = page;
                DrawPage(*HelpPageAt(k), page, total, light, dark);
            }
            switch (KeySetWait("\rHPIQ\x1b")) {
                case 0x1B: page = total + 1; break;
                case 'H':
                case 'I':
                    if (page >= 2) {
                        --page;
                        --k;
                    }
                    break;
                case 'P':
                case 'Q':
                    if (page < total) {
                        ++page;
                        ++k;
                    }
                    break;
                default:  // Enter: the next page, or close after the last
                    ++page;
                    ++k;
                    break;
            }
        }
        PopScreenRect();
    }
    if (!refused) PopCursorState();
    helpInhibit = false;
}

void ShowHelpFromKeyboard() {
    uint16_t key = 0;
    if (BiosKeyAvailable(key) && uint8_t(key) == 0 && uint8_t(key >> 8) == kF1Scan) BiosReadKey();
    int pending = PendingScanCode();
    bool extended = ExtendedKey;
    PendingScanCode() = -1;
    ShowHelp();
    PendingScanCode() = pending;
    ExtendedKey = extended;
}
