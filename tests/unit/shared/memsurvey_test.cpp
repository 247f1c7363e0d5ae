// The memory survey on in-process PCs whose memory-control-block chain and
// drivers are laid out by hand, so that each rule meets the layout it is
// about.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memsurvey/memsurvey.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "vpc/dos/kernel.h"
#include "vpc/dos/process.h"
#include "vpc/machine/machine.h"
#include "vpc/memory/ems.h"
#include "vpc/memory/xms.h"
#include "vpc/testing/testpc.h"

namespace {

constexpr uint8_t k386 = 2;

void PokeText(uint16_t seg, uint16_t off, const std::string& bytes) {
    std::memcpy(vpc::Real(seg, off), bytes.data(), bytes.size());
}

// An environment block's contents: the strings, the closing empty string,
// then (with a path) the count word and the program's path.
std::string Environment(const std::vector<std::string>& strings, const std::string& path, uint16_t count = 1) {
    std::string e;
    for (const std::string& s : strings) e += s + '\0';
    e += '\0';
    if (!path.empty()) {
        e += char(count & 0xFF);
        e += char(count >> 8);
        e += path + '\0';
    }
    return e;
}

// Lays out a chain from `first` upward, one block after the other.
class Chain {
public:
    // `first`: the chain DOS's list of lists names (the upper part of
    // memory is laid out as a chain of its own).
    explicit Chain(uint16_t start = 0x0A00, bool first = true) : at_(start) {
        if (first) PokeWord(vpc::kDosDataSeg, vpc::kListOfListsOff - 2, start);
    }
    // Adds a block; returns its MCB segment.
    uint16_t Block(uint16_t owner, uint16_t paragraphs, uint8_t sig = 'M') {
        uint16_t mcb = at_;
        PokeByte(mcb, 0, sig);
        PokeWord(mcb, 1, owner);
        PokeWord(mcb, 3, paragraphs);
        last_ = mcb;
        at_ = uint16_t(mcb + 1 + paragraphs);
        return mcb;
    }
    uint16_t Free(uint16_t paragraphs) { return Block(0, paragraphs); }
    // A program: its environment block (in front of it, owned by it) and
    // its program block. Returns the program block's MCB.
    uint16_t Program(const std::string& env, uint16_t paragraphs, bool envBehind = false) {
        uint16_t envParas = uint16_t((env.size() + 15) / 16 + 1);
        uint16_t envMcb = envBehind ? uint16_t(at_ + 1 + paragraphs) : at_;
        uint16_t progMcb = envBehind ? at_ : uint16_t(at_ + 1 + envParas);
        uint16_t psp = uint16_t(progMcb + 1);
        if (envBehind) {
            Block(psp, paragraphs);
            Block(psp, envParas);
        } else {
            Block(psp, envParas);
            Block(psp, paragraphs);
        }
        std::memset(vpc::Real(uint16_t(envMcb + 1), 0), 0, envParas * 16u);
        PokeText(uint16_t(envMcb + 1), 0, env);
        PokeWord(psp, 0x2C, uint16_t(envMcb + 1));
        PokeWord(psp, 0, 0x20CD);
        return progMcb;
    }
    // Ends the chain with a free block up to `top` (the last one).
    uint16_t FreeUpTo(uint16_t top) { return Block(0, uint16_t(top - at_ - 1), 'Z'); }
    void EndHere() { PokeByte(last_, 0, 'Z'); }
    uint16_t next() const { return at_; }

private:
    uint16_t at_;
    uint16_t last_ = 0;
};

void PowerOnBare(uint16_t conventionalKb = 640) {
    vpc::MachineConfig m;
    m.conventionalKb = conventionalKb;
    vpc::test::PowerOn(m);
    vpc::P().dos.listOfListsSeg = vpc::kDosDataSeg;
    vpc::P().dos.listOfListsOff = vpc::kListOfListsOff;
}

const std::string kOwnEnv = Environment({"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM"}, "C:\\ZORV\\ZORV.EXE");

// ---- Conventional memory -----------------------------------------------------------

TEST(MemSurveyConventional, OwnProgramBlockCountsFreeButNotItsEnvironment) {
    PowerOnBare();
    Chain c;
    c.Block(8, 0x0220);
    uint16_t other = c.Program(Environment({"A=1"}, "C:\\DOS\\OTHER.EXE"), 0x0100);
    uint16_t own = c.Program(kOwnEnv, 0x0A00);
    uint16_t tail = c.FreeUpTo(0xA000);
    vpc::SetOwnPsp(uint16_t(own + 1));
    InitMemorySurvey(k386);

    EXPECT_EQ(OwnProgramName(), "ZORV.EXE");
    EXPECT_EQ(ProgramName(uint16_t(own + 1)), "ZORV.EXE");
    EXPECT_EQ(ProgramName(uint16_t(other + 1)), "OTHER.EXE");
    EXPECT_EQ(ConventionalTotalBytes(), 655360u);
    uint32_t expectedFree = (0x0A00u + PeekWord(tail, 3)) * 16;
    EXPECT_EQ(ConventionalFreeBytes(), expectedFree) << "own block plus the free tail, not the environment";
    EXPECT_EQ(ConventionalUsedBytes(), 655360u - expectedFree);
    EXPECT_EQ(ConventionalLargestBytes(), expectedFree) << "the free block right behind joins the own block";
}

TEST(MemSurveyConventional, LargestIsTheFirstFreeBlockAtLeastAsLargeAsTheCandidate) {
    struct Case {
        const char* what;
        uint16_t before;   // free block in front of the own program (0: none)
        uint16_t behind;   // free block right behind the own program (0: a used block there)
        uint16_t later;    // free block further up
        uint32_t largest;  // paragraphs
    } cases[] = {
        {"candidate alone", 0x0100, 0, 0x0200, 0x0800},
        {"candidate joined with the block behind", 0x0100, 0x0300, 0x0200, 0x0B00},
        {"a larger block in front wins", 0x0C00, 0x0300, 0x0200, 0x0C00},
        {"the first large enough, not the biggest", 0x0900, 0, 0x2000, 0x0900},
        {"a later large block when the first is too small", 0x0100, 0, 0x1000, 0x1000},
    };
    for (const Case& k : cases) {
        PowerOnBare();
        Chain c;
        c.Block(8, 0x0220);
        if (k.before) c.Free(k.before);
        uint16_t own = c.Program(kOwnEnv, 0x0800);
        if (k.behind)
            c.Free(k.behind);
        else
            c.Block(0x7000, 0x0010);
        if (k.later) c.Free(k.later);
        c.Block(8, uint16_t(0x9FFF - c.next() - 1));  // DOS's last block, used
        c.EndHere();
        vpc::SetOwnPsp(uint16_t(own + 1));
        InitMemorySurvey(k386);
        EXPECT_EQ(ConventionalLargestBytes(), k.largest * 16u) << k.what;
    }
}

TEST(MemSurveyConventional, WithoutTheOwnBlockTheLargestIsTheFirstFreeBlock) {
    PowerOnBare();
    Chain c;
    c.Block(8, 0x0220);
    c.Free(0x0040);
    c.Program(Environment({"A=1"}, "C:\\DOS\\OTHER.EXE"), 0x0800);
    c.Free(0x0300);
    c.Block(8, uint16_t(0x9FFF - c.next() - 1));
    c.EndHere();
    // The running program's PSP is not a block of the chain.
    PokeText(0x0900, 0, kOwnEnv);
    PokeWord(0x0800, 0x2C, 0x0900);
    vpc::SetOwnPsp(0x0800);
    InitMemorySurvey(k386);
    EXPECT_EQ(OwnProgramName(), "ZORV.EXE");
    EXPECT_EQ(ConventionalLargestBytes(), 0x0040u * 16) << "the first free block, however small";
    EXPECT_EQ(ConventionalFreeBytes(), (0x0040u + 0x0300u) * 16) << "no program block counts as free";

    PowerOnBare();
    Chain full;
    full.Block(8, 0x0220);
    full.Program(Environment({"A=1"}, "C:\\DOS\\OTHER.EXE"), 0x0100);
    full.Block(8, uint16_t(0x9FFF - full.next() - 1));
    full.EndHere();
    PokeText(0x0900, 0, kOwnEnv);
    PokeWord(0x0800, 0x2C, 0x0900);
    vpc::SetOwnPsp(0x0800);
    EXPECT_EQ(ConventionalLargestBytes(), 0u) << "no free block at all";
}

TEST(MemSurveyConventional, AProgramWithoutAPathOwnsNoBlock) {
    // Resident programs that gave their environment back have no name; a
    // running program whose own path is missing must not take them for itself.
    PowerOnBare();
    Chain c;
    c.Block(8, 0x0220);
    uint16_t resident = c.Block(0, 0x0180);
    PokeWord(resident, 1, uint16_t(resident + 1));  // its own PSP, environment 0
    std::memset(vpc::Real(uint16_t(resident + 1), 0), 0, 256);
    uint16_t own = c.Program(Environment({"PATH=C:\\DOS"}, ""), 0x0800);
    c.FreeUpTo(0xA000);
    vpc::SetOwnPsp(uint16_t(own + 1));
    InitMemorySurvey(k386);
    EXPECT_TRUE(OwnProgramName().Empty());
    EXPECT_TRUE(ProgramName(uint16_t(resident + 1)).Empty());
    EXPECT_TRUE(ProgramEnvironment(resident).IsNull());
    uint32_t tail = PeekWord(uint16_t(own + 0x801), 3);
    EXPECT_EQ(ConventionalFreeBytes(), tail * 16);
}

TEST(MemSurveyConventional, BlocksAtOrAboveTheLimitAreNotConventional) {
    PowerOnBare(512);  // limit 7FFFh
    Chain c;
    c.Block(8, 0x0220);
    uint16_t own = c.Program(kOwnEnv, 0x0800);
    c.Block(8, uint16_t(0x7FFF - c.next() - 1));
    uint16_t link = c.Block(0, 0x1000);  // at 7FFFh: above the limit, free
    c.Free(0x0100);
    c.EndHere();
    ASSERT_EQ(link, 0x7FFF);
    vpc::SetOwnPsp(uint16_t(own + 1));
    InitMemorySurvey(k386);
    EXPECT_EQ(ConventionalLimit(), 0x7FFF);
    EXPECT_EQ(ConventionalTotalBytes(), 512u * 1024);
    EXPECT_EQ(ConventionalFreeBytes(), 0x0800u * 16);
    EXPECT_EQ(ConventionalLargestBytes(), 0x0800u * 16);
}

TEST(MemSurveyConventional, ABrokenChainEndsTheWalkCleanly) {
    // A block with a bad signature: the walk ends in front of it.
    PowerOnBare();
    Chain c;
    c.Block(8, 0x0220);
    c.Free(0x0100);
    uint16_t own = c.Program(kOwnEnv, 0x0200);
    uint16_t bad = c.Free(0x1000);
    PokeByte(bad, 0, 0x00);
    c.Free(0x2000);
    c.EndHere();
    vpc::SetOwnPsp(uint16_t(own + 1));
    InitMemorySurvey(k386);
    EXPECT_EQ(ConventionalFreeBytes(), (0x0100u + 0x0200u) * 16);
    EXPECT_EQ(ConventionalLargestBytes(), 0x0200u * 16) << "the bad block does not join the own block";

    // A step past FFFFh, whose 16-bit wrap would lead back to the first
    // free block (a walk that wrapped would count it again and again).
    PowerOnBare();
    Chain d;
    d.Block(8, 0x0220);
    uint16_t firstFree = d.Free(0x0100);
    uint16_t own2 = d.Program(kOwnEnv, 0x0200);
    uint16_t huge = d.next();
    d.Block(8, uint16_t(0x10000 + firstFree - huge - 1));
    ASSERT_EQ(uint16_t(huge + 1 + PeekWord(huge, 3)), firstFree);
    vpc::SetOwnPsp(uint16_t(own2 + 1));
    InitMemorySurvey(k386);
    EXPECT_EQ(ConventionalFreeBytes(), (0x0100u + 0x0200u) * 16);
    EXPECT_EQ(ConventionalLargestBytes(), 0x0200u * 16);
    EXPECT_TRUE(FindMasterEnvironment().IsNull());
}

// ---- Upper memory -----------------------------------------------------------------

// A PC whose XMS driver answers UMB requests (or not), with a conventional
// chain holding the own program and the link block at 9FFFh.
uint16_t PowerOnWithConventional(bool umbProvider) {
    PowerOnBare();
    vpc::XmsInstall(0x0600, 8192, true, 32);
    if (umbProvider) {
        vpc::XmsAddUmbRegion(0xC800, 0x2800);
        Regs r;
        r.ax = 0x1000;
        r.dx = 0x2800;
        vpc::XmsDispatch(r);  // DOS took it
    }
    Chain c;
    c.Block(8, 0x0220);
    uint16_t own = c.Program(kOwnEnv, 0x0800);
    c.Free(uint16_t(0x9FFF - c.next() - 1));
    uint16_t link = c.Block(8, uint16_t(0xC800 - 0x9FFF - 1), 'Z');
    EXPECT_EQ(link, 0x9FFF);
    vpc::SetOwnPsp(uint16_t(own + 1));
    return own;
}

TEST(MemSurveyUpper, TheChainIsFoundFromTheConventionalLimitUp) {
    PowerOnWithConventional(true);
    Chain u(0xC800, false);
    uint16_t tsr = u.Block(0, 0x0700);
    PokeWord(tsr, 1, uint16_t(tsr + 1));
    u.Block(8, 0x0100);  // a driver
    u.Free(0x0300);
    uint16_t last = u.FreeUpTo(0xF000);
    InitMemorySurvey(k386);
    ASSERT_TRUE(memorySurvey.umbProvider);
    EXPECT_EQ(FindUmbChain(), 0xC800);
    uint32_t lastBytes = PeekWord(last, 3) * 16u;
    EXPECT_EQ(UmbTotalBytes(), (0x0700u + 0x0100u + 0x0300u) * 16 + lastBytes);
    EXPECT_EQ(UmbFreeBytes(), 0x0300u * 16 + lastBytes);
    EXPECT_EQ(UmbUsedBytes(), (0x0700u + 0x0100u) * 16);
    EXPECT_EQ(UmbLargestBytes(), lastBytes) << "a true maximum";
}

TEST(MemSurveyUpper, OnlyAChainThatReachesALastBlockCounts) {
    struct Case {
        const char* what;
        bool provider;
        bool lone;       // the upper memory is one free "Z" block
        bool decoy;      // an "M" at D000h whose chain breaks, in front of the real chain at E000h
        uint16_t found;
    } cases[] = {
        {"no UMB provider: nothing is sought", false, false, false, 0},
        {"a lone Z block is not found", true, true, false, 0},
        {"a broken chain is skipped", true, false, true, 0xE000},
    };
    for (const Case& k : cases) {
        PowerOnWithConventional(k.provider);
        if (k.lone) {
            Chain u(0xC800, false);
            u.FreeUpTo(0xF000);
        } else {
            Chain u(0xE000, false);
            u.Block(8, 0x0100);
            u.FreeUpTo(0xF000);
        }
        if (k.decoy) {
            PokeByte(0xD000, 0, 'M');
            PokeWord(0xD000, 3, 0x0050);  // leads to D051h, which is no MCB
        }
        InitMemorySurvey(k386);
        EXPECT_EQ(FindUmbChain(), k.found) << k.what;
        if (k.found == 0) {
            EXPECT_EQ(UmbTotalBytes(), 0u) << k.what;
            EXPECT_EQ(UmbLargestBytes(), 0u) << k.what;
        }
    }
}

TEST(MemSurveyUpper, TheOwnProgramLoadedHighCountsForTheLargestBlock) {
    PowerOnBare();
    vpc::XmsInstall(0x0600, 8192, true, 32);
    vpc::XmsAddUmbRegion(0xC800, 0x2800);
    Chain c;
    c.Block(8, 0x0220);
    c.Free(uint16_t(0x9FFF - c.next() - 1));
    c.Block(8, uint16_t(0xC800 - 0x9FFF - 1), 'Z');
    Chain u(0xC800, false);
    uint16_t own = u.Program(kOwnEnv, 0x1800);
    u.FreeUpTo(0xF000);
    vpc::SetOwnPsp(uint16_t(own + 1));
    InitMemorySurvey(k386);
    EXPECT_EQ(UmbLargestBytes(), 0x1800u * 16);
    EXPECT_LT(UmbFreeBytes(), 0x1800u * 16) << "the free figure counts only free blocks";
}

// ---- HMA, XMS and EMS -----------------------------------------------------------------

struct DriverCase {
    const char* what;
    uint8_t cpu;
    uint16_t cmosKb;       // CMOS figure (0: none recorded)
    bool xms;
    bool hmaInUse;         // someone (DOS) holds the HMA
    uint16_t dosHmaFree;   // what DOS reports of its part
    uint16_t allocatedKb;  // one block of this size
    uint16_t emsPages;     // 0: no EMS driver
    uint16_t emsUsedPages;
    // Expected figures.
    uint32_t hmaTotal, hmaFree;
    uint16_t xmsFree, xmsUsed, xmsLargest;
    uint16_t emsTotal, emsUsed;
};

TEST(MemSurveyDrivers, FiguresFollowTheDriversAnswers) {
    const DriverCase cases[] = {
        {"no drivers on a 386", 2, 8192, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"HMA free counts as free XMS", 2, 8192, true, false, 0, 1024, 0, 0, 65520, 65520, 8128 - 1024 + 64,
         1024, 8128 - 1024, 0, 0},
        {"DOS in the HMA: its free part, 64 KB used", 2, 8192, true, true, 20000, 1024, 0, 0, 65520, 20000,
         8128 - 1024, 1024 + 64, 8128 - 1024, 0, 0},
        {"no CMOS figure: the handles are added up", 2, 0, true, true, 0, 3072, 0, 0, 65520, 0, 8128 - 3072,
         3072 + 64, 8128 - 3072, 0, 0},
        {"an 8086 seeks no XMS driver", 0, 8192, true, true, 20000, 1024, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"EMS pages", 2, 8192, true, true, 0, 2048, 128, 28, 65520, 0, 8128 - 2048, 2048 + 64, 8128 - 2048,
         2048, 448},
    };
    for (const DriverCase& k : cases) {
        PowerOnBare();
        vpc::P().bios.cmos[0x17] = uint8_t(k.cmosKb);
        vpc::P().bios.cmos[0x18] = uint8_t(k.cmosKb >> 8);
        if (k.xms) {
            vpc::XmsInstall(0x0600, 8192, true, 32);
            if (k.allocatedKb) {
                ASSERT_NE(vpc::XmsAllocate(k.allocatedKb), 0);
            }
            if (k.hmaInUse) {
                vpc::P().mem.hmaInUse = 1;
                vpc::P().mem.dosInHma = k.dosHmaFree != 0;
                vpc::P().mem.dosHmaFreeBytes = k.dosHmaFree;
            }
        }
        if (k.emsPages) {
            vpc::EmsInstall(0x0700, k.emsPages, 0xD000, true);
            if (k.emsUsedPages) {
                ASSERT_NE(vpc::EmsAllocate(k.emsUsedPages), 0);
            }
        }
        InitMemorySurvey(k.cpu);
        EXPECT_EQ(HmaTotalBytes(), k.hmaTotal) << k.what;
        EXPECT_EQ(HmaFreeBytes(), k.hmaFree) << k.what;
        EXPECT_EQ(HmaUsedBytes(), k.hmaTotal - k.hmaFree) << k.what;
        EXPECT_EQ(XmsFreeKb(), k.xmsFree) << k.what;
        EXPECT_EQ(XmsUsedKb(), k.xmsUsed) << k.what;
        EXPECT_EQ(XmsTotalKb(), uint16_t(k.xmsFree + k.xmsUsed)) << k.what;
        EXPECT_EQ(XmsLargestKb(), k.xmsLargest) << k.what;
        EXPECT_EQ(EmsTotalKb(), k.emsTotal) << k.what;
        EXPECT_EQ(EmsUsedKb(), k.emsUsed) << k.what;
        EXPECT_EQ(EmsFreeKb(), uint16_t(k.emsTotal - k.emsUsed)) << k.what;
        EXPECT_FALSE(memorySurvey.umbProvider) << k.what;
        if (k.hmaInUse && k.cpu) {
            EXPECT_FALSE(memorySurvey.hmaFree) << k.what;
        }
    }
}

TEST(MemSurveyDrivers, SurveyingLeavesTheDriversAsTheyWere) {
    PowerOnBare();
    vpc::XmsInstall(0x0600, 8192, true, 32);
    vpc::XmsAddUmbRegion(0xC800, 0x0800);
    InitMemorySurvey(k386);
    EXPECT_TRUE(memorySurvey.hmaFree);
    EXPECT_TRUE(memorySurvey.umbProvider) << "B0h: only a smaller UMB";
    EXPECT_EQ(vpc::P().mem.hmaInUse, 0) << "the HMA was given back";
    EXPECT_EQ(vpc::P().mem.umbRegions[0].allocated, 0);
    XmsUsedKb();
    EXPECT_EQ(vpc::P().mem.xmsHandles[0].used, 0);
}

TEST(MemSurveyDrivers, SixteenBitFiguresStopAtTheirLargestValue) {
    PowerOnBare();
    vpc::P().bios.cmos[0x17] = 0;
    vpc::P().bios.cmos[0x18] = 0;
    vpc::XmsInstall(0x0600, 65535, true, 32);
    ASSERT_NE(vpc::XmsAllocate(40000), 0);
    ASSERT_NE(vpc::XmsAllocate(25000), 0);
    vpc::P().mem.hmaInUse = 1;  // 65,000 + 64 allocated
    vpc::P().mem.xmsHandles[1].sizeKb = 30000;  // a driver that reports more than it has
    vpc::EmsInstall(0x0700, 4096, 0xD000, true);
    InitMemorySurvey(k386);
    EXPECT_EQ(XmsUsedKb(), 65535);
    EXPECT_EQ(XmsTotalKb(), 65535);
    EXPECT_EQ(EmsTotalKb(), 65535) << "4,096 pages";
    EXPECT_EQ(EmsFreeKb(), 65535);

    // A CMOS figure below what the driver has free: nothing used, not a wrap.
    PowerOnBare();
    vpc::P().bios.cmos[0x17] = 0x00;
    vpc::P().bios.cmos[0x18] = 0x04;  // 1,024 KB
    vpc::XmsInstall(0x0600, 8192, true, 32);
    InitMemorySurvey(k386);
    EXPECT_EQ(memorySurvey.cmosExtendedKb, 1024);
    EXPECT_EQ(XmsFreeKb(), 8128 + 64);
    EXPECT_EQ(XmsUsedKb(), 0);
}

TEST(MemSurveyDrivers, EmsNeedsTheDeviceName) {
    PowerOnBare();
    vpc::XmsInstall(0x0600, 8192, true, 32);
    vpc::EmsInstall(0x0700, 64, 0xD000, true);
    InitMemorySurvey(k386);
    EXPECT_TRUE(memorySurvey.emsPresent);
    EXPECT_EQ(EmsTotalKb(), 1024);
    PokeByte(0x0700, 0x0A + 3, 'Q');  // EMMQXXX0: no expanded memory
    InitMemorySurvey(k386);
    EXPECT_FALSE(memorySurvey.emsPresent);
    EXPECT_EQ(EmsTotalKb(), 0);
}

TEST(MemSurveyCmos, ReadsThroughTheIndexAndDataPorts) {
    PowerOnBare();
    vpc::P().bios.cmos[0x17] = 0x34;
    vpc::P().bios.cmos[0x18] = 0x12;
    EXPECT_EQ(ReadCmos(0x17), 0x34);
    EXPECT_EQ(ReadCmos(0x18), 0x12);
    EXPECT_EQ(vpc::P().bios.interruptsDisabled, 0) << "interrupts are on again";
    EXPECT_EQ(vpc::P().bios.cmosIndex & 0x7F, 0) << "the index is reset";
    InitMemorySurvey(k386);
    EXPECT_EQ(memorySurvey.cmosExtendedKb, 0x1234);
    InitMemorySurvey(0);
    EXPECT_EQ(memorySurvey.cmosExtendedKb, 0) << "an 8086 has no CMOS extended memory figure to read";
}

// ---- Master environment and environment blocks ---------------------------------------

// The primary command interpreter with its environment behind itself, the
// INT 2Eh vector in its PSP, then the own program (optionally under a
// secondary interpreter).
uint16_t LayOutShells(bool secondary, uint16_t* masterEnv) {
    PowerOnBare();
    Chain c;
    c.Block(8, 0x0220);
    uint16_t shell = c.Program(Environment({"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"}, ""), 0x0100, true);
    uint16_t shellPsp = uint16_t(shell + 1);
    DosSetVector(0x2E, MakeFar(shellPsp, 0x0120));
    PokeByte(shellPsp, 0x0120, 0xFB);
    *masterEnv = PeekWord(shellPsp, 0x2C);
    if (secondary) c.Program(Environment({"COMSPEC=C:\\COMMAND.COM"}, ""), 0x0100, true);
    uint16_t own = c.Program(kOwnEnv, 0x0800);
    c.FreeUpTo(0xA000);
    vpc::SetOwnPsp(uint16_t(own + 1));
    return shellPsp;
}

TEST(MemSurveyEnvironment, MasterEnvironmentNeedsBothTestsToAgree) {
    uint16_t master = 0;
    uint16_t shellPsp = LayOutShells(false, &master);
    EXPECT_EQ(FindMasterEnvironment(), MakeFar(master, 0));
    EXPECT_GT(master, shellPsp) << "behind the interpreter";
    EXPECT_EQ(EnvironmentBlockSize(MakeFar(master, 0)), PeekWord(uint16_t(master - 1), 3) * 16u);

    LayOutShells(true, &master);
    EXPECT_TRUE(FindMasterEnvironment().IsNull()) << "a secondary command interpreter";

    shellPsp = LayOutShells(false, &master);
    PokeByte(shellPsp, 0x0120, 0xCF);
    EXPECT_TRUE(FindMasterEnvironment().IsNull()) << "the vector points at a bare IRET";
    DosSetVector(0x2E, FarPtr{});
    EXPECT_TRUE(FindMasterEnvironment().IsNull()) << "no vector";
}

TEST(MemSurveyEnvironment, BlockSizeStopsAtSixteenBits) {
    PowerOnBare();
    PokeWord(0x1FFF, 3, 0x0020);
    EXPECT_EQ(EnvironmentBlockSize(MakeFar(0x2000, 0)), 512);
    PokeWord(0x1FFF, 3, 0x1000);
    EXPECT_EQ(EnvironmentBlockSize(MakeFar(0x2000, 0)), 65535);
}

TEST(MemSurveyEnvironment, NextEnvironmentStringWalksToTheProgramPath) {
    struct Case {
        const char* what;
        std::string block;
        int strings;          // strings visited before the end
        const char* path;     // program path found, or null
    } cases[] = {
        {"strings and a path", Environment({"A=1", "PATH=C:\\DOS"}, "C:\\ZORV\\ZORV.EXE"), 2, "C:\\ZORV\\ZORV.EXE"},
        {"no count word", Environment({"A=1"}, ""), 1, nullptr},
        {"a count of two", Environment({"A=1"}, "C:\\X.EXE", 2), 1, nullptr},
        {"an empty path", Environment({"A=1"}, "", 1) + std::string("\x01\x00\x00", 3), 1, nullptr},
        {"no strings at all", Environment({}, "C:\\Y.COM"), 1, "C:\\Y.COM"},
    };
    for (const Case& k : cases) {
        PowerOnBare();
        std::memset(vpc::Real(0x3000, 0), 0, 256);
        PokeText(0x3000, 0, k.block);
        FarPtr pos = MakeFar(0x3000, 0), name;
        int visited = 0;
        while (!pos.IsNull() && visited < 100) {
            ++visited;
            NextEnvironmentString(pos, name);
        }
        EXPECT_EQ(visited, k.strings) << k.what;
        if (k.path) {
            ASSERT_FALSE(name.IsNull()) << k.what;
            EXPECT_STREQ(reinterpret_cast<const char*>(vpc::Real(name.seg, name.off)), k.path) << k.what;
        } else {
            EXPECT_TRUE(name.IsNull()) << k.what;
        }
    }
    // A string that never ends runs off the segment and ends the block.
    PowerOnBare();
    std::memset(vpc::Real(0x3000, 0), 'x', 0x10000);
    FarPtr pos = MakeFar(0x3000, 0), name;
    NextEnvironmentString(pos, name);
    EXPECT_TRUE(pos.IsNull());
    EXPECT_TRUE(name.IsNull());
}

TEST(MemSurveyEnvironment, ProgramNamesNeedAnEnvironmentTheProgramOwns) {
    struct Case {
        const char* what;
        std::string env;
        bool ownedByOther;
        const char* name;
    } cases[] = {
        {"name and extension", Environment({"A=1"}, "C:\\ZORV\\ZORV.EXE"), false, "ZORV.EXE"},
        {"drive only", Environment({"A=1"}, "A:INSTALL.EXE"), false, "INSTALL.EXE"},
        {"cut at twelve", Environment({}, "C:\\LONGNAMES.EXTRA"), false, "LONGNAMES.EX"},
        {"count 0", Environment({"A=1"}, "C:\\X.EXE", 0), false, ""},
        {"count 11", Environment({"A=1"}, "C:\\X.EXE", 11), false, ""},
        {"count 10", Environment({"A=1"}, "C:\\X.EXE", 10), false, "X.EXE"},
        {"environment of another owner", Environment({"A=1"}, "C:\\X.EXE"), true, ""},
    };
    for (const Case& k : cases) {
        PowerOnBare();
        Chain c;
        c.Block(8, 0x0220);
        uint16_t prog = c.Program(k.env, 0x0100);
        c.FreeUpTo(0xA000);
        if (k.ownedByOther) PokeWord(uint16_t(PeekWord(uint16_t(prog + 1), 0x2C) - 1), 1, 0x1234);
        EXPECT_TRUE(IsProgramBlock(prog)) << k.what;
        EXPECT_EQ(ProgramEnvironment(prog).IsNull(), k.ownedByOther) << k.what;
        EXPECT_EQ(ProgramName(uint16_t(prog + 1)), k.name) << k.what;
    }
    PowerOnBare();
    Chain c;
    uint16_t sd = c.Block(8, 0x0220);
    c.FreeUpTo(0xA000);
    EXPECT_FALSE(IsProgramBlock(sd));
    EXPECT_TRUE(ProgramEnvironment(sd).IsNull());
    EXPECT_EQ(FirstMcb(), 0x0A00);
}

}  // namespace
