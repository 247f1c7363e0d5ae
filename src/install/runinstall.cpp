// INSTALL's main program: start-up, command line, checks, the screen frame
// and the welcome pages, the settings recorded in ZORV.EXE, the steps in
// their fixed order and the completion pages.
#include "install/runinstall.h"

#include "config/prepare/exeprep.h"
#include "errors/checkedfile.h"
#include "errors/exits.h"
#include "errors/ioerror.h"
#include "install/boxes.h"
#include "install/exits.h"
#include "install/helppages.h"
#include "install/patternlines.h"
#include "install/state.h"
#include "install/steps.h"
#include "install/switches.h"
#include "memsurvey/memsurvey.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/realmem.h"
#include "platform/runtime.h"
#include "startup/cpu.h"
#include "startup/vectors.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

constexpr int kMaxParams = 64;

String255 Param(int index) {
    char text[256];
    ParamStr(index, text, sizeof text);
    return String255(text);
}

void ApplyInstallColors() {
    uiColors.desktopText = imageColorScheme.desktopText();
    uiColors.desktopBackground = imageColorScheme.desktopBackground();
    uiColors.descriptionText = imageColorScheme.descriptionText();
    uiColors.titleText = imageColorScheme.titleText();
    uiColors.popupText = imageColorScheme.popupText();
    uiColors.popupBackground = imageColorScheme.popupBackground();
    uiColors.automaticMode = false;
}

bool AnyParamStartsWithW() {
    for (int i = 1; i <= ParamCount(); ++i)
        if (UpperCase(SubString(Param(i), 1, 2)) == "/W") return true;
    return false;
}

// Text modes 0 to 3 and 7 only; 40 columns become 80; a monochrome screen
// and /W take the white-on-black palette, which INSTALL also writes into
// ZORV.EXE.
void CheckInstallVideoMode() {
    uint8_t mode = BiosGetVideoMode();
    if (mode > 3 && mode != 7) FatalInstallExit("");
    if (mode <= 2) {
        BiosSetVideoMode(3);
        InitScreen();
    }
    if (mode == 7 || AnyParamStartsWithW()) imageColorScheme.SelectMonochrome();
    ApplyInstallColors();
}

void ParseCommandLine() {
    static String255 params[kMaxParams];
    int count = ParamCount();
    if (count > kMaxParams) count = kMaxParams;
    for (int i = 0; i < count; ++i) params[i] = Param(i + 1);
    InstallSwitches switches;
    switch (ParseInstallSwitches(params, count, switches)) {
        case SwitchOutcome::Usage: FatalInstallExit(InstallUsageText());
        case SwitchOutcome::Unrecognised: FatalInstallExit(UnrecognisedSwitchMessage(switches.unrecognised));
        case SwitchOutcome::Install: break;
    }
    excludedDrives = switches.excludedDrives;
}

void CheckStartingPlace() {
    if (FindMasterEnvironment().IsNull()) FatalInstallExit("Install cannot be run from within a DOS shell.");
    String255 zorvExe = installSourceDir + "ZORV.EXE";
    if (CheckedFileExists(zorvExe) == 2) FatalInstallExit(ShortenPath(zorvExe, 40) + " was not found.");
}

void DrawFrame() {
    const UiColors& c = uiColors;
    PushCursorState();
    HideCursor();
    EnableBrightBackgrounds();
    OpenWindow(1, 1, 80, 25, c.desktopText, c.desktopBackground, kStyleDesktop);
    PutTextCentered(1, 80, 1, c.desktopText, c.desktopBackground, kProductBanner);
    PutTextCentered(1, 80, 4, c.desktopText, c.desktopBackground, "Zorvidan Installation Utility");
    PutTextCentered(1, 80, 25, c.desktopText, c.desktopBackground, " F1-Help F10-Continue [Esc]-Quit ");
}

void ShowTopic(uint8_t context) {
    PushHelpContext(context);
    ShowHelp();
    PopHelpContext();
}

// The settings blocks of the ZORV.EXE beside INSTALL, found by their
// markers: so the copy made later carries their offsets, INSTALL's
// palette and the shipped settings.
void RecordSettings() {
    PushHelpContext(0);
    ShowStatus(11, "Please wait ...");
    if (!RecordExecutableSettings(installSourceDir + "ZORV.EXE"))
        FatalInstallExit("Zorvidan initialization failure.");
    PopScreenRect();
    PopHelpContext();
}

// The BIOS part of the reboot warning's test: the keyboard interrupt calls
// the keyboard intercept.
bool BiosCanBroadcast() {
    SystemConfigResult config = BiosGetSystemConfig();
    if (config.carry && (config.ah == 0x80 || config.ah == 0x86)) return false;
    return (PeekByte(config.table.seg, uint16_t(config.table.off + 5)) & 0x10) != 0;
}

[[noreturn]] void Complete() {
    PopScreenRect();  // the installation-directory window
    SetHelpContext(0);
    CheckedChDir(StripTrailingBackslash(mainDir));
    if (!BiosCanBroadcast()) ShowTopic(kHelpNoBroadcast);
    ShowTopic(kHelpComplete);
    EndInstall();
}

using Step = void (*)();
const Step kSteps[] = {
    AskMemoryAmounts,    FindHardDrives,     AskBootDrive,           RecordSystemStamps, IdentifyDos,
    ReadPatternFiles,    AskDeviceDrivers,   BackupSystemFiles,      AskInstallDirectory, CreatePatternFiles,
    CreateVariantFiles,  WriteInstallConfigFile, CopyProgramFiles,   WriteLauncher,
};

}  // namespace

void InitInstallModules() {
    cpuClass = ProcessorClassTest();
    ConsoleInit();
    InitScreen();
    SetIoErrorCallback(nullptr);
    InitHelpContexts();
    InitVectorHookTable();
    InitMemorySurvey(cpuClass);
    ResetInstallState();
    RegisterInstallHelpPages();
    ApplyInstallColors();
}

void RunInstall() {
    if (cpuClass == 0) FatalInstallExit("Zorvidan requires an 80286 or later CPU.");
    HookInstallInterrupts();
    DosVersionInfo dos = DosGetVersion();
    if (dos.major * 100 + dos.minor < 330) FatalInstallExit("Zorvidan requires DOS version 3.3 or later.");
    CheckInstallVideoMode();
    BeginCursorStates();
    helpInhibit = false;
    hardwareEms = false;
    excludedDrives.Clear();
    installSourceDir = UpperCase(DirPart(Param(0)));
    AllocatePatternLists();

    ParseCommandLine();
    CheckStartingPlace();

    DrawFrame();
    ShowTopic(kHelpWelcome);
    RecordSettings();
    for (Step step : kSteps) step();
    Complete();
}
