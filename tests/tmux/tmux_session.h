// A tmux session of its own (private server socket) at 80x25 for the
// real-terminal tests: start a command in it, type with send-keys, read the
// screen with capture-pane.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tmux {

inline std::string Quote(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

inline int Shell(const std::string& command, std::string* output = nullptr) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    if (output) *output = out;
    return status;
}

inline bool Available() { return Shell("command -v tmux >/dev/null") == 0; }

class Session {
public:
    // `dir` is a folder for the server socket (a short path).
    explicit Session(const std::string& dir) : socket_(dir + "/tmux.sock") {}
    ~Session() { Tmux("kill-server"); }

    bool Start(const std::string& command, int columns = 80, int rows = 25) {
        std::string args = "-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows);
        args += ' ';
        args += Quote(command);
        return Tmux(args) == 0;
    }

    // Keys as tmux names them: "S-F6", "C-F9", "M-F9", "Escape", "Enter", "BTab";
    // literal text with `literal`.
    bool Send(const std::vector<std::string>& keys, bool literal = false) {
        std::string args = literal ? "send-keys -l -t 0" : "send-keys -t 0";
        for (const std::string& k : keys) {
            args += ' ';
            args += Quote(k);
        }
        return Tmux(args) == 0;
    }

    std::string Capture(bool escapes = false) {
        std::string out;
        Tmux(std::string("capture-pane -p -N -t 0") + (escapes ? " -e" : ""), &out);
        return out;
    }

    // Waits up to `seconds` for `text` to appear on the screen.
    bool WaitFor(const std::string& text, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            if (Capture().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return Capture().find(text) != std::string::npos;
    }

    // Waits up to `seconds` for `text` to leave the screen.
    bool WaitForGone(const std::string& text, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            if (Capture().find(text) == std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return Capture().find(text) == std::string::npos;
    }

    bool Resize(int columns, int rows) {
        return Tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows)) == 0;
    }

private:
    int Tmux(const std::string& args, std::string* output = nullptr) {
        std::string command = "tmux -S ";
        command += Quote(socket_);
        command += ' ';
        command += args;
        return Shell(command, output);
    }
    std::string socket_;
};

// Line `row` (1-based) of a captured screen.
inline std::string Line(const std::string& screen, int row) {
    size_t start = 0;
    for (int i = 1; i < row; ++i) {
        start = screen.find('\n', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    size_t end = screen.find('\n', start);
    return screen.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace tmux
