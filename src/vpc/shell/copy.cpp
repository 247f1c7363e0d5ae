// COPY: files to a file, a directory or a pattern of names; several joined
// into one with "+" (or a pattern onto one file). A plain copy is binary and
// keeps the source's date and time; joined files are text (each up to its
// first Ctrl-Z, one Ctrl-Z after all) unless /B says otherwise. /A and /B
// apply to the file before them and those after; /V is accepted (the
// virtual disk always reads back what it wrote). From the prompt COPY asks
// before it overwrites a file (/Y does not ask, /-Y asks in batch files
// too; COPYCMD may hold either).
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "vpc/dos/path.h"
#include "vpc/dos/process.h"
#include "vpc/fs/dosfs.h"
#include "vpc/machine/text.h"
#include "vpc/shell/internal.h"
#include "vpc/shell/shell.h"

namespace vpc::shell {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr uint16_t kChunk = 32768;

enum class Mode : uint8_t { Default, Text, Binary };

struct FileArg {
    std::string path;
    Mode mode = Mode::Default;
};

struct CopyArgs {
    std::vector<FileArg> sources;
    FileArg destination;
    bool joined = false;   // sources joined with "+"
    int overwrite = 0;     // /Y 1, /-Y -1, 0 as the context says
};

bool HasWildcards(const std::string& path) { return path.find_first_of("*?") != std::string::npos; }

bool IsDirectory(const std::string& path) {
    uint8_t attributes = 0;
    return DosGetAttributes(path.c_str(), attributes) == 0 && (attributes & kAttrDirectory);
}

// False with the message shown for an invalid switch or too many names.
bool ParseArgs(const std::string& rest, CopyArgs& a) {
    std::string preset;
    EnvGet(DosOwnEnvironmentSegment(), "COPYCMD", preset);
    for (const std::string& t : CommandArguments(preset)) {
        std::string u = UpperAscii(t);
        if (u == "/Y") a.overwrite = 1;
        if (u == "/-Y") a.overwrite = -1;
    }
    Mode mode = Mode::Default;
    FileArg* last = nullptr;
    bool afterPlus = false, haveDestination = false;
    for (const std::string& t : CommandArguments(rest, true)) {
        std::string u = UpperAscii(t);
        if (u == "+") {
            afterPlus = true;
            a.joined = true;
            continue;
        }
        if (u[0] == '/') {
            if (u == "/A" || u == "/B") {
                mode = u == "/A" ? Mode::Text : Mode::Binary;
                if (last) last->mode = mode;
            } else if (u == "/Y") {
                a.overwrite = 1;
            } else if (u == "/-Y") {
                a.overwrite = -1;
            } else if (u != "/V") {
                OutLine("Invalid switch - " + u);
                return false;
            }
            continue;
        }
        if (a.sources.empty() || afterPlus) {
            a.sources.push_back(FileArg{u, mode});
            last = &a.sources.back();
        } else if (!haveDestination) {
            a.destination = FileArg{u, mode};
            last = &a.destination;
            haveDestination = true;
        } else {
            OutLine("Too many parameters - " + t);
            return false;
        }
        afterPlus = false;
    }
    if (a.sources.empty()) {
        OutLine("Required parameter missing");
        return false;
    }
    return true;
}

// The files a source names: its matches when it has wildcards (ordinary
// files: no hidden, system or directory entries), the files in it when it
// is a directory, else itself. `shownDir` is the directory part as typed,
// for the names COPY lists.
struct SourceFile {
    std::string path;     // as DOS opens it
    std::string shown;    // as COPY lists it
    std::string name;     // NAME.EXT
    bool device = false;  // CON, NUL, ...: read as text unless /B says otherwise
};

// The attribute a search gives a character device it finds.
constexpr uint8_t kAttrDevice = 0x40;

// `driveError`: the search's error when the drive is not there or cannot
// be read (15, 150 to 162), else 0.
std::vector<SourceFile> Expand(const std::string& source, uint16_t& driveError) {
    std::string pattern = source;
    if (pattern.back() == ':' || pattern.back() == '\\')
        pattern += "*.*";
    else if (!HasWildcards(pattern) && IsDirectory(pattern))
        pattern += "\\*.*";
    std::vector<SourceFile> files;
    std::string dir = DosDirPart(pattern);
    DosSearchRec rec;
    uint16_t e = DosFindFirst(pattern.c_str(), 0, rec);
    driveError = e == 15 || e >= 150 ? e : 0;
    for (; e == 0; e = DosFindNext(rec))
        files.push_back(SourceFile{dir + rec.name, dir + rec.name, rec.name, (rec.attributes & kAttrDevice) != 0});
    return files;
}

std::string FullPath(const std::string& path) {
    ResolvedPath where;
    return ResolvePath(path.c_str(), where) == 0 ? std::string(where.dosPath) : UpperAscii(path);
}

bool Exists(const std::string& path) {
    uint8_t attributes = 0;
    return DosGetAttributes(path.c_str(), attributes) == 0;
}

std::string ErrorText(uint16_t error, const std::string& path, bool writing) {
    std::string device = DeviceErrorText(error, path, writing);
    if (!device.empty()) return device;
    switch (error) {
        case 2: return "File not found - " + path;
        case 3: return "Path not found - " + path;
        case 5: return "Access denied - " + path;
        case 4: return "Too many files open";
        default: return "File creation error - " + path;
    }
}

// Copies everything (text: up to the first Ctrl-Z) of `from` to the open
// file `to`. False with the message shown when a read or write fails or the
// disk is full.
bool CopyData(const std::string& from, bool text, DosHandle to, const std::string& toPath) {
    DosHandle in = 0;
    if (uint16_t error = DosOpen(from.c_str(), kOpenRead, in)) {
        OutLine(ErrorText(error, from, false));
        return false;
    }
    static char buffer[kChunk];
    bool ok = true;
    for (;;) {
        uint16_t got = 0;
        if (uint16_t error = DosRead(in, buffer, kChunk, got)) {
            OutLine(ErrorText(error, from, false));
            ok = false;
            break;
        }
        if (got == 0) break;
        bool end = false;
        if (text) {
            const void* z = std::memchr(buffer, kCtrlZ, got);
            if (z) {
                got = uint16_t(static_cast<const char*>(z) - buffer);
                end = true;
            }
        }
        uint16_t put = 0;
        uint16_t error = got ? DosWrite(to, buffer, got, put) : 0;
        if (error || put < got) {
            OutLine(error ? ErrorText(error, toPath, true) : std::string("Insufficient disk space"));
            ok = false;
            break;
        }
        if (end) break;
    }
    DosClose(in);
    return ok;
}

class Copier {
public:
    Copier(const CommandContext& context, const CopyArgs& args) : args_(args) {
        ask_ = args.overwrite == 1 ? false : args.overwrite == -1 ? true : !context.inBatch;
    }

    void Run() {
        bool joined = args_.joined;
        const std::string& dest = args_.destination.path;
        // A pattern copied onto one file joins its files.
        if (!joined && HasWildcards(args_.sources[0].path) && !dest.empty() && !HasWildcards(dest) &&
            dest.back() != '\\' && dest.back() != ':' && !IsDirectory(dest))
            joined = true;
        if (joined)
            Join();
        else
            CopyEach();
        char line[48];
        std::snprintf(line, sizeof line, "%9u file(s) copied", copied_);
        OutLine(line);
    }

private:
    // Asks before `target` is overwritten; false to leave it.
    bool MayOverwrite(const std::string& target) {
        if (!ask_ || all_ || !Exists(target)) return true;
        char answer = Ask("Overwrite " + target + " (Yes/No/All)?", "YNA", 'N');
        if (answer == 'A') all_ = true;
        return answer != 'N';
    }

    void CopyEach() {
        const FileArg& source = args_.sources[0];
        uint16_t driveError = 0;
        std::vector<SourceFile> files = Expand(source.path, driveError);
        if (files.empty()) {
            OutLine(ErrorText(driveError ? driveError : 2, source.path, false));
            return;
        }
        std::string dest = args_.destination.path.empty() ? std::string(".") : args_.destination.path;
        bool toDirectory = dest.back() == '\\' || dest.back() == ':' || IsDirectory(dest);
        std::string dir = toDirectory ? (dest.back() == '\\' || dest.back() == ':' ? dest : dest + "\\")
                                      : DosDirPart(dest);
        std::string namePattern = toDirectory ? std::string("*.*") : DosNamePart(dest);
        bool list = HasWildcards(source.path) || IsDirectory(source.path) || source.path.back() == '\\' ||
                    source.path.back() == ':';
        for (const SourceFile& f : files) {
            // A device has no end of its own but the Ctrl-Z typed (COPY CON):
            // it is read as text, and the copy is written as it came.
            bool text = source.mode == Mode::Text;
            bool readText = text || (source.mode == Mode::Default && f.device);
            std::string target = dir + ApplyNameTemplate(f.name, namePattern);
            if (FullPath(target) == FullPath(f.path)) {
                OutLine("File cannot be copied onto itself");
                return;
            }
            if (list) OutLine(f.shown);
            if (!MayOverwrite(FullPath(target))) continue;
            if (!CopyOne(f.path, target, readText, text)) return;
            ++copied_;
        }
    }

    // A plain copy: the data (`readText`: up to the first Ctrl-Z), then
    // the source's date and time, or (`text`) a Ctrl-Z.
    bool CopyOne(const std::string& from, const std::string& to, bool readText, bool text) {
        bool existed = Exists(to);
        DosHandle out = 0;
        if (uint16_t error = DosCreate(to.c_str(), 0, out)) {
            OutLine(ErrorText(error, to, true));
            return false;
        }
        bool ok = CopyData(from, readText, out, to);
        if (ok && text) ok = WriteCtrlZ(out, to);
        if (ok && !readText) {
            DosHandle in = 0;
            uint32_t stamp = 0;
            if (DosOpen(from.c_str(), kOpenRead, in) == 0) {
                if (DosGetFileTime(in, stamp) == 0) DosSetFileTime(out, stamp);
                DosClose(in);
            }
        }
        ok = Finish(out, ok, to);
        // What is left of a new file that could not be written is no copy.
        if (!ok && !existed) DosDelete(to.c_str());
        return ok;
    }

    // Ends the copy written through `out`: one that failed is given up (a
    // file that was there stays as it was, not half copied); a close that
    // cannot put the copy in place says so.
    static bool Finish(DosHandle out, bool ok, const std::string& path) {
        if (!ok) {
            DosAbandon(out);
            return false;
        }
        if (uint16_t error = DosClose(out)) {
            OutLine(error == 101 ? std::string("Insufficient disk space") : ErrorText(error, path, true));
            DosAbandon(out);
            return false;
        }
        return true;
    }

    bool WriteCtrlZ(DosHandle out, const std::string& path) {
        uint16_t put = 0;
        uint16_t error = DosWrite(out, &kCtrlZ, 1, put);
        if (error || put != 1) {
            OutLine(error ? ErrorText(error, path, true) : std::string("Insufficient disk space"));
            return false;
        }
        return true;
    }

    // Joins the sources into the destination (the first source as named
    // when none is given, which is then appended to when it exists).
    void Join() {
        std::vector<std::pair<SourceFile, bool>> files;  // with: read as text
        for (const FileArg& s : args_.sources) {
            bool text = s.mode != Mode::Binary;
            uint16_t driveError = 0;
            for (const SourceFile& f : Expand(s.path, driveError)) files.push_back({f, text});
            if (driveError) {
                OutLine(ErrorText(driveError, s.path, false));
                return;
            }
        }
        if (files.empty()) {
            OutLine(ErrorText(2, args_.sources[0].path, false));
            return;
        }
        // "COPY NEW.TXT+OLD.TXT" makes NEW.TXT, also when NEW.TXT is not there
        // yet: the file first found (OLD.TXT) is no destination.
        const std::string& first = args_.sources[0].path;
        std::string target = !args_.destination.path.empty() ? args_.destination.path
                             : HasWildcards(first)          ? files[0].first.path
                                                            : first;
        if (IsDirectory(target) || target.back() == '\\' || target.back() == ':')
            target = (target.back() == '\\' || target.back() == ':' ? target : target + "\\") + files[0].first.name;
        std::string full = FullPath(target);
        bool appending = FullPath(files[0].first.path) == full;
        bool textOut = args_.destination.mode != Mode::Binary &&
                       !(args_.destination.mode == Mode::Default && !files.back().second);
        if (!appending && !MayOverwrite(full)) return;
        bool existed = Exists(target);
        DosHandle out = 0;
        uint16_t error = 0;
        if (appending) {
            error = DosOpen(target.c_str(), kOpenReadWrite, out);
            if (!error) error = SeekToTextEnd(out, files[0].second);
        } else {
            error = DosCreate(target.c_str(), 0, out);
        }
        if (error) {
            OutLine(ErrorText(error, target, true));
            return;
        }
        bool ok = true;
        for (size_t i = 0; i < files.size() && ok; ++i) {
            const SourceFile& f = files[i].first;
            OutLine(f.shown);
            if (i == 0 && appending) continue;
            if (FullPath(f.path) == full) {
                OutLine("Content of destination lost before copy");
                continue;
            }
            ok = CopyData(f.path, files[i].second, out, target);
        }
        if (ok && textOut) ok = WriteCtrlZ(out, target);
        uint16_t put = 0;
        if (ok && appending) DosWrite(out, &kCtrlZ, 0, put);  // the old text after its Ctrl-Z goes
        ok = Finish(out, ok, target);
        if (!ok && !existed) DosDelete(target.c_str());
        if (ok) copied_ = 1;
    }

    // An appended file's data ends at its first Ctrl-Z when read as text.
    static uint16_t SeekToTextEnd(DosHandle file, bool text) {
        uint32_t end = 0, at = 0;
        if (uint16_t error = DosSeek(file, 0, kSeekEnd, end)) return error;
        if (!text) return 0;
        DosSeek(file, 0, kSeekStart, at);
        static char buffer[kChunk];
        uint32_t position = 0;
        for (;;) {
            uint16_t got = 0;
            if (uint16_t error = DosRead(file, buffer, kChunk, got)) return error;
            if (got == 0) break;
            if (const void* z = std::memchr(buffer, kCtrlZ, got)) {
                end = position + uint32_t(static_cast<const char*>(z) - buffer);
                break;
            }
            position += got;
        }
        return DosSeek(file, int32_t(end), kSeekStart, at);
    }

    const CopyArgs& args_;
    bool ask_ = true, all_ = false;
    unsigned copied_ = 0;
};

}  // namespace

void CopyCommand(const CommandContext& context, const std::string& rest) {
    CopyArgs args;
    if (!ParseArgs(rest, args)) return;
    Copier(context, args).Run();
}

}  // namespace vpc::shell
