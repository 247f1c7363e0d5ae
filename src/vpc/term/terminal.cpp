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
#include "vpc/machine/spawn.h"
#include "vpc/term/caps.h"
#include "vpc/term/keydecode.h"
#include "vpc/term/keynames.h"
#include "vpc/term/render.h"
#include "vpc/term/screen.h"

namespace vpc {

const char* const kMenuKeyName = "Ctrl-]";

namespace {

constexpr int kIn = 0, kOut = 1;
constexpr int kQueryMilliseconds = 500;  // how long a terminal may take to answer the colour questions

// State of this process (the RAM holds what all processes share).
bool ownsTerminal = false;        // this process set the terminal up and restores it
pid_t ownerPid = 0;               // (a forked copy of it does not)
volatile sig_atomic_t restored = 0;
termios savedMode{};
// What takes the terminal over and gives it back, made once: a signal
// handler sends them as they are.
char enterSequence[4 * kCapTextSize];
size_t enterLength = 0;
char leaveSequence[6 * kCapTextSize];
size_t leaveLength = 0;
void (*machineMenu)() = nullptr;
bool waitingForSize = false;      // the too-small message shows: the menu key powers off
int emptyPolls = 0;
int knownColumns = 0, knownRows = 0;
uint64_t decoderSince = 0;        // when the decoder started waiting for the rest of a key
uint64_t lastRefreshMs = 0;

uint64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec / 1000000);
}

void SleepMs(int ms) {
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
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

void Add(char* buffer, size_t& length, size_t size, const CapText& cap) {
    if (length + cap.length > size) return;
    std::memcpy(buffer + length, cap.text, cap.length);
    length += cap.length;
}

void MakeSequences(const TermCaps& c) {
    enterLength = leaveLength = 0;
    for (const CapText* cap : {&c.smcup, &c.rmam, &c.rmkx}) Add(enterSequence, enterLength, sizeof enterSequence, *cap);
    for (const CapText* cap : {&c.sgr0, &c.cnorm, &c.cursorReset, &c.smam, &c.rmcup})
        Add(leaveSequence, leaveLength, sizeof leaveSequence, *cap);
}

// Async-signal-safe: only write and tcsetattr.
void RestoreNow() {
    if (!ownsTerminal || restored || getpid() != ownerPid) return;
    restored = 1;
    WriteAll(leaveSequence, leaveLength);
    tcsetattr(kIn, TCSAFLUSH, &savedMode);
}

void OnTerminate(int sig) {
    if (IsAttached()) {
        TermState& t = P().term;
        if (!t.powerOffSignal) {
            t.endSignal = uint8_t(sig);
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

// The machine menu is asked for: the wait for a child is interrupted, and
// the waiting process serves it (TerminalWhileWaiting).
void OnMenuRequest(int) {}

void Install(int sig, void (*handler)(int), bool restart) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = restart ? SA_RESTART : 0;
    sigaction(sig, &sa, nullptr);
    if (handler != SIG_IGN && handler != SIG_DFL) NoteSignalHandler(sig);
}

// Suspended from outside (kill -TSTP): the user's terminal while stopped,
// the PC's again when continued.
void OnSuspend(int) {
    int saved = errno;
    bool owner = ownsTerminal && !restored && getpid() == ownerPid;
    termios raw{};
    if (owner) {
        tcgetattr(kIn, &raw);
        WriteAll(leaveSequence, leaveLength);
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
        WriteAll(enterSequence, enterLength);
    }
    if (IsAttached()) {
        P().term.shown.valid = 0;
        P().term.shown.cursorValid = P().term.shown.cursorShapeValid = 0;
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

void QueueKey(HostKey* ring, uint8_t& count, uint8_t head, const HostKey& key) {
    if (count >= kMaxPendingKeys) return;  // typed far ahead: the keyboard is full
    ring[(head + count) % kMaxPendingKeys] = key;
    ++count;
}

bool TakeKey(HostKey& key) {
    TermState& t = P().term;
    if (t.pendingCount == 0) return false;
    key = t.pending[t.pendingHead];
    t.pendingHead = uint8_t((t.pendingHead + 1) % kMaxPendingKeys);
    --t.pendingCount;
    return true;
}

// Runs the machine menu here; keys typed after the one that closed it are
// the PC's again (the menu key among them opens the menu once more).
void RunMenuHere() {
    TermState& t = P().term;
    for (;;) {
        machineMenu();
        HostKey rest[kMaxPendingKeys];
        uint8_t count = t.menuKeyCount;
        std::memcpy(rest, t.menuKeys, sizeof(HostKey) * count);
        t.menuKeyCount = 0;
        bool again = false;
        for (uint8_t i = 0; i < count; ++i) {
            if (again) QueueKey(t.menuKeys, t.menuKeyCount, 0, rest[i]);
            else if (rest[i].ch == 0x1D) again = true;
            else QueueKey(t.pending, t.pendingCount, t.pendingHead, rest[i]);
        }
        if (!again || t.powerOffSignal) return;
    }
}

// The machine menu, in this process when it can run it, else in the power
// switch, which this process then waits for.
void OpenMachineMenu() {
    TermState& t = P().term;
    if (machineMenu) {
        RunMenuHere();
        return;
    }
    if (t.menuServer <= 0 || t.menuServer == getpid()) {
        t.powerOffSignal = 1;
        return;
    }
    t.menuRequest = 1;
    uint64_t asked = 0;
    while (t.menuRequest && !t.powerOffSignal) {
        // Asked again now and then: the first signal may have come just
        // before the power switch began to wait.
        if (NowMs() - asked >= 250) {
            if (kill(pid_t(t.menuServer), SIGUSR1) != 0) break;
            asked = NowMs();
        }
        SleepMs(10);
    }
    t.menuRequest = 0;
}

void Deliver(const std::vector<std::string>& names) {
    TermState& t = P().term;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == kMenuKeyName) {
            if (waitingForSize) {
                t.powerOffSignal = 1;
                return;
            }
            // What was typed after the menu key is for the menu.
            t.menuKeyCount = 0;
            for (size_t j = i + 1; j < names.size(); ++j) {
                HostKey key;
                if (KeyFromName(names[j], key)) QueueKey(t.menuKeys, t.menuKeyCount, 0, key);
            }
            OpenMachineMenu();
            return;
        }
        HostKey key;
        if (KeyFromName(names[i], key)) QueueKey(t.pending, t.pendingCount, t.pendingHead, key);
    }
}

// Reads what the terminal has sent, waiting up to `timeoutMs` (0: not at
// all, -1: for ever) for the first byte, and decodes it. EOF or an error
// means the terminal is gone: power off.
void ReadNames(int timeoutMs, std::vector<std::string>& names) {
    TermState& t = P().term;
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
}

void ReadInput(int timeoutMs) {
    std::vector<std::string> names;
    ReadNames(timeoutMs, names);
    Deliver(names);
}

// Words of `text` in lines of at most `width` characters (a longer word
// gets a line of its own, cut).
std::vector<std::string> Wrap(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() > size_t(width)) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        while (line.size() > size_t(width)) {
            lines.push_back(line.substr(0, size_t(width)));
            line.erase(0, size_t(width));
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void ShowTooSmall(int columns, int rows) {
    const TermCaps& c = P().term.caps;
    char text[300];
    std::snprintf(text, sizeof text,
                  "The terminal is %dx%d; the virtual PC needs %dx%d. Make the window larger (the PC waits), "
                  "or press %s to power it off.",
                  columns, rows, kScreenColumns, kScreenRows, kMenuKeyName);
    std::vector<std::string> lines = Wrap(text, columns);
    // Where not every line fits, the last ones: they say how to get out.
    size_t first = lines.size() > size_t(rows) ? lines.size() - size_t(rows) : 0;
    std::string out(c.sgr0.text, c.sgr0.length);
    out.append(c.civis.text, c.civis.length);
    out.append(c.clear.text, c.clear.length);
    if (!c.clear.length) out.append(c.cup[0][0].text, c.cup[0][0].length).append(c.ed.text, c.ed.length);
    for (size_t i = first; i < lines.size(); ++i) {
        if (i > first) out += "\r\n";
        out += lines[i];
    }
    WriteAll(out);
}

// The terminal is smaller than the PC's screen: say so and wait until it
// is large enough (or the PC is switched off). Keys typed meanwhile wait
// for the PC.
void WaitForSize() {
    int lastColumns = -1, lastRows = -1;
    waitingForSize = true;
    for (;;) {
        int columns = 0, rows = 0;
        if (!QueryTerminalSize(columns, rows)) break;  // not a terminal we can ask: draw anyway
        if (columns >= kScreenColumns && rows >= kScreenRows) {
            knownColumns = columns;
            knownRows = rows;
            P().term.shown.valid = 0;
            break;
        }
        if (columns != lastColumns || rows != lastRows) {
            ShowTooSmall(columns, rows);
            lastColumns = columns;
            lastRows = rows;
            P().term.shown.valid = 0;
            P().term.shown.cursorValid = P().term.shown.cursorShapeValid = 0;
        }
        P().term.resized = 0;
        ReadInput(200);
        if (PowerOffWanted()) break;
    }
    waitingForSize = false;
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
    term::RenderFrame(copy.frame, t.caps, t.shown, out);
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

void TerminalWhileWaiting() {
    TermState& t = P().term;
    if (!t.menuRequest || !machineMenu) return;
    RunMenuHere();
    t.menuRequest = 0;
}

// Asks the terminal what terminfo leaves open (XTGETTCAP: direct colour, the
// number of colours). Keys typed meanwhile are kept in `typed`.
void AskColours(term::ColourClues& clues, std::string& typed) {
    WriteAll(term::ColourQuery());
    std::string answer;
    term::QueryAnswers a;
    uint64_t until = NowMs() + kQueryMilliseconds;
    while (!a.complete) {
        uint64_t now = NowMs();
        if (now >= until) break;
        pollfd p{kIn, POLLIN, 0};
        if (poll(&p, 1, int(until - now)) <= 0) continue;
        char buf[256];
        ssize_t n = read(kIn, buf, sizeof buf);
        if (n <= 0) break;
        answer.append(buf, size_t(n));
        term::ParseQueryAnswers(answer, a);
    }
    clues.answeredDirect = a.direct;
    clues.answeredColours = a.colours;
    typed = a.complete ? a.other : answer;
}

}  // namespace

bool SetupTerminal(std::string& error) {
    if (!isatty(kIn) || !isatty(kOut)) {
        error = "the virtual PC needs a terminal on standard input and output (for a run without one use: zorvpc run DIR ...)";
        return false;
    }
    TermCaps& caps = P().term.caps;
    term::ColourClues clues;
    term::ReadColourEnvironment(clues);
    const char* type = std::getenv("TERM");
    if (!term::LoadTermCaps(type ? type : "", caps, clues, error)) return false;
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
    MakeSequences(caps);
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
    Install(SIGUSR1, OnMenuRequest, false);
    WriteAll(enterSequence, enterLength);
    // Asked on the alternate screen: a terminal that shows the question
    // instead of answering it has it cleared by the first frame.
    std::string typed;
    if (term::WorthAsking(clues)) AskColours(clues, typed);
    caps.colours = term::ChooseColourMode(clues);
    TermState& t = P().term;
    t.headless = 0;
    t.shown = ShownScreen{};
    t.decoder = DecoderState{};
    t.pendingCount = 0;
    t.powerOffSignal = 0;
    t.endSignal = 0;
    t.menuRequest = 0;
    t.menuKeyCount = 0;
    t.menuServer = int32_t(getpid());
    t.resized = 1;
    knownColumns = knownRows = 0;
    SetHost(HostIo{TerminalNextKey, TerminalRefresh, TerminalSleep, TerminalWhileWaiting});
    std::vector<std::string> names;
    term::DecodeBytes(t.decoder, typed, names);
    Deliver(names);
    return true;
}

void AttachTerminalHost() {
    InstallHandlers();
    knownColumns = knownRows = 0;
    SetHost(HostIo{TerminalNextKey, TerminalRefresh, TerminalSleep, TerminalWhileWaiting});
}

void RestoreTerminal() { RestoreNow(); }

int PowerOffSignal() { return IsAttached() ? P().term.endSignal : 0; }

void SetMachineMenu(void (*menu)()) { machineMenu = menu; }

bool ReadMenuKey(HostKey& key, int timeoutMs) {
    TermState& t = P().term;
    uint64_t until = NowMs() + uint64_t(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (PowerOffWanted()) return false;
        if (t.menuKeyCount > 0) {
            key = t.menuKeys[0];
            std::memmove(t.menuKeys, t.menuKeys + 1, sizeof(HostKey) * size_t(t.menuKeyCount - 1));
            --t.menuKeyCount;
            return true;
        }
        uint64_t now = NowMs();
        if (now >= until && !term::DecoderWaiting(t.decoder)) return false;
        std::vector<std::string> names;
        int wait = term::DecoderWaiting(t.decoder) ? term::kEscDelayMilliseconds : int(until > now ? until - now : 0);
        ReadNames(wait, names);
        for (const std::string& name : names) {
            HostKey k;
            if (KeyFromName(name, k)) QueueKey(t.menuKeys, t.menuKeyCount, 0, k);
        }
        if (now >= until && t.menuKeyCount == 0) return false;
    }
}

void ShowMenuFrame(const term::Frame& frame) {
    TermState& t = P().term;
    // The window changed: drawn whole once (the PC's next refresh sees the
    // change too and checks the size).
    static bool redrawnForResize = false;
    if (t.resized && !redrawnForResize) t.shown.valid = 0;
    redrawnForResize = t.resized != 0;
    std::string out;
    term::RenderFrame(frame, t.caps, t.shown, out);
    if (!out.empty()) WriteAll(out);
}

void RequestTerminalPowerOff() { P().term.powerOffSignal = 1; }

}  // namespace vpc
