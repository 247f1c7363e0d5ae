// The headless PC: the key script as its keyboard, virtual time, dumps.
#include "vpc/term/headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bios.h"
#include "vpc/bios/clock.h"
#include "vpc/fs/diskettes.h"
#include "vpc/machine/hostfile.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"
#include "vpc/machine/trace.h"
#include "vpc/term/keynames.h"
#include "vpc/term/keyscript.h"
#include "vpc/term/screen.h"
#include "vpc/term/utf8.h"

namespace vpc {

namespace {

constexpr uint32_t kTickHundredths = 5;  // one BIOS tick, near enough (18.2 per second)

bool TwoDigits(const std::string& s, size_t at, int& value) {
    if (!std::isdigit(static_cast<unsigned char>(s[at])) || !std::isdigit(static_cast<unsigned char>(s[at + 1])))
        return false;
    value = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

bool ParseTime(const std::string& s, int& h, int& m, int& sec) {
    return s.size() == 8 && s[2] == ':' && s[5] == ':' && TwoDigits(s, 0, h) && TwoDigits(s, 3, m) &&
           TwoDigits(s, 6, sec) && h < 24 && m < 60 && sec < 60;
}

bool ParseDate(const std::string& s, int& y, int& mo, int& d) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    int hi = 0, lo = 0;
    if (!TwoDigits(s, 0, hi) || !TwoDigits(s, 2, lo) || !TwoDigits(s, 5, mo) || !TwoDigits(s, 8, d)) return false;
    y = hi * 100 + lo;
    if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[mo - 1] + (mo == 2 && leap ? 1 : 0);
}

bool CopyPath(char* dest, size_t size, const std::string& path, const char* what, std::string& error) {
    if (path.size() >= size) {
        error = std::string("the ") + what + " path is too long: " + path;
        return false;
    }
    std::snprintf(dest, size, "%s", path.c_str());
    return true;
}

// `path` made absolute (processes of the PC may run in other folders).
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

bool MakeDirs(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

bool PrepareDumpDir(const std::string& dir, std::string& error) {
    if (!MakeDirs(dir)) {
        error = "cannot write screen dumps to " + dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "cannot write screen dumps to " + dir + ": not a folder";
        return false;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write screen dumps to " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Creates (empties) a file that the run writes later, so that a bad path is
// reported before the PC starts.
bool PrepareFile(const std::string& path, const char* what, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = std::string("cannot write the ") + what + " " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    return true;
}

std::string WaitingProgram() {
    if (P().term.startupReading) return "the start-up";
    const DosState& d = P().dos;
    if (d.processCount == 0) return "the PC";
    const char* path = d.processes[d.processCount - 1].path;
    return path[0] ? std::string(path) : std::string("a program");
}

// The run cannot go on: the reason goes into the power record and the
// trace; the PC powers off.
bool EndWithError(HostWait how, const std::string& message) {
    PowerState& power = P().power;
    if (!power.message[0]) std::snprintf(power.message, sizeof power.message, "%s", message.c_str());
    TraceEvent("error " + message);
    if (how == HostWait::Poll) RequestPowerOff(nullptr);
    return false;
}

// The command interpreter waits at its prompt: as it says, or, from an
// interpreter that does not say, when only the primary interpreter runs.
bool AtShellPrompt() {
    const TermState& t = P().term;
    if (t.shellPromptReported) return t.shellPrompt != 0;
    return P().dos.processCount <= 1;
}

bool ScriptUsedUp(HostWait how) {
    TermState& t = P().term;
    if (AtShellPrompt()) {
        if (how == HostWait::Poll) RequestPowerOff(nullptr);
        return false;  // the normal end: the command line is done
    }
    if (how == HostWait::Block)
        return EndWithError(how, "the key script is used up while " + WaitingProgram() + " waits for a key");
    uint64_t now = VirtualNowHundredths();
    if (!t.idleActive) {
        t.idleActive = 1;
        t.idleSince = now;
    }
    if (now - t.idleSince >= uint64_t(kIdlePollLimitSeconds) * 100)
        return EndWithError(how, "the key script is used up while " + WaitingProgram() + " keeps polling for a key");
    AdvanceVirtualTime(kTickHundredths);
    return false;
}

// Whether the start-up may take the script's next event: on the first boot
// only those before the `prompt` mark; at the F5/F8 moment only an F5 or F8
// that comes next (anything else stays for whatever reads keys later).
bool StartupGetsNext(const TermState& t) {
    if (t.scriptPos >= t.scriptCount) return false;
    if (!t.promptReached && t.scriptPos >= t.startupKeys) return false;
    if (t.startupReading != uint8_t(StartupKeys::Moment)) return true;
    const ScriptEvent& e = t.script[t.scriptPos];
    return e.op == ScriptOp::Key && e.key.ch == 0 && (e.key.bufferScan == 0x3F || e.key.bufferScan == 0x42);
}

// The start-up polls its keys (the moment, a menu counting down) and lets
// the time pass itself; one that waits for a key the script does not give
// it ends the run.
bool NothingForStartup(HostWait how) {
    const TermState& t = P().term;
    if (how == HostWait::Poll) return false;
    if (t.scriptPos < t.scriptCount && !t.promptReached)
        return EndWithError(how, "the key script has no keys before its prompt mark for the start-up, which waits "
                                 "for a key");
    return EndWithError(how, "the key script is used up while the start-up waits for a key");
}

bool WriteDump(const ScriptEvent& e, HostWait how) {
    TermState& t = P().term;
    std::string name(t.pool + e.arg);
    std::string base = std::string(t.dumpDir) + "/" + name;
    std::string error;
    if (!term::WriteScreenFiles(base + ".txt", base + ".attr", error))
        return EndWithError(how, "dump " + name + " (key script line " + std::to_string(e.line) + "): " + error);
    return true;
}

// A `drive` token: a fault or the free space of a drive, from now on.
void ChangeDrive(DriveRuntime& d, DriveSetting setting, uint32_t value) {
    switch (setting) {
        case DriveSetting::NotReady: d.notReady = uint8_t(value); break;
        case DriveSetting::WriteProtected: d.writeProtected = uint8_t(value); break;
        case DriveSetting::ReadError: d.readError = uint8_t(value); break;
        case DriveSetting::WriteError:
            d.writeError = uint8_t(value);
            d.failAfterBytes = 0;  // at once
            break;
        case DriveSetting::Free: d.freeBytes = value == kHostFree ? -1 : int64_t(value); break;
    }
}

bool HeadlessNextKey(HostWait how, HostKey& key) {
    PrivateArea& p = P();
    TermState& t = p.term;
    for (;;) {
        if (t.waitActive) {
            uint64_t now = VirtualNowHundredths();
            if (now < t.waitUntil) {
                uint64_t left = t.waitUntil - now;
                if (how == HostWait::Poll) {
                    AdvanceVirtualTime(uint32_t(left < kTickHundredths ? left : kTickHundredths));
                    return false;
                }
                AdvanceVirtualTime(uint32_t(left));
            }
            t.waitActive = 0;
        }
        if (t.startupReading && !StartupGetsNext(t)) return NothingForStartup(how);
        if (t.scriptPos >= t.scriptCount) return ScriptUsedUp(how);
        const ScriptEvent& e = t.script[t.scriptPos++];
        switch (e.op) {
            case ScriptOp::Key:
                t.idleActive = 0;
                key = e.key;
                return true;
            case ScriptOp::Wait:
                t.waitUntil = VirtualNowHundredths() + e.arg;
                t.waitActive = 1;
                break;
            case ScriptOp::Dump:
                if (!WriteDump(e, how)) return false;
                break;
            case ScriptOp::Hold:
                p.bios.heldShift = uint8_t(p.bios.heldShift | e.arg);
                break;
            case ScriptOp::Release:
                p.bios.heldShift = uint8_t(p.bios.heldShift & ~e.arg);
                break;
            case ScriptOp::Insert: {
                // Checked when the script was read; the folders exist since power-on.
                std::string ignored;
                uint32_t name = e.arg >> 8;
                InsertDiskette(char('A' + (e.arg & 0xFF) % 26), name ? std::string(t.pool + name - 1) : "", ignored);
                break;
            }
            case ScriptOp::Eject: {
                std::string ignored;
                EjectDiskette(char('A' + e.arg % 26), ignored);
                break;
            }
            case ScriptOp::Protect:
                p.fs.drives[e.arg % 26].writeProtected = 1;
                break;
            case ScriptOp::Unprotect:
                p.fs.drives[e.arg % 26].writeProtected = 0;
                break;
            case ScriptOp::Drive:
                ChangeDrive(p.fs.drives[e.drive % 26], e.setting, e.arg);
                break;
            case ScriptOp::Prompt:
                break;
        }
    }
}

void HeadlessRefresh() {}

void HeadlessSleep(uint32_t hundredths) { AdvanceVirtualTime(hundredths); }

bool StoreScript(const std::vector<term::ScriptItem>& items, const std::string& source, std::string& error) {
    TermState& t = P().term;
    if (items.size() > size_t(kMaxScriptEvents)) {
        error = source + ": the key script has more than " + std::to_string(kMaxScriptEvents) + " keys and marks";
        return false;
    }
    t.scriptCount = 0;
    t.scriptPos = 0;
    t.poolUsed = 0;
    for (const term::ScriptItem& item : items) {
        ScriptEvent& e = t.script[t.scriptCount++];
        e.op = item.op;
        e.key = item.key;
        e.arg = item.arg;
        e.drive = item.drive;
        e.setting = item.setting;
        e.line = item.line;
        if (item.op == ScriptOp::Dump || (item.op == ScriptOp::Insert && !item.name.empty())) {
            if (t.poolUsed + item.name.size() + 1 > sizeof t.pool) {
                error = source + ": the key script has too many dump and diskette names";
                return false;
            }
            // An inserted diskette's name: its place in the pool plus one, above the drive.
            e.arg = item.op == ScriptOp::Dump ? t.poolUsed : (item.arg | (t.poolUsed + 1) << 8);
            std::memcpy(t.pool + t.poolUsed, item.name.c_str(), item.name.size() + 1);
            t.poolUsed += uint32_t(item.name.size() + 1);
        }
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    if (ReadHostFile(path, text)) return true;
    error = "cannot read the key script " + path + ": " + std::strerror(errno);
    return false;
}

const char* OpName(ScriptOp op) {
    switch (op) {
        case ScriptOp::Insert: return "insert";
        case ScriptOp::Eject: return "eject";
        case ScriptOp::Protect: return "protect";
        case ScriptOp::Unprotect: return "unprotect";
        default: return "";
    }
}

}  // namespace

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error) {
    options = RunOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string* value = nullptr;
        const char* what = nullptr;
        if (a == "--keys") value = &options.keysFile, what = "a key script file";
        else if (a == "--dumps") value = &options.dumpDir, what = "a folder";
        else if (a == "--screen") value = &options.screenFile, what = "a file";
        else if (a == "--trace") value = &options.traceFile, what = "a file";
        else if (a == "--time") value = &options.startTime, what = "a time of day HH:MM:SS";
        else if (a == "--date") value = &options.startDate, what = "a date YYYY-MM-DD";
        else if (a == "--hold-shift") {
            options.holdShift = true;
            continue;
        } else {
            error = "unknown option " + a + " (run takes --keys FILE, --dumps DIR, --screen FILE, --trace FILE, "
                    "--hold-shift, --time HH:MM:SS, --date YYYY-MM-DD)";
            return false;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = "option " + a + " needs " + what;
            return false;
        }
        *value = args[++i];
    }
    int a = 0, b = 0, c = 0;
    if (!options.startTime.empty() && !ParseTime(options.startTime, a, b, c)) {
        error = "--time needs a time of day HH:MM:SS from 00:00:00 to 23:59:59, not " + options.startTime;
        return false;
    }
    if (!options.startDate.empty() && !ParseDate(options.startDate, a, b, c)) {
        error = "--date needs a date YYYY-MM-DD from 1980-01-01 to 2099-12-31, not " + options.startDate;
        return false;
    }
    return true;
}

bool SetupHeadless(const RunOptions& options, const std::string& commandLine, std::string& error) {
    PrivateArea& p = P();
    TermState& t = p.term;

    // The keys: the command line typed at the prompt, then the script; a
    // `prompt` mark in the script says where the command line goes.
    std::vector<term::ScriptItem> script;
    std::string source = options.keysFile;
    if (!options.keysFile.empty()) {
        std::string text;
        if (!ReadWholeFile(options.keysFile, text, error)) return false;
        std::string parseError;
        if (!term::ParseKeyScript(text, script, parseError)) {
            error = options.keysFile + ": " + parseError;
            return false;
        }
    }
    size_t mark = 0;
    while (mark < script.size() && script[mark].op != ScriptOp::Prompt) ++mark;
    if (mark == script.size()) mark = 0;
    std::vector<term::ScriptItem> items(script.begin(), script.begin() + long(mark));
    // The command line as typed: a character the keyboard cannot type is
    // refused, not left out (DEL 日*.* would be DEL *.*).
    std::string typed;
    for (std::string_view rest = commandLine; !rest.empty();) {
        uint32_t cp = 0;
        bool valid = false;
        size_t n = term::DecodeUtf8(rest, cp, valid);
        uint8_t ch = 0;
        if (!valid) {
            error = "the command line is not UTF-8";
            return false;
        }
        if (cp == '\t') {
            ch = ' ';
        } else if (!term::TypedCp437(cp, ch)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
            error = std::string("the command line: character ") + code + " has no code page 437 form";
            return false;
        }
        typed += char(ch);
        rest.remove_prefix(n);
    }
    if (!typed.empty()) {
        term::AppendTypedText(typed, 0, items);
        term::ScriptItem enter;
        KeyFromName("Enter", enter.key);
        items.push_back(enter);
    }
    for (size_t i = mark; i < script.size(); ++i)
        if (script[i].op != ScriptOp::Prompt) items.push_back(script[i]);
    t.startupKeys = uint32_t(mark);
    for (const term::ScriptItem& item : items) {
        if (item.op == ScriptOp::Dump && options.dumpDir.empty()) {
            error = source + ": line " + std::to_string(item.line) + ": dump " + item.name +
                    " needs a dump folder (--dumps DIR)";
            return false;
        }
        if (item.op == ScriptOp::Drive) {
            if (p.machine.drives[item.drive % 26].kind == DriveKind::None) {
                error = source + ": line " + std::to_string(item.line) + ": drive " + char('A' + item.drive) +
                        ": this PC has no drive " + char('A' + item.drive) + ":";
                return false;
            }
        } else if (item.op >= ScriptOp::Insert) {
            const DriveConfig& d = p.machine.drives[item.arg % 26];
            if (d.kind != DriveKind::Diskette) {
                error = source + ": line " + std::to_string(item.line) + ": " + OpName(item.op) + " " +
                        char('A' + item.arg) + ": this PC has no diskette drive " + char('A' + item.arg) + ":";
                return false;
            }
            if (item.op == ScriptOp::Insert && !item.name.empty() && FindDiskette(item.name) < 0) {
                error = source + ": line " + std::to_string(item.line) + ": insert " + char('A' + item.arg) + " " +
                        item.name + ": this PC has no diskette " + item.name;
                return false;
            }
        }
    }
    if (!StoreScript(items, source, error)) return false;

    // Where dumps, the last screen and the trace go.
    t.dumpDir[0] = t.screenPath[0] = t.tracePath[0] = 0;
    if (!options.dumpDir.empty()) {
        std::string dir = Absolute(options.dumpDir);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (!PrepareDumpDir(dir, error) || !CopyPath(t.dumpDir, sizeof t.dumpDir, dir, "dump folder", error))
            return false;
    }
    if (!options.screenFile.empty()) {
        std::string path = Absolute(options.screenFile);
        if (!PrepareFile(path, "screen file", error) ||
            !CopyPath(t.screenPath, sizeof t.screenPath, path, "screen file", error))
            return false;
    }
    if (!options.traceFile.empty()) {
        std::string path = Absolute(options.traceFile);
        if (!PrepareFile(path, "trace file", error) ||
            !CopyPath(t.tracePath, sizeof t.tracePath, path, "trace file", error))
            return false;
    }

    // Virtual time, from the given date and time of day.
    p.bios.virtualTime = 1;
    if (!options.startTime.empty() || !options.startDate.empty()) {
        int y = kDefaultYear, mo = kDefaultMonth, d = kDefaultDay, h = kDefaultHour, mi = 0, s = 0;
        if (!options.startDate.empty()) ParseDate(options.startDate, y, mo, d);
        if (!options.startTime.empty()) ParseTime(options.startTime, h, mi, s);
        SetVirtualClock(y, mo, d, h, mi, s);
    }
    if (options.holdShift) p.bios.heldShift = uint8_t(p.bios.heldShift | kShiftLeft);

    t.headless = 1;
    t.waitActive = 0;
    t.idleActive = 0;
    t.shellPrompt = 0;
    t.shellPromptReported = 0;
    t.startupReading = 0;
    t.promptReached = 0;
    AttachHeadlessHost();
    return true;
}

void AttachHeadlessHost() { SetHost(HostIo{HeadlessNextKey, HeadlessRefresh, HeadlessSleep}); }

void FinishHeadless() {
    if (!IsAttached()) return;
    const char* path = P().term.screenPath;
    if (!path[0]) return;
    std::string error;
    if (!term::WriteScreenFiles(path, term::AttributePathFor(path), error)) {
        std::fprintf(stderr, "zorvpc: %s\n", error.c_str());
    }
}

void SetShellPrompt(bool waiting) {
    if (!IsAttached()) return;
    P().term.shellPrompt = waiting ? 1 : 0;
    P().term.shellPromptReported = 1;
    if (waiting) P().term.promptReached = 1;
}

StartupKeys SetStartupKeys(StartupKeys reading) {
    if (!IsAttached()) return StartupKeys::None;
    StartupKeys before = StartupKeys(P().term.startupReading);
    P().term.startupReading = uint8_t(reading);
    return before;
}

}  // namespace vpc
