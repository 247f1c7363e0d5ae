#include "vpc/testing/testpc.h"

#include <cstring>
#include <stdexcept>

#include "platform/bios.h"
#include "platform/heap.h"
#include "platform/realmem.h"
#include "vpc/bios/clock.h"
#include "vpc/bios/rom.h"
#include "vpc/dos/process.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/term/cp437.h"
#include "vpc/term/keynames.h"
#include "vpc/testing/inprocess.h"

namespace vpc::test {

namespace {

[[noreturn]] void ThrowProgramTerminated(uint8_t exitCode) { throw ProgramTerminated{exitCode}; }

[[noreturn]] void ThrowPcUnwound(PowerRequest request) {
    if (request == PowerRequest::PowerOff) throw KeysExhausted{};
    throw PcRestarted{request == PowerRequest::RestartCold};
}

bool NextQueuedKey(HostWait how, HostKey& key) {
    TermState& t = P().term;
    if (t.pendingCount == 0) {
        if (how == HostWait::Block) throw KeysExhausted{};
        AdvanceVirtualTime(5);  // a poll with nothing pending lets one tick pass
        return false;
    }
    key = t.pending[t.pendingHead];
    t.pendingHead = uint8_t((t.pendingHead + 1) % kMaxPendingKeys);
    --t.pendingCount;
    return true;
}

void Refresh() {}

void Sleep(uint32_t hundredths) { AdvanceVirtualTime(hundredths); }

uint16_t VideoSeg() { return PeekByte(kBiosDataSeg, kBdaVideoMode) == 7 ? 0xB000 : 0xB800; }

const uint8_t* CellPtr(int column, int row) {
    return RealPointer(VideoSeg(), uint16_t(((row - 1) * 80 + (column - 1)) * 2), 2);
}

}  // namespace

void PowerOn(const MachineConfig& config, const char* programPath) {
    AttachInProcess(InProcessEnds{ThrowProgramTerminated, ThrowPcUnwound});
    P().machine = config;
    P().bios.virtualTime = 1;
    InitBios();
    InitFs();
    InitDos();
    CreateInProcessProgram(programPath, "");
    SetHost(HostIo{NextQueuedKey, Refresh, Sleep});
    HeapInit(config.heapLimit);
}

void QueueKey(const HostKey& key) {
    TermState& t = P().term;
    if (t.pendingCount >= kMaxPendingKeys) return;
    t.pending[(t.pendingHead + t.pendingCount) % kMaxPendingKeys] = key;
    ++t.pendingCount;
}

int QueuedKeys() { return P().term.pendingCount; }

void Keys(const std::string& script) {
    size_t i = 0;
    while (i < script.size()) {
        char c = script[i];
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            size_t end = script.find('"', i + 1);
            if (end == std::string::npos) end = script.size();
            for (size_t k = i + 1; k < end; ++k) QueueKey(KeyForChar(static_cast<uint8_t>(script[k])));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < script.size() && script[end] != ' ' && script[end] != '\n' && script[end] != '\t') ++end;
        HostKey key;
        std::string name = script.substr(i, end - i);
        if (!KeyFromName(name, key)) throw std::invalid_argument("unknown key name: " + name);
        QueueKey(key);
        i = end;
    }
}

uint8_t CharAt(int column, int row) { return CellPtr(column, row)[0]; }
uint8_t AttrAt(int column, int row) { return CellPtr(column, row)[1]; }

std::string ScreenLine(int row) {
    std::string out;
    for (int x = 1; x <= 80; ++x) out += Cp437ToUtf8(CharAt(x, row));
    return out;
}

std::string ScreenText() {
    std::string out;
    for (int y = 1; y <= 25; ++y) {
        out += ScreenLine(y);
        out += '\n';
    }
    return out;
}

std::string RectChars(int x1, int y1, int x2, int y2) {
    std::string out;
    for (int y = y1; y <= y2; ++y) {
        if (y > y1) out += '\n';
        for (int x = x1; x <= x2; ++x) out += char(CharAt(x, y));
    }
    return out;
}

}  // namespace vpc::test
