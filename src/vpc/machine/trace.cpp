// The trace of a headless run: appended line by line by whichever process
// of the PC has something to record.
#include "vpc/machine/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos.h"
#include "vpc/machine/machine.h"

namespace vpc {

std::string TraceTimestamp() {
    DosDate d = DosGetDate();
    DosTime t = DosGetTime();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u.%02u", unsigned(d.year), unsigned(d.month),
                  unsigned(d.day), unsigned(t.hours), unsigned(t.minutes), unsigned(t.seconds),
                  unsigned(t.hundredths));
    return buf;
}

void TraceEvent(const std::string& event) {
    if (!IsAttached()) return;
    const char* path = P().term.tracePath;
    if (!path[0]) return;
    std::string line = TraceTimestamp() + " " + event;
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    line += '\n';
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
}

}  // namespace vpc
