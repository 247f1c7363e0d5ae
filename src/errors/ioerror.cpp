#include "errors/ioerror.h"

#include "ui/boxes.h"
#include "ui/help.h"
#include "ui/textfunc.h"

int16_t IoStatus = 0;
uint8_t IoErrorMode = 1;
uint8_t IoErrorRow = 11;

namespace {

IoErrorFn ioErrorCallback = nullptr;
QuitConfirmFn quitConfirm = nullptr;
uint8_t errorHelpContext = 10;

}  // namespace

void SetIoErrorCallback(IoErrorFn handler) { ioErrorCallback = handler; }
IoErrorFn GetIoErrorCallback() { return ioErrorCallback; }

void SetIoErrorQuitConfirm(QuitConfirmFn confirm, uint8_t helpContext) {
    quitConfirm = confirm;
    errorHelpContext = helpContext;
}

void IoErrorHandler(const String255& message) {
    if (IoErrorMode != 1 && IoErrorMode != 2) return;
    PushHelpContext(errorHelpContext);
    String255 text = PadCenter(message, ' ', 30);
    if (IoErrorMode == 2) {
        uint8_t code = CenteredPrompt(IoErrorRow, " Error ", text, " (R)etry or (C)ancel? ", "RC");
        if (code == 'C') IoStatus = -1;
    } else {
        for (;;) {
            uint8_t code = CenteredPrompt(IoErrorRow, " Error ", text, " (R)etry or (Q)uit? ", "RQ");
            if (code == 'R') break;
            if (quitConfirm) quitConfirm(IoErrorRow);
        }
    }
    PopHelpContext();
}
