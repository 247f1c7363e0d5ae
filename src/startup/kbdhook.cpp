#include "startup/kbdhook.h"

#include "platform/bios.h"
#include "platform/realmem.h"
#include "startup/vectors.h"
#include "ui/help.h"

namespace {

constexpr uint8_t kScanDel = 0x53, kScanF1 = 0x3B;

}  // namespace

void KeyboardHook(Regs& regs) {
    uint8_t scan = PortIn(0x60);
    uint8_t flags = PeekByte(kBiosDataSeg, kBdaShiftFlags);
    if (scan == kScanDel && (flags & kShiftCtrl) && (flags & kShiftAlt))
        PokeByte(kBiosDataSeg, kBdaShiftFlags, uint8_t(flags & ~(kShiftCtrl | kShiftAlt)));
    ChainInterrupt(SavedVector(0x09), regs);
    uint8_t held = PeekByte(kBiosDataSeg, kBdaShiftFlags) & (kShiftRight | kShiftLeft | kShiftCtrl | kShiftAlt);
    if (!helpInhibit && scan == kScanF1 && CurrentHelpContext() != 0 && held == 0) ShowHelpFromKeyboard();
}

void HookKeyboard() {
    PushVector(0x09);
    // While a user command runs, what stays of the hook is the Ctrl-Alt-Del
    // block in front of the previous handler.
    DosSetVector(0x09, RegisterInterruptHandler(KeyboardHook, ResidentAction::ChainBlockingCtrlAltDel,
                                                SavedVector(0x09)));
}
