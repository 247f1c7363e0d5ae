// What a running program asks DOS about itself: its PSP, environment,
// parameters and heap, and how it ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/runtime.h"
#include "vpc/dos/process.h"
#include "vpc/dos/program_end.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/power.h"

namespace {

void CopyOut(const std::string& s, char* out, int capacity) {
    if (!out || capacity <= 0) return;
    size_t n = s.size() < size_t(capacity - 1) ? s.size() : size_t(capacity - 1);
    std::memcpy(out, s.data(), n);
    out[n] = 0;
}

}  // namespace

uint16_t DosOwnPsp() { return vpc::OwnPsp(); }

uint16_t DosOwnEnvironmentSegment() {
    uint16_t psp = vpc::OwnPsp();
    return psp ? PeekWord(psp, 0x2C) : 0;
}

FarPtr DosListOfLists() {
    const vpc::DosState& dos = vpc::P().dos;
    return MakeFar(dos.listOfListsSeg, dos.listOfListsOff);
}

int ParamCount() { return int(vpc::SplitParameters(vpc::PspTail(vpc::OwnPsp())).size()); }

void ParamStr(int index, char* out, int capacity) {
    if (index == 0) {
        CopyOut(vpc::EnvProgramPath(DosOwnEnvironmentSegment()), out, capacity);
        return;
    }
    std::vector<std::string> params = vpc::SplitParameters(vpc::PspTail(vpc::OwnPsp()));
    CopyOut(index > 0 && index <= int(params.size()) ? params[size_t(index - 1)] : std::string(), out, capacity);
}

void GetEnvironmentValue(const char* name, char* out, int capacity) {
    std::string key = name ? name : "";
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    std::string value;
    if (!vpc::EnvGet(DosOwnEnvironmentSegment(), key, value)) value.clear();
    CopyOut(value, out, capacity);
}

uint32_t ProgramHeapSize() {
    uint32_t limit = vpc::P().machine.heapLimit;
    return limit > 65536 ? 65536 : limit;
}

void DosTerminate(uint8_t exitCode) {
    if (vpc::M().inProcess) vpc::M().inProcessEnds.programEnded(exitCode);
    if (vpc::IsPowerSwitchProcess()) {
        // The primary command interpreter never ends; nothing else runs here.
        std::fputs("zorvpc: internal error: a program tried to end the power switch process\n", stderr);
        std::_Exit(70);
    }
    vpc::EndProgramProcess(exitCode);
}
