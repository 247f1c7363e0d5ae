// DEL (ERASE), REN (RENAME), MD (MKDIR) and RD (RMDIR), with MS-DOS's
// messages. DEL asks before it deletes every file of a directory, and for
// each file with /P; DEL and REN take wildcards and leave hidden and system
// files alone.
#include "platform/dos.h"
#include "vpc/dos/path.h"
#include "vpc/fs/dosfs.h"
#include "vpc/machine/text.h"
#include "vpc/shell/internal.h"
#include "vpc/shell/shell.h"

namespace vpc::shell {

namespace {

// The names of a command line and its switches, upper case.
struct Words {
    std::vector<std::string> names, switches;
};

Words Split(const std::string& rest) {
    Words w;
    for (const std::string& a : CommandArguments(rest)) (a[0] == '/' ? w.switches : w.names).push_back(UpperAscii(a));
    return w;
}

// Shows the message for a switch the command does not take; true when there is one.
bool BadSwitch(const Words& w, const char* allowed) {
    for (const std::string& s : w.switches)
        if (s != allowed) {
            OutLine("Invalid switch - " + s);
            return true;
        }
    return false;
}

// The command's words when it has `count` names and no switch but
// `allowed` ("" for none); false after the message for anything else.
bool TakeWords(const std::string& rest, size_t count, const char* allowed, Words& w) {
    w = Split(rest);
    if (BadSwitch(w, allowed)) return false;
    if (w.names.size() < count) {
        OutLine("Required parameter missing");
        return false;
    }
    if (w.names.size() > count) {
        OutLine("Too many parameters - " + w.names[count]);
        return false;
    }
    return true;
}

bool IsDirectory(const std::string& path) {
    uint8_t attributes = 0;
    return DosGetAttributes(path.c_str(), attributes) == 0 && (attributes & kAttrDirectory);
}

// A name part that matches every file ("*.*", "*", "????????.???").
bool MatchesEverything(const std::string& name) {
    const std::string probe = "ABCDEFGH.IJK";
    return ApplyNameTemplate(probe, name) == probe;
}

// The ordinary files `pattern` matches: 0, or the DOS error of the search
// (18 when nothing matches).
uint16_t FindFiles(const std::string& pattern, std::vector<std::string>& names) {
    DosSearchRec rec;
    uint16_t error = DosFindFirst(pattern.c_str(), 0, rec);
    for (uint16_t e = error; e == 0; e = DosFindNext(rec)) names.push_back(rec.name);
    return names.empty() ? error : 0;
}

std::string ReadError(uint16_t error, const std::string& path, const char* otherwise) {
    std::string device = DeviceErrorText(error, path, false);
    if (!device.empty()) return device;
    if (error == 3) return "Path not found";
    return otherwise;
}

}  // namespace

void DeleteCommand(const CommandContext&, const std::string& rest) {
    Words w;
    if (!TakeWords(rest, 1, "/P", w)) return;
    bool each = !w.switches.empty();
    std::string pattern = w.names[0];
    if (pattern.back() == ':' || pattern.back() == '\\')
        pattern += "*.*";
    else if (IsDirectory(pattern))
        pattern += "\\*.*";
    std::string dir = DosDirPart(pattern);
    std::vector<std::string> names;
    if (uint16_t error = FindFiles(pattern, names)) {
        OutLine(ReadError(error, pattern, "File not found"));
        return;
    }
    if (!each && MatchesEverything(DosNamePart(pattern)) &&
        Ask("All files in directory will be deleted!\r\nAre you sure (Y/N)?", "YN", 'N') != 'Y')
        return;
    for (const std::string& name : names) {
        std::string path = dir + name;
        if (each) {
            ResolvedPath where;
            std::string shown = ResolvePath(path.c_str(), where) == 0 ? std::string(where.dosPath) : path;
            if (Ask(shown + ",    Delete (Y/N)?", "YN", 'N') != 'Y') continue;
        }
        uint16_t error = DosDelete(path.c_str());
        if (error) {
            std::string device = DeviceErrorText(error, path, true);
            OutLine(device.empty() ? "Access denied - " + name : device);
            if (!device.empty()) return;
        }
    }
}

void RenameCommand(const CommandContext&, const std::string& rest) {
    Words w;
    if (!TakeWords(rest, 2, "", w)) return;
    const std::string& from = w.names[0];
    const std::string& to = w.names[1];
    if (to.find_first_of(":\\") != std::string::npos) {
        OutLine("Invalid parameter");
        return;
    }
    std::string dir = DosDirPart(from);
    std::vector<std::string> names;
    if (uint16_t error = FindFiles(from, names)) {
        OutLine(ReadError(error, from, "Duplicate file name or file not found"));
        return;
    }
    for (const std::string& name : names) {
        std::string target = ApplyNameTemplate(name, to);
        uint16_t error = DosRename((dir + name).c_str(), (dir + target).c_str());
        if (error) {
            std::string device = DeviceErrorText(error, from, true);
            OutLine(device.empty() ? std::string("Duplicate file name or file not found") : device);
            if (!device.empty()) return;
        }
    }
}

void MakeDirCommand(const CommandContext&, const std::string& rest) {
    Words w;
    if (!TakeWords(rest, 1, "", w)) return;
    const std::string& path = w.names[0];
    uint16_t error = DosMakeDirectory(path.c_str());
    if (!error) return;
    std::string device = DeviceErrorText(error, path, true);
    OutLine(device.empty() ? std::string("Unable to create directory") : device);
}

void RemoveDirCommand(const CommandContext&, const std::string& rest) {
    Words w;
    if (!TakeWords(rest, 1, "", w)) return;
    const std::string& path = w.names[0];
    uint16_t error = DosRemoveDirectory(path.c_str());
    if (!error) return;
    std::string device = DeviceErrorText(error, path, true);
    if (!device.empty()) {
        OutLine(device);
    } else if (error == 16) {
        ResolvedPath where;
        OutLine("Attempt to remove current directory - " +
                (ResolvePath(path.c_str(), where) == 0 ? std::string(where.dosPath) : path));
    } else {
        OutLine("Invalid path, not directory,\r\nor directory not empty");
    }
}

}  // namespace vpc::shell
