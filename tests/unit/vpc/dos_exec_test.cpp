// DOS EXEC on an in-process test PC: simulated programs, the secondary
// command interpreter, DOS errors for what cannot run, program ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs_fixture.h"
#include "platform/dos.h"
#include "platform/realmem.h"
#include "platform/runtime.h"
#include "vpc/dos/memory.h"
#include "vpc/dos/placeholders.h"
#include "vpc/dos/process.h"
#include "vpc/testing/inprocess.h"

namespace {

class DosExecTest : public fstest::FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        Drive('C');
        Boot();
        Put('C', "COMMAND.COM", vpc::PlaceholderContent("COMMAND.COM", "interpreter"));
        Put('C', "DOS/KEYB.COM", vpc::PlaceholderContent("KEYB.COM", "keyboard"));
        Put('C', "DOS/SMARTDRV.EXE", vpc::PlaceholderContent("SMARTDRV.EXE", "cache"));
        Put('C', "README.EXE", "not a program\r\n");
        Put('C', "NET/NETX.EXE", vpc::PlaceholderContent("NETX.EXE", "network shell"));
    }

    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const vpc::McbInfo& b : vpc::McbWalk()) names.push_back(b.owner ? b.name : "(free)");
        return names;
    }
};

TEST_F(DosExecTest, TheTestProgramHasItsPspAndEnvironment) {
    char self[80];
    ParamStr(0, self, sizeof self);
    EXPECT_STREQ(self, "C:\\ZORV\\ZORV.EXE");
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_THROW(DosTerminate(3), vpc::ProgramTerminated);
    try {
        DosTerminate(7);
    } catch (const vpc::ProgramTerminated& end) {
        EXPECT_EQ(end.exitCode, 7);
    }
}

TEST_F(DosExecTest, SimulatedProgramsRunAndLeaveNothingUnlessResident) {
    std::vector<std::string> before = Names();
    uint8_t code = 99;
    EXPECT_EQ(DosExec("C:\\DOS\\SMARTDRV.EXE", " 2048", code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Names(), before) << "nothing stays";

    EXPECT_EQ(KeybInstallCheck(), 0xAD80);
    EXPECT_EQ(DosExec("c:\\dos\\keyb.com", " US", code), 0);
    EXPECT_EQ(KeybInstallCheck(), 0xFFFF);
    std::vector<vpc::McbInfo> chain = vpc::McbWalk();
    int keyb = 0;
    for (const vpc::McbInfo& b : chain)
        if (b.owner && std::string(b.name) == "KEYB") {
            ++keyb;
            EXPECT_EQ(b.owner, b.mcbSeg + 1) << "a program block beginning with its PSP";
            EXPECT_EQ(PeekWord(b.owner, 0x2C), 0) << "its environment was given back";
            EXPECT_EQ(b.paragraphs, vpc::PlaceholderParagraphs("KEYB.COM"));
        }
    EXPECT_EQ(keyb, 1);
    EXPECT_EQ(DosExec("C:\\DOS\\KEYB.COM", "", code), 0);
    int again = 0;
    for (const vpc::McbInfo& b : vpc::McbWalk()) again += b.owner && std::string(b.name) == "KEYB";
    EXPECT_EQ(again, 1) << "a second KEYB does not load";

    // The network shell: resident, answering, not logged in.
    vpc::P().machine.netLocalDrives = 3;
    EXPECT_EQ(NetwareLocalDrives(), 0);
    EXPECT_EQ(DosExec("C:\\NET\\NETX.EXE", "", code), 0);
    EXPECT_EQ(NetwareLocalDrives(), 3);
    EXPECT_EQ(NetwarePrimaryConnection(), 0);
}

TEST_F(DosExecTest, WhatCannotRunGetsItsDosError) {
    uint8_t code = 0;
    EXPECT_EQ(DosExec("C:\\README.EXE", "", code), 11);
    EXPECT_EQ(DosExec("C:\\NOSUCH.EXE", "", code), 2);
    EXPECT_EQ(DosExec("C:\\NODIR\\X.EXE", "", code), 3);
    EXPECT_EQ(DosExec("Q:\\X.EXE", "", code), 15);
    EXPECT_EQ(DosExec("C:\\DOS", "", code), 5);
    // A drive that cannot be read loads nothing: its read fault.
    vpc::P().fs.drives[2].readError = 154;
    EXPECT_EQ(DosExec("C:\\DOS\\SMARTDRV.EXE", "", code), 154);
    vpc::P().fs.drives[2].readError = 0;
    // Not enough memory for the blocks: error 8 and nothing left behind.
    uint16_t largest = 0;
    vpc::McbAllocate(0xFFFF, 0x4444, largest);
    uint16_t hog = vpc::McbAllocate(largest, 0x4444, largest);
    ASSERT_NE(hog, 0);
    std::vector<std::string> before = Names();
    EXPECT_EQ(DosExec("C:\\DOS\\SMARTDRV.EXE", "", code), 8);
    EXPECT_EQ(Names(), before);
}

TEST_F(DosExecTest, SecondaryInterpreterKeepsItsOwnEnvironment) {
    uint16_t master = vpc::P().dos.masterEnvSeg;
    std::vector<std::string> masterBefore = vpc::EnvStrings(master);
    std::vector<std::string> before = Names();
    uint8_t code = 99;
    EXPECT_EQ(DosExec("C:\\COMMAND.COM", " /C SET TEMP=C:\\TMP", code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(vpc::EnvStrings(master), masterBefore) << "SET went to the secondary's own environment";
    EXPECT_EQ(Names(), before) << "its blocks are gone";
    EXPECT_EQ(DosGetVector(0x2E).seg, vpc::P().dos.processes[0].psp) << "INT 2Eh stays the primary's";
}

}  // namespace
