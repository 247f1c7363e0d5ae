#include "vpc/machine/boot.h"

#include <cstdio>

#include "platform/dos.h"
#include "vpc/dos/placeholders.h"
#include "vpc/dos/process.h"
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

void Show(const std::string& line) {
    std::string text = line + "\r\n";
    DosWriteConsole(text.data(), uint16_t(text.size()));
}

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

}  // namespace

ConfigSys ReadConfigSys(const std::string& text, char bootDrive, bool (*fileExists)(const std::string& path)) {
    ConfigSys result;
    result.shell = shell::ParseShellLine("COMMAND.COM /P", bootDrive);
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        size_t eof = raw.find('\x1A');
        if (eof != std::string::npos) {
            raw.resize(eof);
            pos = text.size();
        }
        ++number;
        std::string line = TrimBlanks(raw);
        if (line.empty() || line[0] == ';' || line[0] == '[') continue;
        size_t eq = line.find('=');
        std::string head = TrimBlanks(line.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : TrimBlanks(line.substr(eq + 1));
        std::vector<std::string> headWords = SplitParameters(head);
        std::string key = headWords.empty() ? std::string() : UpperAscii(headWords[0]);
        if (eq == std::string::npos && headWords.size() > 1) value = TrimBlanks(head.substr(head.find(headWords[1])));
        bool known = false;
        for (const char* k : kConfigKeys) known = known || key == k;
        if (!known) {
            result.messages.push_back("Unrecognized command in CONFIG.SYS");
            result.messages.push_back("Error in CONFIG.SYS line " + std::to_string(number));
            continue;
        }
        if (key == "SHELL") result.shell = shell::ParseShellLine(value, bootDrive);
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

void BootPc(bool initBios) {
    PrivateArea& p = P();
    if (initBios) InitBios();
    InitDos();
    SetOwnPsp(0);
    ++p.power.bootCount;
    TraceEvent("boot");
    const MachineConfig& m = p.machine;
    std::string oem(m.oemName);
    if (m.dosMajor >= 6 && oem.find("IBM") == std::string::npos && oem.find("PCDOS") == std::string::npos)
        Show("Starting MS-DOS...\r\n");

    std::string text;
    ReadDosText(std::string(1, m.bootDrive) + ":\\CONFIG.SYS", text);
    ConfigSys config = ReadConfigSys(text, m.bootDrive, DosFileExists);
    for (const std::string& message : config.messages) Show(message);
    std::vector<std::string> messages;
    LoadConfigSys(config.lines, messages);
    for (const std::string& message : messages) Show(message);

    if (!IsCommandInterpreter(config.shell.path)) {
        Show("");
        Show("Bad or missing Command Interpreter");
        RequestPowerOff("Bad or missing Command Interpreter");
    }
    shell::RunPrimary(config.shell);
}

}  // namespace vpc
