#include "vpc/machine/spawn.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vpc {

namespace {

// The signals this process handles. A child that shares its memory must not
// run one of those handlers before its program is loaded: each goes back to
// the default first (the C library's spawn asks about every signal there
// is, two host calls each, for the few this process handles).
sigset_t handled;
bool handledReady = false;

struct Child {
    const char* path;
    char* const* argv;
    char* const* envp;
    int keepFd;
    const sigset_t* mask;  // the parent's signal mask, the program's
    int error;             // set by the child when it cannot load the program
};

// The child's stack while it shares our memory; the parent waits meanwhile
// (CLONE_VFORK), so one serves every spawn.
alignas(64) char childStack[32768];

// Runs in the child, on childStack, with every signal blocked.
[[gnu::no_sanitize_address]] int ChildMain(void* arg) {
    Child& c = *static_cast<Child*>(arg);
    if (handledReady) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig)
            if (sigismember(&handled, sig) == 1) sigaction(sig, &byDefault, nullptr);
    }
    if (c.keepFd >= 0 && fcntl(c.keepFd, F_SETFD, 0) != 0) {
        c.error = errno;
        _exit(127);
    }
    sigprocmask(SIG_SETMASK, c.mask, nullptr);
    execve(c.path, c.argv, c.envp);
    c.error = errno;
    _exit(127);
}

}  // namespace

void NoteSignalHandler(int sig) {
    if (!handledReady) {
        sigemptyset(&handled);
        handledReady = true;
    }
    sigaddset(&handled, sig);
}

pid_t SpawnProgram(const char* path, char* const argv[], char* const envp[], int keepFd, int& error) {
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    Child c{path, argv, envp, keepFd, &old, 0};
    pid_t pid = clone(ChildMain, childStack + sizeof childStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &c);
    int cloneError = errno;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) {
        error = cloneError;
        return -1;
    }
    if (c.error != 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        error = c.error;
        return -1;
    }
    error = 0;
    return pid;
}

}  // namespace vpc
