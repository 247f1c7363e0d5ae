// CONFIG.SYS decides what a configuration provides: in-process PCs boot a
// given CONFIG.SYS (and the memory programs of an AUTOEXEC.BAT), start a
// command interpreter and a program, and the survey's figures are compared
// with the layout the boot built.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memsurvey/memsurvey.h"
#include "platform/dos.h"
#include "vpc/dos/memory.h"
#include "vpc/dos/process.h"
#include "vpc/dos/program_end.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/memory/drivers.h"
#include "vpc/memory/upper.h"
#include "vpc/testing/testpc.h"

namespace {

constexpr uint8_t k386 = 2;

class MemConfig : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zvmem-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        base_ = tmpl;
        std::filesystem::create_directories(base_ + "/DOS");
        for (const char* name : vpc::kMemoryPlaceholderNames)
            Write("DOS/" + std::string(name), std::string(vpc::kPlaceholderMagic) + " " + name + "\r\n");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    void Write(const std::string& rel, const std::string& content) {
        std::ofstream(base_ + "/" + rel, std::ios::binary) << content;
    }

    // Powers the PC on, runs CONFIG.SYS, starts the primary command
    // interpreter, runs the AUTOEXEC.BAT lines through DOS EXEC ("LH "
    // in front loads high) and starts the program that surveys.
    void Boot(const std::vector<std::string>& config, const std::vector<std::string>& autoexec = {},
              vpc::MachineConfig m = vpc::MachineConfig{}) {
        vpc::DriveConfig& c = m.drives[2];
        c.kind = vpc::DriveKind::Hard;
        c.letter = 'C';
        std::snprintf(c.hostDir, sizeof c.hostDir, "%s", base_.c_str());
        vpc::test::PowerOn(m);
        vpc::InitDos();  // the boot's order: DOS, CONFIG.SYS, the interpreter
        vpc::SetOwnPsp(0);
        messages_.clear();
        vpc::LoadConfigSys(config, messages_);
        ASSERT_TRUE(vpc::CreatePrimaryShell("C:\\COMMAND.COM", 512, {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"}, 0));
        shellPsp_ = vpc::OwnPsp();
        masterEnv_ = vpc::P().dos.masterEnvSeg;

        for (std::string line : autoexec) {
            bool high = line.rfind("LH ", 0) == 0;
            if (high) line = line.substr(3);
            size_t blank = line.find(' ');
            std::string path = line.substr(0, blank);
            std::string tail = blank == std::string::npos ? std::string() : line.substr(blank);
            uint8_t exitCode = 0xFF;
            ASSERT_EQ(vpc::ExecProgram(path, tail, high, exitCode), 0) << line;
            EXPECT_EQ(exitCode, 0) << line;
        }

        // The surveying program, as DOS EXEC lays it out.
        uint16_t env = 0;
        ASSERT_EQ(vpc::CreateProgramBlocks("C:\\ZORV\\ZORV.EXE", "", shellPsp_, masterEnv_, 0x0A00, ownPsp_, env), 0);
        vpc::ProcessEntry entry;
        entry.psp = ownPsp_;
        entry.environment = env;
        entry.parentPsp = shellPsp_;
        vpc::PushProcess(entry);
        vpc::SetOwnPsp(ownPsp_);
        InitMemorySurvey(uint8_t(m.cpu));
    }

    // Free conventional memory as the chain holds it, the own block counted free.
    uint32_t ChainFreeBytes() const {
        uint32_t free = 0;
        for (const vpc::McbInfo& b : vpc::McbWalk())
            if (b.mcbSeg < 0x9FFF && (b.owner == 0 || b.mcbSeg + 1 == ownPsp_)) free += b.paragraphs * 16u;
        return free;
    }

    static uint16_t Kb(uint32_t bytes) { return uint16_t((bytes + 512) / 1024); }

    std::string base_;
    std::vector<std::string> messages_;
    uint16_t shellPsp_ = 0, masterEnv_ = 0, ownPsp_ = 0;
};

const std::vector<std::string> kTemplate = {
    "DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", "DOS=HIGH,UMB", "FILES=30",
    "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P"};

TEST_F(MemConfig, TheTemplateHasDosInTheHmaUpperMemoryAndNoEms) {
    Boot(kTemplate, {"C:\\DOS\\SMARTDRV.EXE"});
    EXPECT_TRUE(messages_.empty()) << messages_[0];

    EXPECT_EQ(HmaTotalBytes(), 65520u);
    EXPECT_FALSE(memorySurvey.hmaFree) << "DOS holds the HMA";
    EXPECT_EQ(HmaFreeBytes(), DosHmaQueryFree());
    EXPECT_GT(HmaFreeBytes(), 0u);
    EXPECT_LT(HmaFreeBytes(), 65520u);
    EXPECT_EQ(HmaUsedBytes(), 65520u - HmaFreeBytes());

    // EMM386 provides the upper memory C800h-EFFFh; SMARTDRV loaded itself there.
    ASSERT_TRUE(memorySurvey.umbProvider);
    EXPECT_EQ(FindUmbChain(), vpc::FirstUpperMcb());
    EXPECT_EQ(Kb(UmbTotalBytes()), 160);
    EXPECT_EQ(Kb(UmbUsedBytes()), 28) << "SMARTDRV's resident part";
    EXPECT_EQ(UmbLargestBytes(), UmbFreeBytes()) << "one free block behind it";

    // XMS: 8,192 KB in the CMOS; used are the HMA, EMM386's upper memory and the cache.
    EXPECT_EQ(XmsTotalKb(), 8192);
    EXPECT_EQ(XmsUsedKb(), 64 + 160 + 2048);
    EXPECT_EQ(XmsFreeKb(), 8192 - 64 - 160 - 2048);
    EXPECT_EQ(XmsLargestKb(), XmsFreeKb());

    EXPECT_FALSE(memorySurvey.emsPresent) << "NOEMS";
    EXPECT_EQ(EmsTotalKb(), 0);

    EXPECT_EQ(ConventionalTotalBytes(), 655360u);
    EXPECT_EQ(ConventionalFreeBytes(), ChainFreeBytes());
    EXPECT_EQ(vpc::McbFirst(), 0x0200) << "DOS loaded high leaves more conventional memory";
    EXPECT_EQ(FindMasterEnvironment(), MakeFar(masterEnv_, 0));
}

TEST_F(MemConfig, ASingleFreeUpperBlockIsNotFoundByTheSurvey) {
    Boot(kTemplate);  // nothing loaded high
    ASSERT_NE(vpc::FirstUpperMcb(), 0) << "DOS linked the upper memory";
    EXPECT_EQ(PeekByte(vpc::FirstUpperMcb(), 0), 'Z');
    EXPECT_EQ(FindUmbChain(), 0);
    EXPECT_EQ(UmbTotalBytes(), 0u);
}

TEST_F(MemConfig, WithoutDriversEveryDriverFigureIsZeroEvenOnA386) {
    Boot({"FILES=20", "BUFFERS=20"});
    EXPECT_TRUE(memorySurvey.xmsPossible);
    EXPECT_EQ(memorySurvey.cmosExtendedKb, 8192);
    EXPECT_EQ(HmaTotalBytes() + HmaFreeBytes() + UmbTotalBytes() + UmbFreeBytes(), 0u);
    EXPECT_EQ(XmsTotalKb() + XmsUsedKb() + XmsFreeKb() + XmsLargestKb(), 0);
    EXPECT_EQ(EmsTotalKb() + EmsUsedKb() + EmsFreeKb(), 0);
    EXPECT_EQ(ConventionalFreeBytes(), ChainFreeBytes());
    EXPECT_EQ(vpc::McbFirst(), 0x0A00) << "DOS stays low";
}

TEST_F(MemConfig, ExpandedMemoryComesFromExtendedMemory) {
    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE 2048"});
    EXPECT_TRUE(memorySurvey.emsPresent);
    EXPECT_EQ(EmsTotalKb(), 2048);
    EXPECT_EQ(EmsFreeKb(), 2048);
    EXPECT_EQ(EmsUsedKb(), 0);
    EXPECT_FALSE(memorySurvey.umbProvider) << "no RAM switch: EMS only";
    EXPECT_TRUE(memorySurvey.hmaFree);
    EXPECT_EQ(XmsUsedKb(), 2048);
    EXPECT_EQ(XmsFreeKb(), 8192 - 2048) << "the free HMA counts as free extended memory";

    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE RAM 1024", "DOS=UMB",
          "DEVICEHIGH=C:\\DOS\\RAMDRIVE.SYS 512 /A"});
    EXPECT_EQ(EmsTotalKb(), 1024);
    EXPECT_EQ(EmsUsedKb(), 512) << "the RAM drive's pages";
    EXPECT_EQ(XmsUsedKb(), 1024 + 96) << "EMS pool and the upper memory around the page frame";
    // DOS covers the page frame between the two UMBs with a block of its own,
    // which the upper-memory figures count as used.
    EXPECT_EQ(FindUmbChain(), 0xC800);
    EXPECT_EQ(Kb(UmbTotalBytes()), 160);
    EXPECT_EQ(UmbUsedBytes(), 0x1000u * 16 + 1184) << "the page frame and the RAM drive's resident part";
}

TEST_F(MemConfig, RamDrivesAndCachesTakeTheMemoryTheirSwitchesName) {
    struct Case {
        const char* what;
        std::vector<std::string> config;
        std::vector<std::string> autoexec;
        uint16_t xmsUsed, emsUsed;
        uint32_t conventionalTaken;  // KB below the free figure without the drive
    } cases[] = {
        {"RAMDRIVE /E", {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 3072 /E"}, {}, 3072, 0, 0},
        {"VDISK /E", {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\VDISK.SYS 1024 /E"}, {}, 1024, 0, 0},
        {"RAMDRIVE /A",
         {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE 1024", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 256 /A"},
         {},
         1024,
         256,
         0},
        {"RAMDRIVE in conventional memory", {"DEVICE=C:\\DOS\\RAMDRIVE.SYS 64"}, {}, 0, 0, 64},
        {"SMARTDRV.SYS /A", {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE 1024",
                              "DEVICE=C:\\DOS\\SMARTDRV.SYS 512 /A"}, {}, 1024, 512, 0},
        {"SMARTDRV.EXE with a size", {"DEVICE=C:\\DOS\\HIMEM.SYS"}, {"C:\\DOS\\SMARTDRV.EXE 1536"}, 1536, 0, 0},
        {"SMARTDRV double buffering, then the cache",
         {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\SMARTDRV.EXE /DOUBLE_BUFFER"},
         {"C:\\DOS\\SMARTDRV.EXE 1024"},
         1024,
         0,
         0},
        {"CACHE.EXE /EXP", {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\CEMM.EXE 512"},
         {"C:\\DOS\\CACHE.EXE 256 /EXP"}, 512, 256, 0},
    };
    Boot({});
    uint32_t baseFree = ConventionalFreeBytes();
    for (const Case& k : cases) {
        Boot(k.config, k.autoexec);
        EXPECT_TRUE(messages_.empty()) << k.what << ": " << (messages_.empty() ? "" : messages_[0]);
        EXPECT_EQ(XmsUsedKb(), k.xmsUsed) << k.what;
        EXPECT_EQ(EmsUsedKb(), k.emsUsed) << k.what;
        if (k.conventionalTaken) {
            EXPECT_GE(baseFree - ConventionalFreeBytes(), k.conventionalTaken * 1024) << k.what;
        }
        EXPECT_EQ(ConventionalFreeBytes(), ChainFreeBytes()) << k.what;
    }
    // Without the CMOS figure the survey adds up the handles: the same used figure.
    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 3072 /E"});
    vpc::P().bios.cmos[0x17] = vpc::P().bios.cmos[0x18] = 0;
    InitMemorySurvey(k386);
    EXPECT_EQ(memorySurvey.cmosExtendedKb, 0);
    EXPECT_EQ(XmsUsedKb(), 3072);
}

TEST_F(MemConfig, HighLoadingUsesUpperMemoryWhenThereIsRoom) {
    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", "DOS=UMB",
          "DEVICEHIGH /L:1 C:\\DOS\\RAMDRIVE.SYS 32", "DEVICEHIGH=C:\\DOS\\RAMDRIVE.SYS 64"},
         {"C:\\DOS\\SMARTDRV.EXE /L"});
    std::vector<vpc::McbInfo> low = vpc::McbWalk();
    uint32_t upperUsed = 0;
    for (uint16_t seg = vpc::FirstUpperMcb(); seg;) {
        if (PeekWord(seg, 1) != 0) upperUsed += PeekWord(seg, 3) * 16u;
        if (PeekByte(seg, 0) != 'M') break;
        seg = uint16_t(seg + 1 + PeekWord(seg, 3));
    }
    EXPECT_GE(upperUsed, (32u + 64u) * 1024) << "both RAM drives went high";
    // /L keeps SMARTDRV low, in the program block DOS EXEC gave it: only its
    // environment, which DOS gave back, is free below it.
    int cacheBlocks = 0;
    uint32_t freeBelow = 0;
    for (const vpc::McbInfo& b : low) {
        if (std::strncmp(b.name, "SMARTDRV", 8) == 0) {
            ++cacheBlocks;
            EXPECT_EQ(b.owner, b.mcbSeg + 1);
            EXPECT_EQ(b.paragraphs, (28816 + 15) / 16);
            EXPECT_EQ(PeekWord(uint16_t(b.mcbSeg + 1), 0x2C), 0) << "no environment";
            break;
        }
        if (b.owner == 0) freeBelow += b.paragraphs * 16u;
    }
    EXPECT_EQ(cacheBlocks, 1);
    EXPECT_LT(freeBelow, 1024u);

    // The largest UMB is taken; what does not fit loads low.
    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE RAM", "DOS=UMB",
          "DEVICEHIGH=C:\\DOS\\RAMDRIVE.SYS 200"});
    EXPECT_EQ(UmbUsedBytes(), 0x1000u * 16) << "200 KB do not fit: only DOS's block over the page frame";
    EXPECT_EQ(Kb(UmbTotalBytes()), 160);

    // Without DOS=UMB nothing goes high.
    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", "DEVICEHIGH=C:\\DOS\\RAMDRIVE.SYS 16"},
         {"LH C:\\DOS\\SMARTDRV.EXE"});
    EXPECT_EQ(vpc::FirstUpperMcb(), 0);
    EXPECT_TRUE(memorySurvey.umbProvider) << "EMM386 offers UMBs that DOS did not take";
    EXPECT_EQ(FindUmbChain(), 0);
}

TEST_F(MemConfig, DriversThatCannotLoadSayWhy) {
    struct Case {
        const char* what;
        vpc::CpuClass cpu;
        std::vector<std::string> config;
        std::string message;
    } cases[] = {
        {"a missing driver", vpc::CpuClass::I80386, {"DEVICE=C:\\DOS\\NOPE.SYS"}, "Bad or missing C:\\DOS\\NOPE.SYS"},
        {"DOS=HIGH without an XMS driver", vpc::CpuClass::I80386, {"DOS=HIGH"}, "HMA not available: Loading DOS low"},
        {"EMM386 without HIMEM", vpc::CpuClass::I80386, {"DEVICE=C:\\DOS\\EMM386.EXE"},
         "EMM386: not installed - no extended memory manager."},
        {"EMM386 on a 286", vpc::CpuClass::I80286, {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE"},
         "EMM386: not installed - an 80386 or later processor is required."},
        {"HIMEM on an 8086", vpc::CpuClass::I8086, {"DEVICE=C:\\DOS\\HIMEM.SYS"},
         "HIMEM: not installed - an 80286 or later processor is required."},
        {"a second XMS driver", vpc::CpuClass::I80386, {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\XMAEM.SYS"},
         "XMAEM: not installed - an extended memory manager is already installed."},
        {"a RAM drive in EMS without an EMS driver", vpc::CpuClass::I80386,
         {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 64 /A"},
         "RAMDRIVE: not installed - no expanded memory manager."},
    };
    for (const Case& k : cases) {
        vpc::MachineConfig m;
        m.cpu = k.cpu;
        Boot(k.config, {}, m);
        ASSERT_EQ(messages_.size(), 1u) << k.what;
        EXPECT_EQ(messages_[0], k.message) << k.what;
    }
    // An 8086 with XMS figures in the CMOS: the survey seeks nothing.
    vpc::MachineConfig m;
    m.cpu = vpc::CpuClass::I8086;
    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS"}, {}, m);
    vpc::P().bios.cmos[0x18] = 0x20;
    InitMemorySurvey(0);
    EXPECT_FALSE(memorySurvey.xmsPossible);
    EXPECT_EQ(memorySurvey.cmosExtendedKb, 0);
    EXPECT_EQ(XmsTotalKb() + HmaTotalBytes() + UmbTotalBytes(), 0u);
}

TEST_F(MemConfig, FilesAndBuffersSizeDosAndTheBuffersFollowDosIntoTheHma) {
    Boot({});
    uint32_t defaults = ConventionalFreeBytes();
    Boot({"FILES=40", "BUFFERS=30"});
    uint32_t more = (40 - 8) * 59 + (30 - 15) * 532;
    EXPECT_NEAR(double(defaults - ConventionalFreeBytes()), double(more), 16.0);

    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DOS=HIGH", "BUFFERS=30"});
    uint16_t withBuffers = DosHmaQueryFree();
    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DOS=HIGH", "BUFFERS=10"});
    EXPECT_EQ(DosHmaQueryFree() - withBuffers, 20 * 532) << "the buffers live in the HMA";
    Boot({"DEVICE=C:\\DOS\\HIMEM.SYS", "DOS=HIGH", "BUFFERS=99"});
    uint16_t noBuffers = DosHmaQueryFree();
    EXPECT_EQ(noBuffers - withBuffers, 30 * 532) << "99 buffers do not fit: they stay low";
    EXPECT_EQ(HmaFreeBytes(), noBuffers);
    EXPECT_EQ(XmsUsedKb(), 64);
}

TEST_F(MemConfig, OddLinesChangeNothingAndBreakNothing) {
    Boot({});
    uint32_t plain = ConventionalFreeBytes();
    Boot({"", "DEVICE=", "DEVICE", "DEVICEHIGH SIZE=", "DOS=,,,", "DOS", "FILES=abc", "FILES=", "BUFFERS=,",
          "BUFFERS=x,3", "REM DEVICE=C:\\DOS\\HIMEM.SYS", std::string(300, 'X')});
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(ConventionalFreeBytes(), plain);
    EXPECT_EQ(vpc::P().mem.xmsLoaded, 0);

    // Absurd sizes and options are cut to what the drivers can do.
    Boot({"device = c:\\dos\\himem.sys /NUMHANDLES=9999", "DEVICE=C:\\DOS\\EMM386.EXE 99999999999 FRAME=ZZZZ RAM",
          "DOS=UMB", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 99999 /E", "DEVICE=C:\\DOS\\VDISK.SYS 0 /X"});
    EXPECT_TRUE(messages_.empty()) << messages_[0];
    EXPECT_EQ(vpc::P().mem.xmsHandleCount, 64);
    EXPECT_EQ(EmsTotalKb(), 256) << "an unreadable size is the default";
    EXPECT_EQ(EmsUsedKb(), 16) << "VDISK's smallest drive";
    EXPECT_EQ(XmsFreeKb(), 64) << "the RAM drive took all the rest but the free HMA";
    EXPECT_EQ(Kb(UmbTotalBytes()), 160) << "FRAME=ZZZZ leaves the frame at D000h";
}

}  // namespace
