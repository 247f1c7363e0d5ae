#include "reconfig/usercmds.h"

#include "config/runstate.h"
#include "config/settings.h"
#include "errors/errortext.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "reconfig/reconfigure.h"
#include "ui/boxes.h"
#include "ui/colors.h"
#include "ui/console.h"
#include "ui/screen.h"
#include "ui/textfunc.h"

namespace {

// Esc between commands: the user may cancel the reconfiguration.
void EscCheck() {
    if (!KeyPressed()) return;
    KeyCode key = ReadKeyCode();
    if (key.extended || key.code != 0x1B) return;
    uint8_t answer = PromptBox(11, uiColors.popupText, uiColors.popupBackground, kStylePopup, "",
                               "Cancel memory reconfiguration (Y/N)?", "", "YN\x1B");
    goAhead = answer == 'N';
    if (!goAhead && automaticMode) StatusLine(4, "Memory reconfiguration canceled by user.");
}

}  // namespace

ShortString<79> FindExecutable(const String255& name) {
    char path[256];
    GetEnvironmentValue("PATH", path, sizeof path);
    return FindExecutableOnPath(name, String255(path));
}

void RunUserCommands() {
    bool any = false;
    for (int i = 1; i <= 3; ++i) any = any || !setupBlock.executableCommand(i).Empty();
    if (!any) return;
    if (PushScreenRect(1, 1, 80, 25)) return;  // no memory to keep the screen

    // A state that could not be pushed is not popped: the pop would take the
    // caller's.
    bool cursorRefused = PushCursorState();
    console.textAttr = 0x07;
    ConsoleWindow(1, 1, 80, 25);
    ConsoleClrScr();
    ShowCursor();
    ConsoleWrite("Zorvidan is executing user command(s) ...\r\n\r\n");

    for (int i = 1; i <= 3 && goAhead; ++i) {
        EscCheck();
        ShortString<127> command = setupBlock.executableCommand(i);
        if (command.Empty() || !goAhead) continue;
        ConsoleWrite(StripTrailingBackslash(programDir) + ">" + command + "\r\n\r\n");

        String255 name, tail;
        SplitCommand(UpperCase(command), name, tail);
        ShortString<79> path = FindExecutable(name);
        if (path.Empty()) {
            CenteredPrompt(11, " Error ", "Executable file not found for user command " + IntToStr(i) + ".",
                           " [Esc]-Continue ", "\x1B\r");
            continue;
        }

        // The run time keeps no interrupt vectors of its own to swap out
        // around the call: the hooks stay, each with what it does while a
        // child program runs.
        char p[80], t[128];
        path.ToCString(p, sizeof p);
        ShortString<126>(tail).ToCString(t, sizeof t);
        uint8_t exitCode = 0;
        uint16_t error = DosExec(p, t, exitCode);
        if (error != 0) {
            CenteredPrompt(11, " Error ", ErrorText(int16_t(error)), " [Esc]-Continue ", "\x1B\r");
        } else {
            ConsoleWrite("\r\nProcess exit code: " + IntToStr(exitCode) + "\r\n\r\n");
        }
    }
    EscCheck();

    if (!cursorRefused) PopCursorState();
    PopScreenRect();
}
