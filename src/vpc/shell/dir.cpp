// DIR: the listing of a directory, long or wide (/W) or bare (/B), paused
// page by page (/P), by attributes (/A), sorted (/O), in lower case (/L),
// with its subdirectories (/S). Switches in the DIRCMD variable come first;
// "/-P" and the like switch one off again.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/dos/path.h"
#include "vpc/dos/process.h"
#include "vpc/fs/dosfs.h"
#include "vpc/machine/text.h"
#include "vpc/shell/internal.h"
#include "vpc/shell/shell.h"

namespace vpc::shell {

namespace {

constexpr int kPageLines = 23;  // a screen less the pause line and the one it scrolls
constexpr int kWideColumns = 5, kWideWidth = 16;
constexpr uint8_t kAttrAll = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

struct DirOptions {
    bool pause = false, wide = false, bare = false, lower = false, subdirs = false;
    uint8_t required = 0;                          // attributes an entry must have
    uint8_t excluded = kAttrHidden | kAttrSystem;  // ... and must not have
    std::string order;                             // sort keys (N E D S G, "-" reverses the next); "": as listed
};

bool SwitchOn(const std::string& sw) { return sw.size() < 2 || sw[1] != '-'; }

// The letters after "/A" or "/O" (an optional ":" first).
std::string SwitchValue(const std::string& sw) {
    std::string v = sw.substr(2);
    if (!v.empty() && v[0] == ':') v = v.substr(1);
    return v;
}

bool ParseSwitch(const std::string& raw, DirOptions& o) {
    std::string sw = UpperAscii(raw);
    std::string plain = SwitchOn(sw) ? sw : "/" + sw.substr(2);
    if (plain.size() < 2) return false;
    char letter = plain[1];
    bool on = SwitchOn(sw);
    if (plain.size() == 2) {
        switch (letter) {
            case 'P': o.pause = on; return true;
            case 'W': o.wide = on; return true;
            case 'B': o.bare = on; return true;
            case 'L': o.lower = on; return true;
            case 'S': o.subdirs = on; return true;
            default: break;
        }
    }
    if (letter == 'A') {
        if (!on) {
            o.required = 0;
            o.excluded = kAttrHidden | kAttrSystem;
            return plain.size() == 2;
        }
        o.required = 0;
        o.excluded = 0;
        bool negate = false;
        for (char c : SwitchValue(sw)) {
            const char* letters = "DRHSA";
            const uint8_t bits[] = {kAttrDirectory, kAttrReadOnly, kAttrHidden, kAttrSystem, kAttrArchive};
            if (c == '-' && !negate) {
                negate = true;
                continue;
            }
            const char* at = std::strchr(letters, c);
            if (!at || c == 0) return false;
            uint8_t bit = bits[at - letters];
            (negate ? o.excluded : o.required) |= bit;
            negate = false;
        }
        return !negate;
    }
    if (letter == 'O') {
        if (!on) {
            o.order.clear();
            return plain.size() == 2;
        }
        std::string keys = SwitchValue(sw);
        if (keys.empty()) keys = "GN";
        for (char c : keys)
            if (!std::strchr("NEDSG-", c) || c == 0) return false;
        if (keys.back() == '-') return false;
        o.order = keys;
        return true;
    }
    return false;
}

struct Entry {
    std::string name;
    uint8_t attributes = 0;
    uint32_t size = 0;
    uint32_t time = 0;
    bool IsDir() const { return attributes & kAttrDirectory; }
};

std::string Extension(const std::string& name) {
    size_t dot = name.find('.');
    return dot == std::string::npos || name == "." || name == ".." ? std::string() : name.substr(dot + 1);
}

// Negative when `a` comes before `b` for one sort key.
int CompareBy(char key, const Entry& a, const Entry& b) {
    switch (key) {
        case 'N': return a.name.compare(b.name);
        case 'E': return Extension(a.name).compare(Extension(b.name));
        case 'D': return a.time < b.time ? -1 : a.time > b.time;
        case 'S': return a.size < b.size ? -1 : a.size > b.size;
        case 'G': return int(b.IsDir()) - int(a.IsDir());
        default: return 0;
    }
}

void Sort(std::vector<Entry>& entries, const std::string& order) {
    if (order.empty()) return;
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        bool reverse = false;
        for (char key : order) {
            if (key == '-') {
                reverse = true;
                continue;
            }
            int c = CompareBy(key, a, b);
            if (c != 0) return reverse ? c > 0 : c < 0;
            reverse = false;
        }
        return false;
    });
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Lines of the listing, with a pause after every screenful under /P.
class Listing {
public:
    explicit Listing(bool pause) : pause_(pause) {}
    void Line(const std::string& text, const std::string& directory) {
        OutLine(text);
        if (!pause_ || ++lines_ < kPageLines) return;
        Out("Press any key to continue . . .");
        BiosReadKey();
        OutLine("");
        OutLine("(continuing " + directory + ")");
        lines_ = 1;
    }

private:
    bool pause_;
    int lines_ = 0;
};

struct Totals {
    uint32_t files = 0;
    uint64_t bytes = 0;
};

// The directory `dirPart` (a pattern's directory part) names, as text:
// "C:\DOS" also when it does not exist.
std::string DirectoryText(const std::string& dirPart, char drive) {
    std::string rest = dirPart.size() >= 2 && dirPart[1] == ':' ? dirPart.substr(2) : dirPart;
    std::string dir;
    if (!rest.empty() && rest[0] == '\\') {
        dir = std::string(1, drive) + ":" + rest;
    } else {
        char current[65] = {};
        DosGetCurrentDirectory(uint8_t(drive - 'A' + 1), current);
        dir = std::string(1, drive) + ":\\" + current;
        if (!rest.empty()) dir += (dir.back() == '\\' ? "" : "\\") + rest;
    }
    while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    return dir;
}

void SummaryLine(Listing& out, const Totals& t, const std::string& directory) {
    char line[96];
    std::snprintf(line, sizeof line, "%9u file(s)%15s bytes", unsigned(t.files), Thousands(t.bytes).c_str());
    out.Line(line, directory);
}

// Lists the entries of `dosDir` (a full path, "C:\DOS") that match `name`
// and the options; with /S then its subdirectories. Adds to `totals`.
void ListDirectory(const std::string& dosDir, const std::string& name, const DirOptions& o, Listing& out,
                   Totals& totals) {
    std::string prefix = dosDir.back() == '\\' ? dosDir : dosDir + "\\";
    std::vector<Entry> entries;
    DosSearchRec rec;
    std::string pattern = prefix + name;
    for (uint16_t e = DosFindFirst(pattern.c_str(), kAttrAll, rec); e == 0; e = DosFindNext(rec)) {
        if (rec.attributes & kAttrVolume) continue;
        if ((rec.attributes & o.required) != o.required || (rec.attributes & o.excluded)) continue;
        Entry entry{rec.name, rec.attributes, rec.size, rec.packedDateTime};
        if (o.bare && (entry.name == "." || entry.name == "..")) continue;
        entries.push_back(entry);
    }
    Sort(entries, o.order);
    Totals here;
    if (!entries.empty()) {
        if (!o.bare) {
            if (o.subdirs || totals.files == 0) {
                if (o.subdirs && totals.files) out.Line("", dosDir);
                out.Line(" Directory of " + dosDir, dosDir);
                out.Line("", dosDir);
            }
        }
        std::string wideLine;
        int column = 0;
        for (const Entry& e : entries) {
            ++here.files;
            if (!e.IsDir()) here.bytes += e.size;
            std::string shown = o.lower ? Lower(e.name) : e.name;
            if (o.bare) {
                out.Line(o.subdirs ? (o.lower ? Lower(prefix) : prefix) + shown : shown, dosDir);
            } else if (o.wide) {
                std::string cell = e.IsDir() ? "[" + shown + "]" : shown;
                cell.resize(kWideWidth, ' ');
                wideLine += cell;
                if (++column == kWideColumns) {
                    out.Line(TrimBlanks(wideLine), dosDir);
                    wideLine.clear();
                    column = 0;
                }
            } else {
                out.Line(DirLine(shown.c_str(), e.attributes, e.size, e.time), dosDir);
            }
        }
        if (!wideLine.empty()) out.Line(TrimBlanks(wideLine), dosDir);
        if (!o.bare && o.subdirs) SummaryLine(out, here, dosDir);
    }
    totals.files += here.files;
    totals.bytes += here.bytes;
    if (!o.subdirs) return;
    std::string all = prefix + "*.*";
    std::vector<std::string> subdirs;
    for (uint16_t e = DosFindFirst(all.c_str(), kAttrAll, rec); e == 0; e = DosFindNext(rec))
        if ((rec.attributes & kAttrDirectory) && std::strcmp(rec.name, ".") != 0 && std::strcmp(rec.name, "..") != 0)
            subdirs.push_back(rec.name);
    for (const std::string& d : subdirs) ListDirectory(prefix + d, name, o, out, totals);
}

}  // namespace

void DirCommand(const CommandContext&, const std::string& rest) {
    DirOptions o;
    std::string arg;
    std::string preset;
    EnvGet(DosOwnEnvironmentSegment(), "DIRCMD", preset);
    std::vector<std::string> args = CommandArguments(preset);
    for (const std::string& a : CommandArguments(rest)) args.push_back(a);
    for (const std::string& a : args) {
        if (a[0] == '/') {
            if (!ParseSwitch(a, o)) {
                OutLine("Invalid switch - " + UpperAscii(a));
                return;
            }
        } else if (arg.empty()) {
            arg = UpperAscii(a);
        } else {
            OutLine("Too many parameters - " + a);
            return;
        }
    }

    std::string pattern = arg.empty() ? std::string("*.*") : arg;
    std::string lastName = DosNamePart(pattern);
    if (pattern.back() == ':' || pattern.back() == '\\') {
        pattern += "*.*";
    } else if (pattern.find_first_of("*?") == std::string::npos) {
        uint8_t attributes = 0;
        if (lastName == "." || lastName == ".." ||
            (DosGetAttributes(pattern.c_str(), attributes) == 0 && (attributes & kAttrDirectory)))
            pattern += "\\*.*";
        else if (lastName.find('.') == std::string::npos)
            pattern += ".*";
    }
    std::string dirPart = DosDirPart(pattern), name = DosNamePart(pattern);
    ResolvedPath where;
    uint16_t error = ResolvePath((dirPart.empty() ? std::string(".") : dirPart + ".").c_str(), where);
    if (error == 15 || error >= 150) {
        OutLine(DeviceErrorText(error, pattern, false));
        return;
    }
    char drive = DriveOf(pattern);
    bool found = error == 0 && where.exists && where.directory;
    std::string dosDir = found ? std::string(where.dosPath) : DirectoryText(dirPart, drive);
    Listing out(o.pause);
    if (!o.bare) {
        std::string label;
        DosSearchRec rec;
        std::string root = std::string(1, drive) + ":\\*.*";
        if (DosFindFirst(root.c_str(), kAttrVolume, rec) == 0 && (rec.attributes & kAttrVolume))
            for (const char* c = rec.name; *c; ++c)
                if (*c != '.') label += *c;
        out.Line("", dosDir);
        out.Line(" Volume in drive " + std::string(1, drive) + (label.empty() ? " has no label" : " is " + label),
                 dosDir);
    }
    Totals totals;
    if (found) ListDirectory(dosDir, name, o, out, totals);
    if (totals.files == 0) {
        if (!o.bare) {
            out.Line(" Directory of " + dosDir, dosDir);
            out.Line("", dosDir);
        }
        OutLine("File not found");
        return;
    }
    if (o.bare) return;
    if (o.subdirs) {
        out.Line("", dosDir);
        out.Line("Total files listed:", dosDir);
    }
    SummaryLine(out, totals, dosDir);
    DosDiskSpace space;
    uint64_t free = 0;
    if (DosGetDiskSpace(uint8_t(drive - 'A' + 1), space))
        free = uint64_t(space.sectorsPerCluster) * space.bytesPerSector * space.freeClusters;
    char line[96];
    std::snprintf(line, sizeof line, "%32s bytes free", Thousands(free).c_str());
    out.Line(line, dosDir);
}

}  // namespace vpc::shell
