// ZVIMPORT: the items of the boot drive's DOS 6 start-up menu become
// Zorvidan configurations in the configuration file beside it.
//
// The run, step by step: the switches, the configuration file (a damaged
// one stops the run, a missing one is made), CONFIG.SYS and its menu,
// AUTOEXEC.BAT, the plan; then the list until the user imports (after the
// questions) or leaves. Nothing is written before the last question.
#include "config/configfile.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "config/variants.h"
#include "diskutil/diskutil.h"
#include "errors/exits.h"
#include "errors/ioerror.h"
#include "import/help.h"
#include "import/plan.h"
#include "import/screen.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

ImportPlan plan;
String255 firstConfigError;

void ImportQuitConfirm(uint8_t row) {
    PushHelpContext(0);
    uint8_t code = CenteredPrompt(row, "", "Quit ZVIMPORT (Y/N)?", "", "YN\x1B");
    PopHelpContext();
    if (code == 'Y') FatalExit("ZVIMPORT canceled by user.");
}

void RememberConfigError(const String255& message) {
    if (firstConfigError.Empty()) firstConfigError = message;
}

void Start() {
    ConsoleInit();
    InitScreen();
    InitHelpContexts();
    RegisterImportHelpPages();
    SetFreeHelpStep(FreeHelpContexts);
    InstallExitHandler();
    InstallHeapErrorHandler();
    SetIoErrorCallback(IoErrorHandler);
    SetIoErrorQuitConfirm(ImportQuitConfirm, kHelpImportErrors);
    uint8_t mode = BiosGetVideoMode();
    if (mode <= 2) {
        BiosSetVideoMode(3);
        InitScreen();
    } else if (mode == 7) {
        colorScheme.SelectMonochrome();
    } else if (mode != 3) {
        FatalExit("ZVIMPORT needs a text screen.");
    }
    uiColors.desktopText = colorScheme.desktopText();
    uiColors.desktopBackground = colorScheme.desktopBackground();
    uiColors.descriptionText = colorScheme.descriptionText();
    uiColors.titleText = colorScheme.titleText();
    uiColors.popupText = colorScheme.popupText();
    uiColors.popupBackground = colorScheme.popupBackground();
}

// /? and /F-file; anything else is refused before the screen changes.
void TakeSwitches() {
    ShortString<12> fileName = setupBlock.configFileName();
    for (int i = 1; i <= ParamCount(); ++i) {
        char text[128];
        ParamStr(i, text, sizeof text);
        String255 p = UpperCase(String255(text));
        if (p == "/?") {
            ShowImportUsage();
            ProgramExit(0);
        }
        String255 name = SubString(p, 4, 255);
        if (SubString(p, 1, 3) == "/F-" && IsValidFileName(name) && name.Length() <= 12 &&
            CountOccurrences("*", name) == 0 && CountOccurrences("?", name) == 0) {
            fileName = name;
            continue;
        }
        String255 message("ZVIMPORT: invalid switch ");
        message.Append(String255(text));
        message.Append(" (ZVIMPORT /? lists the switches).");
        FatalExit(message);
    }
    programDir = UpperCase(DirPart([] {
        char path[128];
        ParamStr(0, path, sizeof path);
        return String255(path);
    }()));
    configPath = programDir + fileName;
    uint8_t drive = DosGetBootDrive(0);
    bootDrive = drive >= 1 && drive <= 26 ? uint8_t('A' + drive - 1) : 'C';
}

bool IsDirectory(const String255& path) {
    char p[80];
    path.ToCString(p, sizeof p);
    uint8_t attributes = 0;
    return DosGetAttributes(p, attributes) == 0 && (attributes & kAttrDirectory);
}

void CheckFolders() {
    String255 config = programDir + "CONFIG", autoexec = programDir + "AUTOEXEC";
    if (IsDirectory(config) && IsDirectory(autoexec)) return;
    String255 s("ZVIMPORT keeps the variant files in ");
    s.Append(ShortenPath(config, 30));
    s.Append(" and ");
    s.Append(ShortenPath(autoexec, 30));
    s.Append(", which Install makes.  Run ZVIMPORT from Zorvidan's directory.");
    ErrorBoxExit(s);
}

// The configuration file as it is: a missing one is an empty list (the
// import makes the file), a damaged one is never rewritten.
void ReadConfigurations() {
    CreateConfigList();
    if (FileExists(configPath) == 2) return;
    configReaderHooks.showError = RememberConfigError;
    TextFile f;
    AssignText(f, configPath);
    CheckedReset(f);
    ReadConfigEntries(f);
    if (f.state != kFileClosed) CheckedCloseText(f);
    if (!configUnavailable) return;
    String255 s = firstConfigError;
    s.Append("  ZVIMPORT changes nothing.");
    ErrorBoxExit(s);
}

void ReadStartupMenu() {
    ShortString<79> configSys = WorkingConfigSys();
    plan.autoexecPath = WorkingAutoexecBat();
    if (FileExists(configSys) == 2) ErrorBoxExit(ShortenPath(configSys, 40) + " was not found: there is no menu to import.");
    if (!ScanMenuFile(configSys, plan.menu) || !BuildPlan(plan))
        FatalExit("Insufficient memory to read the start-up menu.");
    if (!plan.menu.items)
        ErrorBoxExit(ShortenPath(configSys, 40) + " has no start-up menu ([MENU] block with MENUITEM= lines): there is "
                                                 "nothing to import.");
    if (uint16_t line = LongAutoexecLine(plan)) {
        String255 s("Line ");
        s.Append(IntToStr(line));
        s.Append(" of ");
        s.Append(ShortenPath(plan.autoexecPath, 40));
        s.Append(" is longer than 254 characters, more than a configuration carries.  ZVIMPORT changes nothing.");
        ErrorBoxExit(s);
    }
}

uint8_t Ask(const String255& question) {
    return PromptBox(11, uiColors.popupText, uiColors.popupBackground, kStylePopup, "", question, "", "YN\x1B");
}

String255 Configurations(int n) {
    String255 s = IntToStr(n);
    s.Append(n == 1 ? " configuration" : " configurations");
    return s;
}

// The questions before anything is written; true when the user said yes.
bool Confirmed() {
    int fresh = CountItems(plan, ItemState::New, true), again = CountItems(plan, ItemState::Replace, true);
    if (fresh + again == 0) {
        CenteredPrompt(11, "", "No item is marked: Space marks the highlighted one.", " [Enter]-Continue ",
                       "\r\x1B");
        return false;
    }
    if (again > 0) {
        String255 q("Write the files of ");
        q.Append(Configurations(again));
        q.Append(" imported before again (Y/N)?");
        if (Ask(q) != 'Y') return false;
    }
    String255 q("Import ");
    q.Append(Configurations(fresh + again));
    q.Append(" into ");
    q.Append(ShortenPath(configPath, 30));
    q.Append(" (Y/N)?");
    return Ask(q) == 'Y';
}

}  // namespace

int ProgramMain() {
    Start();
    TakeSwitches();
    CheckFolders();
    ReadConfigurations();
    PushHelpContext(kHelpImportList);
    ReadStartupMenu();
    for (;;) {
        if (ChooseItems(plan, configPath) == ListResult::Leave) QuietExit();
        if (!Confirmed()) continue;
        int n = CountItems(plan, ItemState::New, true) + CountItems(plan, ItemState::Replace, true);
        bool shown = InfoBox(11, uiColors.popupText, uiColors.popupBackground, kStylePopup, "",
                             "Importing " + Configurations(n) + ".  Please wait ...", "") == 0;
        WritePlan(plan);
        if (shown) PopScreenRect();
        if (IoStatus != 0) FatalExit("ZVIMPORT did not finish the import.");
        String255 done = Configurations(n);
        done.Append(" imported.  ZORV shows ");
        done.Append(n == 1 ? "it" : "them");
        done.Append(" at its next start.");
        CenteredPrompt(11, "", done, " [Enter]-Continue ", "\r\x1B");
        QuietExit();
    }
}
