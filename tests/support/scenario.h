// Scenario tests: whole virtual PCs made and driven through bin/zorvpc in a
// fresh temporary folder, checked by screen dumps, traces, files and exit
// status.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace scenario {

// Path of a built program (bin/zorvpc, bin/ZORV.EXE, bin/ECHOARGS.EXE ...).
std::string BinPath(const std::string& name);

// A new, empty temporary folder (removed at process exit unless
// ZV_KEEP_TEST_DIRS is set in the environment).
std::string TempDir(const std::string& tag);

struct Pc {
    std::string dir;  // host folder of the PC
};

// `zorvpc new` into a fresh temporary folder (with --installed when asked).
Pc NewPc(bool installed = true);

struct RunResult {
    int status = -1;                           // exit status of zorvpc
    std::string output;                        // what zorvpc printed (stdout and stderr; the screen only with printScreen)
    std::string trace;                         // the trace file
    std::string screen;                        // the last screen (25 lines of 80)
    std::string screenAttrs;                   // its attributes, when written
    std::map<std::string, std::string> dumps;  // NAME -> 25 lines of text
    std::map<std::string, std::string> attrs;  // NAME -> 25 lines of hex attributes
};

struct RunOptions {
    std::string keys;              // key script text (written to a file)
    bool holdShift = false;
    std::string time;              // HH:MM:SS
    std::string date;              // YYYY-MM-DD
    std::vector<std::string> extra;  // further zorvpc run options
    bool printScreen = false;        // zorvpc writes the last screen to the output too (no --quiet)
};

// `zorvpc run DIR --keys ... --dumps ... --screen ... --trace ... -- COMMAND`.
RunResult Run(const Pc& pc, const std::string& commandLine, const RunOptions& options = RunOptions{});
// The same with the run's files (keys, dumps, screen, trace) in `work`, a
// folder that exists (for a child process, which must not make temporary
// folders of its own).
RunResult RunIn(const std::string& work, const Pc& pc, const std::string& commandLine, const RunOptions& options);
RunResult Run(const Pc& pc, const std::string& commandLine, const std::string& keys);

// Host path of a DOS path on the PC ("C:\ZORV\ZORV.CFG"), matching names
// case-insensitively as the PC does; the path need not exist.
std::string HostPath(const Pc& pc, const std::string& dosPath);
std::string ReadDosFile(const Pc& pc, const std::string& dosPath);
void WriteDosFile(const Pc& pc, const std::string& dosPath, const std::string& content);
bool DosFileExists(const Pc& pc, const std::string& dosPath);

// Appends or replaces lines of machine.ini: `section` ("machine", "drive C" ...)
// and `key = value`.
void SetMachineIni(const Pc& pc, const std::string& section, const std::string& key, const std::string& value);

// Puts SWITCHES=/F at the top of the PC's C:\CONFIG.SYS, keeping the file's
// date and time (so ZORV sees no change): in a real terminal the two
// seconds of the start-up for F5 and F8 are real, and a test in tmux has no
// use for them.
void SkipStartupMoment(const Pc& pc);

// Host-side file helpers.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// Row `row` (1-based) of a 25-line screen text; empty when missing.
std::string Row(const std::string& screen, int row);
// Text converted to the form dumps use for non-ASCII cp437 characters (UTF-8).
std::string Utf8(const std::string& cp437);

}  // namespace scenario
