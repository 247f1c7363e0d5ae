// Headless runs: options of `zorvpc run`, the key script as the PC's
// keyboard, screen dumps and the trace.
#pragma once

#include <string>
#include <vector>

namespace vpc {

struct RunOptions {
    std::string keysFile;     // --keys FILE
    std::string dumpDir;      // --dumps DIR
    std::string screenFile;   // --screen FILE
    std::string traceFile;    // --trace FILE
    bool holdShift = false;   // --hold-shift
    std::string startTime;    // --time HH:MM:SS (virtual time of day at power-on)
    std::string startDate;    // --date YYYY-MM-DD
};

// Parses the options that stand between `run DIR` and `--`. False with a
// message in `error` for an unknown or incomplete option.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error);

// After power-on initialisation of a headless PC: reads the key script into
// the RAM image (the command line first, typed at the prompt, then Enter,
// then the script), sets up dumps, screen file, trace and virtual time, and
// installs the headless host I/O. False with a message for a bad script
// (naming its line) or an unwritable dump folder.
bool SetupHeadless(const RunOptions& options, const std::string& commandLine, std::string& error);

// Host I/O for a process started inside a headless PC (the RAM already holds
// the script and its position).
void AttachHeadlessHost();

// At power-off: writes the final screen file when asked for.
void FinishHeadless();

}  // namespace vpc
