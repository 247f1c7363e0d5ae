// The switch parser proper: no DOS calls, so that tables of command lines
// can be run through it.
#include "startup/switches.h"

#include "ui/textfunc.h"

const char* const kProductBanner = " Zorvidan(TM) 1.5 ";

const SwitchHelpLine switchHelpTable[kSwitchHelpLines] = {
    {" Zorvidan(TM) 1.5 ", true},
    {"ZORV [/F-file] [/H-hkey [/C-cmds]] [/L] [/M-mthd] [/T-time] [/W] [/1] [/?]", true},
    {"/F-  Use the [file] configuration file; [file] must reside in the main", false},
    {"     Zorvidan program directory and contain information about available", false},
    {"     memory configurations.", false},
    {"/H-  Activate the [hkey] memory configuration; [hkey] is a single-", false},
    {"     character hotkey defined in the configuration file; /H- triggers", false},
    {"     automatic mode and allows configuration binding.", false},
    {"/C-  Place [cmds] in the keyboard buffer after rebooting; [cmds] is a", false},
    {"     string of 1 to 15 characters; the /H- switch must be used, too.", false},
    {"/L   Recognize lower-case hotkeys \"a\" to \"z\".", false},
    {"/M-  Reboot using the [mthd] method; [mthd] is \"W\" (Warm) or \"C\" (Cold).", false},
    {"/T-  Wait [time] seconds for an interactive-mode keystroke before exiting", false},
    {"     to DOS; [time] is a \"timeout\" number from 1 to 255.", false},
    {"/W   Start up in white-on-black video mode on a color monitor.", false},
    {"/?   Display this help screen.", false},
    {"/1   (Used only by Zorvidan itself during configuration binding.)", true},
    {"See the User's Guide for more information about these optional command-", false},
    {"line switches.", true},
};

ShortString<3> SwitchWord(const String255& param) {
    ShortString<3> word;
    word.Assign(param.Data(), param.Length() < 3 ? param.Length() : 3);
    return UpperCase(word);
}

namespace {

bool AllDigits(const String255& s) {
    for (int i = 1; i <= s.Length(); ++i)
        if (s.At(i) < '0' || s.At(i) > '9') return false;
    return true;
}

}  // namespace

void ParseSwitchList(const String255* params, int count, const ShortString<79>& programDir, SwitchValues& v,
                     SwitchErrorReport report) {
    for (int i = 0; i < count; ++i) {
        const String255& param = params[i];
        ShortString<3> word = SwitchWord(param);
        String255 rawArgument;
        if (param.Length() > 3) rawArgument.Assign(param.Data() + 3, param.Length() - 3);
        String255 argument = UpperCase(rawArgument);

        if (word == "/F-") {
            bool valid = true;
            if (!DirPart(argument).Empty()) {
                report("The /F- switch allows filename arguments only, not paths.");
                valid = false;
            }
            if (!IsValidFileName(argument)) {
                report("The /F- switch requires a valid DOS filename.  " + argument + " is not a valid filename.");
                valid = false;
            }
            // A rejected name is not kept: it would reach the Setup window's
            // save and become the stored configuration-file name.
            if (valid) {
                v.configFileName = argument;
                v.configPath = programDir + argument;
            }
        } else if (word == "/H-") {
            if (argument.Length() != 1) {
                report("The /H- switch requires a 1 character argument.");
            } else {
                v.rawHotkeyArgument = rawArgument;
                v.hotkeyArgument = v.allowLowerCaseHotkeys == 'Y' ? rawArgument : argument;
            }
        } else if (word == "/C-") {
            if (argument.Length() < 1 || argument.Length() > 15) {
                report("The /C- switch requires a 1-15 character argument.");
            } else {
                v.keystrokeArgument = argument;
            }
        } else if (word == "/L") {
            v.allowLowerCaseHotkeys = 'Y';
            if (!(v.hotkeyArgument == v.rawHotkeyArgument)) v.hotkeyArgument = v.rawHotkeyArgument;
        } else if (word == "/M-") {
            if (argument.Length() != 1) {
                report("The /M- switch requires a 1 character argument.");
            } else {
                v.rebootMethod = argument.At(1) == 'C' ? 'C' : 'W';
            }
        } else if (word == "/T-") {
            int value = 0;
            bool ok = argument.Length() >= 1 && argument.Length() <= 3 && AllDigits(argument);
            if (ok) {
                for (int k = 1; k <= argument.Length(); ++k) value = value * 10 + (argument.At(k) - '0');
                ok = value >= 1 && value <= 255;
            }
            if (!ok) {
                report("The /T- switch requires a number between 1 and 255.");
            } else {
                v.inputTimeout = uint8_t(value);
            }
        } else if (word == "/W") {
            // Acted on at start-up.
        } else {
            report("Zorvidan does not recognize the " + word + " switch.");
        }
    }
    if (v.hotkeyArgument.Empty() && !v.keystrokeArgument.Empty())
        report("The /C- switch can be used only if the /H- switch is used also.");
}
