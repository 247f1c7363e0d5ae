#include "errors/exits.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "errors/errortext.h"
#include "errors/checked_internal.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "ui/boxes.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

ExitStep restoreVectorsStep = nullptr;
ExitStep freeHelpStep = nullptr;

// Termination state of the run time.
ExitProc exitProc = nullptr;
ExitProc previousExitProc = nullptr;
uint8_t exitCode = 0;
bool runTimeErrorPending = false;  // an error address is recorded
FatalEnd runTimeErrorEnd = nullptr;

void WriteConsole(const String255& s) { DosWriteConsole(s.CharData(), uint16_t(s.Length())); }

[[noreturn]] void OnTerminate() {
    int16_t code = 204;
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::out_of_range&) {
            code = 201;
        } catch (const std::length_error&) {
            code = 201;
        } catch (const std::bad_alloc&) {
            code = 203;
        } catch (const std::overflow_error&) {
            code = 215;
        } catch (...) {
            code = 204;
        }
    }
    RunError(code);
}

void OnNewFailure() { RunError(203); }

}  // namespace

void SetRestoreVectorsStep(ExitStep step) { restoreVectorsStep = step; }
void SetFreeHelpStep(ExitStep step) { freeHelpStep = step; }

void ProgramExit(uint8_t code) {
    AbandonPendingReplacements();
    EnableBlinking();
    SetHelpContext(0);
    if (restoreVectorsStep) restoreVectorsStep();
    if (freeHelpStep) freeHelpStep();
    Halt(code);
}

void FatalExit(const String255& message) {
    PopAllCursorStates();
    PopAllScreenRects();
    if (!message.Empty()) {
        WriteConsole(message);
        WriteConsole("\r\n\r\n");
    }
    ProgramExit(1);
}

void ErrorBoxExit(const String255& message) {
    PushHelpContext(10);
    MessageBox(" Error ", message, " [Esc]-Quit ", "\x1B\r");
    PopAllCursorStates();
    PopAllScreenRects();
    PopHelpContext();
    ProgramExit(1);
}

void QuietExit() {
    PopAllCursorStates();
    PopAllScreenRects();
    ProgramExit(0);
}

void HeapErrorHandler(uint32_t size) {
    if (size == 0) return;
    String255 s("Insufficient heap memory to continue (");
    s.Append(WithThousands(IntToStr(int32_t(size), 0)));
    s.Append(" bytes requested).");
    FatalExit(s);
}

void InstallHeapErrorHandler() { SetHeapErrorHandler(HeapErrorHandler); }

// ---- Run-time errors ----------------------------------------------------------

ExitProc GetExitProc() { return exitProc; }
void SetExitProc(ExitProc proc) { exitProc = proc; }

void Halt(uint8_t code) {
    exitCode = code;
    // Each procedure takes itself off the chain; one that does not is
    // dropped, so the loop always ends.
    while (ExitProc p = exitProc) {
        exitProc = nullptr;
        p();
    }
    if (runTimeErrorPending) {
        runTimeErrorPending = false;
        String255 s("Runtime error ");
        s.Append(IntToStr(exitCode, 0));
        s.Append(".\r\n");
        WriteConsole(s);
    }
    DosTerminate(exitCode);
}

void RunError(int16_t code) {
    runTimeErrorPending = true;
    Halt(uint8_t(code));
}

void SetRunTimeErrorEnd(FatalEnd end) { runTimeErrorEnd = end; }

void ExitHandler() {
    exitProc = previousExitProc;
    if (runTimeErrorPending) {
        runTimeErrorPending = false;
        if (runTimeErrorEnd) runTimeErrorEnd(ErrorText(exitCode));
        FatalExit(ErrorText(exitCode));
    }
}

void InstallExitHandler() {
    if (exitProc != ExitHandler) {
        previousExitProc = exitProc;
        exitProc = ExitHandler;
    }
    std::set_terminate(OnTerminate);
    std::set_new_handler(OnNewFailure);
}
