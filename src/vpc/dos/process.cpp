// Program segment prefixes, environment blocks and the process table.
#include "vpc/dos/process.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/interrupts.h"
#include "platform/realmem.h"
#include "vpc/dos/memory.h"
#include "vpc/machine/machine.h"

namespace vpc {

namespace {

uint16_t ownPsp = 0;

// The bytes of a block's strings, stopping at the block's end.
struct EnvView {
    const uint8_t* data = nullptr;
    uint32_t capacity = 0;
};

EnvView View(uint16_t envSeg) {
    EnvView v;
    if (!envSeg) return v;
    v.capacity = EnvCapacity(envSeg);
    v.data = RealPointer(envSeg, 0, v.capacity);
    if (!v.data) v.capacity = 0;
    return v;
}

void Int2EHandler(Regs&) {}

}  // namespace

uint16_t OwnPsp() { return ownPsp; }
void SetOwnPsp(uint16_t psp) { ownPsp = psp; }

// ---- Environment blocks -----------------------------------------------------------------

uint32_t EnvCapacity(uint16_t envSeg) {
    if (!envSeg) return 0;
    uint32_t bytes = uint32_t(PeekWord(uint16_t(envSeg - 1), 3)) * 16;
    uint32_t room = kRealMemorySize - (uint32_t(envSeg) << 4);
    return bytes < room ? bytes : room;
}

std::vector<std::string> EnvStrings(uint16_t envSeg) {
    std::vector<std::string> out;
    EnvView v = View(envSeg);
    uint32_t pos = 0;
    while (pos < v.capacity && v.data[pos] != 0) {
        uint32_t start = pos;
        while (pos < v.capacity && v.data[pos] != 0) ++pos;
        out.emplace_back(reinterpret_cast<const char*>(v.data + start), pos - start);
        ++pos;
    }
    return out;
}

uint32_t EnvStringBytes(uint16_t envSeg) {
    uint32_t n = 1;
    for (const std::string& s : EnvStrings(envSeg)) n += uint32_t(s.size()) + 1;
    return n;
}

std::string EnvProgramPath(uint16_t envSeg) {
    EnvView v = View(envSeg);
    if (!v.capacity) return {};
    uint32_t pos = EnvStringBytes(envSeg);
    if (pos + 2 >= v.capacity) return {};
    uint16_t count = uint16_t(v.data[pos] | (v.data[pos + 1] << 8));
    if (count != 1) return {};
    pos += 2;
    std::string path;
    while (pos < v.capacity && v.data[pos] != 0) path += char(v.data[pos++]);
    return path;
}

bool EnvGet(uint16_t envSeg, const std::string& name, std::string& value) {
    for (const std::string& s : EnvStrings(envSeg)) {
        size_t eq = s.find('=');
        if (eq != std::string::npos && s.compare(0, eq, name) == 0 && eq == name.size()) {
            value = s.substr(eq + 1);
            return true;
        }
    }
    return false;
}

uint16_t EnvParagraphs(const std::vector<std::string>& strings, const std::string& programPath) {
    uint32_t bytes = 1;
    for (const std::string& s : strings) bytes += uint32_t(s.size()) + 1;
    if (!programPath.empty()) bytes += 2 + uint32_t(programPath.size()) + 1;
    return uint16_t((bytes + 15) / 16);
}

void EnvWrite(uint16_t envSeg, uint32_t capacity, const std::vector<std::string>& strings,
              const std::string& programPath) {
    uint8_t* p = RealPointer(envSeg, 0, capacity);
    if (!p) return;
    std::memset(p, 0, capacity);
    uint32_t pos = 0;
    auto put = [&](const std::string& s) {
        for (char c : s)
            if (pos < capacity) p[pos++] = uint8_t(c);
        if (pos < capacity) p[pos++] = 0;
    };
    for (const std::string& s : strings) put(s);
    if (pos < capacity) p[pos++] = 0;
    if (!programPath.empty() && pos + 2 < capacity) {
        p[pos++] = 1;
        p[pos++] = 0;
        put(programPath);
    }
}

bool EnvSet(uint16_t envSeg, const std::string& name, const std::string& value) {
    std::vector<std::string> strings = EnvStrings(envSeg);
    std::string path = EnvProgramPath(envSeg);
    std::vector<std::string> updated;
    for (const std::string& s : strings) {
        size_t eq = s.find('=');
        if (eq == name.size() && s.compare(0, eq, name) == 0) continue;
        updated.push_back(s);
    }
    if (!value.empty()) updated.push_back(name + "=" + value);
    uint32_t capacity = EnvCapacity(envSeg);
    uint32_t bytes = 1;
    for (const std::string& s : updated) bytes += uint32_t(s.size()) + 1;
    if (!path.empty()) bytes += 2 + uint32_t(path.size()) + 1;
    if (bytes > capacity) return false;
    EnvWrite(envSeg, capacity, updated, path);
    return true;
}

// ---- Program segment prefix -------------------------------------------------------------

void WritePsp(uint16_t psp, uint16_t paragraphs, uint16_t parentPsp, uint16_t envSeg, const std::string& tail) {
    uint8_t* p = Real(psp, 0);
    std::memset(p, 0, 0x100);
    p[0] = 0xCD;  // INT 20h
    p[1] = 0x20;
    PokeWord(psp, 0x02, uint16_t(psp + paragraphs));
    PokeDword(psp, 0x0A, PeekDword(0, 0x22 * 4));  // terminate, Ctrl-Break and critical-error vectors
    PokeDword(psp, 0x0E, PeekDword(0, 0x23 * 4));
    PokeDword(psp, 0x12, PeekDword(0, 0x24 * 4));
    PokeWord(psp, 0x16, parentPsp);
    const uint8_t handles[20] = {1, 1, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(p + 0x18, handles, sizeof handles);
    PokeWord(psp, 0x2C, envSeg);
    PokeWord(psp, 0x32, 20);
    PokeDword(psp, 0x34, MakeFar(psp, 0x18).AsDword());
    PokeDword(psp, 0x38, 0xFFFFFFFF);
    p[0x50] = 0xCD;  // INT 21h, RETF
    p[0x51] = 0x21;
    p[0x52] = 0xCB;
    std::memset(p + 0x5D, ' ', 11);  // the two default FCBs
    std::memset(p + 0x6D, ' ', 11);
    size_t n = tail.size() < size_t(kMaxTail) ? tail.size() : size_t(kMaxTail);
    p[0x80] = uint8_t(n);
    std::memcpy(p + 0x81, tail.data(), n);
    p[0x81 + n] = 0x0D;
}

std::string PspTail(uint16_t psp) {
    if (!psp) return {};
    const uint8_t* p = Real(psp, 0);
    size_t n = p[0x80];
    if (n > size_t(kMaxTail)) n = kMaxTail;
    std::string tail(reinterpret_cast<const char*>(p + 0x81), n);
    size_t cr = tail.find('\r');
    if (cr != std::string::npos) tail.resize(cr);
    return tail;
}

std::vector<std::string> SplitParameters(const std::string& tail) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
        size_t start = i;
        while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t') ++i;
        if (i > start) out.push_back(tail.substr(start, i - start));
    }
    return out;
}

// ---- Process table ----------------------------------------------------------------------

bool PushProcess(const ProcessEntry& entry) {
    DosState& dos = P().dos;
    if (dos.processCount >= kMaxProcesses) return false;
    dos.processes[dos.processCount++] = entry;
    return true;
}

void PopProcess() {
    DosState& dos = P().dos;
    if (dos.processCount && dos.processCount <= kMaxProcesses) dos.processes[--dos.processCount] = ProcessEntry{};
}

ProcessEntry* CurrentProcess() {
    DosState& dos = P().dos;
    if (!dos.processCount || dos.processCount > kMaxProcesses) return nullptr;
    return &dos.processes[dos.processCount - 1];
}

ProcessEntry* FindProcess(uint16_t psp) {
    DosState& dos = P().dos;
    if (dos.processCount > kMaxProcesses) return nullptr;  // a damaged table
    for (int i = dos.processCount - 1; i >= 0; --i)
        if (dos.processes[i].psp == psp) return &dos.processes[i];
    return nullptr;
}

// ---- Blocks of a new program --------------------------------------------------------------

namespace {

// "C:\DOS\KEYB.COM" gives "KEYB" (the MCB name DOS 4 and later keep).
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    if (name.size() > 8) name.resize(8);
    return name;
}

}  // namespace

uint16_t CreateProgramBlocks(const std::string& path, const std::string& tail, uint16_t parentPsp,
                             uint16_t parentEnv, uint32_t programParagraphs, uint16_t& psp, uint16_t& env) {
    psp = env = 0;
    std::vector<std::string> strings = EnvStrings(parentEnv);
    uint16_t envParas = EnvParagraphs(strings, path);
    if (programParagraphs < uint32_t(kPspParagraphs + kStubAreaParagraphs))
        programParagraphs = kPspParagraphs + kStubAreaParagraphs;
    if (programParagraphs > 0xFFFF) return 8;
    uint16_t largest = 0;
    env = McbAllocate(envParas, kMcbOwnerDos, largest);
    if (!env) return 8;
    psp = McbAllocate(uint16_t(programParagraphs), kMcbOwnerDos, largest);
    if (!psp) {
        McbFree(env);
        env = 0;
        return 8;
    }
    McbSetOwner(env, psp);
    McbSetOwner(psp, psp);
    McbSetName(psp, BaseName(path).c_str());
    EnvWrite(env, uint32_t(envParas) * 16, strings, path);
    WritePsp(psp, uint16_t(programParagraphs), parentPsp, env, tail);
    return 0;
}

bool CreatePrimaryShell(const std::string& comspec, uint16_t envBytes, const std::vector<std::string>& strings,
                        int32_t hostPid) {
    uint16_t largest = 0;
    uint16_t psp = McbAllocate(kShellParagraphs, kMcbOwnerDos, largest);
    if (!psp) return false;
    uint16_t envParas = uint16_t((uint32_t(envBytes) + 15) / 16);
    uint16_t env = McbAllocateAfter(psp, envParas, psp);
    if (!env) {
        McbFree(psp);
        return false;
    }
    McbSetOwner(psp, psp);
    McbSetName(psp, "COMMAND");
    WritePsp(psp, kShellParagraphs, psp, env, "");
    EnvWrite(env, uint32_t(envParas) * 16, strings, "");

    ProcessEntry entry;
    entry.hostPid = hostPid;
    entry.psp = psp;
    entry.environment = env;
    entry.parentPsp = psp;
    entry.kind = ProcessKind::Shell;
    std::snprintf(entry.path, sizeof entry.path, "%s", comspec.c_str());
    P().dos.processCount = 0;
    PushProcess(entry);
    SetOwnPsp(psp);
    DosState& dos = P().dos;
    dos.masterEnvSeg = env;
    dos.int2EOwnerPsp = psp;
    std::snprintf(dos.comspec, sizeof dos.comspec, "%s", comspec.c_str());

    // The INT 2Eh entry lies in the interpreter's own block; the vector
    // names it relative to the PSP, so its segment is the PSP's.
    FarPtr stub = RegisterInterruptHandler(Int2EHandler, ResidentAction::Ignore, FarPtr{});
    uint32_t linear = stub.Linear();
    uint32_t base = uint32_t(psp) << 4;
    if (linear >= base && linear - base < 0x10000) stub = MakeFar(psp, uint16_t(linear - base));
    DosSetVector(0x2E, stub);
    return true;
}

void CreateInProcessProgram(const char* path, const char* tail) {
    const std::vector<std::string> strings = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS", "PROMPT=$P$G"};
    if (!CreatePrimaryShell("C:\\COMMAND.COM", 512, strings, 0)) return;
    uint16_t shellPsp = OwnPsp();
    uint16_t psp = 0, env = 0;
    uint32_t paragraphs = kDefaultProgramKb * 64;
    if (CreateProgramBlocks(path, tail ? tail : "", shellPsp, P().dos.masterEnvSeg, paragraphs, psp, env) != 0)
        return;
    ProcessEntry entry;
    entry.hostPid = 0;
    entry.psp = psp;
    entry.environment = env;
    entry.parentPsp = shellPsp;
    entry.kind = ProcessKind::Program;
    std::snprintf(entry.path, sizeof entry.path, "%s", path);
    PushProcess(entry);
    SetOwnPsp(psp);
}

}  // namespace vpc
