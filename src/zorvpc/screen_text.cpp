#include "zorvpc/screen_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "vpc/term/screen.h"

namespace zorvpc {

std::string TrimmedScreenText(const std::string& dumpText) {
    std::string out;
    size_t kept = 0;  // `out` up to the end of the last line with text
    size_t start = 0;
    while (start < dumpText.size()) {
        size_t end = dumpText.find('\n', start);
        if (end == std::string::npos) end = dumpText.size();
        size_t last = end;
        while (last > start && dumpText[last - 1] == ' ') --last;
        out.append(dumpText, start, last - start);
        out += '\n';
        if (last > start) kept = out.size();
        start = end + 1;
    }
    out.resize(kept);
    return out;
}

void PrintFinalScreen() {
    vpc::term::ScreenCopy copy;
    vpc::term::CaptureScreen(copy);
    std::string text = TrimmedScreenText(vpc::term::DumpText(copy.cells));
    // Straight to the descriptor, after whatever standard output holds: the
    // screen is the run's one write there, and needs no buffer of its own.
    std::fflush(stdout);
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
}

}  // namespace zorvpc
