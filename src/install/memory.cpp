// The memory step: the amounts found by the memory survey, confirmed or
// changed in three number fields.
#include "install/boxes.h"
#include "install/exits.h"
#include "install/fieldkeys.h"
#include "install/helppages.h"
#include "install/state.h"
#include "install/steps.h"
#include "memsurvey/memsurvey.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

struct MemoryField {
    uint8_t row, x1;  // the editable columns run from x1 to 55
    int32_t min, max;
    int32_t* value;
};

String255 Shown(int32_t value) { return PadLeft(WithThousands(IntToStr(value)), ' ', 7) + " Kb"; }

void RangeMessage(const MemoryField& f) {
    String255 text = "Enter a number from " + WithThousands(IntToStr(f.min));
    text.Append(" to ").Append(WithThousands(IntToStr(f.max))).Append(".");
    CenteredPrompt(14, "", text, " [Esc]-Continue ", "\x1B\r");
}

}  // namespace

void AskMemoryAmounts() {
    const UiColors& c = uiColors;
    PushHelpContext(kHelpMemory);
    ShowStatus(8, "Please wait ...");
    memConventionalKb = int32_t(ConventionalTotalBytes() / 1024);
    memXmsKb = XmsTotalKb();
    memEmsKb = EmsTotalKb();
    PopScreenRect();

    OpenWindow(20, 8, 60, 12, c.popupText, c.popupBackground, kStylePopup);
    PutTextCentered(1, 80, 8, c.titleText, c.popupBackground, " Memory To Use ");
    PutText(22, 9, c.popupText, c.popupBackground, "Conventional Memory (DOS):");
    PutText(22, 10, c.popupText, c.popupBackground, "    Extended Memory (XMS):");
    PutText(22, 11, c.popupText, c.popupBackground, "    Expanded Memory (EMS):");
    MemoryField fields[3] = {
        {9, 51, 256, 1024, &memConventionalKb},
        {10, 49, 0, 131072, &memXmsKb},
        {11, 50, 0, 32768, &memEmsKb},
    };
    for (const MemoryField& f : fields) PutChars(49, f.row, Shown(*f.value));

    int current = 0;
    for (;;) {
        MemoryField& f = fields[current];
        FillAttr(f.x1, f.row, 55, f.row, c.descriptionText, c.desktopBackground);
        ShortString<7> text;
        uint8_t key = 0, flags = 0;
        int16_t error = 0;
        NumberField(f.x1, 55, f.row, *f.value, text, 7, f.min, f.max, kFieldExitKeys, key, flags, error);
        FillAttr(f.x1, f.row, 55, f.row, c.popupText, c.popupBackground);
        if (key == kKeyEsc) {
            QuitConfirm(14);
            continue;
        }
        if (error != 0) {
            RangeMessage(f);
            continue;
        }
        if (MoveBetweenFields(key, current, 3)) break;
    }
    hardwareEms = memXmsKb == 0 && memEmsKb != 0;
    PopHelpContext();
}
