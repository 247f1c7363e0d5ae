// TEMPORARY: link stand-ins for the terminal/headless modules until they
// land on main. Deleted before this branch is finished.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/realmem.h"
#include "vpc/clock.h"
#include "vpc/headless.h"
#include "vpc/hostio.h"
#include "vpc/keynames.h"
#include "vpc/machine.h"
#include "vpc/terminal.h"
#include "vpc/trace.h"

namespace vpc {
namespace {
bool Next(HostWait how, HostKey& key) {
    TermState& t = P().term;
    if (!t.pendingCount) {
        if (how == HostWait::Poll) AdvanceVirtualTime(5);
        return false;
    }
    key = t.pending[t.pendingHead];
    t.pendingHead = uint8_t((t.pendingHead + 1) % kMaxPendingKeys);
    --t.pendingCount;
    return true;
}
void Refresh() {}
void Sleep(uint32_t h) { AdvanceVirtualTime(h); }
void Queue(const HostKey& k) {
    TermState& t = P().term;
    t.pending[(t.pendingHead + t.pendingCount) % kMaxPendingKeys] = k;
    ++t.pendingCount;
}
}  // namespace
void TraceEvent(const std::string& e) { std::fprintf(stderr, "[trace] %s\n", e.c_str()); }
bool ParseRunOptions(const std::vector<std::string>&, RunOptions&, std::string&) { return true; }
bool SetupHeadless(const RunOptions&, const std::string& line, std::string&) {
    P().bios.virtualTime = 1;
    for (char c : line) Queue(KeyForChar(uint8_t(c)));
    HostKey enter;
    KeyFromName("Enter", enter);
    Queue(enter);
    SetHost(HostIo{Next, Refresh, Sleep});
    return true;
}
void AttachHeadlessHost() { SetHost(HostIo{Next, Refresh, Sleep}); }
void FinishHeadless() {
    for (int r = 0; r < 25; ++r) {
        std::string row;
        for (int c = 0; c < 80; ++c) row += char(PeekByte(0xB800, uint16_t((r * 80 + c) * 2)));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        std::printf("|%s\n", row.c_str());
    }
}
bool SetupTerminal(std::string& e) { e = "terminal not built yet"; return false; }
void AttachTerminalHost() {}
void RestoreTerminal() {}
const char* const kPowerOffKeyName = "Ctrl-]";
}  // namespace vpc
