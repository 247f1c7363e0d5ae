// The command interpreter: prompt and line input through the BIOS keyboard,
// batch files, internal commands, external programs through DOS EXEC.
#include "vpc/shell/shell.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/realmem.h"
#include "vpc/dos/memory.h"
#include "vpc/dos/path.h"
#include "vpc/dos/process.h"
#include "vpc/dos/program_end.h"
#include "vpc/fs/dosfs.h"
#include "vpc/fs/redirect.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"
#include "vpc/machine/text.h"
#include "vpc/shell/internal.h"
#include "vpc/term/headless.h"

namespace vpc::shell {

namespace {

constexpr size_t kMaxLine = 127;

struct Batch {
    std::string path;
    std::vector<std::string> args;  // %0 (the name as typed), %1 ...
    std::vector<std::string> lines;
    size_t next = 0;
};

struct Interp {
    bool primary = false;
    bool permanent = false;
    bool echo = true;
    bool exitRequested = false;
    uint8_t errorLevel = 0;
    int lastStatus = 0;  // the last command: its program's exit code, 0 internal, 1 not run
    std::string lastLine;
    std::vector<Batch> batches;  // CALL nesting; back() runs
    // While a command line with redirections runs: what was redirected
    // before it (its standard handles as inherited or set by an outer line).
    const RedirectionState* beforeRedirection = nullptr;
};

std::string TrimLeft(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    return s.substr(b);
}

uint16_t Env() { return DosOwnEnvironmentSegment(); }

std::string EnvValue(const std::string& name) {
    std::string v;
    return EnvGet(Env(), name, v) ? v : std::string();
}

std::string VersionText() {
    const MachineConfig& m = P().machine;
    std::string oem(m.oemName);
    const char* brand = (oem.find("IBM") != std::string::npos || oem.find("PCDOS") != std::string::npos)
                            ? "IBM DOS"
                            : "MS-DOS";
    char text[48];
    std::snprintf(text, sizeof text, "%s Version %u.%02u", brand, unsigned(m.dosMajor), unsigned(m.dosMinor));
    return text;
}

// The current directory of drive `drive0` as "C:\DOS"; empty when the
// drive cannot be read.
std::string CurrentDirOf(uint8_t drive0) {
    char dir[65] = {};
    if (DosGetCurrentDirectory(uint8_t(drive0 + 1), dir) != 0) return {};
    return std::string(1, char('A' + drive0)) + ":\\" + dir;
}

std::string PromptText() {
    std::string format;
    if (!EnvGet(Env(), "PROMPT", format)) format = P().machine.dosMajor >= 6 ? "$P$G" : "$N$G";
    PromptFacts facts;
    uint8_t drive = DosCurrentDisk();
    facts.drive = char('A' + drive);
    if (format.find("$P") != std::string::npos || format.find("$p") != std::string::npos)
        facts.directory = CurrentDirOf(drive);
    facts.version = VersionText();
    DosTime t = DosGetTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%2u:%02u:%02u.%02u", t.hours, t.minutes, t.seconds, t.hundredths);
    facts.time = buf;
    DosDate d = DosGetDate();
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::snprintf(buf, sizeof buf, "%s %02u-%02u-%04u", kDays[d.weekday % 7], d.month, d.day, d.year);
    facts.date = buf;
    return ExpandPrompt(format, facts);
}

// ---- Line input ---------------------------------------------------------------------------

// Reads a command line from the BIOS keyboard: typed characters are echoed,
// Backspace takes one back, Esc abandons the line, F3 repeats the rest of
// the last one, Enter ends it.
std::string ReadLine(Interp& in) {
    std::string line;
    for (;;) {
        uint16_t key = BiosReadKey();
        uint8_t ch = uint8_t(key), scan = uint8_t(key >> 8);
        if (ch == 0x0D) {
            Out("\r\n");
            in.lastLine = line;
            return line;
        }
        if ((ch == 0 || ch == 0xE0) && scan != 0) {
            if (scan == 0x3D && in.lastLine.size() > line.size()) {  // F3
                std::string more = in.lastLine.substr(line.size());
                line += more;
                Out(more);
            }
            continue;
        }
        if (ch == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                Out("\b \b");
            }
            continue;
        }
        if (ch == 0x1B) {
            Out("\\\r\n");
            line.clear();
            continue;
        }
        if (ch == 0x03) {
            Out("^C\r\n");
            return std::string();
        }
        if (ch == '\t') ch = ' ';
        if (ch < 0x20) continue;
        if (line.size() >= kMaxLine) {
            Out("\a");
            continue;
        }
        line += char(ch);
        Out(std::string(1, char(ch)));
    }
}

// ---- Finding programs ----------------------------------------------------------------------

enum class Found { None, Program, Batch };

bool IsFile(const std::string& path) {
    uint8_t attributes = 0;
    return DosGetAttributes(path.c_str(), attributes) == 0 && !(attributes & (kAttrDirectory | kAttrVolume));
}

// Looks for `word` as DOS does: in its own directory when it names one,
// otherwise in the current directory and then along PATH; .COM, .EXE and
// .BAT in that order unless it names its extension. A drive that cannot be
// read stops the search: `driveError` gets its critical error, `path` the
// name that was looked for.
Found FindCommand(const std::string& word, std::string& path, uint16_t& driveError) {
    driveError = 0;
    std::string upper = UpperAscii(word);
    if (upper.find_first_of("*?") != std::string::npos) return Found::None;
    std::string dir = DosDirPart(upper), name = DosNamePart(upper);
    if (name.empty()) return Found::None;
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot), ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::vector<std::string> exts;
    if (ext.empty())
        exts = {"COM", "EXE", "BAT"};
    else if (ext == "COM" || ext == "EXE" || ext == "BAT")
        exts = {ext};
    else
        return Found::None;
    std::vector<std::string> dirs;
    if (!dir.empty()) {
        dirs.push_back(dir);
    } else {
        dirs.push_back("");
        std::string list = EnvValue("PATH");
        size_t i = 0;
        while (i <= list.size()) {
            size_t end = list.find(';', i);
            if (end == std::string::npos) end = list.size();
            std::string d = TrimBlanks(list.substr(i, end - i));
            if (!d.empty()) {
                if (d.back() != '\\' && d.back() != ':') d += '\\';
                dirs.push_back(UpperAscii(d));
            }
            i = end + 1;
        }
    }
    for (const std::string& d : dirs)
        for (const std::string& e : exts) {
            std::string candidate = d + base + "." + e;
            uint8_t attributes = 0;
            uint16_t error = DosGetAttributes(candidate.c_str(), attributes);
            if (error >= 150) {
                driveError = error;
                path = candidate;
                return Found::None;
            }
            if (error == 0 && !(attributes & (kAttrDirectory | kAttrVolume))) {
                path = candidate;
                return e == "BAT" ? Found::Batch : Found::Program;
            }
        }
    return Found::None;
}

std::string ExecErrorText(uint16_t error, const std::string& path) {
    switch (error) {
        case 5: return "Access denied";
        case 8: return "Program too big to fit in memory";
        case 11: return "Error in EXE file";
        case 15: return kInvalidDriveMessage;
        default:
            if (error >= 150 && error <= 162) return DriveErrorText(error, DriveOf(path), false);
            return "Bad command or file name";
    }
}

void Execute(Interp& in, const std::string& line);

// ---- Batch files ----------------------------------------------------------------------------

bool ReadTextFile(const std::string& path, std::string& text, uint16_t& error) {
    DosHandle handle = 0;
    error = DosOpen(path.c_str(), kOpenRead, handle);
    if (error) return false;
    char buf[512];
    for (;;) {
        uint16_t got = 0;
        error = DosRead(handle, buf, sizeof buf, got);
        if (error || got == 0) break;
        text.append(buf, got);
    }
    DosClose(handle);
    return error == 0;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == 0x1A) break;
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty() && cur.back() == '\r') cur.pop_back();
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

bool LoadBatch(const std::string& path, std::vector<std::string> args, Batch& batch) {
    std::string text;
    uint16_t error = 0;
    if (!ReadTextFile(path, text, error)) {
        OutLine("Batch file missing");
        return false;
    }
    batch.path = path;
    batch.args = std::move(args);
    batch.lines = SplitLines(text);
    batch.next = 0;
    return true;
}

// Runs the batch on top of the stack, and what it chains to or calls, until
// it ends.
void RunBatches(Interp& in) {
    size_t depth = in.batches.size();
    while (in.batches.size() >= depth && !in.exitRequested) {
        Batch& b = in.batches.back();
        if (b.next >= b.lines.size()) {
            in.batches.pop_back();
            continue;
        }
        std::string line = ExpandBatchLine(b.lines[b.next++], b.args, EnvStrings(Env()));
        std::string text = TrimLeft(line);
        if (text.empty() || text[0] == ':') continue;
        if (in.echo && text[0] != '@') Out("\r\n" + PromptText() + text + "\r\n");
        Execute(in, text);
    }
}

// Batch files CALLed inside each other. DOS keeps each in a block of its
// memory and stops when none is left; here the depth stops at this.
constexpr size_t kMaxBatchNesting = 256;

// Starts batch file `path`: from the prompt it runs to its end; from a
// batch file it takes the caller's place (or, with CALL, runs first).
void StartBatch(Interp& in, const std::string& path, const std::string& word, const std::string& rest, bool call) {
    if (call && in.batches.size() >= kMaxBatchNesting) {
        OutLine("Insufficient memory");
        return;
    }
    std::vector<std::string> args = {word};
    for (const std::string& p : SplitParameters(rest)) args.push_back(p);
    Batch batch;
    if (!LoadBatch(path, args, batch)) return;
    if (!in.batches.empty() && !call) {
        in.batches.back() = std::move(batch);
        return;
    }
    bool top = in.batches.empty();
    bool savedEcho = in.echo;
    in.batches.push_back(std::move(batch));
    if (!top) return;  // CALL from a batch: the running loop takes it
    in.echo = true;
    RunBatches(in);
    in.echo = savedEcho;
}

// ---- Programs --------------------------------------------------------------------------------

void RunProgram(Interp& in, const std::string& word, const std::string& rest, bool high, bool call) {
    std::string path;
    uint16_t driveError = 0;
    Found found = FindCommand(word, path, driveError);
    if (found == Found::None) {
        OutLine(driveError ? DriveErrorText(driveError, DriveOf(path), false) : std::string("Bad command or file name"));
        in.lastStatus = 1;
        return;
    }
    if (found == Found::Batch) {
        // DOS ignores the redirections of a batch file's own command line
        // (COMMAND /C carries them).
        RedirectionState redirected = CurrentRedirection();
        if (in.beforeRedirection) SetRedirection(*in.beforeRedirection);
        const RedirectionState* outer = in.beforeRedirection;
        in.beforeRedirection = nullptr;
        StartBatch(in, path, word, rest, call);
        in.beforeRedirection = outer;
        SetRedirection(redirected);
        in.lastStatus = in.errorLevel;
        return;
    }
    uint8_t exitCode = 0;
    uint16_t error = ExecProgram(path, rest, high, exitCode);
    if (error) {
        OutLine(ExecErrorText(error, path));
        in.lastStatus = 1;
        return;
    }
    in.errorLevel = exitCode;
    in.lastStatus = exitCode;
}

// ---- Internal commands ------------------------------------------------------------------------

void Echo(Interp& in, const std::string&, const std::string& rest) {
    if (rest.empty() || TrimBlanks(rest).empty()) {
        OutLine(in.echo ? "ECHO is on" : "ECHO is off");
        return;
    }
    std::string text = rest.substr(1);  // the delimiter after ECHO goes
    std::string word = UpperAscii(TrimBlanks(text));
    if (rest[0] != '.' && word == "ON")
        in.echo = true;
    else if (rest[0] != '.' && word == "OFF")
        in.echo = false;
    else
        OutLine(text);
}

void Set(Interp&, const std::string&, const std::string& rest) {
    std::string s = TrimLeft(rest);
    if (s.empty()) {
        for (const std::string& e : EnvStrings(Env())) OutLine(e);
        return;
    }
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) {
        OutLine("Syntax error");
        return;
    }
    if (!EnvSet(Env(), UpperAscii(s.substr(0, eq)), s.substr(eq + 1))) OutLine("Out of environment space");
}

std::string SettingText(const std::string& rest) {
    std::string s = TrimLeft(rest);
    if (!s.empty() && s[0] == '=') s = TrimLeft(s.substr(1));
    return s;
}

void Path(Interp&, const std::string&, const std::string& rest) {
    std::string s = TrimBlanks(SettingText(rest));
    if (s.empty()) {
        std::string path;
        OutLine(EnvGet(Env(), "PATH", path) ? "PATH=" + path : "No Path");
        return;
    }
    if (!EnvSet(Env(), "PATH", s == ";" ? std::string() : UpperAscii(s))) OutLine("Out of environment space");
}

void Prompt(Interp&, const std::string&, const std::string& rest) {
    if (!EnvSet(Env(), "PROMPT", SettingText(rest))) OutLine("Out of environment space");
}

void ChangeDir(Interp&, const std::string&, const std::string& rest) {
    std::string s = TrimBlanks(rest);
    if (s.empty() || (s.size() == 2 && s[1] == ':')) {
        uint8_t drive = s.empty() ? DosCurrentDisk() : uint8_t(UpperAscii(s)[0] - 'A');
        char dir[65] = {};
        uint16_t error = DosGetCurrentDirectory(uint8_t(drive + 1), dir);
        if (error == 15 || drive >= 26)
            OutLine(kInvalidDriveMessage);
        else if (error >= 150)
            OutLine(DriveErrorText(error, char('A' + drive), false));
        else
            OutLine(std::string(1, char('A' + drive)) + ":\\" + dir);
        return;
    }
    uint16_t error = DosChangeDirectory(s.c_str());
    if (error == 15)
        OutLine(kInvalidDriveMessage);
    else if (error >= 150)
        OutLine(DriveErrorText(error, DriveOf(s), false));
    else if (error)
        OutLine("Invalid directory");
}

void ChangeDrive(char letter) {
    uint8_t drive = uint8_t(UpperAscii(std::string(1, letter))[0] - 'A');
    uint8_t before = DosCurrentDisk();
    DosSelectDisk(drive);
    if (DosCurrentDisk() != drive) {
        OutLine(kInvalidDriveMessage);
        return;
    }
    // DOS reads the drive when it becomes current: a drive that is not
    // ready says so, and the old one stays current.
    ResolvedPath where;
    std::string here = std::string(1, char('A' + drive)) + ":.";
    uint16_t error = ResolvePath(here.c_str(), where);
    if (error >= 150) {
        OutLine(DriveErrorText(error, char('A' + drive), false));
        DosSelectDisk(before);
    }
}

void Cls(Interp&, const std::string&, const std::string&) {
    uint16_t seg = BiosGetVideoMode() == 7 ? 0xB000 : 0xB800;
    uint8_t* cells = RealPointer(seg, 0, 80 * 25 * 2);
    if (cells)
        for (int i = 0; i < 80 * 25; ++i) {
            cells[i * 2] = ' ';
            cells[i * 2 + 1] = 0x07;
        }
    BiosSetCursorPos(CursorPos{0, 0});
}

void Type(Interp&, const std::string&, const std::string& rest) {
    std::vector<std::string> params = SplitParameters(rest);
    if (params.empty()) {
        OutLine("Required parameter missing");
        return;
    }
    const std::string& name = params[0];
    std::string text;
    uint16_t error = 0;
    if (!ReadTextFile(name, text, error) && text.empty()) {
        if (error >= 150)
            OutLine(DriveErrorText(error, DriveOf(name), false));
        else if (error == 15)
            OutLine(kInvalidDriveMessage);
        else
            OutLine("File not found - " + name);
        return;
    }
    size_t eof = text.find('\x1A');
    if (eof != std::string::npos) text.resize(eof);
    Out(text);
}

void Pause(Interp&, const std::string&, const std::string&) {
    Out("Press any key to continue . . .");
    BiosReadKey();
    Out("\r\n");
}

void Goto(Interp& in, const std::string&, const std::string& rest) {
    if (in.batches.empty()) return;
    std::string label = UpperAscii(TrimBlanks(rest));
    if (!label.empty() && label[0] == ':') label = label.substr(1);
    label = label.substr(0, 8);
    Batch& b = in.batches.back();
    for (size_t i = 0; i < b.lines.size(); ++i) {
        std::string l = TrimBlanks(b.lines[i]);
        if (l.empty() || l[0] != ':') continue;
        std::string name = UpperAscii(SplitCommand(l.substr(1)).word).substr(0, 8);
        if (name == label) {
            b.next = i + 1;
            return;
        }
    }
    OutLine("Label not found");
    in.batches.pop_back();
}

void If(Interp& in, const std::string&, const std::string& rest) {
    std::string s = TrimLeft(rest);
    bool negate = false;
    auto takeWord = [&]() {
        CommandWord cw = SplitCommand(s);
        s = TrimLeft(cw.rest);
        return cw.word;
    };
    std::string first = SplitCommand(s).word;
    if (UpperAscii(first) == "NOT") {
        negate = true;
        takeWord();
    }
    bool condition = false;
    std::string kind = UpperAscii(SplitCommand(s).word);
    if (kind == "ERRORLEVEL") {
        takeWord();
        std::string n = takeWord();
        condition = in.errorLevel >= uint8_t(std::atoi(n.c_str()));
    } else if (kind == "EXIST") {
        takeWord();
        std::string name;
        size_t i = 0;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') name += s[i++];
        s = TrimLeft(s.substr(i));
        DosSearchRec rec;
        condition = !name.empty() && DosFindFirst(name.c_str(), 0x27, rec) == 0;
    } else {
        size_t eq = s.find("==");
        if (eq == std::string::npos) {
            OutLine("Syntax error");
            return;
        }
        std::string left = TrimBlanks(s.substr(0, eq));
        std::string after = TrimLeft(s.substr(eq + 2));
        size_t i = 0;
        while (i < after.size() && after[i] != ' ' && after[i] != '\t') ++i;
        std::string right = after.substr(0, i);
        s = TrimLeft(after.substr(i));
        condition = left == right;
    }
    if (condition != negate && !s.empty()) Execute(in, s);
}

void Command(Interp& in, const std::string&, const std::string& rest) {
    std::string comspec = EnvValue("COMSPEC");
    if (comspec.empty()) comspec = P().dos.comspec;
    uint8_t exitCode = 0;
    uint16_t error = ExecProgram(comspec, rest, false, exitCode);
    if (error) {
        OutLine(error == 2 || error == 3 ? "Bad command or file name" : ExecErrorText(error, comspec));
        in.lastStatus = 1;
        return;
    }
    in.errorLevel = exitCode;
    in.lastStatus = exitCode;
}

void Rem(Interp&, const std::string&, const std::string&) {}

void Ver(Interp&, const std::string&, const std::string&) { Out("\r\n" + VersionText() + "\r\n"); }

void Exit(Interp& in, const std::string&, const std::string&) {
    if (!in.permanent) in.exitRequested = true;
}

// LH and LOADHIGH load the program high; CALL runs a batch file and comes
// back.
void RunNamed(Interp& in, const std::string& name, const std::string& rest) {
    CommandWord inner = SplitCommand(TrimLeft(rest));
    if (!inner.word.empty()) RunProgram(in, inner.word, inner.rest, name != "CALL", name == "CALL");
}

void Shift(Interp& in, const std::string&, const std::string&) {
    if (!in.batches.empty() && !in.batches.back().args.empty())
        in.batches.back().args.erase(in.batches.back().args.begin());
}

// The internal commands of their own modules take what they need of the
// interpreter as a context.
template <void (*Command)(const CommandContext& context, const std::string& rest)>
void WithContext(Interp& in, const std::string&, const std::string& rest) {
    Command(CommandContext{!in.batches.empty()}, rest);
}

// An internal command: its name and what carries it out, given the name it
// was called by and the text after that name. No name is the start of
// another, so the order does not matter.
struct InternalCommand {
    const char* name;
    void (*run)(Interp& in, const std::string& name, const std::string& rest);
};

// Switches: DIR, COPY and DEL take theirs (dir.cpp, copy.cpp, files.cpp);
// COMMAND hands its own (/C, /E:n, /P) to the secondary interpreter; the
// others take none.
const InternalCommand kInternalCommands[] = {
    {"CALL", RunNamed},
    {"CD", ChangeDir},
    {"CHDIR", ChangeDir},
    {"CLS", Cls},
    {"COMMAND", Command},
    {"COPY", WithContext<CopyCommand>},
    {"DEL", WithContext<DeleteCommand>},
    {"DIR", WithContext<DirCommand>},
    {"ECHO", Echo},
    {"ERASE", WithContext<DeleteCommand>},
    {"EXIT", Exit},
    {"GOTO", Goto},
    {"IF", If},
    {"LH", RunNamed},
    {"LOADHIGH", RunNamed},
    {"MD", WithContext<MakeDirCommand>},
    {"MKDIR", WithContext<MakeDirCommand>},
    {"PATH", Path},
    {"PAUSE", Pause},
    {"PROMPT", Prompt},
    {"RD", WithContext<RemoveDirCommand>},
    {"REM", Rem},
    {"REN", WithContext<RenameCommand>},
    {"RENAME", WithContext<RenameCommand>},
    {"RMDIR", WithContext<RemoveDirCommand>},
    {"SET", Set},
    {"SHIFT", Shift},
    {"TYPE", Type},
    {"VER", Ver},
};

// The internal command `word` names: the word itself, or its start before
// a "." or "\" ("CD..", "ECHO."). `nameLength`: the length of the name.
const InternalCommand* FindInternal(const std::string& word, size_t& nameLength) {
    std::string upper = UpperAscii(word);
    nameLength = 0;
    for (const InternalCommand& c : kInternalCommands) {
        size_t n = std::strlen(c.name);
        if (upper == c.name ||
            (upper.size() > n && upper.compare(0, n, c.name) == 0 && (upper[n] == '.' || upper[n] == '\\'))) {
            nameLength = n;
            return &c;
        }
    }
    return nullptr;
}

void ExecuteCommand(Interp& in, const std::string& text);

// Runs a command with its redirections in effect; what was redirected
// before (a batch file's line inside a redirected command) comes back after.
void ExecuteRedirected(Interp& in, const std::string& text, const Redirections& redirections) {
    RedirectionState before = CurrentRedirection();
    struct Restore {
        Interp& in;
        const RedirectionState& state;
        const RedirectionState* outer;
        ~Restore() {
            SetRedirection(state);
            in.beforeRedirection = outer;
        }
    } restore{in, before, in.beforeRedirection};
    in.beforeRedirection = &before;
    if (!redirections.input.empty()) {
        uint16_t error = RedirectInput(redirections.input);
        if (error) {
            std::string device = DeviceErrorText(error, redirections.input, false);
            OutLine(device.empty() ? std::string("File not found") : device);
            in.lastStatus = 1;
            return;
        }
    }
    if (!redirections.output.empty()) {
        uint16_t error = RedirectOutput(redirections.output, redirections.append);
        if (error) {
            SetRedirection(before);
            std::string device = DeviceErrorText(error, redirections.output, true);
            OutLine(device.empty() ? std::string("File creation error") : device);
            in.lastStatus = 1;
            return;
        }
    }
    ExecuteCommand(in, text);
}

void Execute(Interp& in, const std::string& line) {
    std::string text = TrimLeft(line);
    while (!text.empty() && text[0] == '@') text = TrimLeft(text.substr(1));
    if (text.empty() || text[0] == ':') return;
    size_t nameLength = 0;
    const InternalCommand* command = FindInternal(SplitCommand(text).word, nameLength);
    if (command && command->run == Rem) {  // a remark redirects nothing
        in.lastStatus = 0;
        return;
    }
    std::string withoutRedirections;
    Redirections redirections;
    if (!TakeRedirections(text, withoutRedirections, redirections)) {
        OutLine("Syntax error");
        in.lastStatus = 1;
        return;
    }
    if (redirections.Any())
        ExecuteRedirected(in, withoutRedirections, redirections);
    else
        ExecuteCommand(in, text);
}

void ExecuteCommand(Interp& in, const std::string& text) {
    CommandWord cw = SplitCommand(text);
    in.lastStatus = 0;
    if (cw.word.empty()) {
        OutLine("Bad command or file name");
        in.lastStatus = 1;
        return;
    }
    size_t nameLength = 0;
    const InternalCommand* command = FindInternal(cw.word, nameLength);
    if (!command) {
        if (cw.word.size() == 2 && cw.word[1] == ':' && TrimBlanks(cw.rest).empty()) {
            char c = UpperAscii(cw.word)[0];
            if (c >= 'A' && c <= 'Z')
                ChangeDrive(c);
            else
                OutLine(kInvalidDriveMessage);
            return;
        }
        RunProgram(in, cw.word, cw.rest, false, false);
        return;
    }
    command->run(in, command->name, cw.word.substr(nameLength) + cw.rest);
}

// Tells a headless run that the interpreter waits at its prompt (where a
// used-up key script ends the run normally), also when a restart unwinds
// through the wait.
struct PromptWait {
    PromptWait() { SetShellPrompt(true); }
    ~PromptWait() { SetShellPrompt(false); }
    PromptWait(const PromptWait&) = delete;
    PromptWait& operator=(const PromptWait&) = delete;
};

// The prompt loop. `recordFirst`: the first command line's status goes to
// the power state (the command line of a headless run).
void Interactive(Interp& in, bool recordFirst, bool blankFirst) {
    bool blankBefore = blankFirst;
    while (!in.exitRequested) {
        if (in.echo) {
            if (blankBefore) Out("\r\n");
            Out(PromptText());
        }
        std::string line;
        {
            PromptWait waiting;
            line = ReadLine(in);
        }
        blankBefore = !TrimBlanks(line).empty();
        if (!blankBefore) continue;
        Execute(in, line);
        if (recordFirst) {
            P().power.commandExitCode = in.lastStatus;
            recordFirst = false;
        }
    }
}

bool commandLineTaken = false;

}  // namespace

std::string InternalName(const std::string& word, size_t& nameLength) {
    const InternalCommand* command = FindInternal(word, nameLength);
    return command ? command->name : std::string();
}

[[noreturn]] void RunPrimary(const ShellLine& line, const std::vector<std::string>& environment, bool runAutoexec) {
    EndRedirection();  // a restart can come in the middle of a redirected command
    // What does not fit beside COMSPEC is left out, as DOS says.
    std::vector<std::string> strings;
    uint32_t bytes = uint32_t(line.comspec.size()) + 10;
    for (const std::string& s : environment) {
        bytes += uint32_t(s.size()) + 1;
        if (bytes > line.envBytes) {
            OutLine("Out of environment space");
            break;
        }
        strings.push_back(s);
    }
    strings.push_back("COMSPEC=" + line.comspec);
    if (!CreatePrimaryShell(line.comspec, line.envBytes, strings, int32_t(getpid()))) {
        OutLine("Insufficient memory for the command interpreter");
        RequestPowerOff("not enough memory for the command interpreter");
    }
    Interp in;
    in.primary = true;
    in.permanent = true;
    std::string autoexec = std::string(1, P().machine.bootDrive) + ":\\AUTOEXEC.BAT";
    bool ranAutoexec = runAutoexec && line.permanent && IsFile(autoexec);
    if (ranAutoexec) StartBatch(in, autoexec, autoexec, "", false);
    bool record = !commandLineTaken;
    commandLineTaken = true;
    Interactive(in, record, ranAutoexec);
    for (;;) Interactive(in, false, true);  // EXIT does not end the primary interpreter
}

uint8_t RunSecondary(const std::string& tail) {
    uint16_t psp = OwnPsp();
    uint16_t copy = PeekWord(psp, 0x2C);
    // Switches: /C runs the rest of the line and ends, /E:n sizes the
    // environment, /P makes it permanent.
    std::string command;
    bool hasCommand = false, permanent = false;
    uint32_t envBytes = 256;
    std::string s = tail;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i + 1 < s.size() && s[i] == '/' && (s[i + 1] == 'C' || s[i + 1] == 'c')) {
            command = s.substr(i + 2);
            hasCommand = true;
            break;
        }
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        std::string tok = UpperAscii(s.substr(start, i - start));
        if (tok == "/P") permanent = true;
        if (tok.compare(0, 3, "/E:") == 0) {
            envBytes = uint32_t(std::atoi(tok.c_str() + 3));
            if (envBytes < 160) envBytes = 160;
            if (envBytes > 32768) envBytes = 32768;
        }
    }
    // Its own environment, behind its program block.
    std::vector<std::string> strings = EnvStrings(copy);
    uint32_t needed = uint32_t(EnvParagraphs(strings, "")) * 16;
    uint32_t bytes = envBytes > needed ? envBytes : needed;
    uint16_t env = McbAllocateAfter(psp, uint16_t((bytes + 15) / 16), psp);
    if (env) {
        EnvWrite(env, (bytes + 15) / 16 * 16, strings, "");
        PokeWord(psp, 0x2C, env);
        if (ProcessEntry* self = FindProcess(psp)) self->environment = env;
        if (copy) McbFree(copy);
    }
    Interp in;
    in.permanent = permanent && !hasCommand;
    if (hasCommand) {
        Execute(in, command);
        return in.errorLevel;
    }
    Out("\r\n" + VersionText() + "\r\n");
    Interactive(in, false, false);
    return in.errorLevel;
}

}  // namespace vpc::shell
