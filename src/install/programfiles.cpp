// The program-files step and the launcher: every file beside INSTALL
// copied into the program directory (with its date and time), and ZORV.BAT,
// which changes to the program directory and starts ZORV.
#include "diskutil/diskutil.h"
#include "errors/checkedfile.h"
#include "errors/errortext.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "install/state.h"
#include "install/steps.h"
#include "platform/dos.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kFileAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
constexpr uint16_t kNoMoreFiles = 18;

void CopyOne(const String255& from, const String255& to) {
    FillChars(6, 15, 74, 15, ' ');
    PutCharsCentered(5, 75, 15, ShortenPath(from, 30) + " to " + ShortenPath(to, 30));
    if (CheckedFileExists(to) == 0 && !AskOverwrite(18, ShortenPath(to, 35) + " already exists.  Overwrite (Y/N)?"))
        return;
    for (;;) {
        CopyErrors e = CopyFile(from, to);
        if (e.First() == 0) return;
        IoErrorHandler(IoErrorMessage(from, int16_t(e.First())));
    }
}

}  // namespace

void CopyProgramFiles() {
    const UiColors& c = uiColors;
    PushHelpContext(0);
    IoErrorRow = 18;
    OpenWindow(5, 14, 75, 16, c.popupText, c.popupBackground, kStylePopup);
    PutTextCentered(5, 75, 14, c.popupText, c.popupBackground, " Copying ");
    PutTextCentered(5, 75, 16, c.popupText, c.popupBackground, " Please wait ... ");
    ShortString<67> source = installSourceDir;
    char pattern[80];
    (source + "*.*").ToCString(pattern, sizeof pattern);
    DosSearchRec rec;
    uint16_t e = 0;
    while ((e = DosFindFirst(pattern, kFileAttributes, rec)) != 0 && e != kNoMoreFiles)
        IoErrorHandler(IoErrorMessage(source, int16_t(e)));
    if (e == kNoMoreFiles) {
        CenteredPrompt(18, " Warning ", "No files found on installation disk.", " [Esc]-Continue ", "\r\x1B");
    } else {
        for (;;) {
            String255 from = source + rec.name;
            CopyOne(from, mainDir + rec.name);
            while ((e = DosFindNext(rec)) != 0 && e != kNoMoreFiles) IoErrorHandler(IoErrorMessage(from, int16_t(e)));
            if (e == kNoMoreFiles) break;
        }
    }
    PopScreenRect();
    IoErrorRow = 11;
    PopHelpContext();
}

void WriteLauncher() {
    PushHelpContext(0);
    IoErrorRow = 14;
    uint8_t drive = DriveOfPath(mainDir);
    bool onC = false;
    for (int i = 1; i <= hardDrives.Length(); ++i) onC = onC || hardDrives.At(i) == 'C';
    String255 path;
    path.Append(onC ? uint8_t('C') : drive).Append(":\\ZORV.BAT");
    if (CheckedFileExists(path) != 0 || AskOverwrite(14, path + " already exists.  Overwrite (Y/N)?")) {
        String255 driveLine;
        driveLine.Append(drive).Append(':');
        String255 dir = StripTrailingBackslash(SubString(mainDir, 3, 255));
        TextFile f;
        AssignText(f, path);
        CheckedRewrite(f);
        CheckedWriteLn(f, "@ECHO OFF");
        CheckedWriteLn(f, driveLine);
        CheckedWriteLn(f, "CD " + dir);
        CheckedWriteLn(f, "ZORV %1 %2 %3 %4 %5 %6 %7 %8 %9");
        CheckedCloseText(f);
    }
    IoErrorRow = 11;
    PopHelpContext();
}
