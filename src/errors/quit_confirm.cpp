// ZORV's quit confirmation (INSTALL has its own).
#include "errors/exits.h"
#include "errors/ioerror.h"
#include "ui/boxes.h"
#include "ui/help.h"

void QuitConfirm(uint8_t row) {
    PushHelpContext(0);
    uint8_t code = CenteredPrompt(row, "", "Quit Zorvidan (Y/N)?", "", "YN\x1B");
    PopHelpContext();
    if (code == 'Y') FatalExit("Zorvidan canceled by user.");
}
