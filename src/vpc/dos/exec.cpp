// DOS EXEC: host executables as child processes attached to the same RAM,
// simulated programs in this process, the secondary command interpreter as
// a forked child; and what a parent checks when its child has ended.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "vpc/dos/memory.h"
#include "vpc/dos/placeholders.h"
#include "vpc/dos/process.h"
#include "vpc/dos/program_size.h"
#include "vpc/dos/program_end.h"
#include "vpc/fs/dosfs.h"
#include "vpc/fs/hostops.h"
#include "vpc/fs/redirect.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"
#include "vpc/machine/spawn.h"
#include "vpc/machine/trace.h"
#include "vpc/shell/shell.h"
#include "vpc/term/headless.h"
#include "vpc/term/terminal.h"

extern char** environ;

namespace vpc {

namespace {

// A read the host refuses: DOS's read fault.
constexpr uint16_t kReadFault = 161;

// This process is a fork of its parent (a secondary command interpreter):
// it ends without running the parent's exit handlers.
bool forkedChild = false;

int32_t SelfPid() { return M().inProcess ? 0 : int32_t(getpid()); }

std::string TailForTrace(const std::string& tail) {
    size_t i = 0;
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    std::string out;
    if (i < tail.size()) {
        out.assign(1, ' ');
        out.append(tail, i, std::string::npos);
    }
    return out;
}

// Reports a program that ended while an interrupt vector still points into
// it (its handler stub or its freed block), and restarts the PC as the crash
// a real PC would have.
void CheckVectorsLeftBehind(int32_t pid, uint16_t psp, uint16_t paragraphs, const std::string& path) {
    uint32_t low = uint32_t(psp) << 4, high = low + uint32_t(paragraphs) * 16;
    for (int v = 0; v < 256; ++v) {
        FarPtr target = DosGetVector(uint8_t(v));
        uint32_t linear = target.Linear();
        bool inBlock = linear >= low && linear < high;
        bool ownStub = false;
        if (linear + sizeof(HandlerStub) <= kRealMemorySize) {
            HandlerStub stub;
            std::memcpy(&stub, Real(linear), sizeof stub);
            ownStub = std::memcmp(stub.magic, "ZVH", 3) == 0 && stub.ownerPid == pid && pid != SelfPid();
        }
        if (!inBlock && !ownStub) continue;
        char why[200];
        std::snprintf(why, sizeof why, "interrupt vector %02Xh still points into %s, which has ended", v,
                      path.c_str());
        PrivateArea& p = P();
        std::snprintf(p.power.message, sizeof p.power.message, "%s", why);
        p.power.crashed = 1;
        PokeWord(kBiosDataSeg, kBdaResetFlag, 0);
        RequestRestart();
    }
}

// What a parent does when its child process has ended.
uint8_t AfterChild(pid_t pid, int status, uint16_t psp, const std::string& path) {
    if (P().power.request != PowerRequest::None) UnwindToPowerSwitch();
    uint16_t paragraphs = PeekWord(uint16_t(psp - 1), 3);
    PopProcess();
    McbFreeOwnedBy(psp);
    if (!WIFEXITED(status)) {
        char why[200];
        std::snprintf(why, sizeof why, "%s ended by host signal %d", path.c_str(),
                      WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        TraceEvent(std::string("crash ") + why);
        RequestPowerOff(why);
    }
    CheckVectorsLeftBehind(int32_t(pid), psp, paragraphs, path);
    return uint8_t(WEXITSTATUS(status));
}

pid_t WaitFor(pid_t pid, int& status) {
    for (;;) {
        pid_t r = waitpid(pid, &status, 0);
        if (r == pid) return r;
        if (r < 0 && errno != EINTR) {
            status = 0;
            return r;
        }
        if (Host().whileWaiting) Host().whileWaiting();
    }
}

ProcessEntry MakeEntry(uint16_t psp, uint16_t env, const std::string& path, ProcessKind kind) {
    ProcessEntry e;
    e.hostPid = SelfPid();
    e.psp = psp;
    e.environment = env;
    e.parentPsp = OwnPsp();
    e.kind = kind;
    std::snprintf(e.path, sizeof e.path, "%s", path.c_str());
    return e;
}

// The host environment of a program DOS EXEC starts: this process's, with
// the PC's RAM image and the program's PSP named for the start-up code.
std::vector<std::string> ProgramEnvironment(uint16_t psp) {
    std::vector<std::string> env;
    std::string ram = std::string(kEnvRam) + "=", own = std::string(kEnvPsp) + "=";
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, ram.c_str(), ram.size()) != 0 && std::strncmp(*e, own.c_str(), own.size()) != 0)
            env.emplace_back(*e);
    char pspText[8];
    std::snprintf(pspText, sizeof pspText, "%04X", psp);
    env.push_back(ram + std::to_string(RamDescriptor()));
    env.push_back(own + pspText);
    return env;
}

// Starts the host executable `hostPath`, which states a program block of
// `kb` KB (0: none).
uint16_t RunHostExecutable(const std::string& path, const std::string& hostPath, uint32_t kb,
                           const std::string& tail, uint8_t& exitCode) {
    uint16_t psp = 0, env = 0;
    uint32_t paragraphs = (kb ? kb : kDefaultProgramKb) * 64;
    if (CreateProgramBlocks(path, tail, OwnPsp(), DosOwnEnvironmentSegment(), paragraphs, psp, env) != 0) return 8;
    if (!PushProcess(MakeEntry(psp, env, path, ProcessKind::Program))) {
        McbFreeOwnedBy(psp);
        return 8;
    }
    TraceEvent("exec " + path + TailForTrace(tail));
    CloseRedirectedFiles();
    std::fflush(nullptr);
    // The program's environment is this process's as it stands, with the
    // redirection of its standard input and output.
    ExportRedirection();
    std::vector<std::string> environment = ProgramEnvironment(psp);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(hostPath.c_str()), nullptr};
    // It reports a program the host cannot load as an error. The image's
    // descriptor is closed to other host programs; the program gets it
    // under the same number.
    int err = 0;
    pid_t pid = SpawnProgram(hostPath.c_str(), argv, envp.data(), RamDescriptor(), err);
    if (pid < 0) {
        PopProcess();
        McbFreeOwnedBy(psp);
        return err == EAGAIN || err == ENOMEM ? 8 : 11;
    }
    CurrentProcess()->hostPid = int32_t(pid);
    int status = 0;
    WaitFor(pid, status);
    exitCode = AfterChild(pid, status, psp, path);
    return 0;
}

uint16_t RunCommandInterpreter(const std::string& path, const std::string& tail, uint8_t& exitCode) {
    uint16_t psp = 0, env = 0;
    if (CreateProgramBlocks(path, tail, OwnPsp(), DosOwnEnvironmentSegment(), kShellParagraphs, psp, env) != 0)
        return 8;
    if (!PushProcess(MakeEntry(psp, env, path, ProcessKind::Shell))) {
        McbFreeOwnedBy(psp);
        return 8;
    }
    TraceEvent("exec " + path + TailForTrace(tail));
    if (M().inProcess) {
        uint16_t parent = OwnPsp();
        SetOwnPsp(psp);
        exitCode = shell::RunSecondary(tail);
        SetOwnPsp(parent);
        PopProcess();
        McbFreeOwnedBy(psp);
        return 0;
    }
    CloseRedirectedFiles();
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The secondary interpreter: this process is now that program.
        forkedChild = true;
        try {
            SetPowerSwitchProcess(false);
            SetOwnPsp(psp);
            CurrentProcess()->hostPid = int32_t(getpid());
            AttachProgramHost();
            EndProgramProcess(shell::RunSecondary(tail));
        } catch (...) {
            std::fputs("zorvpc: internal error in the command interpreter\n", stderr);
            std::fflush(nullptr);
            _exit(255);
        }
    }
    if (pid < 0) {
        PopProcess();
        McbFreeOwnedBy(psp);
        return 8;
    }
    CurrentProcess()->hostPid = int32_t(pid);
    int status = 0;
    WaitFor(pid, status);
    exitCode = AfterChild(pid, status, psp, path);
    return 0;
}

uint16_t RunPlaceholder(const std::string& name, const std::string& path, const std::string& tail, bool high,
                        uint8_t& exitCode) {
    if (name == "COMMAND.COM") return RunCommandInterpreter(path, tail, exitCode);
    uint16_t psp = 0, env = 0;
    if (CreateProgramBlocks(path, tail, OwnPsp(), DosOwnEnvironmentSegment(), PlaceholderParagraphs(name), psp,
                            env) != 0)
        return 8;
    if (!PushProcess(MakeEntry(psp, env, path, ProcessKind::Placeholder))) {
        McbFreeOwnedBy(psp);
        return 8;
    }
    TraceEvent("exec " + path + TailForTrace(tail));
    uint16_t parent = OwnPsp();
    SetOwnPsp(psp);
    bool resident = false;
    exitCode = RunSimulatedProgram(name, tail, high, resident);
    SetOwnPsp(parent);
    PopProcess();
    if (resident) {
        // What stays is the program block; DOS frees the environment.
        McbFree(env);
        PokeWord(psp, 0x2C, 0);
    } else {
        McbFreeOwnedBy(psp);
    }
    return 0;
}

}  // namespace

void AttachProgramHost() {
    if (P().term.headless)
        AttachHeadlessHost();
    else
        AttachTerminalHost();
}

void EndProgramProcess(uint8_t exitCode) {
    CloseAllFiles();
    std::fflush(nullptr);
    if (forkedChild) _exit(exitCode);
    std::exit(exitCode);
}

uint16_t ExecProgram(const std::string& path, const std::string& tailIn, bool high, uint8_t& exitCode) {
    exitCode = 0;
    ResolvedPath where;
    uint16_t err = ResolvePath(path.c_str(), where);
    if (err) return err;
    if (!where.exists) return 2;
    if (where.directory) return 5;
    std::string full = where.dosPath;
    std::string tail = tailIn.size() > size_t(kMaxTail) ? tailIn.substr(0, kMaxTail) : tailIn;

    // The file's first page, read once, tells a host executable (and the
    // program size it states) from a placeholder program.
    int fd = -1;
    err = OpenToLoad(where, fd);
    if (err) return err;
    uint8_t head[4096];
    ssize_t got = -1;
    do got = pread(fd, head, sizeof head, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        close(fd);
        return kReadFault;
    }
    if (got >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) {
        if (M().inProcess) {
            close(fd);
            return 5;  // a test PC has no image a child could attach to
        }
        struct stat st {};
        if (fstat(fd, &st) == 0 && !(st.st_mode & S_IXUSR))
            fs::host::ChangeMode(fd, st.st_mode | S_IXUSR | S_IXGRP | S_IXOTH, where.hostPath);
        uint32_t kb = StatedProgramKb(fd, head, size_t(got));
        close(fd);
        err = RunHostExecutable(full, where.hostPath, kb, tail, exitCode);
    } else {
        close(fd);
        std::string name = PlaceholderName(reinterpret_cast<const char*>(head), uint16_t(got < 64 ? got : 64));
        if (name.empty()) return 11;
        err = RunPlaceholder(name, full, tail, high, exitCode);
    }
    NoteChildProgramEnded();
    if (err == 0) {
        char line[32];
        std::snprintf(line, sizeof line, "exit %u", unsigned(exitCode));
        TraceEvent(line);
    }
    return err;
}

}  // namespace vpc

uint16_t DosExec(const char* path, const char* tail, uint8_t& exitCode) {
    return vpc::ExecProgram(path ? path : "", tail ? tail : "", false, exitCode);
}
