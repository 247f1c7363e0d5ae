#include "install/switches.h"

#include "ui/textfunc.h"

const char* const kProductBanner = " Zorvidan(TM) 1.5 ";

SwitchOutcome ParseInstallSwitches(const String255* params, int count, InstallSwitches& out) {
    out = InstallSwitches{};
    for (int i = 0; i < count; ++i) {
        const String255& p = params[i];
        if (p == "/?") return SwitchOutcome::Usage;
        ShortString<3> prefix = UpperCase(SubString(p, 1, 3));
        if (prefix == "/X-") {
            String255 rest = UpperCase(SubString(p, 4, 255));
            out.excludedDrives.Clear();
            for (int k = 1; k <= rest.Length(); ++k)
                if (rest.At(k) >= 'A' && rest.At(k) <= 'Z') out.excludedDrives.Append(rest.At(k));
        } else if (!(prefix == "/W")) {
            out.unrecognised = prefix;
            return SwitchOutcome::Unrecognised;
        }
    }
    return SwitchOutcome::Install;
}

String255 InstallUsageText() {
    String255 s(kProductBanner);
    s.Append("\r\n\r\n");
    s.Append("INSTALL [/W] [/X-d[d[...]]] [/?]\r\n\r\n");
    s.Append("/W   Use white-on-black video palette.\r\n");
    s.Append("/X-  Exclude specified drives from device driver search.\r\n");
    s.Append("/?   Show this help screen.");
    return s;
}

String255 UnrecognisedSwitchMessage(const ShortString<3>& word) {
    return "Install does not recognize the " + word + " switch.";
}
