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
// message in `error` for an unknown or incomplete option or a bad time or date.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error);

// After power-on initialisation of a headless PC: reads the key script into
// the RAM image (the command line, typed at the prompt, then Enter, then the
// script; the script's keys before a `prompt` mark come first), sets up dumps, screen file, trace and virtual time, and
// installs the headless host I/O. False with a message for a bad script
// (naming its file and line) or an unwritable dump folder, screen or trace file.
bool SetupHeadless(const RunOptions& options, const std::string& commandLine, std::string& error);

// Host I/O for a process started inside a headless PC (the RAM already holds
// the script and its position).
void AttachHeadlessHost();

// At power-off: writes the final screen file when asked for (and its
// attributes beside it: NAME.txt -> NAME.attr).
void FinishHeadless();

// The command interpreter says when it waits at its prompt for a command
// line (true before it reads one, false once it has it). A headless run whose
// key script is used up ends normally when the PC waits for a key there, and
// with an error anywhere else. (An interpreter that never calls this counts
// as at its prompt whenever it is the only program running.)
void SetShellPrompt(bool waiting);

// The start-up of a boot reads keys: at the moment "Starting MS-DOS..."
// shows it takes only F5 or F8, in its menu and questions any key. On the
// first boot only the script's keys before its `prompt` mark reach it;
// later boots read the script as any program does.
// Returns the state it replaces.
enum class StartupKeys : uint8_t { None = 0, Moment = 1, Reading = 2 };
StartupKeys SetStartupKeys(StartupKeys reading);

// How much virtual time a program may spend polling for keys after the key
// script is used up before the run ends with an error.
constexpr unsigned kIdlePollLimitSeconds = 3600;

}  // namespace vpc
