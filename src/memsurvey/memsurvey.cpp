// The memory survey.
#include "memsurvey/memsurvey.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "ui/textfunc.h"

MemorySurvey memorySurvey;

namespace {

constexpr uint8_t kSigMiddle = 0x4D;  // "M"
constexpr uint8_t kSigLast = 0x5A;    // "Z"
constexpr uint16_t kHmaBytes = 0xFFF0;
constexpr uint16_t kMaxKb = 0xFFFF;

uint8_t McbSignature(uint16_t mcb) { return PeekByte(mcb, 0); }
uint16_t McbOwner(uint16_t mcb) { return PeekWord(mcb, 1); }
uint16_t McbSize(uint16_t mcb) { return PeekWord(mcb, 3); }
uint32_t McbBytes(uint16_t mcb) { return uint32_t(McbSize(mcb)) * 16; }

// The MCB after `mcb`; 0 when the step would reach FFFFh or beyond.
uint16_t NextMcb(uint16_t mcb) {
    uint32_t next = uint32_t(mcb) + 1 + McbSize(mcb);
    return next >= 0xFFFF ? 0 : uint16_t(next);
}

// Calls `visit(mcb)` for each block of the chain from `start`: the "M"
// blocks and the last one.
template <typename Visit>
void WalkChain(uint16_t start, Visit visit) {
    for (uint16_t mcb = IsChainBlock(start) ? start : 0; mcb != 0; mcb = NextChainBlock(mcb)) visit(mcb);
}

uint16_t Saturate(uint32_t kb) { return kb > kMaxKb ? kMaxKb : uint16_t(kb); }

// Characters of a zero-terminated text at seg:off (at most `capacity`),
// without running past the end of the segment.
String255 TextAt(FarPtr at) {
    String255 text;
    for (uint32_t off = at.off; off <= 0xFFFF && text.Length() < text.kCapacity; ++off) {
        uint8_t c = PeekByte(at.seg, uint16_t(off));
        if (c == 0) break;
        text.Append(c);
    }
    return text;
}

// The program path stored behind the strings of the environment at env:0
// (count word 1 to 10); empty when there is none.
ShortString<12> PathNameOfEnvironment(uint16_t env) {
    uint32_t off = 0;
    // Skip the strings up to the empty one.
    while (off < 0xFFFC && PeekByte(env, uint16_t(off)) != 0) {
        while (off < 0xFFFC && PeekByte(env, uint16_t(off)) != 0) ++off;
        ++off;
    }
    if (off >= 0xFFFC) return {};
    uint16_t count = PeekWord(env, uint16_t(off + 1));
    if (count == 0 || count > 10) return {};
    return NameExtPart(TextAt(MakeFar(env, uint16_t(off + 3))));
}

// A program without a readable path of its own owns no block: resident
// programs without an environment have no name either.
bool IsOwnProgramBlock(uint16_t mcb, const ShortString<12>& own) {
    return !own.Empty() && IsProgramBlock(mcb) && ProgramName(uint16_t(mcb + 1)) == own;
}

bool XmsAvailable() { return memorySurvey.xmsPossible && !memorySurvey.xmsEntry.IsNull(); }

Regs CallXms(uint8_t function, uint16_t dx) {
    Regs r;
    r.ax = uint16_t(function << 8);
    r.dx = dx;
    XmsCall(memorySurvey.xmsEntry, r);
    return r;
}

struct EmsPages {
    bool ok = false;
    uint16_t freePages = 0, totalPages = 0;
};

EmsPages QueryEmsPages() {
    EmsPages pages;
    if (!memorySurvey.emsPresent) return pages;
    Regs r;
    r.ax = 0x4200;
    EmsCall(r);
    if (r.ah() != 0) return pages;
    pages.ok = true;
    pages.freePages = r.bx;
    pages.totalPages = r.dx;
    return pages;
}

}  // namespace

// ---- Start-up and CMOS -----------------------------------------------------------------

uint8_t ReadCmos(uint8_t index) {
    DisableInterrupts();
    // Bit 7 of the index keeps the non-maskable interrupt off during the access.
    PortOut(0x70, uint8_t(index | 0x80));
    uint8_t value = PortIn(0x71);
    PortOut(0x70, 0);
    EnableInterrupts();
    return value;
}

void InitMemorySurvey(uint8_t cpuClass) {
    MemorySurvey& s = memorySurvey;
    s = MemorySurvey{};
    s.xmsPossible = cpuClass >= 1;
    if (s.xmsPossible) {
        s.cmosExtendedKb = uint16_t(ReadCmos(0x18) * 256 + ReadCmos(0x17));
        if (XmsInstallCheck() != 0) s.xmsEntry = XmsGetEntryPoint();
        if (!s.xmsEntry.IsNull()) {
            s.hmaExists = CallXms(0x00, 0).dl() != 0;
            if (s.hmaExists && CallXms(0x01, 0xFFFF).ax != 0) {
                s.hmaFree = true;
                CallXms(0x02, 0);
            }
        }
    }
    if (!s.xmsEntry.IsNull()) {
        Regs r = CallXms(0x10, 0xFFFF);
        s.umbProvider = r.ax == 0 && (r.bl() == 0xB0 || r.bl() == 0xB1);
        // A driver that hands out even FFFFh paragraphs gets them back.
        if (r.ax != 0) {
            Regs release;
            release.ax = 0x1100;
            release.dx = r.bx;
            XmsCall(s.xmsEntry, release);
        }
    }
    FarPtr ems = DosGetVector(0x67);
    static const char kEmsName[] = "EMMXXXX0";
    bool named = true;
    for (uint16_t i = 0; i < 8; ++i)
        if (PeekByte(ems.seg, uint16_t(0x0A + i)) != uint8_t(kEmsName[i])) named = false;
    if (named) {
        Regs r;
        r.ax = 0x4600;
        EmsCall(r);
        s.emsPresent = r.ah() == 0;
    }
}

// ---- MCB operations -------------------------------------------------------------------

uint16_t FirstMcb() {
    FarPtr lol = DosListOfLists();
    return PeekWord(lol.seg, uint16_t(lol.off - 2));
}

bool IsChainBlock(uint16_t mcb) {
    uint8_t sig = McbSignature(mcb);
    return mcb != 0 && (sig == kSigMiddle || sig == kSigLast);
}

uint16_t NextChainBlock(uint16_t mcb) {
    if (McbSignature(mcb) != kSigMiddle) return 0;
    uint16_t next = NextMcb(mcb);
    return IsChainBlock(next) ? next : 0;
}

bool IsProgramBlock(uint16_t mcb) { return McbOwner(mcb) == uint16_t(mcb + 1); }

FarPtr ProgramEnvironment(uint16_t mcb) {
    if (!IsProgramBlock(mcb)) return {};
    uint16_t psp = uint16_t(mcb + 1);
    uint16_t env = PeekWord(psp, 0x2C);
    if (env == 0 || McbOwner(uint16_t(env - 1)) != psp) return {};
    return MakeFar(env, 0);
}

ShortString<12> ProgramName(uint16_t psp) {
    FarPtr env = ProgramEnvironment(uint16_t(psp - 1));
    if (env.IsNull()) return {};
    return PathNameOfEnvironment(env.seg);
}

uint16_t ConventionalLimit() { return uint16_t(uint32_t(BiosConventionalMemoryKb()) * 64 - 1); }

ShortString<12> OwnProgramName() { return PathNameOfEnvironment(DosOwnEnvironmentSegment()); }

uint16_t RoundedKb(uint32_t bytes) {
    uint32_t kb = bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0);
    return uint16_t(kb > 0xFFFF ? 0xFFFF : kb);
}

// ---- Conventional memory --------------------------------------------------------------

uint32_t ConventionalTotalBytes() { return uint32_t(BiosConventionalMemoryKb()) * 1024; }

uint32_t ConventionalFreeBytes() {
    uint16_t limit = ConventionalLimit();
    ShortString<12> own = OwnProgramName();
    uint32_t free = 0;
    WalkChain(FirstMcb(), [&](uint16_t mcb) {
        if (mcb >= limit) return;
        if (McbOwner(mcb) == 0 || IsOwnProgramBlock(mcb, own)) free += McbBytes(mcb);
    });
    return free;
}

uint32_t ConventionalUsedBytes() {
    uint32_t total = ConventionalTotalBytes(), free = ConventionalFreeBytes();
    return free > total ? 0 : total - free;
}

uint32_t ConventionalLargestBytes() {
    uint16_t limit = ConventionalLimit();
    ShortString<12> own = OwnProgramName();
    uint16_t first = FirstMcb();

    // The own program block (the last one in the chain when there are several).
    uint16_t ownMcb = 0;
    WalkChain(first, [&](uint16_t mcb) {
        if (mcb < limit && IsOwnProgramBlock(mcb, own)) ownMcb = mcb;
    });
    uint32_t candidate = 0;
    if (ownMcb != 0) {
        candidate = McbBytes(ownMcb);
        uint32_t behind = uint32_t(ownMcb) + McbSize(ownMcb) + 1;
        // A free block right behind the own block joins it (without its MCB).
        if (behind < limit) {
            WalkChain(first, [&](uint16_t mcb) {
                if (mcb == behind && McbOwner(mcb) == 0) candidate += McbBytes(mcb);
            });
        }
    }
    // The first free block in chain order that is at least as large.
    uint32_t result = candidate;
    bool found = false;
    WalkChain(first, [&](uint16_t mcb) {
        if (found || mcb >= limit || McbOwner(mcb) != 0) return;
        if (McbBytes(mcb) >= candidate) {
            result = McbBytes(mcb);
            found = true;
        }
    });
    return result;
}

// ---- Upper memory -------------------------------------------------------------------------

uint16_t FindUmbChain() {
    if (!memorySurvey.umbProvider) return 0;
    for (uint32_t start = ConventionalLimit(); start < 0xFFFF; ++start) {
        if (McbSignature(uint16_t(start)) != kSigMiddle) continue;
        uint16_t mcb = uint16_t(start);
        for (;;) {
            uint8_t sig = McbSignature(mcb);
            if (sig == kSigLast) return uint16_t(start);
            if (sig != kSigMiddle) break;
            mcb = NextMcb(mcb);
            if (mcb == 0) break;
        }
    }
    return 0;
}

uint32_t UmbTotalBytes() {
    uint32_t total = 0;
    if (uint16_t chain = FindUmbChain()) WalkChain(chain, [&](uint16_t mcb) { total += McbBytes(mcb); });
    return total;
}

uint32_t UmbFreeBytes() {
    uint32_t free = 0;
    if (uint16_t chain = FindUmbChain())
        WalkChain(chain, [&](uint16_t mcb) {
            if (McbOwner(mcb) == 0) free += McbBytes(mcb);
        });
    return free;
}

uint32_t UmbUsedBytes() {
    uint32_t total = UmbTotalBytes(), free = UmbFreeBytes();
    return free > total ? 0 : total - free;
}

uint32_t UmbLargestBytes() {
    uint32_t largest = 0;
    if (uint16_t chain = FindUmbChain()) {
        ShortString<12> own = OwnProgramName();
        WalkChain(chain, [&](uint16_t mcb) {
            if ((McbOwner(mcb) == 0 || IsOwnProgramBlock(mcb, own)) && McbBytes(mcb) > largest)
                largest = McbBytes(mcb);
        });
    }
    return largest;
}

// ---- High memory area ---------------------------------------------------------------------

uint32_t HmaTotalBytes() { return memorySurvey.hmaExists ? kHmaBytes : 0; }

uint32_t HmaFreeBytes() {
    if (!memorySurvey.hmaExists) return 0;
    if (memorySurvey.hmaFree) return kHmaBytes;
    uint16_t dosFree = DosHmaQueryFree();
    return dosFree > kHmaBytes ? kHmaBytes : dosFree;
}

uint32_t HmaUsedBytes() { return HmaTotalBytes() - HmaFreeBytes(); }

// ---- Extended memory ---------------------------------------------------------------------

uint16_t XmsFreeKb() {
    if (!XmsAvailable()) return 0;
    uint32_t free = CallXms(0x08, 0).dx;
    if (memorySurvey.hmaExists && memorySurvey.hmaFree) free += 64;
    return Saturate(free);
}

uint16_t XmsUsedKb() {
    if (!XmsAvailable()) return 0;
    if (memorySurvey.cmosExtendedKb != 0) {
        uint16_t free = XmsFreeKb();
        return free > memorySurvey.cmosExtendedKb ? 0 : uint16_t(memorySurvey.cmosExtendedKb - free);
    }
    uint32_t used = 0;
    for (uint32_t handle = 0xFFFF; handle >= 1; --handle) {
        Regs r = CallXms(0x0E, uint16_t(handle));
        if (r.ax != 0) used += r.dx;
    }
    if (memorySurvey.hmaExists && !memorySurvey.hmaFree) used += 64;
    return Saturate(used);
}

uint16_t XmsTotalKb() { return Saturate(uint32_t(XmsFreeKb()) + XmsUsedKb()); }

uint16_t XmsLargestKb() { return XmsAvailable() ? CallXms(0x08, 0).ax : 0; }

// ---- Expanded memory ---------------------------------------------------------------------

uint16_t EmsFreeKb() {
    EmsPages p = QueryEmsPages();
    return p.ok ? Saturate(uint32_t(p.freePages) * 16) : 0;
}

uint16_t EmsUsedKb() {
    EmsPages p = QueryEmsPages();
    if (!p.ok || p.freePages > p.totalPages) return 0;
    return Saturate(uint32_t(p.totalPages - p.freePages) * 16);
}

uint16_t EmsTotalKb() { return Saturate(uint32_t(EmsUsedKb()) + EmsFreeKb()); }

// ---- Master environment ------------------------------------------------------------------

FarPtr FindMasterEnvironment() {
    // The command interpreter that set the INT 2Eh vector has its PSP at the
    // vector's segment.
    FarPtr shell = DosGetVector(0x2E);
    FarPtr byVector;
    if (!shell.IsNull() && PeekByte(shell.seg, shell.off) != 0xCF) byVector = MakeFar(PeekWord(shell.seg, 0x2C), 0);

    // A command interpreter allocates its master environment behind itself;
    // the programs it starts have theirs in front of them.
    uint16_t limit = ConventionalLimit();
    FarPtr byChain;
    WalkChain(FirstMcb(), [&](uint16_t mcb) {
        if (mcb >= limit) return;
        FarPtr env = ProgramEnvironment(mcb);
        if (!env.IsNull() && uint16_t(mcb + 1) < env.seg) byChain = env;
    });
    return !byVector.IsNull() && byVector == byChain ? byVector : FarPtr{};
}

uint16_t EnvironmentBlockSize(FarPtr env) { return Saturate(uint32_t(PeekWord(uint16_t(env.seg - 1), 3)) * 16); }

void NextEnvironmentString(FarPtr& position, FarPtr& programName) {
    if (position.IsNull()) return;
    uint32_t off = position.off;
    uint16_t seg = position.seg;
    if (PeekByte(seg, uint16_t(off)) != 0) {
        while (off < 0xFFFF && PeekByte(seg, uint16_t(off)) != 0) ++off;
        ++off;  // past the string's zero byte
        if (off > 0xFFFF) {
            position = FarPtr{};  // a string running off the segment ends the block
            return;
        }
        if (PeekByte(seg, uint16_t(off)) != 0) {
            position = MakeFar(seg, uint16_t(off));
            return;
        }
    }
    // `off` is the zero byte that ends the strings; the count word and the
    // program path follow it.
    position = FarPtr{};
    if (off + 3 <= 0xFFFF && PeekByte(seg, uint16_t(off + 1)) == 1 && PeekByte(seg, uint16_t(off + 3)) != 0)
        programName = MakeFar(seg, uint16_t(off + 3));
}
