// INSTALL's command line: INSTALL [/W] [/X-d[d[...]]] [/?].
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// The product banner line, as ZORV shows it.
extern const char* const kProductBanner;

enum class SwitchOutcome : uint8_t {
    Install,     // go on with the installation
    Usage,       // "/?": the usage text, then the end
    Unrecognised // "Install does not recognize the ... switch."
};

struct InstallSwitches {
    ShortString<26> excludedDrives;  // the letters of the last /X-
    ShortString<3> unrecognised;     // the first three characters of the rejected argument, upper-cased
};

// Goes through `params` in order and stops at the first "/?" (exactly so)
// or the first argument that is neither /W nor /X-; /X- keeps the letters
// A to Z of the rest of its argument (upper-cased, in the order given, at
// most 26), and a later /X- replaces an earlier one.
SwitchOutcome ParseInstallSwitches(const String255* params, int count, InstallSwitches& out);

// The text /? prints: the banner, the command line and the three switches
// (CR LF between the lines).
String255 InstallUsageText();

// "Install does not recognize the " + word + " switch."
String255 UnrecognisedSwitchMessage(const ShortString<3>& word);
