#include "startup/automatic.h"

#include "config/configfile.h"
#include "config/runstate.h"
#include "errors/exits.h"
#include "platform/bios.h"
#include "reconfig/reconfigure.h"
#include "ui/boxes.h"

bool ShiftKeyHeld() { return (PeekByte(kBiosDataSeg, kBdaShiftFlags) & (kShiftRight | kShiftLeft)) != 0; }

void RunAutomatic() {
    if (requestedActive) {
        StatusLine(4, "Requested memory configuration is active.");
        QuietExit();
    }
    FindEntryByHotkey(hotkeyArgument.Empty() ? 0 : hotkeyArgument.At(1));
    goAhead = true;
    Reconfigure();
    if (!goAhead) FatalExit("");
}
