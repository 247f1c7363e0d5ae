#include "vpc/machine/boot.h"

#include <cstdio>

#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/dos/placeholders.h"
#include "vpc/dos/process.h"
#include "vpc/machine/boot_keys.h"
#include "vpc/machine/boot_menu.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"
#include "vpc/machine/text.h"
#include "vpc/machine/trace.h"
#include "vpc/memory/drivers.h"

namespace vpc {

namespace {

const char* const kConfigKeys[] = {"DEVICE",  "DEVICEHIGH", "INSTALL",   "INSTALLHIGH", "SHELL",    "DOS",
                                   "FILES",   "BUFFERS",    "FCBS",      "STACKS",      "LASTDRIVE", "BREAK",
                                   "COUNTRY", "NUMLOCK",    "SWITCHES",  "DRIVPARM",    "SET",      "REM",
                                   "INCLUDE", "MENUITEM",   "MENUDEFAULT", "MENUCOLOR", "SUBMENU"};

bool DosFileExists(const std::string& path) {
    uint8_t attributes = 0;
    return DosGetAttributes(path.c_str(), attributes) == 0 && !(attributes & kAttrDirectory);
}

bool ReadDosText(const std::string& path, std::string& text) {
    DosHandle handle = 0;
    if (DosOpen(path.c_str(), kOpenRead, handle) != 0) return false;
    char buf[512];
    uint16_t got = 0;
    while (DosRead(handle, buf, sizeof buf, got) == 0 && got) text.append(buf, got);
    DosClose(handle);
    return true;
}

bool IsCommandInterpreter(const std::string& path) {
    DosHandle handle = 0;
    if (DosOpen(path.c_str(), kOpenRead, handle) != 0) return false;
    char head[64] = {};
    uint16_t got = 0;
    uint16_t error = DosRead(handle, head, sizeof head, got);
    DosClose(handle);
    return error == 0 && PlaceholderName(head, got) == "COMMAND.COM";
}

std::string ErrorLineMessage(int number) { return "Error in CONFIG.SYS line " + std::to_string(number); }

// "NAME=value" of a SET line; false when it names nothing.
bool SetVariable(const std::string& value, std::string& name, std::string& text) {
    size_t eq = value.find('=');
    if (eq == std::string::npos) return false;
    name = UpperAscii(TrimBlanks(value.substr(0, eq)));
    text = value.substr(eq + 1);
    return !name.empty();
}

void SetEnvironment(std::vector<std::string>& environment, const std::string& name, const std::string& text) {
    for (size_t i = 0; i < environment.size(); ++i)
        if (environment[i].compare(0, name.size() + 1, name + "=") == 0) {
            environment.erase(environment.begin() + long(i));
            break;
        }
    if (!text.empty()) environment.push_back(name + "=" + text);
}

// ---- The start-up, step by step ---------------------------------------------------------

// What the start-up has found and decided so far.
struct Startup {
    bool dos6 = false;
    StartupFile file;
    bool noDelay = false, noKeys = false;  // SWITCHES=/F, /N
    bool bypass = false;                   // F5: neither CONFIG.SYS nor AUTOEXEC.BAT
    bool confirmEach = false;              // F8: each line asks
    bool runAutoexec = true;
    std::string chosen;                    // the menu's choice, as its MENUITEM= wrote it
    std::vector<ConfigLine> lines;         // the lines carried out
    ConfigSys config;
};

void BypassMessage() {
    StartupShow(std::string(DosBrand()) + " is bypassing your CONFIG.SYS and AUTOEXEC.BAT files.");
}

// A diskette in A: that is bootable (system-formatted, as machine.ini
// says) is where the BIOS boots from; otherwise the boot drive.
void ChooseBootDrive(Startup&) {
    PrivateArea& p = P();
    const DriveConfig& a = p.machine.drives[0];
    const DriveRuntime& state = p.fs.drives[0];
    // The diskette in the drive decides (a drive of an in-process test PC
    // has no diskette record: its own configuration does).
    bool bootable = state.diskette < p.machine.disketteCount ? p.machine.diskettes[state.diskette].bootable != 0
                                                             : a.bootable != 0;
    if (a.kind == DriveKind::Diskette && bootable && state.mediaPresent && !state.notReady)
        p.machine.bootDrive = 'A';
}

void ReadStartupFile(Startup& s) {
    const MachineConfig& m = P().machine;
    s.dos6 = m.dosMajor >= 6;
    std::string text;
    ReadDosText(std::string(1, m.bootDrive) + ":\\CONFIG.SYS", text);
    s.file = ParseStartupFile(text, s.dos6);
    for (const std::string& value : SwitchesValues(s.file))
        for (const std::string& word : SplitParameters(UpperAscii(value))) {
            if (word == "/F") s.noDelay = true;
            if (word == "/N") s.noKeys = true;
        }
}

// "Starting MS-DOS..." and the two seconds for F5 and F8.
void Moment(Startup& s) {
    if (!s.dos6) return;
    if (std::string(DosBrand()) == "MS-DOS") StartupShow("Starting MS-DOS...\r\n");
    StartKey key = StartupMoment(!s.noDelay, !s.noKeys);
    if (key == StartKey::Bypass) {
        s.bypass = true;
        BypassMessage();
    } else if (key == StartKey::Confirm) {
        s.confirmEach = true;
        StartupShow(std::string(DosBrand()) + " will prompt you to confirm each CONFIG.SYS command.");
    }
}

void Menu(Startup& s) {
    StartupMenu menu;
    if (s.bypass || !FindMenu(s.file, "MENU", menu)) return;
    MenuChoice choice = RunStartupMenu(s.file, menu, s.confirmEach, !s.noKeys);
    s.confirmEach = choice.confirmEach;
    s.bypass = choice.bypass;
    s.chosen = choice.block;
    if (s.bypass) BypassMessage();
}

bool IsComment(const std::string& keyword) { return keyword.empty() || keyword == "REM" || keyword[0] == ';'; }

// The chosen path's lines, each asked when F8 or its "?" says so.
void ChooseLines(Startup& s) {
    if (s.bypass) {
        s.runAutoexec = false;
        return;
    }
    std::vector<int> errors;
    std::vector<ConfigLine> path = BootLines(s.file, s.chosen, errors);
    for (int number : errors) s.config.messages.push_back(ErrorLineMessage(number));
    bool askAll = s.confirmEach, askMarked = s.dos6, skipRest = false;
    for (const ConfigLine& line : path) {
        bool asks = false;
        std::string keyword = LineKeyword(line.text, &asks);
        if (skipRest) break;
        if ((askAll || (askMarked && asks)) && !IsComment(keyword)) {
            std::string shown = TrimBlanks(line.text);
            size_t mark = shown.find("?=");
            if (asks && mark != std::string::npos) shown.erase(mark, 1);
            switch (AskYesNo(shown)) {
            case Answer::Yes:
                break;
            case Answer::No:
                continue;
            case Answer::AllYes:
                askAll = askMarked = false;
                s.confirmEach = false;
                break;
            case Answer::AllNo:
                skipRest = true;
                s.runAutoexec = false;
                continue;
            }
        }
        TraceEvent("config " + line.text);
        s.lines.push_back(line);
    }
}

void ProcessLines(Startup& s) {
    const MachineConfig& m = P().machine;
    ConfigSys processed = ProcessConfigLines(s.lines, m.bootDrive, DosFileExists);
    for (const std::string& message : processed.messages) s.config.messages.push_back(message);
    s.config.lines = processed.lines;
    s.config.shell = processed.shell;
    s.config.numLock = processed.numLock;
    if (!s.chosen.empty()) s.config.environment.push_back("CONFIG=" + s.chosen);
    for (const std::string& variable : processed.environment) {
        size_t eq = variable.find('=');
        SetEnvironment(s.config.environment, variable.substr(0, eq), variable.substr(eq + 1));
    }
    for (const std::string& message : s.config.messages) StartupShow(message);
    if (s.config.numLock >= 0) {
        uint8_t flags = PeekByte(kBiosDataSeg, kBdaShiftFlags);
        PokeByte(kBiosDataSeg, kBdaShiftFlags, uint8_t(s.config.numLock ? flags | 0x20 : flags & ~0x20));
    }
}

void LoadDrivers(Startup& s) {
    std::vector<std::string> messages;
    LoadConfigSys(s.config.lines, messages);
    for (const std::string& message : messages) StartupShow(message);
}

// A missing or wrong interpreter is asked for until the user names one.
void FindInterpreter(Startup& s) {
    bool first = true;
    while (!IsCommandInterpreter(s.config.shell.path)) {
        if (first) StartupShow("");
        first = false;
        StartupShow("Bad or missing Command Interpreter");
        StartupShow("Enter correct name of Command Interpreter (eg, C:\\COMMAND.COM)");
        std::string typed = TrimBlanks(ReadStartupLine());
        if (!typed.empty()) s.config.shell = TypedInterpreter(typed, s.config.shell, P().machine.bootDrive);
    }
}

void AskAutoexec(Startup& s) {
    if (!s.confirmEach || !s.runAutoexec || !s.config.shell.permanent) return;
    uint8_t attributes = 0;
    std::string autoexec = std::string(1, P().machine.bootDrive) + ":\\AUTOEXEC.BAT";
    if (DosGetAttributes(autoexec.c_str(), attributes) != 0) return;
    Answer answer = AskYesNo("Process AUTOEXEC.BAT");
    s.runAutoexec = answer == Answer::Yes || answer == Answer::AllYes;
}

}  // namespace

ConfigSys ProcessConfigLines(const std::vector<ConfigLine>& lines, char bootDrive,
                             bool (*fileExists)(const std::string& path)) {
    ConfigSys result;
    result.shell = shell::ParseShellLine("COMMAND.COM /P", bootDrive);
    for (const ConfigLine& configLine : lines) {
        std::string line = TrimBlanks(configLine.text);
        if (line.empty() || line[0] == ';' || line[0] == '[') continue;
        size_t eq = line.find('=');
        std::string head = TrimBlanks(line.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : TrimBlanks(line.substr(eq + 1));
        std::vector<std::string> headWords = SplitParameters(head);
        std::string key = LineKeyword(line);
        if (eq == std::string::npos && headWords.size() > 1) value = TrimBlanks(head.substr(head.find(headWords[1])));
        bool known = false;
        for (const char* k : kConfigKeys) known = known || key == k;
        if (!known) {
            result.messages.push_back("Unrecognized command in CONFIG.SYS");
            result.messages.push_back(ErrorLineMessage(configLine.number));
            continue;
        }
        if (key == "SHELL") result.shell = shell::ParseShellLine(value, bootDrive);
        if (key == "SET") {
            std::string name, text, setValue;
            LineKeyword(line, nullptr, &setValue);
            if (SetVariable(setValue, name, text)) SetEnvironment(result.environment, name, text);
        }
        if (key == "NUMLOCK") {
            std::string v = UpperAscii(value);
            if (v == "ON") result.numLock = 1;
            if (v == "OFF") result.numLock = 0;
        }
        if (key == "DEVICE" || key == "DEVICEHIGH" || key == "INSTALL" || key == "INSTALLHIGH") {
            std::vector<std::string> words = SplitParameters(value);
            size_t first = 0;
            // DEVICEHIGH's region options (/L:, /S) and the older SIZE=hhhh
            // stand before the driver's path.
            if (headWords.size() > 1 && UpperAscii(headWords.back()) == "SIZE") first = 1;
            while (first < words.size() && words[first][0] == '/') ++first;
            std::string path = first < words.size() ? UpperAscii(words[first]) : std::string();
            if (path.empty() || !fileExists(path)) {
                result.messages.push_back("Bad or missing " + (path.empty() ? UpperAscii(value) : path));
                continue;
            }
        }
        result.lines.push_back(line);
    }
    return result;
}

ConfigSys ReadConfigSys(const std::string& text, char bootDrive, bool (*fileExists)(const std::string& path)) {
    std::vector<int> errors;
    return ProcessConfigLines(BootLines(ParseStartupFile(text, false), "", errors), bootDrive, fileExists);
}

shell::ShellLine TypedInterpreter(const std::string& typed, const shell::ShellLine& before, char bootDrive) {
    shell::ShellLine line = shell::ParseShellLine(typed, bootDrive);
    if (SplitParameters(typed).size() > 1) return line;
    line.envBytes = before.envBytes;
    line.permanent = before.permanent;
    return line;
}

void BootPc(bool initBios) {
    PrivateArea& p = P();
    if (initBios) InitBios();
    Startup s;
    ChooseBootDrive(s);
    InitDos();
    SetOwnPsp(0);
    ++p.power.bootCount;
    TraceEvent("boot");

    using Step = void (*)(Startup&);
    const Step steps[] = {ReadStartupFile, Moment, Menu, ChooseLines, ProcessLines, LoadDrivers, FindInterpreter,
                          AskAutoexec};
    for (Step step : steps) step(s);
    shell::RunPrimary(s.config.shell, s.config.environment, s.runAutoexec);
}

}  // namespace vpc
