// The hard-drive and boot-drive steps.
#include "diskutil/diskutil.h"
#include "errors/errortext.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "install/exits.h"
#include "install/fieldkeys.h"
#include "install/helppages.h"
#include "install/state.h"
#include "install/steps.h"
#include "platform/dos.h"
#include "reconfig/keybuffer.h"
#include "ui/colors.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

ShortString<26> Without(const ShortString<26>& drives, const String255& letters) {
    ShortString<26> kept;
    for (int i = 1; i <= drives.Length(); ++i) {
        bool drop = false;
        for (int k = 1; k <= letters.Length(); ++k) drop = drop || letters.At(k) == drives.At(i);
        if (!drop) kept.Append(drives.At(i));
    }
    return kept;
}

bool HasDrive(const ShortString<26>& drives, uint8_t letter) {
    for (int i = 1; i <= drives.Length(); ++i)
        if (drives.At(i) == letter) return true;
    return false;
}

}  // namespace

void FindHardDrives() {
    PushHelpContext(0);
    ShowStatus(14, "Please wait ...");
    IoErrorRow = 18;
    for (;;) {
        uint16_t e = EnumerateHardDrives(26, hardDrives);
        if (e == 0) break;
        IoErrorHandler(ErrorText(int16_t(e)));
    }
    IoErrorRow = 11;
    if (hardDrives.Empty()) FatalInstallExit("A hard drive is required for Zorvidan's installation.");
    hardDrives = Without(hardDrives, excludedDrives);
    // Drives above the last local drive are network drives.
    uint8_t local = NetwareLocalDrives();
    if (local >= 1 && local <= 26) {
        String255 network;
        for (uint8_t letter = uint8_t('A' + local); letter <= 'Z'; ++letter) network.Append(letter);
        hardDrives = Without(hardDrives, network);
    }
    // Without a drive to search and install to, no later step could end.
    if (hardDrives.Empty()) FatalInstallExit("Every hard drive is excluded from Zorvidan's installation.");
    PopScreenRect();
    PopHelpContext();
}

void AskBootDrive() {
    const UiColors& c = uiColors;
    PushHelpContext(kHelpBootDrive);
    bootDrive = GetBootDrive();
    if (bootDrive == 0) bootDrive = HasDrive(hardDrives, 'C') ? 'C' : hardDrives.At(1);
    ShowStatus(14, "This PC normally boots from drive  :");
    PutTextCentered(1, 80, 14, c.titleText, c.popupBackground, " Boot Drive To Use ");
    FlushKeyboard();
    String255 exitKeys = hardDrives;
    exitKeys.Append("\r\x44\x1B");
    bool asking = true;
    while (asking) {
        FillAttr(56, 15, 56, 15, c.descriptionText, c.desktopBackground);
        uint8_t key = 0, flags = kEditOverwrite | kEditUpperCase;
        CharField(56, 15, bootDrive, hardDrives, exitKeys, key, flags);
        FillAttr(56, 15, 56, 15, c.popupText, c.popupBackground);
        // Del empties the field; the step ends only with a drive in it.
        if (key != kKeyEsc && bootDrive != 0) asking = false;
        if (key == kKeyEsc) QuitConfirm(18);
    }
    PopScreenRect();
    PopHelpContext();
}
