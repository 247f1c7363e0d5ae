// zorvpc: the power switch of the virtual PC. Makes PCs from the built-in
// template, switches them on in the terminal or headless, and boots them
// again when they restart.
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/realmem.h"
#include "vpc/fs/hostops.h"
#include "vpc/machine/boot.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/machine_ini.h"
#include "vpc/machine/power.h"
#include "vpc/machine/template.h"
#include "vpc/machine/trace.h"
#include "vpc/term/headless.h"
#include "vpc/term/terminal.h"
#include "zorvpc/machine_menu.h"
#include "zorvpc/programs.h"
#include "zorvpc/refresh.h"
#include "zorvpc/screen_text.h"
#include "zorvpc/usage.h"

namespace {

constexpr int kStatusUsage = 2;     // bad arguments, no PC, bad machine.ini: nothing started
constexpr int kStatusRunError = 3;  // the PC powered off with an error

int Usage(const std::string& complaint) {
    if (!complaint.empty()) std::fprintf(stderr, "zorvpc: %s\n", complaint.c_str());
    std::fputs(zorvpc::UsageText().c_str(), complaint.empty() ? stdout : stderr);
    return complaint.empty() ? 0 : kStatusUsage;
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

std::string DefaultPcDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/zorvidan/pc";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/zorvidan/pc";
}

bool IsDir(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The default PC is made on first use, with Zorvidan installed.
bool EnsureDefaultPc(const std::string& dir) {
    struct stat st {};
    if (stat((dir + "/machine.ini").c_str(), &st) == 0) return true;
    std::string parent = dir.substr(0, dir.rfind('/'));
    std::string sofar;
    for (size_t i = 1; i <= parent.size(); ++i)
        if (i == parent.size() || parent[i] == '/') mkdir(parent.substr(0, i).c_str(), 0755);
    std::string error, programs = zorvpc::ProgramFolder(error);
    if (programs.empty() || !vpc::MakePcFromTemplate(dir, true, programs, error)) {
        std::fprintf(stderr, "zorvpc: cannot make the default PC: %s\n", error.c_str());
        return false;
    }
    std::fprintf(stderr, "zorvpc: made the default PC in %s\n", dir.c_str());
    return true;
}

std::string MenuHint() {
    return std::string(vpc::kMenuKeyName) + " opens the machine menu, " + vpc::kMenuKeyName + " twice powers off";
}

// Brings the PC's copies of the programs up to date with this build and
// says so (headless on standard error, which keeps standard output for the
// screen). Returns what it said.
std::string RefreshProgramsOf(bool headless) {
    std::string error, folder = zorvpc::ProgramFolder(error);
    if (folder.empty()) return "";  // nothing to update from
    zorvpc::RefreshResult result = zorvpc::RefreshPrograms(folder);
    std::vector<std::string> parts;
    // The build's identity only names the build copies were updated to.
    std::string identity = result.updated.empty() ? std::string() : zorvpc::BuildIdentity(folder, parts, error);
    std::string note = zorvpc::RefreshNote(result, identity);
    if (note.empty()) return "";
    std::fprintf(headless ? stderr : stdout, "%s\n", note.c_str());
    std::fflush(headless ? stderr : stdout);
    return note;
}

struct PowerOnRequest {
    std::string dir;
    bool headless = false;
    vpc::RunOptions options;
    std::string commandLine;
    bool quiet = false;  // run: no final screen on standard output
};

void ShowOnScreen(const std::string& text) {
    std::string line = "\r\n" + text + "\r\n";
    DosWriteConsole(line.data(), uint16_t(line.size()));
    if (vpc::Host().refresh) vpc::Host().refresh();
}

int PowerOn(const PowerOnRequest& request) {
    const std::string& dir = request.dir;
    if (!IsDir(dir)) {
        std::fprintf(stderr, "zorvpc: %s is no PC folder (zorvpc new %s makes one)\n", dir.c_str(), dir.c_str());
        return kStatusUsage;
    }
    vpc::MachineConfig config;
    std::vector<std::string> errors;
    if (!vpc::LoadMachineIni(dir, config, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "zorvpc: %s\n", e.c_str());
        std::fputs("zorvpc: the PC was not switched on\n", stderr);
        return kStatusUsage;
    }
    // One power switch per PC: its RAM image is shared by all its processes.
    // The lock is on the PC folder itself, which no edit of the files in it
    // replaces, and the PC's programs inherit it: it holds while any process
    // of the PC runs.
    int lock = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (lock < 0) {
        std::fprintf(stderr, "zorvpc: cannot open the PC folder %s: %s\n", dir.c_str(), std::strerror(errno));
        return kStatusUsage;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        std::fprintf(stderr, "zorvpc: the PC in %s is already switched on\n", dir.c_str());
        return kStatusUsage;
    }
    std::string error;
    if (!vpc::CreateRam(dir + "/ram", dir, error)) {
        std::fprintf(stderr, "zorvpc: %s\n", error.c_str());
        return kStatusUsage;
    }
    vpc::SetPowerSwitchProcess(true);
    vpc::PrivateArea& p = vpc::P();
    p.machine = config;
    p.term.headless = request.headless ? 1 : 0;
    // A headless PC's clock is virtual from its first tick: the BIOS need
    // not ask the host for the time of day.
    p.bios.virtualTime = p.term.headless;
    vpc::fs::host::ArmHookFromEnvironment();
    vpc::InitBios();
    vpc::InitFs();
    std::string refreshed = config.pinPrograms ? std::string() : RefreshProgramsOf(request.headless);
    if (request.headless) {
        if (!vpc::SetupHeadless(request.options, request.commandLine, error)) {
            std::fprintf(stderr, "zorvpc: %s\n", error.c_str());
            return kStatusUsage;
        }
    } else {
        std::printf("zorvpc: switching on the PC in %s (%s)\n", dir.c_str(), MenuHint().c_str());
        std::fflush(stdout);
        vpc::SetMachineMenu(zorvpc::RunMachineMenu);
        if (!vpc::SetupTerminal(error)) {
            std::fprintf(stderr, "zorvpc: %s\n", error.c_str());
            return kStatusUsage;
        }
        // The alternate screen hides the line above: the PC's first screen
        // says it again, as a BIOS shows its banner.
        std::string banner = "zorvpc: " + MenuHint() + "\r\n";
        for (char c : refreshed) banner += c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (!refreshed.empty()) banner += "\r\n";
        for (char c : banner + "\r\n") BiosWriteTeletype(uint8_t(c));
    }

    bool first = true;
    for (;;) {
        try {
            // What programs changed in the machine (a network shell they
            // loaded) does not survive the restart.
            p.machine = config;
            vpc::BootPc(!first);
        } catch (const vpc::PowerSwitchUnwind&) {
        }
        first = false;
        if (p.power.request == vpc::PowerRequest::PowerOff) break;
        if (p.power.crashed) {
            vpc::TraceEvent(std::string("crash ") + p.power.message);
            ShowOnScreen(std::string("The PC crashed: ") + p.power.message);
            if (vpc::Host().sleep) vpc::Host().sleep(200);
            p.power.crashed = 0;
            p.power.message[0] = 0;
        }
        bool cold = p.power.request == vpc::PowerRequest::RestartCold;
        vpc::TraceEvent(cold ? "restart cold" : "restart warm");
        p.power.request = vpc::PowerRequest::None;
    }
    vpc::TraceEvent("poweroff");
    if (!vpc::SaveRam(error)) std::fprintf(stderr, "zorvpc: %s\n", error.c_str());
    if (request.headless) {
        vpc::FinishHeadless();
        if (!request.quiet) zorvpc::PrintFinalScreen();
    } else
        vpc::RestoreTerminal();
    if (int sig = request.headless ? 0 : vpc::PowerOffSignal()) {
        // Ended by a signal: the terminal is the user's again, and the
        // parent sees the signal.
        std::fflush(nullptr);
        signal(sig, SIG_DFL);
        raise(sig);
        return 128 + sig;
    }
    if (p.power.message[0]) {
        std::fprintf(stderr, "zorvpc: %s\n", p.power.message);
        return kStatusRunError;
    }
    if (p.power.commandExitCode >= 0) return p.power.commandExitCode & 0xFF;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vpc::SetZorvPreparer(vpc::PrepareZorvOnHost);
    if (args.empty()) {
        std::string dir = DefaultPcDir();
        if (!EnsureDefaultPc(dir)) return kStatusUsage;
        return PowerOn(PowerOnRequest{dir});
    }
    const std::string& verb = args[0];
    if (verb == "--help" || verb == "-h" || verb == "help") return Usage("");
    if (verb == "--version") return zorvpc::PrintVersion();
    if (verb == "new") {
        std::string dir;
        bool installed = false;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--installed")
                installed = true;
            else if (!args[i].empty() && args[i][0] == '-')
                return Usage("unknown option of new: " + args[i]);
            else if (dir.empty())
                dir = args[i];
            else
                return Usage("new takes one folder");
        }
        if (dir.empty()) return Usage("new needs the folder of the new PC");
        std::string error, programs = zorvpc::ProgramFolder(error);
        if (programs.empty() || !vpc::MakePcFromTemplate(AbsolutePath(dir), installed, programs, error)) {
            std::fprintf(stderr, "zorvpc: %s\n", error.c_str());
            return kStatusUsage;
        }
        std::printf("zorvpc: made a PC in %s\n", AbsolutePath(dir).c_str());
        for (const std::string& line : vpc::TemplateSummary(installed)) std::printf("  %s\n", line.c_str());
        std::printf("Switch it on with: zorvpc %s\n", dir.c_str());
        return 0;
    }
    if (verb == "run") {
        PowerOnRequest request;
        request.headless = true;
        size_t i = 1;
        if (i < args.size() && !args[i].empty() && args[i][0] != '-') request.dir = args[i++];
        std::vector<std::string> options;
        bool dashes = false;
        for (; i < args.size(); ++i) {
            if (args[i] == "--") {
                dashes = true;
                ++i;
                break;
            }
            if (args[i] == "--quiet")
                request.quiet = true;
            else
                options.push_back(args[i]);
        }
        if (!dashes) return Usage("run needs -- and the command line to type");
        for (; i < args.size(); ++i) request.commandLine += (request.commandLine.empty() ? "" : " ") + args[i];
        std::string error;
        if (!vpc::ParseRunOptions(options, request.options, error)) return Usage(error);
        if (request.dir.empty()) {
            request.dir = DefaultPcDir();
            if (!EnsureDefaultPc(request.dir)) return kStatusUsage;
        }
        request.dir = AbsolutePath(request.dir);
        return PowerOn(request);
    }
    size_t i = 0;
    if (verb == "boot") ++i;
    if (args.size() > i + 1) return Usage("too many arguments");
    PowerOnRequest request;
    if (i < args.size()) {
        if (!args[i].empty() && args[i][0] == '-') return Usage("unknown option: " + args[i]);
        request.dir = AbsolutePath(args[i]);
    } else {
        request.dir = DefaultPcDir();
        if (!EnsureDefaultPc(request.dir)) return kStatusUsage;
    }
    return PowerOn(request);
}
