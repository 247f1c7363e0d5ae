// INSTALL's command line: command lines beside what they do.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "install/switches.h"

namespace {

std::vector<String255> Split(const std::string& line) {
    std::vector<String255> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) out.emplace_back(word.c_str());
    return out;
}

std::string Str(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

TEST(InstallSwitches, EveryCommandLineAndItsOutcome) {
    struct Case {
        const char* line;
        SwitchOutcome outcome;
        const char* excludedOrMessage;
    } cases[] = {
        {"", SwitchOutcome::Install, ""},
        {"/W", SwitchOutcome::Install, ""},
        {"/w", SwitchOutcome::Install, ""},
        {"/x-d,e", SwitchOutcome::Install, "DE"},
        {"/X-", SwitchOutcome::Install, ""},
        {"/X-DE /X-F", SwitchOutcome::Install, "F"},             // a later /X- replaces an earlier one
        {"/X-zyx9-8", SwitchOutcome::Install, "ZYX"},            // in the order given, digits dropped
        {"/X-ABCDEFGHIJKLMNOPQRSTUVWXYZAB", SwitchOutcome::Install, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"/?", SwitchOutcome::Usage, ""},
        {"/W /X-D /?", SwitchOutcome::Usage, ""},                // after valid switches too
        {"/WIDE", SwitchOutcome::Unrecognised, "Install does not recognize the /WI switch."},
        {"/WIDE /?", SwitchOutcome::Unrecognised, "Install does not recognize the /WI switch."},
        {"/q", SwitchOutcome::Unrecognised, "Install does not recognize the /Q switch."},
        {"c:\\", SwitchOutcome::Unrecognised, "Install does not recognize the C:\\ switch."},
        {"/x", SwitchOutcome::Unrecognised, "Install does not recognize the /X switch."},
        {"/?x", SwitchOutcome::Unrecognised, "Install does not recognize the /?X switch."},
    };
    for (const Case& c : cases) {
        std::vector<String255> params = Split(c.line);
        InstallSwitches s;
        SwitchOutcome outcome = ParseInstallSwitches(params.data(), int(params.size()), s);
        EXPECT_EQ(int(outcome), int(c.outcome)) << c.line;
        if (outcome == SwitchOutcome::Unrecognised) {
            EXPECT_EQ(Str(UnrecognisedSwitchMessage(s.unrecognised)), c.excludedOrMessage) << c.line;
        } else if (outcome == SwitchOutcome::Install) {
            EXPECT_EQ(Str(s.excludedDrives), c.excludedOrMessage) << c.line;
        }
    }
}

TEST(InstallSwitches, UsageText) {
    EXPECT_EQ(Str(InstallUsageText()),
              " Zorvidan(TM) 1.5 \r\n\r\n"
              "INSTALL [/W] [/X-d[d[...]]] [/?]\r\n\r\n"
              "/W   Use white-on-black video palette.\r\n"
              "/X-  Exclude specified drives from device driver search.\r\n"
              "/?   Show this help screen.");
}

}  // namespace
