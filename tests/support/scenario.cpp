#include "scenario.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "vpc/term/cp437.h"

namespace scenario {

namespace {

std::vector<std::string>& CreatedDirs() {
    // Never destroyed: the cleanup below runs at exit, after function statics are gone.
    static std::vector<std::string>* dirs = new std::vector<std::string>;
    return *dirs;
}

struct Cleanup {
    ~Cleanup() {
        if (std::getenv("ZV_KEEP_TEST_DIRS")) return;
        for (const std::string& d : CreatedDirs()) {
            std::string cmd = "rm -rf '" + d + "'";
            if (std::system(cmd.c_str()) != 0) {
            }
        }
    }
} cleanup;

std::string Quote(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'')
            r += "'\\''";
        else
            r += c;
    }
    return r + "'";
}

// Runs a shell command, returns its exit status and output.
int Shell(const std::string& command, std::string& output) {
    std::string cmd = command + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + command);
    char buf[4096];
    size_t n;
    output.clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Finds `name` in host folder `dir` ignoring case; returns the name as it
// is on disk, or `name` when absent.
std::string MatchName(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

std::string BinPath(const std::string& name) { return std::string(ZV_BIN_DIR) + "/" + name; }

std::string TempDir(const std::string& tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zv-" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    CreatedDirs().push_back(buf.data());
    return buf.data();
}

Pc NewPc(bool installed) {
    Pc pc;
    pc.dir = TempDir("pc") + "/pc";
    std::string out;
    int st = Shell(Quote(BinPath("zorvpc")) + " new " + Quote(pc.dir) + (installed ? " --installed" : ""), out);
    if (st != 0) throw std::runtime_error("zorvpc new failed: " + out);
    return pc;
}

RunResult Run(const Pc& pc, const std::string& commandLine, const std::string& keys) {
    RunOptions o;
    o.keys = keys;
    return Run(pc, commandLine, o);
}

RunResult Run(const Pc& pc, const std::string& commandLine, const RunOptions& options) {
    return RunIn(TempDir("run"), pc, commandLine, options);
}

RunResult RunIn(const std::string& work, const Pc& pc, const std::string& commandLine, const RunOptions& options) {
    std::string keysFile = work + "/keys.txt";
    WriteFile(keysFile, options.keys);
    std::string dumps = work + "/dumps";
    mkdir(dumps.c_str(), 0755);
    std::string screen = work + "/screen.txt";
    std::string trace = work + "/trace.txt";
    std::string cmd = Quote(BinPath("zorvpc")) + " run " + Quote(pc.dir) + " --keys " + Quote(keysFile) +
                      " --dumps " + Quote(dumps) + " --screen " + Quote(screen) + " --trace " + Quote(trace);
    // The screen is in the screen file; the output keeps zorvpc's messages.
    if (!options.printScreen) cmd += " --quiet";
    if (options.holdShift) cmd += " --hold-shift";
    if (!options.time.empty()) cmd += " --time " + Quote(options.time);
    if (!options.date.empty()) cmd += " --date " + Quote(options.date);
    for (const std::string& e : options.extra) cmd += " " + Quote(e);
    cmd += " -- " + Quote(commandLine);
    cmd += " </dev/null";
    RunResult r;
    r.status = Shell(cmd, r.output);
    if (IsFile(trace)) r.trace = ReadFile(trace);
    if (IsFile(screen)) r.screen = ReadFile(screen);
    std::string screenAttr = work + "/screen.attr";
    if (IsFile(screenAttr)) r.screenAttrs = ReadFile(screenAttr);
    if (DIR* d = opendir(dumps.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            auto dot = n.rfind('.');
            if (dot == std::string::npos) continue;
            std::string stem = n.substr(0, dot), ext = n.substr(dot);
            if (ext == ".txt") r.dumps[stem] = ReadFile(dumps + "/" + n);
            if (ext == ".attr") r.attrs[stem] = ReadFile(dumps + "/" + n);
        }
        closedir(d);
    }
    return r;
}

std::string HostPath(const Pc& pc, const std::string& dosPath) {
    if (dosPath.size() < 2 || dosPath[1] != ':') throw std::invalid_argument("DOS path needs a drive: " + dosPath);
    char drive = char(std::toupper(static_cast<unsigned char>(dosPath[0])));
    std::string host = pc.dir + "/drives/" + std::string(1, drive);
    std::string rest = dosPath.substr(2);
    std::stringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '\\')) {
        if (part.empty()) continue;
        host += "/" + MatchName(host, part);
    }
    return host;
}

std::string ReadDosFile(const Pc& pc, const std::string& dosPath) { return ReadFile(HostPath(pc, dosPath)); }

void WriteDosFile(const Pc& pc, const std::string& dosPath, const std::string& content) {
    WriteFile(HostPath(pc, dosPath), content);
}

bool DosFileExists(const Pc& pc, const std::string& dosPath) { return IsFile(HostPath(pc, dosPath)); }

void SkipStartupMoment(const Pc& pc) {
    std::string path = HostPath(pc, "C:\\CONFIG.SYS");
    struct stat before {};
    bool had = stat(path.c_str(), &before) == 0;
    WriteDosFile(pc, "C:\\CONFIG.SYS", "SWITCHES=/F\r\n" + ReadDosFile(pc, "C:\\CONFIG.SYS"));
    if (!had) return;
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void SetMachineIni(const Pc& pc, const std::string& section, const std::string& key, const std::string& value) {
    std::string path = pc.dir + "/machine.ini";
    std::string text = ReadFile(path);
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    auto trim = [](std::string s) {
        size_t a = s.find_first_not_of(" \t\r");
        size_t b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string header = "[" + lower(section) + "]";
    int sectionStart = -1, sectionEnd = int(lines.size());
    for (int i = 0; i < int(lines.size()); ++i) {
        std::string t = lower(trim(lines[i]));
        if (!t.empty() && t[0] == '[') {
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (t == header) sectionStart = i;
        }
    }
    std::string entry = key + " = " + value;
    if (sectionStart < 0) {
        lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    } else {
        bool replaced = false;
        for (int i = sectionStart + 1; i < sectionEnd; ++i) {
            std::string t = trim(lines[i]);
            auto eq = t.find('=');
            if (eq != std::string::npos && lower(trim(t.substr(0, eq))) == lower(key)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) lines.insert(lines.begin() + sectionEnd, entry);
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    WriteFile(path, out);
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f << content;
}

std::string Row(const std::string& screen, int row) {
    std::stringstream in(screen);
    std::string line;
    for (int i = 1; std::getline(in, line); ++i)
        if (i == row) return line;
    return std::string();
}

std::string Utf8(const std::string& cp437) { return vpc::Cp437StringToUtf8(cp437); }

}  // namespace scenario
