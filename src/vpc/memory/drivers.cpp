// CONFIG.SYS as DOS and the memory drivers carry it out, and the
// memory-using programs of AUTOEXEC.BAT.
//
// DOS reads CONFIG.SYS in two passes: first the settings (DOS=, FILES=,
// BUFFERS=), then the device drivers in file order. At power-on the DOS
// kernel lies below the first MCB and its system data block ("SD": file
// table and buffers) is the first block of the chain. The settings size the
// system data block before any driver loads. With DOS=HIGH and an XMS driver
// that will give the HMA, the chain is rebuilt from a lower first MCB: the
// kernel's code moves into the HMA, and so do the buffers when they fit;
// DOS takes the HMA from the XMS driver once the drivers are in.
#include "vpc/memory/drivers.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "vpc/dos/kernel.h"
#include "vpc/dos/memory.h"
#include "vpc/dos/path.h"
#include "vpc/dos/placeholders.h"
#include "vpc/dos/process.h"
#include "vpc/fs/ramdrive.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/text.h"
#include "vpc/memory/ems.h"
#include "vpc/memory/mcb.h"
#include "vpc/memory/upper.h"
#include "vpc/memory/xms.h"

namespace vpc {

namespace {

// DOS's own memory. Loaded high, DOS keeps its data segment and a small
// part of the kernel below kHighFirstMcbSeg; the rest of the kernel lives
// in the HMA.
constexpr uint32_t kFileEntryBytes = 59;
constexpr uint32_t kBufferBytes = 532;
constexpr int kDefaultFiles = 8, kDefaultBuffers = 15;
constexpr uint32_t kSystemDataBaseBytes =
    uint32_t(kSystemDataParagraphs) * 16 - kDefaultFiles * kFileEntryBytes - kDefaultBuffers * kBufferBytes;
constexpr uint16_t kHighFirstMcbSeg = 0x0200;
constexpr uint32_t kKernelHmaBytes = uint32_t(kFirstMcbSeg - kHighFirstMcbSeg) * 16;
constexpr uint32_t kHmaBytes = 65520;
static_assert(kSystemDataParagraphs * 16u > kDefaultFiles * kFileEntryBytes + kDefaultBuffers * kBufferBytes,
              "the system data block holds the default file table and buffers");

// Upper memory the EMS drivers can map: C800h up to the BIOS at F000h, the
// 64 KB page frame cut out of it when they provide EMS.
constexpr uint16_t kUpperStart = 0xC800, kUpperEnd = 0xF000;
constexpr uint16_t kDefaultFrame = 0xD000, kFrameParagraphs = 0x1000;
constexpr uint16_t kDefaultEmsKb = 256;

enum class Role : uint8_t { Xms, Ems, RamDrive, Cache, Other };
enum class Kind : uint8_t { Conventional, Xms, Ems };

struct DriverModel {
    const char* base;
    Role role;
    uint32_t residentBytes;
    bool needs386;     // EMS drivers: a 386 maps memory; the XMA2EMS kind works on a 286
    bool providesUmbs; // EMS drivers: RAM and NOEMS give upper memory blocks
};

const DriverModel kModels[] = {
    {"HIMEM", Role::Xms, 1168, false, false},
    {"XMAEM", Role::Xms, 1024, false, false},
    {"EMM386", Role::Ems, 4144, true, true},
    {"CEMM", Role::Ems, 4400, true, true},
    {"XMA2EMS", Role::Ems, 6144, false, false},
    {"RAMDRIVE", Role::RamDrive, 1184, false, false},
    {"VDISK", Role::RamDrive, 800, false, false},
    {"SMARTDRV", Role::Cache, 28816, false, false},
    {"CACHE", Role::Cache, 24576, false, false},
};
const DriverModel kOtherDriver = {"", Role::Other, 1024, false, false};

using Messages = std::vector<std::string>;

// ---- Text helpers ------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNumber(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

long Number(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

bool HexNumber(const std::string& s, uint32_t& value) {
    if (s.empty() || s.size() > 4) return false;
    value = 0;
    for (char c : UpperAscii(s)) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        value = value * 16 + uint32_t(d);
    }
    return true;
}

// The first plain number among the arguments, or `fallback`.
long FirstNumber(const std::vector<std::string>& args, long fallback) {
    for (const std::string& a : args)
        if (IsNumber(a)) return Number(a);
    return fallback;
}

bool HasWord(const std::vector<std::string>& args, const char* word) {
    for (const std::string& a : args)
        if (UpperAscii(a) == word) return true;
    return false;
}

std::string BaseName(const std::string& name) {
    std::string n = UpperAscii(DosNamePart(name));
    size_t dot = n.find('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}

const DriverModel& ModelFor(const std::string& name) {
    std::string base = BaseName(name);
    for (const DriverModel& m : kModels)
        if (base == m.base) return m;
    return kOtherDriver;
}

std::string Label(const DriverModel& m) { return m.base[0] ? std::string(m.base) : std::string("Driver"); }

// ---- Memory helpers ---------------------------------------------------------------

uint16_t Paragraphs(uint32_t bytes) { return uint16_t((bytes + 15) / 16); }

uint16_t LargestConventional() {
    uint16_t largest = 0;
    if (McbAllocate(0xFFFF, mcb::kOwnerDos, largest) != 0) return 0xFFFF;
    return largest;
}

void WritePsp(uint16_t seg, uint16_t paragraphs) {
    uint8_t* psp = Real(seg, 0);
    std::memset(psp, 0, 256);
    psp[0] = 0xCD;  // INT 20h
    psp[1] = 0x20;
    uint16_t end = uint16_t(seg + paragraphs);
    psp[2] = uint8_t(end);
    psp[3] = uint8_t(end >> 8);
    psp[0x50] = 0xCD;  // INT 21h, RETF
    psp[0x51] = 0x21;
    psp[0x52] = 0xCB;
    // Word 2Ch, the environment, stays 0: resident programs give theirs back.
}

// Where a resident part went: its block, and whether that is the program
// block DOS EXEC gave the running program (which then stays resident).
struct Placement {
    uint16_t seg = 0;
    bool programBlock = false;
};

// The block DOS EXEC gave the running simulated program `base`, grown or
// shrunk to `paragraphs`; 0 when it has none by that name or it cannot grow.
uint16_t KeepProgramBlock(uint16_t paragraphs, const std::string& base) {
    uint16_t psp = OwnPsp();
    if (psp == 0 || McbOfBlock(psp) == 0 || mcb::Owner(uint16_t(psp - 1)) != psp) return 0;
    char name[9] = {};
    std::memcpy(name, Real(uint16_t(psp - 1), 8), 8);
    uint16_t largest = 0;
    return base == name && McbResize(psp, paragraphs, largest) ? psp : 0;
}

// A resident part of `bytes`: in upper memory when `high` and a UMB is
// large enough, else in conventional memory. A program's block is its own
// owner and begins with its PSP (the block DOS EXEC gave it, when that can
// hold it); a driver's belongs to DOS. Seg 0 when there is no room.
Placement AllocateResident(uint32_t bytes, bool high, bool program, const std::string& name) {
    Placement at;
    if (bytes > 0xFFFF0) return at;
    uint16_t paragraphs = Paragraphs(bytes);
    at.seg = high ? AllocateUpper(paragraphs, program ? 0 : mcb::kOwnerDos) : 0;
    if (at.seg == 0 && program) {
        at.seg = KeepProgramBlock(paragraphs, name);
        at.programBlock = at.seg != 0;
        if (at.programBlock) return at;
    }
    if (at.seg == 0) {
        uint16_t largest = 0;
        at.seg = McbAllocate(paragraphs, mcb::kOwnerDos, largest);
        if (at.seg == 0) return at;
        if (program) mcb::SetOwner(uint16_t(at.seg - 1), at.seg);
    }
    mcb::SetName(uint16_t(at.seg - 1), name.substr(0, 8).c_str());
    if (program) WritePsp(at.seg, paragraphs);
    return at;
}

// Gives a resident part back after a failure; the running program's own
// block goes when it ends.
void FreeResident(const Placement& at) {
    if (at.programBlock) return;
    if (!FreeUpper(at.seg)) McbFree(at.seg);
}

// ---- Files ----------------------------------------------------------------------------

// What one carrying out of CONFIG.SYS found of the files it looked at: the
// XMS driver is looked at twice (whether DOS=HIGH finds an HMA, then its
// DEVICE line), and nothing between the two looks changes a file.
struct Identified {
    std::string path;
    bool found = false;
    std::string name;
    uint32_t size = 0;
};
std::vector<Identified>* identified = nullptr;

struct IdentifiedFiles {
    std::vector<Identified> files;
    IdentifiedFiles() { identified = &files; }
    ~IdentifiedFiles() { identified = nullptr; }
    IdentifiedFiles(const IdentifiedFiles&) = delete;
    IdentifiedFiles& operator=(const IdentifiedFiles&) = delete;
};

bool IdentifyOnDisk(const std::string& path, std::string& name, uint32_t& size);

// Opens a driver or program file: false when DOS cannot open it. `name` is
// the placeholder's NAME, or the file's own name for any other file.
bool IdentifyFile(const std::string& path, std::string& name, uint32_t& size) {
    if (!identified) return IdentifyOnDisk(path, name, size);
    for (const Identified& f : *identified)
        if (f.path == path) {
            name = f.name;
            size = f.size;
            return f.found;
        }
    Identified f;
    f.path = path;
    f.found = IdentifyOnDisk(path, f.name, f.size);
    identified->push_back(f);
    name = f.name;
    size = f.size;
    return f.found;
}

bool IdentifyOnDisk(const std::string& path, std::string& name, uint32_t& size) {
    if (path.empty() || path.size() > 79) return false;
    DosHandle h = 0;
    if (DosOpen(path.c_str(), kOpenRead, h) != 0) return false;
    uint8_t head[64] = {};
    uint16_t got = 0;
    uint16_t error = DosRead(h, head, sizeof head, got);
    // A read that stops short has met the end: a placeholder is all head.
    uint32_t end = 0;
    size = error == 0 && got < sizeof head ? got : DosSeek(h, 0, kSeekEnd, end) == 0 ? end : got;
    DosClose(h);
    name = PlaceholderName(reinterpret_cast<const char*>(head), got);
    if (name.empty()) name = UpperAscii(DosNamePart(path));
    return true;
}

// ---- The drivers ----------------------------------------------------------------------

uint16_t CmosExtendedKb() { return uint16_t(P().bios.cmos[0x17] | (P().bios.cmos[0x18] << 8)); }

void LoadXmsDriver(const DriverModel& m, const std::vector<std::string>& args, bool high, Messages& out) {
    MemState& s = P().mem;
    std::string label = Label(m);
    if (s.xmsLoaded) {
        out.push_back(label + ": not installed - an extended memory manager is already installed.");
        return;
    }
    if (P().machine.cpu < CpuClass::I80286) {
        out.push_back(label + ": not installed - an 80286 or later processor is required.");
        return;
    }
    uint16_t extendedKb = CmosExtendedKb();
    if (extendedKb == 0) {
        out.push_back(label + ": not installed - no extended memory is available.");
        return;
    }
    long handles = kXmsDefaultHandles;
    for (const std::string& a : args) {
        std::string u = UpperAscii(a);
        if (u.rfind("/NUMHANDLES=", 0) == 0 && IsNumber(u.substr(12))) handles = Number(u.substr(12));
    }
    if (handles < 1) handles = 1;
    if (handles > kMaxXmsHandles) handles = kMaxXmsHandles;
    uint16_t seg = AllocateResident(m.residentBytes, high, false, m.base).seg;
    if (seg == 0) {
        out.push_back(label + ": not installed - not enough memory.");
        return;
    }
    XmsInstall(seg, extendedKb, extendedKb >= 64, uint8_t(handles));
}

// Upper memory of an EMS driver that provides UMBs: C800h..EFFFh without
// the page frame.
void AddUpperRegions(bool withFrame, uint16_t frame) {
    if (!withFrame) {
        XmsAddUmbRegion(kUpperStart, uint16_t(kUpperEnd - kUpperStart));
        return;
    }
    if (frame > kUpperStart) XmsAddUmbRegion(kUpperStart, uint16_t(frame - kUpperStart));
    uint16_t after = uint16_t(frame + kFrameParagraphs);
    if (after < kUpperEnd) XmsAddUmbRegion(after, uint16_t(kUpperEnd - after));
}

// The frame always lies inside the upper memory range (FRAME= is checked).
uint32_t UpperParagraphs(bool withFrame) {
    uint32_t all = kUpperEnd - kUpperStart;
    return withFrame ? all - kFrameParagraphs : all;
}

void LoadEmsDriver(const DriverModel& m, const std::vector<std::string>& args, bool high, Messages& out) {
    MemState& s = P().mem;
    std::string label = Label(m);
    if (s.emsDriverLoaded) {
        out.push_back(label + ": not installed - an expanded memory manager is already installed.");
        return;
    }
    if (m.needs386 && P().machine.cpu < CpuClass::I80386) {
        out.push_back(label + ": not installed - an 80386 or later processor is required.");
        return;
    }
    if (!s.xmsLoaded) {
        out.push_back(label + ": not installed - no extended memory manager.");
        return;
    }
    bool noEms = HasWord(args, "NOEMS");
    bool umbs = m.providesUmbs && (noEms || HasWord(args, "RAM"));
    long emsKb = FirstNumber(args, kDefaultEmsKb);
    uint16_t frame = kDefaultFrame;
    for (const std::string& a : args) {
        std::string u = UpperAscii(a);
        uint32_t value = 0;
        if (u.rfind("FRAME=", 0) == 0 && HexNumber(u.substr(6), value) && value >= kUpperStart &&
            value <= kUpperEnd - kFrameParagraphs && value % 0x400 == 0)
            frame = uint16_t(value);
        if (u.rfind("/X:", 0) == 0 && IsNumber(u.substr(3))) emsKb = Number(u.substr(3)) * 16;  // pages
    }
    if (noEms) emsKb = 0;
    if (emsKb > 32768) emsKb = 32768;
    if (!noEms && emsKb < 16) emsKb = 16;
    emsKb -= emsKb % 16;

    uint32_t umbKb = umbs ? UpperParagraphs(!noEms) / 64 : 0;
    uint32_t largest = XmsLargestFreeKb();
    if (largest < umbKb + (noEms ? 0 : 16)) {
        out.push_back(label + ": not installed - not enough extended memory.");
        return;
    }
    if (uint32_t(emsKb) > largest - umbKb) emsKb = long((largest - umbKb) / 16 * 16);
    uint16_t handle = 0;
    if (umbKb + uint32_t(emsKb) > 0) handle = XmsAllocate(uint16_t(umbKb + uint32_t(emsKb)));
    uint16_t seg = (umbKb + uint32_t(emsKb) == 0 || handle) ? AllocateResident(m.residentBytes, high, false, m.base).seg : 0;
    if (seg == 0) {
        if (handle) {
            Regs r;
            r.ax = 0x0A00;
            r.dx = handle;
            XmsDispatch(r);
        }
        out.push_back(label + ": not installed - not enough memory.");
        return;
    }
    EmsInstall(seg, uint16_t(emsKb / 16), frame, !noEms);
    if (umbs) AddUpperRegions(!noEms, frame);
}

Kind KindFromSwitches(const std::vector<std::string>& args, Kind fallback) {
    Kind kind = fallback;
    for (const std::string& a : args) {
        std::string u = UpperAscii(a);
        if (u == "/E" || u.rfind("/E:", 0) == 0 || u == "/EXT") kind = Kind::Xms;
        if (u == "/A" || u == "/X" || u.rfind("/X:", 0) == 0 || u == "/EXP") kind = Kind::Ems;
        if (u == "/BAS") kind = Kind::Conventional;
    }
    return kind;
}

// A RAM drive or a disk cache: a resident part plus `kb` of memory of
// `kind`, as much of it as there is when less is free (`kb` then says how
// much). `stays` is set when the running program's own block stays resident.
bool LoadMemoryUser(const DriverModel& m, Kind kind, long& kb, bool high, bool program, bool& stays,
                    Messages& out) {
    MemState& s = P().mem;
    std::string label = Label(m);
    if (kb < 16) kb = 16;
    if (kb > 32767) kb = 32767;
    switch (kind) {
    case Kind::Xms: {
        if (!s.xmsLoaded) {
            out.push_back(label + ": not installed - no extended memory manager.");
            return false;
        }
        long largest = XmsLargestFreeKb();
        if (kb > largest) kb = largest;
        break;
    }
    case Kind::Ems: {
        if (!s.emsLoaded) {
            out.push_back(label + ": not installed - no expanded memory manager.");
            return false;
        }
        long pages = (kb + 15) / 16;
        if (pages > s.emsFreePages) pages = s.emsFreePages;
        kb = pages * 16;
        break;
    }
    case Kind::Conventional: {
        // Leave 64 KB of conventional memory for programs.
        long room = (long(LargestConventional()) * 16 - long(m.residentBytes) - 65536) / 1024;
        if (kb > room) kb = room;
        break;
    }
    }
    if (kb < 16) {
        out.push_back(label + ": not installed - not enough memory.");
        return false;
    }
    uint32_t resident = m.residentBytes + (kind == Kind::Conventional ? uint32_t(kb) * 1024 : 0);
    Placement at = AllocateResident(resident, high, program, m.base);
    if (at.seg == 0) {
        out.push_back(label + ": not installed - not enough memory.");
        return false;
    }
    bool ok = true;
    if (kind == Kind::Xms) ok = XmsAllocate(uint16_t(kb)) != 0;
    if (kind == Kind::Ems) ok = EmsAllocate(uint16_t(kb / 16)) != 0;
    if (!ok) {
        FreeResident(at);
        out.push_back(label + ": not installed - not enough memory.");
        return false;
    }
    stays = at.programBlock;
    return true;
}

// RAMDRIVE.SYS [size [sector size [root entries]]]: 64 KB, 512-byte
// sectors (128 and 256 also) and 64 entries unless the line says otherwise;
// the entries (2 to 1024) fill whole sectors.
void LoadRamDrive(const DriverModel& m, const std::vector<std::string>& args, bool high, Messages& out) {
    std::vector<long> numbers;
    for (const std::string& a : args)
        if (IsNumber(a)) numbers.push_back(Number(a));
    long kb = numbers.empty() ? 64 : numbers[0];
    long sector = numbers.size() > 1 ? numbers[1] : 512;
    if (sector != 128 && sector != 256 && sector != 512) sector = 512;
    long entries = numbers.size() > 2 ? numbers[2] : 64;
    entries = entries < 2 ? 2 : entries > 1024 ? 1024 : entries;
    long perSector = sector / 32;
    entries = (entries + perSector - 1) / perSector * perSector;
    bool stays = false;
    if (!LoadMemoryUser(m, KindFromSwitches(args, Kind::Conventional), kb, high, false, stays, out)) return;
    ++P().mem.ramDrives;
    AddRamDrive(uint32_t(kb), uint32_t(sector), uint32_t(entries));
}

// The cache's default size follows the extended memory there is: all of
// it up to 1 MB, 1 MB up to 4 MB, else 2 MB.
long DefaultCacheKb(Kind kind) {
    if (kind == Kind::Ems) return 256;
    if (kind == Kind::Conventional) return 64;
    long free = XmsLargestFreeKb();
    return free <= 1024 ? free : free <= 4096 ? 1024 : 2048;
}

// From AUTOEXEC.BAT the cache is a resident program that loads itself into
// upper memory when it fits (unless /L); from CONFIG.SYS a device driver.
void LoadCache(const DriverModel& m, const std::vector<std::string>& args, bool high, bool program, bool& stays,
               Messages& out) {
    if (P().mem.cacheLoaded) return;
    Kind kind = KindFromSwitches(args, Kind::Xms);
    bool loadHigh = high || (program && !HasWord(args, "/L"));
    long kb = FirstNumber(args, DefaultCacheKb(kind));
    if (LoadMemoryUser(m, kind, kb, loadHigh, program, stays, out)) P().mem.cacheLoaded = 1;
}

// Any other driver takes its file size (placeholders are tiny: at least 1 KB).
void LoadOtherDriver(const std::string& name, uint32_t fileSize, bool high, Messages& out) {
    uint32_t bytes = fileSize < 1024 ? 1024 : fileSize > 65536 ? 65536 : fileSize;
    if (AllocateResident(bytes, high, false, BaseName(name)).seg == 0)
        out.push_back(BaseName(name) + ": not installed - not enough memory.");
}

// DEVICEHIGH SIZE=hex (DOS 5) and /L:... /S (DOS 6) come before the path.
bool IsDeviceHighOption(const std::string& token) {
    std::string u = UpperAscii(token);
    return u.rfind("SIZE=", 0) == 0 || u.rfind("/L:", 0) == 0 || u == "/S";
}

void LoadDevice(const std::string& value, bool high, Messages& out) {
    std::vector<std::string> tokens = SplitParameters(value);
    size_t at = 0;
    while (high && at < tokens.size() && IsDeviceHighOption(tokens[at])) ++at;
    if (at >= tokens.size()) return;
    const std::string path = tokens[at];
    std::vector<std::string> args(tokens.begin() + long(at) + 1, tokens.end());
    std::string name;
    uint32_t size = 0;
    if (!IdentifyFile(path, name, size)) {
        out.push_back("Bad or missing " + UpperAscii(path));
        return;
    }
    const DriverModel& m = ModelFor(name);
    switch (m.role) {
    case Role::Xms:
        return LoadXmsDriver(m, args, high, out);
    case Role::Ems:
        return LoadEmsDriver(m, args, high, out);
    case Role::RamDrive:
        return LoadRamDrive(m, args, high, out);
    case Role::Cache: {
        // SMARTDRV.EXE as a device driver with /DOUBLE_BUFFER only buffers
        // disk transfers; the cache itself comes from AUTOEXEC.BAT.
        if (HasWord(args, "/DOUBLE_BUFFER")) return LoadOtherDriver(name, 2048, high, out);
        bool stays = false;
        return LoadCache(m, args, high, false, stays, out);
    }
    case Role::Other:
        return LoadOtherDriver(name, size, high, out);
    }
}

// ---- DOS -------------------------------------------------------------------------------

struct DosSettings {
    bool high = false;
    bool umb = false;
    long files = kDefaultFiles;
    long buffers = kDefaultBuffers;
};

// Splits "KEYWORD = value" (or "KEYWORD value"); DOS 6's "KEYWORD?=" asks
// before the line runs, which a boot without a person answers with yes.
void SplitLine(const std::string& raw, std::string& keyword, std::string& value) {
    std::string line = TrimBlanks(raw);
    size_t i = 0;
    while (i < line.size() && line[i] != '=' && !IsBlank(line[i])) ++i;
    keyword = UpperAscii(line.substr(0, i));
    if (!keyword.empty() && keyword.back() == '?') keyword.pop_back();
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && line[i] == '=') ++i;
    value = TrimBlanks(line.substr(i));
}

// Whether DOS=HIGH will find an HMA: the first XMS driver of CONFIG.SYS
// decides, by what it will find (processor and extended memory).
bool HmaWillExist(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string keyword, value;
        SplitLine(line, keyword, value);
        if (keyword != "DEVICE" && keyword != "DEVICEHIGH") continue;
        std::vector<std::string> tokens = SplitParameters(value);
        size_t at = 0;
        while (keyword == "DEVICEHIGH" && at < tokens.size() && IsDeviceHighOption(tokens[at])) ++at;
        std::string name;
        uint32_t size = 0;
        if (at >= tokens.size() || !IdentifyFile(tokens[at], name, size)) continue;
        if (ModelFor(name).role == Role::Xms)
            return P().machine.cpu >= CpuClass::I80286 && CmosExtendedKb() >= 64;
    }
    return false;
}

uint32_t BuffersBytes(const DosSettings& dos) { return uint32_t(dos.buffers) * kBufferBytes; }
bool BuffersFitHma(const DosSettings& dos) { return kKernelHmaBytes + BuffersBytes(dos) <= kHmaBytes; }

// Before the drivers: the system data block for the file table and the
// buffers; with DOS going high, the chain from the lower first MCB.
void PrepareDos(const DosSettings& dos, bool high) {
    uint32_t bytes = kSystemDataBaseBytes + uint32_t(dos.files) * kFileEntryBytes +
                     (high && BuffersFitHma(dos) ? 0 : BuffersBytes(dos));
    uint16_t paragraphs = Paragraphs(bytes);
    uint16_t largest = 0;
    uint16_t first = McbFirst();
    if (high) {
        McbInitChain(kHighFirstMcbSeg, uint16_t(P().machine.conventionalKb * 64));
    } else if (first && mcb::Owner(first) == mcb::kOwnerDos) {
        if (McbResize(uint16_t(first + 1), paragraphs, largest)) return;
        McbInitChain(first, uint16_t(P().machine.conventionalKb * 64));
    }
    uint16_t sd = McbAllocate(paragraphs, mcb::kOwnerDos, largest);
    if (sd) mcb::SetName(uint16_t(sd - 1), "SD");
}

// After the drivers: DOS takes the HMA.
void PlaceDos(const DosSettings& dos, bool preparedHigh, Messages& out) {
    if (!dos.high) return;
    MemState& s = P().mem;
    Regs r;
    r.ax = 0x0100;
    r.dx = 0xFFFF;
    if (s.xmsLoaded) XmsDispatch(r);
    if (s.xmsLoaded && r.ax == 1 && preparedHigh) {
        s.dosInHma = 1;
        s.dosHmaFreeBytes = uint16_t(kHmaBytes - kKernelHmaBytes - (BuffersFitHma(dos) ? BuffersBytes(dos) : 0));
        return;
    }
    if (s.xmsLoaded && r.ax == 1) {
        Regs release;
        release.ax = 0x0200;
        XmsDispatch(release);
    }
    out.push_back("HMA not available: Loading DOS low");
    if (preparedHigh) {
        // The kernel stays in conventional memory after all.
        uint16_t largest = 0;
        uint32_t bytes = kKernelHmaBytes + (BuffersFitHma(dos) ? BuffersBytes(dos) : 0);
        uint16_t sc = McbAllocate(Paragraphs(bytes), mcb::kOwnerDos, largest);
        if (sc) mcb::SetName(uint16_t(sc - 1), "SC");
    }
}

long Clamp(long v, long lo, long hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void LoadConfigSys(const std::vector<std::string>& lines, std::vector<std::string>& messages) {
    IdentifiedFiles files;
    P().mem = MemState{};
    ClearRamDrives();
    bool dos5 = P().machine.dosMajor >= 5;

    DosSettings dos;
    for (const std::string& line : lines) {
        std::string keyword, value;
        SplitLine(line, keyword, value);
        // DOS= and DEVICEHIGH= exist from DOS 5 on; older versions pass them by.
        if (keyword == "DOS" && dos5) {
            std::string v = UpperAscii(value);
            size_t start = 0;
            while (start <= v.size()) {
                size_t comma = v.find(',', start);
                std::string word = TrimBlanks(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (word == "HIGH") dos.high = true;
                if (word == "LOW") dos.high = false;
                if (word == "UMB") dos.umb = true;
                if (word == "NOUMB") dos.umb = false;
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (keyword == "FILES" && IsNumber(value)) {
            dos.files = Clamp(Number(value), 8, 255);
        } else if (keyword == "BUFFERS") {
            std::string first = value.substr(0, value.find(','));
            if (IsNumber(TrimBlanks(first))) dos.buffers = Clamp(Number(TrimBlanks(first)), 1, 99);
        }
    }

    bool high = dos.high && HmaWillExist(lines);
    PrepareDos(dos, high);
    for (const std::string& line : lines) {
        std::string keyword, value;
        SplitLine(line, keyword, value);
        bool deviceHigh = keyword == "DEVICEHIGH";
        if (keyword != "DEVICE" && !(deviceHigh && dos5)) continue;
        LoadDevice(value, deviceHigh, messages);
        if (dos.umb) DosLinkUpperMemory();
    }
    PlaceDos(dos, high, messages);
}

bool RunMemoryPlaceholder(const std::string& name, const std::string& tail, bool high, uint8_t& exitCode,
                          bool& resident) {
    const DriverModel& m = ModelFor(name);
    std::vector<std::string> args = SplitParameters(tail);
    Messages out;
    exitCode = 0;
    resident = false;
    switch (m.role) {
    case Role::Cache:
        LoadCache(m, args, high, true, resident, out);
        break;
    case Role::Ems:
        // Run as a program, the EMS driver only reports its state.
        break;
    default:
        return false;
    }
    for (const std::string& line : out) {
        std::string text = line + "\r\n";
        DosWriteConsole(text.c_str(), uint16_t(text.size()));
    }
    // Like the real programs, one that could not install only says so.
    exitCode = 0;
    return true;
}

}  // namespace vpc
