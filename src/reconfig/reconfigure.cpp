#include "reconfig/reconfigure.h"

#include "config/help_pages.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "config/variants.h"
#include "diskutil/diskutil.h"
#include "errors/checkedfile.h"
#include "memsurvey/memsurvey.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "reconfig/restart.h"
#include "reconfig/usercmds.h"
#include "startup/binding.h"
#include "startup/startup.h"
#include "startup/vectors.h"
#include "startup/zorv_help_text.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

bool goAhead = false;
bool manualReboot = false;
ConfigEntry* previousActive = nullptr;

namespace {

const char* const kYesNoEsc = "YN\x1B";
const char* const kHorizontal = "\xC4\xC4";

uint8_t Prompt(const String255& text) {
    return PromptBox(11, uiColors.popupText, uiColors.popupBackground, kStylePopup, "", text, "", kYesNoEsc);
}

void StatusInAutomaticMode(const char* text) {
    if (automaticMode) StatusLine(4, text);
}

// Step 1.
void Confirm() {
    if (automaticMode || setupBlock.requireConfirmation() != 'Y') return;
    PushHelpContext(kHelpReconfigure);
    goAhead = Prompt("Reconfigure memory now (Y/N)?") == 'Y';
    PopHelpContext();
}

// Step 2.
void CheckVariants() {
    VariantSet set = VariantSetOf(*configList.activeEntry);
    bool configMissing = FileExists(set.configVariant) == 2;
    bool autoexecMissing = FileExists(set.autoexecVariant) == 2;
    if (!configMissing && !autoexecMissing) return;
    StopReconfiguration(false);
    String255 text;
    if (configMissing && autoexecMissing) {
        text = "Variant files " + ShortenPath(set.configVariant, 40) + " and " + ShortenPath(set.autoexecVariant, 40) +
               " were not found.  Memory will not be reconfigured.";
    } else {
        text = "Variant file " + ShortenPath(configMissing ? set.configVariant : set.autoexecVariant, 40) +
               " was not found.  Memory will not be reconfigured.";
    }
    PushHelpContext(10);
    MessageBox(" Error ", text, " [Esc]-Continue ", "\x1B\r");
    PopHelpContext();
}

// Step 3.
void CheckDosShell() {
    if (setupBlock.checkDosShell() != 'Y') return;
    if (!FindMasterEnvironment().IsNull()) return;
    PushHelpContext(kHelpDosShell);
    ShowHelp();
    PopHelpContext();
    StopReconfiguration(false);
}

// Step 4.
void CheckModifiedFiles() {
    if (!configSysModified && !autoexecModified) return;
    goAhead = FullPageQuestion(kHelpModifiedFiles, " Reconfigure memory now (Y/N)? ") == 'Y';
    if (!goAhead) StopReconfiguration(true);
}

// Step 5.
void CheckNetwork() {
    if (setupBlock.checkNetwork() != 'Y' || NetwarePrimaryConnection() == 0) return;
    PushHelpContext(kHelpNetwork);
    uint8_t key = MessageBox(" Warning (Logged In To Network) ",
                             "Reconfiguring memory now will break your PC's network connection.  Press [Y] to "
                             "reconfigure memory now or [N] to return to the Available Memory Configurations window.",
                             " F1-Help ", "YN");
    PopHelpContext();
    goAhead = key == 'Y';
    if (!goAhead) StopReconfiguration(true);
}

// Step 6.
void CheckBroadcast() {
    manualReboot = false;
    if (BroadcastSupported()) {
        goAhead = true;
        return;
    }
    goAhead = false;
    if (FullPageQuestion(kHelpBroadcast, " Reboot your PC manually (Y/N)? ") == 'Y') {
        goAhead = true;
        manualReboot = true;
    } else {
        StopReconfiguration(true);
    }
}

// Step 12: the PC's own screen, cursor and keyboard handler come back.
void HandBack() {
    FreeHelpContexts();
    PopAllCursorStates();
    PopAllScreenRects();
    PopVector(0x09);
}

// Step 13.
void Reboot() {
    if (manualReboot) {
        // No key closes the box: the user reboots with Ctrl-Alt-Del, which
        // reaches the BIOS now that the keyboard hook is gone.
        MessageBox(" Manual Reboot Selected ",
                   "Zorvidan has completed all necessary preparations.  Now press Ctrl-Alt-Del to reboot your PC."
                   "\r\n\r\nIMPORTANT: Do NOT press your PC's reset button.",
                   " [Ctrl-Alt-Del]-Reboot ", "");
        return;
    }
    RebootWithWarning(setupBlock.rebootMethod());
}

}  // namespace

void StopReconfiguration(bool byUser) {
    goAhead = false;
    StatusInAutomaticMode(byUser ? "Memory reconfiguration canceled by user."
                                 : "Memory reconfiguration canceled due to error.");
}

uint8_t FullPageQuestion(uint8_t page, const String255& question) {
    helpInhibit = true;
    bool opened = OpenWindow(5, 3, 75, 23, uiColors.popupText, uiColors.popupBackground, kStylePopup) == 0;
    HelpPage* p = HelpPageAt(page);
    if (p) {
        PutTextCentered(1, 80, 3, uiColors.titleText, uiColors.popupBackground, p->title);
        uint8_t x = 7, y = 4;
        for (const ShortString<79>& piece : p->lines) {
            if (piece.Empty()) break;
            WrapText(x, y, 7, 4, 73, 22, piece);
        }
    }
    PutTextCentered(1, 80, 23, uiColors.titleText, uiColors.popupBackground, question);
    uint8_t key = KeySetWait("YN\r\x1B");
    if (opened) PopScreenRect();
    helpInhibit = false;
    return key;
}

bool RebootDelay(uint8_t seconds, uint8_t row) {
    TimeOfDay now = ClockNow();
    TimeOfDay end = NormalizeTime(now.hours, now.minutes, now.seconds + seconds, now.hundredths);
    bool cancelled = false;
    for (;;) {
        TimeOfDay remaining = TimeDifference(end, ClockNow());
        String255 mark = kHorizontal;
        mark.Append(" ").Append(IntToStr(remaining.minutes * 60 + remaining.seconds)).Append(" ").Append(kHorizontal);
        PutCharsCentered(1, 80, row, mark);
        Delay(1000);
        if (KeyPressed()) {
            KeyCode key = ReadKeyCode();
            if (!key.extended && key.code == 0x1B) cancelled = Prompt("Cancel system reboot (Y/N)?") != 'N';
        }
        if (cancelled || TimeInHundredths(remaining) == 0) break;
    }
    PutCharsCentered(1, 80, row, "\xC4\xC4\xC4\xC4\xC4");
    return !cancelled;
}

void Reconfigure() {
    // Steps 1 to 6: each may stop the sequence.
    using Step = void (*)();
    const Step checks[] = {Confirm, CheckVariants, CheckDosShell, CheckModifiedFiles, CheckNetwork, CheckBroadcast};
    for (Step step : checks) {
        step();
        if (!goAhead) return;
    }

    RunUserCommands();
    if (!goAhead) {
        StopReconfiguration(true);
        return;
    }

    // Standby notice; in interactive mode the box stays open.
    bool standbyOpen = false;
    if (automaticMode) {
        StatusLine(4, "Requested memory configuration is inactive.  Reconfiguring ...");
    } else {
        standbyOpen = InfoBox(11, uiColors.popupText, uiColors.popupBackground, kStylePopup, "",
                              "Standby for memory reconfiguration ...", "") == 0;
    }

    InstallVariantSet(*configList.activeEntry);

    uint8_t delay = setupBlock.rebootDelay();
    if (delay > 0 && !RebootDelay(delay, automaticMode ? 6 : 13)) {
        StopReconfiguration(true);
        if (standbyOpen) PopScreenRect();
        ShowChangedOnDisk();
        return;
    }

    if (!keystrokeArgument.Empty()) BindConfiguration();

    HandBack();
    Reboot();
}
