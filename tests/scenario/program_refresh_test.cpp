// Programs that follow the build: a PC made by an older build of zorvpc
// (a copy of this build's tool beside an older ZORV.EXE) gets this build's
// ZORV.EXE at its next power-on, with the old copy's colours and setup;
// a PC whose machine.ini pins its programs keeps them, and a file that is
// another program under the same name is left alone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../support/scenario.h"
#include "config/settings_layout.h"
#include "vpc/machine/ram.h"
#include "vpc/machine/template.h"
#include "zorvpc/programs.h"

namespace {

using scenario::Pc;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> data;
    EXPECT_TRUE(zorvpc::ReadHostFile(path, data)) << path;
    return data;
}

void Replace(std::string& data, const std::string& from, const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    size_t found = 0;
    for (size_t at = data.find(from); at != std::string::npos; at = data.find(from, at + 1), ++found)
        data.replace(at, from.size(), to);
    ASSERT_GT(found, 0u) << from;
}

// The position of a settings block (its marker) in an executable; 0 when
// it has none.
size_t BlockAt(const std::string& exe, SettingsBlockRef block) {
    std::string marker(reinterpret_cast<const char*>(block.bytes), size_t(block.bytes[0]) + 1);
    size_t at = exe.find(marker);
    return at == std::string::npos ? 0 : at;
}

// An older build of the programs: this build's zorvpc and programs beside
// a ZORV.EXE with another build ID and another version text.
std::string OlderBuild() {
    std::string dir = scenario::TempDir("older");
    std::vector<std::string> files = {"zorvpc"};
    for (const char* file : vpc::kProgramFiles)
        if (std::string(file) != "ZORV.EXE") files.push_back(file);
    for (const std::string& file : files) {
        scenario::WriteFile(dir + "/" + file, scenario::ReadFile(scenario::BinPath(file)));
        chmod((dir + "/" + file).c_str(), 0755);
    }
    std::string zorv = scenario::ReadFile(scenario::BinPath("ZORV.EXE"));
    std::string id = zorvpc::BuildIdOf(Bytes(scenario::BinPath("ZORV.EXE")));
    EXPECT_FALSE(id.empty());
    // The note's first ID byte, after its header (name size 4, ID size 20, type 3, "GNU").
    std::string header("\x04\0\0\0\x14\0\0\0\x03\0\0\0GNU\0", 16);
    size_t note = zorv.find(header);
    EXPECT_NE(note, std::string::npos);
    zorv[note + 16] = char(zorv[note + 16] ^ 0xFF);
    Replace(zorv, "Zorvidan(TM) 1.5", "Zorvidan(TM) 0.9");
    scenario::WriteFile(dir + "/ZORV.EXE", zorv);
    chmod((dir + "/ZORV.EXE").c_str(), 0755);
    return dir;
}

// A PC made by the older build, its Colors and Setup changed as a user
// would: yellow on blue, a reboot delay of 7 seconds.
Pc PcOfOlderBuild(const std::string& older) {
    Pc pc;
    pc.dir = scenario::TempDir("refresh") + "/pc";
    std::string cmd = "'" + older + "/zorvpc' new '" + pc.dir + "' --installed >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string exe = scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.EXE");
    size_t colors = BlockAt(exe, ShippedColorScheme().Ref()), setup = BlockAt(exe, ShippedSetupBlock().Ref());
    EXPECT_GT(colors, 0u);
    EXPECT_GT(setup, 0u);
    exe[colors + ColorScheme::kDesktopText] = 0x0E;
    exe[colors + ColorScheme::kDesktopBackground] = 0x01;
    exe[setup + SetupBlock::kRebootDelay] = 7;
    scenario::WriteDosFile(pc, "C:\\ZORV\\ZORV.EXE", exe);
    return pc;
}

std::string Block(const std::string& exe, SettingsBlockRef shipped) {
    size_t at = BlockAt(exe, shipped);
    return at ? exe.substr(at, shipped.size) : std::string();
}

TEST(ProgramRefresh, TheNextPowerOnRunsTheNewZorvWithTheOldSettings) {
    std::string older = OlderBuild();
    Pc pc = PcOfOlderBuild(older);
    std::string oldExe = scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.EXE");
    std::string built = scenario::ReadFile(scenario::BinPath("ZORV.EXE"));
    ASSERT_NE(zorvpc::BuildIdOf(Bytes(scenario::HostPath(pc, "C:\\ZORV\\ZORV.EXE"))),
              zorvpc::BuildIdOf(Bytes(scenario::BinPath("ZORV.EXE"))));

    scenario::RunResult help = scenario::Run(pc, "ZORV /?", "");
    EXPECT_EQ(help.status, 0) << help.output;
    // What zorvpc says first, and what runs.
    EXPECT_EQ(help.output.rfind("zorvpc: updated A:\\ZORV.EXE, C:\\ZORV\\ZORV.EXE to build ", 0), 0u) << help.output;
    EXPECT_TRUE(Has(help.screen, "Zorvidan(TM) 1.5")) << help.screen;
    std::string newExe = scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.EXE");
    EXPECT_EQ(zorvpc::BuildIdOf(std::vector<uint8_t>(newExe.begin(), newExe.end())),
              zorvpc::BuildIdOf(Bytes(scenario::BinPath("ZORV.EXE"))));
    EXPECT_EQ(newExe.size(), built.size());

    // Every settings block carried over as it was, its offset the new file's.
    ColorScheme colors = ShippedColorScheme();
    SetupBlock setup = ShippedSetupBlock();
    TimeStampBlock stamps = ShippedTimeStampBlock();
    BindingBlock binding = ShippedBindingBlock();
    SettingsBlockRef blocks[] = {colors.Ref(), setup.Ref(), stamps.Ref(), binding.Ref()};
    for (SettingsBlockRef shipped : blocks) {
        std::string before = Block(oldExe, shipped), after = Block(newExe, shipped);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after.substr(0, after.size() - 4), before.substr(0, before.size() - 4)) << shipped.bytes + 1;
        uint32_t offset = 0;
        std::memcpy(&offset, after.data() + after.size() - 4, 4);
        EXPECT_EQ(offset, BlockAt(newExe, shipped)) << "prepared at its new place";
    }
    // The diskette's copy was never prepared and stays so.
    std::string diskette = scenario::ReadDosFile(pc, "A:\\ZORV.EXE");
    EXPECT_EQ(diskette, built);

    // The old PC's colours on the new ZORV's desktop.
    scenario::RunResult desk = scenario::Run(pc, "ZORV", "wait 1 dump desk Esc \"y\"");
    EXPECT_EQ(desk.output, "") << "nothing left to update";
    ASSERT_EQ(desk.attrs.count("desk"), 1u) << desk.output;
    // The desktop's top row: all on the blue background, the text yellow.
    std::string top = desk.attrs["desk"].substr(0, 160);
    for (size_t i = 0; i < top.size(); i += 2) EXPECT_EQ(top[i], '1') << top;
    EXPECT_TRUE(Has(top, "1E")) << top;
    EXPECT_TRUE(Has(desk.dumps["desk"], "Zorvidan(TM) 1.5"));
}

// A copy of a program under another build ID.
void GiveAnotherBuildId(std::string& exe) {
    std::string header("\x04\0\0\0\x14\0\0\0\x03\0\0\0GNU\0", 16);
    size_t note = exe.find(header);
    ASSERT_NE(note, std::string::npos);
    exe[note + 16] = char(exe[note + 16] ^ 0xFF);
}

// The tools diskette's ZVIMPORT.EXE follows the build wherever the diskette
// lies: beside the drive it is looked at in drive A:, which then holds
// what it held again.
TEST(ProgramRefresh, TheToolsDisketteFollowsTheBuildInTheDriveOrBesideIt) {
    struct Case {
        const char* inA;
        const char* said;
        const char* listed;  // by DIR A: after the power-on
    } cases[] = {
        {"DIST", "zorvpc: updated ZVIMPORT.EXE on diskette TOOLS to build ", "INSTALL  EXE"},
        {"TOOLS", "zorvpc: updated A:\\ZVIMPORT.EXE to build ", "ZVIMPORT EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inA);
        Pc pc = scenario::NewPc(false);
        scenario::SetMachineIni(pc, "drive A", "diskette", c.inA);
        std::string path = pc.dir + "/diskettes/TOOLS/ZVIMPORT.EXE";
        std::string exe = scenario::ReadFile(path);
        GiveAnotherBuildId(exe);
        scenario::WriteFile(path, exe);
        scenario::RunResult r = scenario::Run(pc, "DIR A:", "");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.rfind(c.said, 0), 0u) << r.output;
        EXPECT_TRUE(scenario::ReadFile(path) == scenario::ReadFile(scenario::BinPath("ZVIMPORT.EXE")));
        EXPECT_TRUE(Has(r.screen, c.listed)) << r.screen;
    }
}

TEST(ProgramRefresh, PinnedProgramsAndOtherFilesStay) {
    std::string older = OlderBuild();
    Pc pinned = PcOfOlderBuild(older);
    scenario::SetMachineIni(pinned, "machine", "pin-programs", "yes");
    std::string before = scenario::ReadDosFile(pinned, "C:\\ZORV\\ZORV.EXE");
    scenario::RunResult r = scenario::Run(pinned, "ZORV /?", "");
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(Has(r.screen, "Zorvidan(TM) 0.9")) << r.screen;
    EXPECT_EQ(scenario::ReadDosFile(pinned, "C:\\ZORV\\ZORV.EXE"), before);

    // MEM.EXE under INSTALL's name is another program: not replaced by INSTALL.
    Pc other = PcOfOlderBuild(older);
    std::string mem = scenario::ReadFile(scenario::BinPath("MEM.EXE"));
    scenario::WriteDosFile(other, "A:\\INSTALL.EXE", mem);
    scenario::RunResult run = scenario::Run(other, "VER", "");
    EXPECT_TRUE(Has(run.output, "updated A:\\ZORV.EXE, C:\\ZORV\\ZORV.EXE to")) << run.output;
    EXPECT_EQ(scenario::ReadDosFile(other, "A:\\INSTALL.EXE"), mem);
}

// What the PC's saved `ram` remembers of copy `index` of kTemplatePrograms.
vpc::ProgramCheck SavedCheck(const Pc& pc, int index) {
    vpc::ProgramCheck check;
    int fd = open((pc.dir + "/ram").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    off_t at = off_t(vpc::kPrivateOffset + offsetof(vpc::PrivateArea, programChecks) + size_t(index) * sizeof check);
    EXPECT_EQ(pread(fd, &check, sizeof check, at), ssize_t(sizeof check));
    close(fd);
    return check;
}

// Until the host's clock has moved past the file's change time: a change
// made after that moves the file's stamp.
void WaitPastChangeOf(const std::string& path) {
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    for (int i = 0; i < 1000; ++i) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec))
            return;
        usleep(1000);
    }
    FAIL() << "the clock did not pass the change time of " << path;
}

TEST(ProgramRefresh, ACopyChangedInPlaceAfterItWasFoundCurrentIsUpdatedAgain) {
    Pc pc = scenario::NewPc();
    const int zorv = 3;  // C:\ZORV\ZORV.EXE
    ASSERT_STREQ(vpc::kTemplatePrograms[zorv].dosPath, "C:\\ZORV\\ZORV.EXE");
    std::string copy = scenario::HostPath(pc, "C:\\ZORV\\ZORV.EXE");
    WaitPastChangeOf(copy);
    WaitPastChangeOf(scenario::BinPath("ZORV.EXE"));
    scenario::RunResult first = scenario::Run(pc, "VER", "");
    EXPECT_EQ(first.output, "") << "the new PC's copies are the build's";
    struct stat st {};
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    vpc::ProgramCheck check = SavedCheck(pc, zorv);
    EXPECT_EQ(check.copy.inode, uint64_t(st.st_ino)) << "the copy found current is remembered";
    EXPECT_EQ(check.copy.size, int64_t(st.st_size));

    // Another build written over the copy in place: the same file, its
    // contents changed on the host.
    std::string older = OlderBuild();
    scenario::WriteFile(copy, scenario::ReadFile(older + "/ZORV.EXE"));
    struct stat changed {};
    ASSERT_EQ(stat(copy.c_str(), &changed), 0);
    ASSERT_EQ(changed.st_ino, st.st_ino);
    scenario::RunResult second = scenario::Run(pc, "ZORV /?", "");
    EXPECT_EQ(second.output.rfind("zorvpc: updated C:\\ZORV\\ZORV.EXE to build ", 0), 0u) << second.output;
    EXPECT_TRUE(Has(second.screen, "Zorvidan(TM) 1.5")) << second.screen;
    EXPECT_EQ(zorvpc::BuildIdOf(Bytes(copy)), zorvpc::BuildIdOf(Bytes(scenario::BinPath("ZORV.EXE"))));
}

}  // namespace
