// The device-driver step: search, show the four rows, let the user name
// other drivers, and search again until every role is settled.
#include "errors/ioerror.h"
#include "install/driversearch.h"
#include "install/exits.h"
#include "install/fieldkeys.h"
#include "install/helppages.h"
#include "install/state.h"
#include "install/steps.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kFirstRow = 15, kRowX1 = 24, kRowX2 = 73;

void ShowDriverResults() {
    for (uint8_t i = 0; i < kRoleCount; ++i) {
        DriverRole& r = driverRoles[i];
        uint8_t row = uint8_t(kFirstRow + i);
        FillChars(kRowX1, row, kRowX2, row, ' ');
        // A DOS without a standard driver for the role keeps saying so.
        if (r.memoryOk && !r.located && !(r.name == kNotApplicable)) r.name = kNoDriver;
        if (!(r.name == kNoMemory) && !(r.name == kNoDriver)) {
            PutChars(kRowX1, row, ShortenPath(r.dir + r.name, 49));
        } else {
            PutChars(kRowX1, row, r.name);
        }
    }
}

// After a valid name was typed for role i: the table's driver takes the
// table's memory kinds and switches again; any other is another maker's,
// whose calls the user must check.
void CheckCustomDriver(uint8_t i) {
    DriverRole& r = driverRoles[i];
    const DriverTableEntry& e = DriverTableAt(dosBrand, dosVersionClass, i);
    if (NamePart(r.name) == NamePart(String255(e.name))) {
        TakeMemoryKinds(r, e);
        r.memoryOk = RoleMemoryOk(r);
        return;
    }
    String255 text = r.name + " appears to be a custom (third-party) device driver.  ";
    text.Append("When Install is finished, check all variant file calls ");
    text.Append("to it.  You may need to add switches or command-line ");
    text.Append("arguments to those calls.");
    MessageBox(" Warning ", text, " [Enter]-Continue ", "\r\x1B");
    r.usesXms = r.usesEms = r.usesConventional = false;
    r.switchXms.Clear();
    r.switchEms.Clear();
    r.switchConventional.Clear();
    r.memoryOk = true;
    r.custom = true;
}

// The row's new text; false when it is to be edited again.
bool TakeTypedDriver(uint8_t i, const String255& typed) {
    const UiColors& c = uiColors;
    DriverRole& r = driverRoles[i];
    uint8_t row = uint8_t(kFirstRow + i);
    r.deviceLine.Clear();
    r.located = false;
    r.lineFound = false;
    String255 text = Trim(typed);
    if (text == " ") text.Clear();
    if (text.Empty() || text == kUnknownDos) {
        r.dir.Clear();
        r.name = kNoDriver;
        FillChars(kRowX1, row, kRowX2, row, ' ');
        PutText(kRowX1, row, c.popupText, c.popupBackground, r.name);
        return true;
    }
    if (text == kNotApplicable || text == kNoMemory || text == kNoDriver) return true;
    if (!IsValidFilePath(text)) {
        IoErrorRow = 21;
        IoErrorHandler("That is not a valid DOS filename.");
        IoErrorRow = 11;
        return false;
    }
    r.dir = DirPart(text);
    r.name = NameExtPart(text);
    CheckCustomDriver(i);
    return true;
}

// Edits row `i` until it is left with a key other than Esc and its text,
// when changed, is acceptable; the typed text stays in the field across a
// declined quit and an invalid name. The key that left it.
uint8_t EditDriverRow(uint8_t i) {
    const UiColors& c = uiColors;
    DriverRole& r = driverRoles[i];
    uint8_t row = uint8_t(kFirstRow + i);
    ShortString<79> text = Trim(r.dir + r.name);
    bool modified = false;
    for (;;) {
        FillAttr(kRowX1, row, kRowX2, row, c.descriptionText, c.desktopBackground);
        uint8_t key = 0, flags = kEditUpperCase;
        LineEdit(kRowX1, kRowX2, 79, row, text, 79, "", kFieldExitKeys, key, flags);
        FillAttr(kRowX1, row, kRowX2, row, c.popupText, c.popupBackground);
        modified = modified || (flags & kEditModified);
        if (key == kKeyEsc) {
            QuitConfirm(21);
            continue;
        }
        if (modified && !TakeTypedDriver(i, text)) continue;
        return key;
    }
}

void EditDriverRows() {
    int current = 0;
    while (!MoveBetweenFields(EditDriverRow(uint8_t(current)), current, kRoleCount)) {
    }
}

bool AllSettled() {
    for (const DriverRole& r : driverRoles)
        if (!Settled(r)) return false;
    return true;
}

}  // namespace

void AskDeviceDrivers() {
    const UiColors& c = uiColors;
    PushHelpContext(kHelpDeviceDrivers);
    OpenWindow(5, 14, 75, 19, c.popupText, c.popupBackground, kStylePopup);
    PutTextCentered(1, 80, 14, c.titleText, c.popupBackground, " Device Drivers To Use ");
    PutText(7, 15, c.popupText, c.popupBackground, "Extended Memory:");
    PutText(7, 16, c.popupText, c.popupBackground, "Expanded Memory:");
    PutText(7, 17, c.popupText, c.popupBackground, "      RAM Drive:");
    PutText(7, 18, c.popupText, c.popupBackground, "     Disk Cache:");
    do {
        SearchDrivers();
        ShowDriverResults();
        EditDriverRows();
    } while (!AllSettled());
    PopHelpContext();
    PopScreenRect();
    PopScreenRect();
}
