// The backup step: the working system files onto a diskette, in its root
// when it holds neither yet, and always as numbered, read-only copies in
// its \CONFIG and \AUTOEXEC directories.
#include "diskutil/diskutil.h"
#include "errors/checkedfile.h"
#include "errors/errortext.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "install/exits.h"
#include "install/helppages.h"
#include "install/linesfile.h"
#include "install/patternlines.h"
#include "install/state.h"
#include "install/steps.h"
#include "platform/dos.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kReadOnlyArchive = kAttrReadOnly | kAttrArchive;

String255 OnDrive(uint8_t drive, const char* rest) {
    String255 s;
    s.Append(drive).Append(':').Append(rest);
    return s;
}

uint8_t AskBackupDrive() {
    PushHelpContext(kHelpBackups);
    ShowStatus(8, "Insert a diskette in either the A: or B: drive.", " Backup Drive (A/B)? ");
    PutTextCentered(1, 80, 8, uiColors.titleText, uiColors.popupBackground, " System Configuration File Backup ");
    uint8_t drive = 0;
    for (;;) {
        drive = KeySetWait("AB\x1B");
        if (drive != 0x1B) break;
        QuitConfirm(12);
    }
    PopScreenRect();
    PopHelpContext();
    return drive;
}

// The first number from 000 on for which neither copy exists.
ShortString<3> FreeBackupNumber(uint8_t drive) {
    ShortString<3> number = "000";
    for (;;) {
        String255 config = OnDrive(drive, "\\CONFIG\\CONFIG.") + number;
        String255 autoexec = OnDrive(drive, "\\AUTOEXEC\\AUTOEXEC.") + number;
        if (CheckedFileExists(config) == 2 && CheckedFileExists(autoexec) == 2) return number;
        number = PadLeft(IntToStr(StrToInt(number) + 1), '0', 3);
        if (number == "999") FatalInstallExit("Unable to archive system configuration files.");
    }
}

void MakeReadOnly(const String255& path) {
    char p[80];
    ShortString<79>(path).ToCString(p, sizeof p);
    if (DosSetAttributes(p, kReadOnlyArchive) != 0) IoErrorHandler("Unable to set " + path + " R/O bit.");
}

// Installing from the backup drive: the installation diskette must be back
// before the program files can be copied from it.
void AwaitInstallationDiskette(uint8_t drive) {
    while (FileExists(installSourceDir + "ZORV.EXE") != 0 || FileExists(installSourceDir + "INSTALL.EXE") != 0) {
        String255 text = "Please reinsert the installation diskette in the ";
        text.Append(drive).Append(": drive.");
        ShowStatus(8, text, " F10-Continue ");
        KeySetWait("\r\x44");
        PopScreenRect();
    }
    CheckedChDir(StripTrailingBackslash(installSourceDir));
}

}  // namespace

void EnsureDirectory(const String255& path) {
    IoErrorRow = 14;
    for (;;) {
        uint16_t e = DirectoryExists(path);
        if (e == 3) e = MakeDirectoryPath(path);
        if (e == 0) break;
        IoErrorHandler(IoErrorMessage(path, int16_t(e)));
    }
    IoErrorRow = 11;
}

void BackupSystemFiles() {
    uint8_t drive = AskBackupDrive();
    PushHelpContext(0);
    ShowStatus(8, "Backing up CONFIG.SYS and AUTOEXEC.BAT files.  Please wait ...");
    IoErrorRow = 12;
    String255 rootConfig = OnDrive(drive, "\\CONFIG.SYS"), rootAutoexec = OnDrive(drive, "\\AUTOEXEC.BAT");
    if (CheckedFileExists(rootConfig) == 2 && CheckedFileExists(rootAutoexec) == 2) {
        WriteLinesFile(rootConfig, configLines);
        WriteLinesFile(rootAutoexec, autoexecLines);
    }
    EnsureDirectory(OnDrive(drive, "\\CONFIG"));
    EnsureDirectory(OnDrive(drive, "\\AUTOEXEC"));
    ShortString<3> number = FreeBackupNumber(drive);
    String255 config = OnDrive(drive, "\\CONFIG\\CONFIG.") + number;
    String255 autoexec = OnDrive(drive, "\\AUTOEXEC\\AUTOEXEC.") + number;
    WriteLinesFile(config, configLines);
    WriteLinesFile(autoexec, autoexecLines);
    MakeReadOnly(config);
    MakeReadOnly(autoexec);
    IoErrorRow = 11;
    PopScreenRect();
    if (drive == DriveOfPath(installSourceDir)) AwaitInstallationDiskette(drive);
    PopHelpContext();
}
