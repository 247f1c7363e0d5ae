// The switches of the program's own command line.
#include "config/configfile.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "platform/runtime.h"
#include "startup/startup.h"
#include "startup/switches.h"
#include "ui/console.h"
#include "ui/textfunc.h"

namespace {

String255 Param(int index) {
    char text[256];
    ParamStr(index, text, sizeof text);
    return String255(text);
}

}  // namespace

bool HasParameter(const char* text) {
    for (int i = 1; i <= ParamCount(); ++i)
        if (Param(i) == text) return true;
    return false;
}

bool HasParameterPrefix(const char* prefix) {
    String255 p(prefix);
    for (int i = 1; i <= ParamCount(); ++i) {
        String255 param = Param(i);
        if (param.Length() < p.Length()) continue;
        param.SetLength(p.Length());
        if (UpperCase(param) == p) return true;
    }
    return false;
}

void ParseSwitches() {
    static String255 params[64];
    int count = ParamCount();
    if (count > 64) count = 64;
    for (int i = 0; i < count; ++i) params[i] = Param(i + 1);

    SwitchValues v;
    v.configFileName = setupBlock.configFileName();
    v.configPath = configPath;
    v.allowLowerCaseHotkeys = setupBlock.allowLowerCaseHotkeys();
    v.rebootMethod = setupBlock.rebootMethod();
    v.inputTimeout = setupBlock.inputTimeout();
    v.hotkeyArgument = hotkeyArgument;
    v.rawHotkeyArgument = rawHotkeyArgument;
    v.keystrokeArgument = keystrokeArgument;

    ParseSwitchList(params, count, programDir, v, ReportConfigError);

    setupBlock.setConfigFileName(v.configFileName);
    configPath = v.configPath;
    setupBlock.setAllowLowerCaseHotkeys(v.allowLowerCaseHotkeys);
    setupBlock.setRebootMethod(v.rebootMethod);
    setupBlock.setInputTimeout(v.inputTimeout);
    hotkeyArgument = v.hotkeyArgument;
    rawHotkeyArgument = v.rawHotkeyArgument;
    keystrokeArgument = v.keystrokeArgument;
}

void ShowSwitchHelp() {
    ConsoleWindow(1, 1, 80, 25);
    ConsoleClrScr();
    for (const SwitchHelpLine& line : switchHelpTable) {
        String255 text(line.text);
        if (text.Empty()) break;
        ConsoleWrite(text);
        ConsoleWrite("\r\n");
        if (line.blankAfter) ConsoleWrite("\r\n");
    }
}
