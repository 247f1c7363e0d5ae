#include "install/exits.h"

#include "errors/exits.h"
#include "errors/ioerror.h"
#include "install/examples.h"
#include "install/patternlines.h"
#include "platform/bios.h"
#include "platform/heap.h"
#include "platform/interrupts.h"
#include "startup/vectors.h"
#include "ui/boxes.h"
#include "ui/console.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

constexpr uint8_t kScanF1 = 0x3B;
constexpr uint8_t kHelpErrors = 1, kHelpQuitting = 11;
constexpr uint32_t kListReserve = 12288;

// Simpler than ZORV's hook: no Ctrl-Alt-Del block, no look at the shift
// keys.
void InstallKeyboardHook(Regs& regs) {
    uint8_t scan = PortIn(0x60);
    ChainInterrupt(SavedVector(0x09), regs);
    if (!helpInhibit && scan == kScanF1 && CurrentHelpContext() != 0) ShowHelpFromKeyboard();
}

void GiveBackVectors() {
    UnhookBreakKeys();
    PopVector(0x09);
}

void HeapFailure(uint32_t size) {
    if (size == 0) return;
    FatalInstallExit("Insufficient heap memory to continue (" + WithThousands(IntToStr(int32_t(size))) +
                     " bytes requested).");
}

// Every saved screen and cursor state given back, the screen cleared.
void ClearScreen() {
    PopAllCursorStates();
    PopAllScreenRects();
    ConsoleWindow(1, 1, screenInfo.columns, screenInfo.rows);
    ConsoleClrScr();
}

[[noreturn]] void CommonExit() {
    FreePatternLists();
    FreeConfigEntries();
    ProgramExit(0);
}

}  // namespace

void FatalInstallExit(const String255& message) {
    ClearScreen();
    ConsoleWrite(message);
    ConsoleWrite("\r\n");
    CommonExit();
}

void EndInstall() {
    ClearScreen();
    CommonExit();
}



void QuitConfirm(uint8_t row) {
    PushHelpContext(kHelpQuitting);
    uint8_t answer =
        CenteredPrompt(row, " Warning ", "The installation is not complete.  Quit anyway (Y/N)?", "", "YN\x1B");
    if (answer == 'Y') FatalInstallExit("Zorvidan canceled by user.");
    PopHelpContext();
}

void RequireListMemory() {
    if (HeapMaxAvail() < kListReserve) FatalInstallExit("Insufficient memory to continue installation.");
}

void HookInstallInterrupts() {
    SetRestoreVectorsStep(GiveBackVectors);
    SetFreeHelpStep(FreeHelpContexts);
    HookBreakKeys();
    PushVector(0x09);
    DosSetVector(0x09, RegisterInterruptHandler(InstallKeyboardHook, ResidentAction::Chain, SavedVector(0x09)));
    SetRunTimeErrorEnd(FatalInstallExit);
    InstallExitHandler();
    SetHeapErrorHandler(HeapFailure);
    SetIoErrorCallback(IoErrorHandler);
    SetIoErrorQuitConfirm(QuitConfirm, kHelpErrors);
    IoErrorMode = 1;
}
