// The installation-directory step: the program directory typed or
// accepted, checked, given room, and made with its CONFIG and AUTOEXEC
// subdirectories.
#include "diskutil/diskutil.h"
#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "install/exits.h"
#include "install/fieldkeys.h"
#include "install/helppages.h"
#include "install/state.h"
#include "install/steps.h"
#include "platform/dos.h"
#include "ui/colors.h"
#include "ui/fields.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kFieldX1 = 31, kFieldX2 = 73;
// The longest subdirectory, the text + "\AUTOEXEC" and its trailing
// backslash, fits 67 characters, and its directory path below the root the
// 63 that DOS allows.
constexpr uint8_t kMaxDirectoryLength = 57;
constexpr uint32_t kRequiredFreeBytes = 500000;

bool HasDrive(uint8_t letter) {
    for (int i = 1; i <= hardDrives.Length(); ++i)
        if (hardDrives.At(i) == letter) return true;
    return false;
}

bool IsRootOfDrive(const String255& text) {
    int colon = NthOccurrence(":\\", text, 1);
    // "C:" alone stands for the drive's current directory: its root, as a rule.
    if (text.Length() == 2 && text.At(2) == ':') return true;
    return colon != 0 && text.Length() == colon + 1;
}

// The message that refuses `text`, or empty when it may be the program
// directory.
String255 DirectoryProblem(const String255& text) {
    if (!IsValidPath(text)) return "That is not a valid DOS directory.";
    if (!HasDrive(DriveOfPath(text))) return "Specify a valid drive.";
    if (IsRootOfDrive(text)) return "Cannot install to root directory.";
    // C:ZORV names a directory below whatever C:'s current one is: the
    // launcher's CD would find it only from there.
    if (text.At(3) != '\\') return "That is not a valid DOS directory.";
    if (text == StripTrailingBackslash(installSourceDir)) return "Cannot install to current directory.";
    return String255();
}

// True when an existing or a missing directory `text` is to be used.
bool TakeDirectory(const String255& text) {
    for (;;) {
        uint16_t e = DirectoryExists(text);
        if (e == 3) return true;
        if (e == 0) {
            return AskYesNo(14, "Directory " + ShortenPath(text, 30) + " already exists.", " Use it anyway (Y/N)? ");
        }
        IoErrorHandler(IoErrorMessage(text, int16_t(e)));
    }
}

void EditMainDirectory(ShortString<67>& text) {
    const UiColors& c = uiColors;
    IoErrorRow = 14;
    for (;;) {
        FillAttr(kFieldX1, 9, kFieldX2, 9, c.descriptionText, c.desktopBackground);
        uint8_t key = 0, flags = kEditUpperCase;
        LineEdit(kFieldX1, kFieldX2, kMaxDirectoryLength, 9, text, 67, "", kFieldExitKeys, key, flags);
        FillAttr(kFieldX1, 9, kFieldX2, 9, c.popupText, c.popupBackground);
        if (key == kKeyEsc) {
            QuitConfirm(14);
            continue;
        }
        text = Trim(text);
        if (text == " ") text.Clear();
        String255 problem = DirectoryProblem(text);
        if (!problem.Empty()) {
            IoErrorHandler(problem);
            continue;
        }
        if (TakeDirectory(text)) break;
    }
    IoErrorRow = 11;
}

bool EnoughFreeSpace() {
    uint8_t drive = DriveOfPath(mainDir);
    for (;;) {
        PushHelpContext(0);
        DosDiskSpace space;
        bool known = DosGetDiskSpace(DriveNumber(drive), space);
        PopHelpContext();
        String255 where;
        where.Append(drive).Append(':');
        if (!known) {
            IoErrorHandler("Unable to determine free space on drive " + where);
            continue;
        }
        uint64_t free = uint64_t(space.freeClusters) * space.sectorsPerCluster * space.bytesPerSector;
        if (free >= kRequiredFreeBytes) return true;
        IoErrorHandler("Insufficient free space on drive " + where);
        return false;
    }
}

void CreateInstallDirectory(const String255& dir) {
    ShowStatus(14, "Creating " + ShortenPath(dir, 50) + " ...");
    PushHelpContext(0);
    for (;;) {
        uint16_t e = MakeDirectoryPath(dir);
        if (e == 0) break;
        IoErrorHandler(IoErrorMessage(dir, int16_t(e)));
    }
    PopHelpContext();
    PopScreenRect();
}

void ShowDirectory(uint8_t row, const String255& dir) {
    FillChars(kFieldX1, row, kFieldX2, row, ' ');
    PutText(kFieldX1, row, uiColors.popupText, uiColors.popupBackground, row == 9 ? dir : ShortenPath(dir, 42));
}

}  // namespace

void AskInstallDirectory() {
    const UiColors& c = uiColors;
    PushHelpContext(kHelpInstallDirectories);
    String255 base;
    base.Append(bootDrive).Append(":\\ZORV");
    mainDir = base;
    configDir = mainDir + "\\CONFIG";
    autoexecDir = mainDir + "\\AUTOEXEC";
    OpenWindow(5, 8, 75, 12, c.popupText, c.popupBackground, kStylePopup);
    PutTextCentered(1, 80, 8, c.titleText, c.popupBackground, " Installation Directory To Use ");
    PutText(7, 9, c.popupText, c.popupBackground, "Zorvidan Program Files:");
    PutText(7, 10, c.popupText, c.popupBackground, "   CONFIG.SYS Variants:");
    PutText(7, 11, c.popupText, c.popupBackground, " AUTOEXEC.BAT Variants:");
    ShowDirectory(9, mainDir);
    ShowDirectory(10, configDir);
    ShowDirectory(11, autoexecDir);
    ShortString<67> text = Trim(mainDir);
    for (;;) {
        EditMainDirectory(text);
        mainDir = text;
        configDir = mainDir + "\\CONFIG";
        autoexecDir = mainDir + "\\AUTOEXEC";
        ShowDirectory(10, configDir);
        ShowDirectory(11, autoexecDir);
        if (!EnoughFreeSpace()) continue;
        CreateInstallDirectory(mainDir);
        CreateInstallDirectory(configDir);
        CreateInstallDirectory(autoexecDir);
        break;
    }
    mainDir = AddTrailingBackslash(mainDir);
    configDir = AddTrailingBackslash(configDir);
    autoexecDir = AddTrailingBackslash(autoexecDir);
    PopHelpContext();
}
