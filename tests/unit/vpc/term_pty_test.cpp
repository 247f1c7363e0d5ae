// The terminal host on a pseudo-terminal: a child process takes the
// terminal over, shows an in-process PC and reads keys; the test types on
// the other side, reads what the child draws and checks that the terminal
// is given back in every way the PC can end.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/realmem.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/machine.h"
#include "vpc/term/keynames.h"
#include "vpc/term/terminal.h"
#include "vpc/testing/testpc.h"

namespace {

enum class Ending { Keys, Abort };

struct Child {
    pid_t pid = -1;
    int master = -1, slave = -1;
    int results = -1;  // buffer words of the keys the child received, then 0xFFFF at the end
    std::string output;
};

void PutText(int row, int col, const char* s, uint8_t attr) {
    for (; *s; ++s, ++col) {
        PokeByte(0xB800, uint16_t((row * 80 + col) * 2), uint8_t(*s));
        PokeByte(0xB800, uint16_t((row * 80 + col) * 2 + 1), attr);
    }
}

void WriteWord(int fd, uint16_t w) {
    if (write(fd, &w, sizeof w) != sizeof w) _exit(3);
}

[[noreturn]] void ChildMain(int slave, int results, Ending ending) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    // The terminal the test plays, whatever the host's is.
    setenv("TERM", "xterm", 1);
    unsetenv("COLORTERM");
    unsetenv("NO_COLOR");
    vpc::test::PowerOn();
    PutText(0, 0, "Hello \xC9\xCD\xBB", 0x1E);
    std::string error;
    if (!vpc::SetupTerminal(error)) _exit(4);
    vpc::Host().refresh();
    if (ending == Ending::Abort) {
        WriteWord(results, 0xFFFE);  // ready
        vpc::HostKey key;
        vpc::Host().nextKey(vpc::HostWait::Block, key);
        std::abort();
    }
    vpc::HostKey key;
    while (vpc::Host().nextKey(vpc::HostWait::Block, key)) {
        WriteWord(results, vpc::BufferWord(key));
        PutText(1, 0, "got a key", 0x07);
    }
    WriteWord(results, 0xFFFF);
    vpc::RestoreTerminal();
    _exit(0);
}

bool ReadUntil(Child& c, const std::string& text);
bool Type(Child& c, const std::string& bytes);

Child Start(Ending ending) {
    Child c;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    EXPECT_EQ(openpty(&c.master, &c.slave, nullptr, nullptr, &ws), 0);
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    c.pid = fork();
    if (c.pid == 0) {
        close(c.master);
        close(pipeFds[0]);
        ChildMain(c.slave, pipeFds[1], ending);
    }
    close(pipeFds[1]);
    c.results = pipeFds[0];
    // The child asks about colours; the test's terminal answers as a VT220
    // would (no capability answers, then the device attributes).
    EXPECT_TRUE(ReadUntil(c, "\x1b[c")) << c.output;
    EXPECT_TRUE(Type(c, "\x1b[?62;1;6c"));
    return c;
}

// Reads what the child sends to its terminal until `text` has come (or
// five seconds pass).
bool ReadUntil(Child& c, const std::string& text) {
    for (int i = 0; i < 500; ++i) {
        if (c.output.find(text) != std::string::npos) return true;
        pollfd p{c.master, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            char buf[4096];
            ssize_t n = read(c.master, buf, sizeof buf);
            if (n > 0) c.output.append(buf, size_t(n));
        }
    }
    return c.output.find(text) != std::string::npos;
}

bool Type(Child& c, const std::string& bytes) {
    return write(c.master, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

uint16_t Result(Child& c) {
    pollfd p{c.results, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return 0;
    uint16_t w = 0;
    if (read(c.results, &w, sizeof w) != sizeof w) return 0;
    return w;
}

// Waits for the child to end (five seconds at most), reading what it sends.
int Finish(Child& c) {
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        pollfd p{c.master, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            char buf[4096];
            ssize_t n = read(c.master, buf, sizeof buf);
            if (n > 0) c.output.append(buf, size_t(n));
        }
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) break;
    }
    ReadUntil(c, "\x1b[?1049l");
    close(c.results);
    return status;
}

void Close(Child& c) {
    close(c.master);
    close(c.slave);
}

void Resize(Child& c, int columns, int rows) {
    winsize ws{};
    ws.ws_row = uint16_t(rows);
    ws.ws_col = uint16_t(columns);
    ioctl(c.master, TIOCSWINSZ, &ws);
}

TEST(TermPty, ShowsThePcReadsKeysAndGivesTheTerminalBack) {
    Child c = Start(Ending::Keys);
    ASSERT_TRUE(ReadUntil(c, "Hello ╔═╗")) << c.output;
    EXPECT_NE(c.output.find("\x1b[?1049h"), std::string::npos);  // alternate screen
    EXPECT_NE(c.output.find("\x1b[93;44mH"), std::string::npos);   // yellow on blue

    ASSERT_TRUE(Type(c, "\x1b[17;2~"));
    EXPECT_EQ(Result(c), 0x5900);  // Shift-F6
    ASSERT_TRUE(ReadUntil(c, "got a key"));
    ASSERT_TRUE(Type(c, "\x1b"));
    EXPECT_EQ(Result(c), 0x011B);  // a lone Esc, after the delay
    ASSERT_TRUE(Type(c, "é\x1b[20;5~\x1b[3;7~"));
    EXPECT_EQ(Result(c), 0x0082);
    EXPECT_EQ(Result(c), 0x6600);  // Ctrl-F9
    EXPECT_EQ(Result(c), 0x5300);  // Ctrl-Alt-Del as the keystroke (the BIOS restarts on it)

    // Too small a terminal: a message, and the PC waits; large enough again: redrawn.
    c.output.clear();
    Resize(c, 70, 20);
    ASSERT_TRUE(ReadUntil(c, "The terminal is 70x20; the virtual PC needs 80x25.")) << c.output;
    c.output.clear();
    Resize(c, 100, 30);
    ASSERT_TRUE(ReadUntil(c, "Hello ╔═╗")) << c.output;

    // Suspended from outside: the user's screen while stopped, the PC's again after.
    // (The child's process group has no parent session, so it does not actually stop.)
    c.output.clear();
    kill(c.pid, SIGTSTP);
    ASSERT_TRUE(ReadUntil(c, "Hello ╔═╗")) << c.output;
    size_t left = c.output.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_NE(c.output.find("\x1b[?1049h", left), std::string::npos);

    ASSERT_TRUE(Type(c, "\x1d"));  // the power-off key
    EXPECT_EQ(Result(c), 0xFFFF);
    int status = Finish(c);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(c.output.find("\x1b[?1049l"), std::string::npos);
    termios mode{};
    ASSERT_EQ(tcgetattr(c.slave, &mode), 0);
    EXPECT_TRUE(mode.c_lflag & ICANON);
    EXPECT_TRUE(mode.c_lflag & ECHO);
    Close(c);
}

TEST(TermPty, HangUpAndTerminationPowerOffCleanly) {
    for (int sig : {SIGTERM, SIGHUP}) {
        Child c = Start(Ending::Keys);
        ASSERT_TRUE(ReadUntil(c, "Hello"));
        kill(c.pid, sig);
        EXPECT_EQ(Result(c), 0xFFFF) << "signal " << sig;
        int status = Finish(c);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << sig << " status " << status;
        EXPECT_NE(c.output.find("\x1b[?1049l"), std::string::npos) << "signal " << sig;
        Close(c);
    }
}

TEST(TermPty, CrashGivesTheTerminalBack) {
    Child c = Start(Ending::Abort);
    ASSERT_TRUE(ReadUntil(c, "Hello"));
    EXPECT_EQ(Result(c), 0xFFFE);
    ASSERT_TRUE(Type(c, "a"));
    int status = Finish(c);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    EXPECT_NE(c.output.find("\x1b[?1049l"), std::string::npos);
    termios mode{};
    ASSERT_EQ(tcgetattr(c.slave, &mode), 0);
    EXPECT_TRUE(mode.c_lflag & ICANON);
    Close(c);
}

}  // namespace
