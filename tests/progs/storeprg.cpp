// STOREPRG.EXE: a small DOS program for the scenario tests of the
// configuration store and the error module. It carries ZORV's settings
// blocks (the same definitions as ZORV) and starts up as ZORV does: exit
// handler, retry dialogue with ZORV's quit confirmation, heap-error handler.
// Then it acts on its parameters in order:
//   SHOW          prints the settings as this start loaded them
//   COLOR:N       sets the popup background to N and saves the colours
//   TIMEOUT:N     sets the input timeout to N and saves the setup in the
//                 retry-or-cancel form, as the Setup window does
//   WRITE:PATH    writes two lines to PATH through the checked operations
//   RANGE         an index out of range (an uncaught std::out_of_range)
//   RUNERR:N      the run-time error N
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "config/settings.cpp"  // ZORV's blocks and their writer
#include "errors/checkedfile.h"
#include "errors/errors_help.h"
#include "errors/exits.h"
#include "errors/ioerror.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "ui/colors.h"
#include "ui/help.h"
#include "ui/screen.h"

namespace {

HelpPage pages[10];

void Print(const char* text) {
    DosWriteConsole(text, uint16_t(std::strlen(text)));
    DosWriteConsole("\r\n", 2);
}

int Number(const char* text) {
    int n = 0;
    for (; *text >= '0' && *text <= '9'; ++text) n = n * 10 + (*text - '0');
    return n;
}

}  // namespace

int ProgramMain() {
    KeepSettingsBlocks();
    InitScreen();
    InitHelpContexts();
    pages[kHelpErrors - 1] = helpPageErrors;
    RegisterHelpPages(pages, 10);
    InstallExitHandler();
    SetIoErrorCallback(IoErrorHandler);
    SetIoErrorQuitConfirm(QuitConfirm, kHelpErrors);
    SetFreeHelpStep(FreeHelpContexts);
    InstallHeapErrorHandler();

    char param[128], line[200];
    for (int i = 1; i <= ParamCount(); ++i) {
        ParamStr(i, param, sizeof param);
        if (std::strcmp(param, "SHOW") == 0) {
            std::snprintf(line, sizeof line, "COLORS %d %d %d %d %d %d AT %ld", colorScheme.desktopText(),
                          colorScheme.desktopBackground(), colorScheme.descriptionText(), colorScheme.titleText(),
                          colorScheme.popupText(), colorScheme.popupBackground(), long(colorScheme.blockOffset()));
            Print(line);
            std::snprintf(line, sizeof line, "TIMEOUT %d AT %ld", setupBlock.inputTimeout(),
                          long(setupBlock.blockOffset()));
            Print(line);
        } else if (std::strncmp(param, "COLOR:", 6) == 0) {
            colorScheme.setPopupBackground(uint8_t(Number(param + 6)));
            Print(WriteBlockToExecutable(colorScheme.Ref()) ? "SAVED" : "NOT SAVED");
        } else if (std::strncmp(param, "TIMEOUT:", 8) == 0) {
            setupBlock.setInputTimeout(uint8_t(Number(param + 8)));
            IoErrorMode = 2;
            bool saved = WriteBlockToExecutable(setupBlock.Ref());
            IoStatus = 0;
            IoErrorMode = 1;
            Print(saved ? "SAVED" : "NOT SAVED");
        } else if (std::strncmp(param, "WRITE:", 6) == 0) {
            TextFile f;
            AssignText(f, param + 6);
            CheckedRewrite(f);
            CheckedWriteLn(f, "\"/Standard\" STD *");
            CheckedWriteLn(f, "\"/Clean\" CLN");
            CheckedCloseText(f);
            Print(IoStatus == 0 ? "WRITTEN" : "NOT WRITTEN");
        } else if (std::strcmp(param, "RANGE") == 0) {
            std::vector<int> none;
            std::snprintf(line, sizeof line, "%d", none.at(size_t(i)));
            Print(line);
        } else if (std::strncmp(param, "RUNERR:", 7) == 0) {
            RunError(int16_t(Number(param + 7)));
        }
    }
    QuietExit();
}
