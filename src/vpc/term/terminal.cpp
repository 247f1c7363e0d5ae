// The PC in the user's terminal: raw input through the key decoder, video
// memory through the renderer, the user's screen given back at the end.
#include "vpc/term/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vpc/machine/hostio.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"
#include "vpc/term/keydecode.h"
#include "vpc/term/keynames.h"
#include "vpc/term/render.h"
#include "vpc/term/screen.h"

namespace vpc {

const char* const kPowerOffKeyName = "Ctrl-]";

namespace {

constexpr int kIn = 0, kOut = 1;
constexpr const char kEnterSequence[] = "\x1b[?1049h\x1b[?7l\x1b[?1l\x1b>\x1b[H\x1b[2J";
constexpr const char kLeaveSequence[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";

// State of this process (the RAM holds what all processes share).
bool ownsTerminal = false;        // this process set the terminal up and restores it
pid_t ownerPid = 0;               // (a forked copy of it does not)
volatile sig_atomic_t restored = 0;
termios savedMode{};
int emptyPolls = 0;
int knownColumns = 0, knownRows = 0;
uint64_t decoderSince = 0;        // when the decoder started waiting for the rest of a key
uint64_t lastRefreshMs = 0;

uint64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec / 1000000);
}

void WriteAll(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(kOut, data + done, size - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (errno == EAGAIN) {
                pollfd p{kOut, POLLOUT, 0};
                poll(&p, 1, 100);
            }
            continue;
        }
        if (n <= 0) return;  // the terminal is gone
        done += size_t(n);
    }
}

void WriteAll(const std::string& s) { WriteAll(s.data(), s.size()); }

// Async-signal-safe: only write and tcsetattr.
void RestoreNow() {
    if (!ownsTerminal || restored || getpid() != ownerPid) return;
    restored = 1;
    WriteAll(kLeaveSequence, sizeof kLeaveSequence - 1);
    tcsetattr(kIn, TCSAFLUSH, &savedMode);
}

void OnTerminate(int sig) {
    if (IsAttached()) {
        TermState& t = P().term;
        if (!t.powerOffSignal) {
            t.powerOffSignal = 1;  // powers off at the next key wait of any process of the PC
            return;
        }
    }
    // Asked twice, or nothing to power off: give the screen back and end now.
    RestoreNow();
    signal(sig, SIG_DFL);
    raise(sig);
}

void OnResize(int) {
    if (IsAttached()) P().term.resized = 1;
}

void Install(int sig, void (*handler)(int), bool restart) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = restart ? SA_RESTART : 0;
    sigaction(sig, &sa, nullptr);
}

// Suspended from outside (kill -TSTP): the user's terminal while stopped,
// the PC's again when continued.
void OnSuspend(int) {
    int saved = errno;
    bool owner = ownsTerminal && !restored && getpid() == ownerPid;
    termios raw{};
    if (owner) {
        tcgetattr(kIn, &raw);
        WriteAll(kLeaveSequence, sizeof kLeaveSequence - 1);
        tcsetattr(kIn, TCSAFLUSH, &savedMode);
    }
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);  // stop now, not when this handler returns
    raise(SIGTSTP);
    // Continued.
    Install(SIGTSTP, OnSuspend, true);
    if (owner) {
        tcsetattr(kIn, TCSAFLUSH, &raw);
        WriteAll(kEnterSequence, sizeof kEnterSequence - 1);
    }
    if (IsAttached()) {
        P().term.shown.valid = 0;
        P().term.shown.cursorValid = 0;
        P().term.resized = 1;
    }
    errno = saved;
}

void OnCrash(int sig) {
    RestoreNow();
    signal(sig, SIG_DFL);
    raise(sig);
}

void InstallHandlers() {
    Install(SIGTERM, OnTerminate, true);
    Install(SIGHUP, OnTerminate, true);
    Install(SIGINT, OnTerminate, true);
    Install(SIGQUIT, OnTerminate, true);
    Install(SIGWINCH, OnResize, true);
    Install(SIGTSTP, OnSuspend, true);
    Install(SIGPIPE, SIG_IGN, true);
}

void InstallCrashHandlers() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) Install(sig, OnCrash, false);
}

bool QueryTerminalSize(int& columns, int& rows) {
    winsize ws{};
    if (ioctl(kOut, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
    columns = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

bool PowerOffWanted() { return P().term.powerOffSignal != 0; }

void QueueKey(const HostKey& key) {
    TermState& t = P().term;
    if (t.pendingCount >= kMaxPendingKeys) return;  // typed far ahead: the keyboard is full
    t.pending[(t.pendingHead + t.pendingCount) % kMaxPendingKeys] = key;
    ++t.pendingCount;
}

bool TakeKey(HostKey& key) {
    TermState& t = P().term;
    if (t.pendingCount == 0) return false;
    key = t.pending[t.pendingHead];
    t.pendingHead = uint8_t((t.pendingHead + 1) % kMaxPendingKeys);
    --t.pendingCount;
    return true;
}

void Deliver(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name == kPowerOffKeyName) {
            P().term.powerOffSignal = 1;
            return;
        }
        HostKey key;
        if (KeyFromName(name, key)) QueueKey(key);
    }
}

// Reads what the terminal has sent, waiting up to `timeoutMs` (0: not at
// all, -1: for ever) for the first byte. EOF or an error means the
// terminal is gone: power off.
void ReadInput(int timeoutMs) {
    TermState& t = P().term;
    std::vector<std::string> names;
    pollfd p{kIn, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    if (r > 0) {
        uint8_t buf[256];
        ssize_t n = read(kIn, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) term::DecodeByte(t.decoder, buf[i], names);
            if (term::DecoderWaiting(t.decoder)) decoderSince = NowMs();
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            t.powerOffSignal = 1;  // hang-up
        }
    }
    if (term::DecoderWaiting(t.decoder) && NowMs() - decoderSince >= uint64_t(term::kEscDelayMilliseconds))
        term::DecodeTimeout(t.decoder, names);
    Deliver(names);
}

// The terminal is smaller than the PC's screen: say so and wait until it
// is large enough (or the PC is switched off).
void WaitForSize() {
    int lastColumns = -1, lastRows = -1;
    for (;;) {
        int columns = 0, rows = 0;
        if (!QueryTerminalSize(columns, rows)) return;  // not a terminal we can ask: draw anyway
        if (columns >= kScreenColumns && rows >= kScreenRows) {
            knownColumns = columns;
            knownRows = rows;
            P().term.shown.valid = 0;
            return;
        }
        if (columns != lastColumns || rows != lastRows) {
            char msg[300];
            std::snprintf(msg, sizeof msg,
                          "\x1b[0m\x1b[H\x1b[2J\x1b[?25lThe terminal is %dx%d; the virtual PC needs %dx%d.\r\n"
                          "Make the window larger (the PC waits), or press %s to power it off.",
                          columns, rows, kScreenColumns, kScreenRows, kPowerOffKeyName);
            WriteAll(msg, std::strlen(msg));
            lastColumns = columns;
            lastRows = rows;
            P().term.shown.valid = 0;
            P().term.shown.cursorValid = 0;
        }
        P().term.resized = 0;
        ReadInput(200);
        P().term.pendingCount = 0;  // keys typed at the message are not for the PC
        if (PowerOffWanted()) return;
    }
}

void TerminalRefresh() {
    TermState& t = P().term;
    if (t.resized || knownColumns == 0) {
        bool resized = t.resized;
        t.resized = 0;
        int columns = 0, rows = 0;
        if (QueryTerminalSize(columns, rows)) {
            if (resized) t.shown.valid = 0;  // the terminal may have moved or cleared what it showed
            knownColumns = columns;
            knownRows = rows;
            if (columns < kScreenColumns || rows < kScreenRows) WaitForSize();
        } else {
            knownColumns = kScreenColumns;  // cannot ask: assume the PC's size
            knownRows = kScreenRows;
        }
        if (PowerOffWanted()) return;
    }
    term::ScreenCopy copy;
    term::CaptureScreen(copy);
    std::string out;
    term::RenderFrame(copy.frame, t.shown, out);
    if (!out.empty()) WriteAll(out);
    lastRefreshMs = NowMs();
}

bool TerminalNextKey(HostWait how, HostKey& key) {
    if (PowerOffWanted()) {
        if (how == HostWait::Poll) RequestPowerOff(nullptr);
        return false;
    }
    if (TakeKey(key)) {
        emptyPolls = 0;
        return true;
    }
    if (how == HostWait::Poll) {
        // A program that polls shows what it draws, a few dozen times a second.
        if (NowMs() - lastRefreshMs >= 20) TerminalRefresh();
        // A program that polls in a loop should not use a whole processor.
        ReadInput(++emptyPolls > 200 ? 1 : 0);
        if (PowerOffWanted()) RequestPowerOff(nullptr);
        if (TakeKey(key)) {
            emptyPolls = 0;
            return true;
        }
        return false;
    }
    for (;;) {
        TerminalRefresh();
        if (PowerOffWanted()) return false;
        int timeout = term::DecoderWaiting(P().term.decoder) ? term::kEscDelayMilliseconds : 250;
        ReadInput(timeout);
        if (PowerOffWanted()) return false;
        if (TakeKey(key)) return true;
    }
}

void TerminalSleep(uint32_t hundredths) {
    timespec ts{};
    ts.tv_sec = time_t(hundredths / 100);
    ts.tv_nsec = long(hundredths % 100) * 10000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace

bool SetupTerminal(std::string& error) {
    if (!isatty(kIn) || !isatty(kOut)) {
        error = "the virtual PC needs a terminal on standard input and output (for a run without one use: zorvpc run DIR ...)";
        return false;
    }
    if (tcgetattr(kIn, &savedMode) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    termios raw = savedMode;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(kIn, TCSAFLUSH, &raw) != 0) {
        error = std::string("cannot set up the terminal: ") + std::strerror(errno);
        return false;
    }
    ownsTerminal = true;
    ownerPid = getpid();
    restored = 0;
    static bool atExitInstalled = false;
    if (!atExitInstalled) {
        std::atexit(RestoreNow);
        atExitInstalled = true;
    }
    InstallHandlers();
    InstallCrashHandlers();
    WriteAll(kEnterSequence, sizeof kEnterSequence - 1);
    TermState& t = P().term;
    t.headless = 0;
    t.shown = ShownScreen{};
    t.decoder = DecoderState{};
    t.pendingCount = 0;
    t.powerOffSignal = 0;
    t.resized = 1;
    knownColumns = knownRows = 0;
    SetHost(HostIo{TerminalNextKey, TerminalRefresh, TerminalSleep});
    return true;
}

void AttachTerminalHost() {
    InstallHandlers();
    knownColumns = knownRows = 0;
    SetHost(HostIo{TerminalNextKey, TerminalRefresh, TerminalSleep});
}

void RestoreTerminal() { RestoreNow(); }

}  // namespace vpc
