// Programs' blocks as DOS EXEC lays them out, the command interpreter's
// master environment, and what a program reads of itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/realmem.h"
#include "platform/runtime.h"
#include "vpc/dos/memory.h"
#include "vpc/dos/process.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/testing/testpc.h"

namespace {

void PowerOnWithProgram(const char* path, const char* tail) {
    vpc::test::PowerOn();
    vpc::InitDos();
    vpc::CreateInProcessProgram(path, tail);
}

std::string Param(int i) {
    char buf[128];
    ParamStr(i, buf, sizeof buf);
    return buf;
}

TEST(DosProcess, ProgramBlocksHoldEnvironmentPathAndTail) {
    PowerOnWithProgram("C:\\ZORV\\ZORV.EXE", " /H-D  /C-WIN^\t x");
    uint16_t psp = DosOwnPsp();
    uint16_t env = DosOwnEnvironmentSegment();
    ASSERT_NE(psp, 0);
    ASSERT_NE(env, 0);
    EXPECT_LT(env, psp) << "a program's environment lies in front of it";

    // PSP: INT 20h, the environment, the parent, the tail ending in CR.
    EXPECT_EQ(PeekByte(psp, 0), 0xCD);
    EXPECT_EQ(PeekByte(psp, 1), 0x20);
    EXPECT_EQ(PeekWord(psp, 0x2C), env);
    EXPECT_EQ(PeekWord(psp, 0x16), vpc::P().dos.processes[0].psp);
    EXPECT_EQ(PeekByte(psp, 0x80), 17);
    EXPECT_EQ(std::memcmp(RealPointer(psp, 0x81, 17), " /H-D  /C-WIN^\t x", 17), 0);
    EXPECT_EQ(PeekByte(psp, 0x81 + 17), 0x0D);
    EXPECT_EQ(PeekWord(psp, 0x02), psp + vpc::kDefaultProgramKb * 64) << "end of its block";

    // Both blocks belong to the program; its block begins with its PSP.
    EXPECT_EQ(PeekWord(uint16_t(psp - 1), 1), psp);
    EXPECT_EQ(PeekWord(uint16_t(env - 1), 1), psp);
    EXPECT_EQ(std::memcmp(RealPointer(uint16_t(psp - 1), 8, 5), "ZORV\0", 5), 0);

    // Environment: the strings, an empty one, the count word 1, the path.
    const char expected[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\DOS\0PROMPT=$P$G\0\0\x01\0C:\\ZORV\\ZORV.EXE\0";
    EXPECT_EQ(std::memcmp(RealPointer(env, 0, sizeof expected - 1), expected, sizeof expected - 1), 0);

    EXPECT_EQ(ParamCount(), 3);
    EXPECT_EQ(Param(0), "C:\\ZORV\\ZORV.EXE");
    EXPECT_EQ(Param(1), "/H-D");
    EXPECT_EQ(Param(2), "/C-WIN^");
    EXPECT_EQ(Param(3), "x");
    EXPECT_EQ(Param(4), "");
    char value[64];
    GetEnvironmentValue("path", value, sizeof value);
    EXPECT_STREQ(value, "C:\\DOS");
    GetEnvironmentValue("PROMPT", value, 4);
    EXPECT_STREQ(value, "$P$") << "cut to the capacity";
    GetEnvironmentValue("NOSUCH", value, sizeof value);
    EXPECT_STREQ(value, "");
}

TEST(DosProcess, PrimaryInterpreterOwnsTheMasterEnvironmentBehindItself) {
    PowerOnWithProgram("C:\\X.EXE", "");
    const vpc::ProcessEntry& shell = vpc::P().dos.processes[0];
    uint16_t master = vpc::P().dos.masterEnvSeg;
    FarPtr int2e = DosGetVector(0x2E);
    EXPECT_EQ(int2e.seg, shell.psp) << "the INT 2Eh vector names the interpreter's PSP";
    EXPECT_NE(PeekByte(int2e.seg, int2e.off), 0xCF);
    EXPECT_EQ(PeekWord(shell.psp, 0x2C), master);
    EXPECT_EQ(master, shell.psp + vpc::kShellParagraphs + 1) << "right behind its program block";
    EXPECT_EQ(PeekWord(uint16_t(master - 1), 1), shell.psp);
    EXPECT_EQ(vpc::EnvCapacity(master), 512u);
    EXPECT_EQ(vpc::EnvProgramPath(master), "") << "the master environment names no program";
    EXPECT_EQ(PeekWord(uint16_t(shell.psp - 1), 1), shell.psp);
}

TEST(DosProcess, EnvironmentEditsRespectTheBlockSize) {
    PowerOnWithProgram("C:\\X.EXE", "");
    uint16_t master = vpc::P().dos.masterEnvSeg;
    ASSERT_TRUE(vpc::EnvSet(master, "PATH", "C:\\DOS;C:\\UTIL"));
    ASSERT_TRUE(vpc::EnvSet(master, "TEMP", "C:\\TMP"));
    EXPECT_TRUE(vpc::EnvSet(master, "PROMPT", ""));
    EXPECT_EQ(vpc::EnvStrings(master),
              (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL", "TEMP=C:\\TMP"}));
    uint32_t used = vpc::EnvStringBytes(master);
    std::string fill(512 - used - 3, 'x');  // "X=" plus the value plus its zero fills the block exactly
    EXPECT_FALSE(vpc::EnvSet(master, "X", fill + "y")) << "one byte too many";
    EXPECT_EQ(vpc::EnvStrings(master).size(), 3u) << "unchanged when it does not fit";
    EXPECT_TRUE(vpc::EnvSet(master, "X", fill));
    std::string got;
    ASSERT_TRUE(vpc::EnvGet(master, "X", got));
    EXPECT_EQ(got, fill);
}

TEST(DosProcess, ExecBlocksNeedMemoryAndLeaveNothingWhenShort) {
    PowerOnWithProgram("C:\\X.EXE", "");
    bool intact = false;
    size_t before = vpc::McbWalk(&intact).size();
    uint16_t largest = 0;
    uint16_t hog = vpc::McbAllocate(0xFFFF, 0x1234, largest);
    EXPECT_EQ(hog, 0);
    hog = vpc::McbAllocate(uint16_t(largest - 0x100), 0x1234, largest);
    ASSERT_NE(hog, 0);
    uint16_t psp = 0, env = 0;
    EXPECT_EQ(vpc::CreateProgramBlocks("C:\\Y.EXE", "", DosOwnPsp(), DosOwnEnvironmentSegment(), 0x200, psp, env), 8);
    EXPECT_EQ(psp, 0);
    vpc::McbFree(hog);
    EXPECT_EQ(vpc::McbWalk(&intact).size(), before) << "the environment block was given back";
    EXPECT_EQ(vpc::CreateProgramBlocks("C:\\Y.EXE", " a", DosOwnPsp(), DosOwnEnvironmentSegment(), 0x200, psp, env), 0);
    EXPECT_EQ(vpc::EnvProgramPath(env), "C:\\Y.EXE");
    EXPECT_EQ(vpc::PspTail(psp), " a");
}

TEST(DosProcess, SplitParametersAtBlanksAndTabs) {
    EXPECT_EQ(vpc::SplitParameters(""), std::vector<std::string>{});
    EXPECT_EQ(vpc::SplitParameters("  \t "), std::vector<std::string>{});
    EXPECT_EQ(vpc::SplitParameters(" a\tb  c "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(vpc::SplitParameters("/H-D,x"), std::vector<std::string>{"/H-D,x"});
}

}  // namespace
