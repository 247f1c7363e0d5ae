#include "startup/startup.h"

#include "config/configfile.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "config/variants.h"
#include "desktop/desktop.h"
#include "diskutil/diskutil.h"
#include "errors/exits.h"
#include "errors/ioerror.h"
#include "memsurvey/memsurvey.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "reconfig/keybuffer.h"
#include "reconfig/restart.h"
#include "startup/automatic.h"
#include "startup/binding.h"
#include "startup/cpu.h"
#include "startup/kbdhook.h"
#include "startup/switches.h"
#include "startup/vectors.h"
#include "startup/zorv_help.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

ShortString<1> rawHotkeyArgument;
ShortString<15> keystrokeArgument;

void RestoreHookedVectors() {
    UnhookBreakKeys();
    RestoreAllVectors();
}

void ApplyColorScheme() {
    uiColors.desktopText = colorScheme.desktopText();
    uiColors.desktopBackground = colorScheme.desktopBackground();
    uiColors.descriptionText = colorScheme.descriptionText();
    uiColors.titleText = colorScheme.titleText();
    uiColors.popupText = colorScheme.popupText();
    uiColors.popupBackground = colorScheme.popupBackground();
    uiColors.automaticMode = automaticMode;
}

void InitModules() {
    cpuClass = ProcessorClassTest();
    ConsoleInit();
    if (!InitKeyBufferGeometry(cpuClass)) RunError(201);
    InitScreen();
    SetIoErrorCallback(nullptr);
    InitHelpContexts();
    InitVectorHookTable();
    InitMemorySurvey(cpuClass);
}

void CheckVideoMode() {
    uint8_t mode = BiosGetVideoMode();
    if (mode <= 2) {
        BiosSetVideoMode(3);
        InitScreen();
        mode = 3;
    }
    if (mode == 7) {
        colorScheme.SelectMonochrome();
    } else if (mode != 3) {
        FatalExit("");
    } else if (HasParameterPrefix("/W")) {
        colorScheme.SelectMonochrome();
    }
    ApplyColorScheme();
}

ShortString<79> ProgramDirectory() {
    char path[256];
    ParamStr(0, path, sizeof path);
    return UpperCase(DirPart(String255(path)));
}

uint8_t DetectBootDrive() {
    if (!DosVersionAtLeast(400)) {
        // No boot-drive service: a PC that has drive C boots from it.
        DosDiskSpace space;
        return DosGetDiskSpace(3, space) ? 'C' : 'A';
    }
    return GetBootDrive();
}

void ZorvMain() {
    KeepSettingsBlocks();
    RegisterZorvHelpPages();
    SetRestoreVectorsStep(RestoreHookedVectors);
    SetFreeHelpStep(FreeHelpContexts);

    if (cpuClass == 0) FatalExit("Zorvidan requires an 80286 or later CPU.");
    if (HasParameter("/?")) {
        ShowSwitchHelp();
        ProgramExit(0);
    }
    HookBreakKeys();
    HookKeyboard();
    InstallExitHandler();
    SetIoErrorCallback(IoErrorHandler);
    SetIoErrorQuitConfirm(QuitConfirm, 10);
    if (!DosVersionAtLeast(330)) FatalExit("Zorvidan requires DOS version 3.3 or later.");
    CheckVideoMode();
    InstallHeapErrorHandler();

    configList.hotkeySet.Clear();
    hotkeyArgument.Clear();
    rawHotkeyArgument.Clear();
    keystrokeArgument.Clear();
    requestedActive = false;
    helpInhibit = false;
    configSysModified = false;
    autoexecModified = false;

    programDir = ProgramDirectory();
    configPath = programDir + setupBlock.configFileName();
    bootDrive = DetectBootDrive();
    configList.activeEntry = nullptr;

    if (HasParameter("/1")) {
        ContinueBinding();
        QuietExit();
    }

    automaticMode = HasParameterPrefix("/H-");
    uiColors.automaticMode = automaticMode;
    DrawDesktop();
    if (automaticMode && ShiftKeyHeld()) {
        StatusLine(4, "Automatic mode canceled by user.");
        QuietExit();
    }
    ParseSwitches();
    CheckTimeStamps();
    CreateConfigList();
    if (!automaticMode && !configUnavailable) DrawConfigWindow();
    ReadConfigFile();
    if (automaticMode) {
        RunAutomatic();
    } else {
        RunDesktop();
    }
    QuietExit();
}
