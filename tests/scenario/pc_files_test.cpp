// The PC's own files (its lock, its RAM image), the command interpreter's
// limits and devices, and outside input the landed build misread: machine.ini
// with CR line ends, key scripts that are not UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../support/scenario.h"
#include "../support/small_disk.h"
#include "../tmux/tmux_session.h"
#include "vpc/machine/ram.h"

namespace {

using scenario::Pc;
using scenario::RunResult;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A row of the screen begins with `text` (output, not the command line that asked for it).
bool RowStarts(const std::string& screen, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (scenario::Row(screen, row).rfind(text, 0) == 0) return true;
    return false;
}

TEST(PcFiles, ReplacingMachineIniDoesNotUnlockARunningPc) {
    if (!tmux::Available()) GTEST_SKIP() << "tmux is not installed (CI installs it)";
    Pc pc = scenario::NewPc(false);
    tmux::Session session(scenario::TempDir("tmux"));
    ASSERT_TRUE(session.Start(tmux::Quote(scenario::BinPath("zorvpc")) + " " + tmux::Quote(pc.dir) + "; sleep 60"));
    ASSERT_TRUE(session.WaitFor("C:\\>")) << session.Capture();
    // What an editor or sed -i does: a new file renamed over the old one.
    std::string ini = pc.dir + "/machine.ini";
    scenario::WriteFile(ini + ".new", scenario::ReadFile(ini));
    ASSERT_EQ(std::rename((ini + ".new").c_str(), ini.c_str()), 0);
    RunResult second = scenario::Run(pc, "VER", "");
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_TRUE(Has(second.output, "is already switched on")) << second.output;
    // The first power switch goes on undisturbed.
    ASSERT_TRUE(session.Send({"VER", "Enter"}));
    EXPECT_TRUE(session.WaitFor("MS-DOS Version 6.20")) << session.Capture();
    ASSERT_TRUE(session.Send({"C-]"}));
}

TEST(PcFiles, TheRamImageIsNeverWrittenThroughALink) {
    Pc pc = scenario::NewPc(false);
    std::string outside = scenario::TempDir("outside") + "/precious.txt";
    scenario::WriteFile(outside, "not the PC's");
    std::string ram = pc.dir + "/ram";

    // A symbolic link planted as the RAM image: refused, nothing written.
    ASSERT_EQ(symlink(outside.c_str(), ram.c_str()), 0);
    RunResult linked = scenario::Run(pc, "VER", "");
    EXPECT_EQ(linked.status, 2) << linked.output;
    EXPECT_TRUE(Has(linked.output, ram + " is not a regular file")) << linked.output;
    EXPECT_EQ(scenario::ReadFile(outside), "not the PC's");

    // A second name of an outside file: the PC makes a RAM image of its own.
    std::filesystem::remove(ram);
    ASSERT_EQ(link(outside.c_str(), ram.c_str()), 0);
    RunResult hard = scenario::Run(pc, "VER", "");
    EXPECT_EQ(hard.status, 0) << hard.output;
    EXPECT_EQ(scenario::ReadFile(outside), "not the PC's");
    struct stat st {};
    ASSERT_EQ(stat(ram.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
}

// The RAM image lives in memory while the PC runs and goes into the PC
// folder's `ram` at power-off: what an earlier run left there is gone.
TEST(PcFiles, TheRamImageAfterPowerOffIsTheLastRunsWhole) {
    Pc pc = scenario::NewPc(false);
    std::string keys;
    for (int line = 0; line < 30; ++line) keys += "\"REM " + std::string(100, 'x') + "\" Enter\n";
    ASSERT_EQ(scenario::Run(pc, "VER", keys).status, 0);
    const size_t script = vpc::kPrivateOffset + offsetof(vpc::PrivateArea, term) + offsetof(vpc::TermState, script);
    const size_t from = script + 100 * sizeof(vpc::ScriptEvent), to = script + 3000 * sizeof(vpc::ScriptEvent);
    std::string first = scenario::ReadFile(pc.dir + "/ram");
    ASSERT_EQ(first.size(), size_t(vpc::kRamFileSize));
    EXPECT_NE(first.substr(from, to - from), std::string(to - from, '\0')) << "the long key script is in the image";

    ASSERT_EQ(scenario::Run(pc, "VER", "").status, 0);
    std::string second = scenario::ReadFile(pc.dir + "/ram");
    ASSERT_EQ(second.size(), size_t(vpc::kRamFileSize));
    EXPECT_EQ(second.substr(from, to - from), std::string(to - from, '\0')) << "nothing of the first run's script";
    EXPECT_EQ(second.substr(vpc::kPrivateOffset, 4), std::string("ZVPC")) << "the header, written last";

    // A file whose header is not whole (a power-off cut short, an edit)
    // tells nothing of its pages: all of them are written.
    std::string edited = second;
    edited.replace(from, to - from, std::string(to - from, 'x'));
    edited.replace(vpc::kPrivateOffset, 4, std::string(4, '\0'));
    scenario::WriteFile(pc.dir + "/ram", edited);
    ASSERT_EQ(scenario::Run(pc, "VER", "").status, 0);
    std::string third = scenario::ReadFile(pc.dir + "/ram");
    EXPECT_EQ(third.substr(from, to - from), std::string(to - from, '\0')) << "nothing of the edit";
    EXPECT_EQ(third.substr(vpc::kPrivateOffset, 4), std::string("ZVPC"));
}

TEST(PcFiles, AFullDiskAtPowerOnNamesTheFolderAndTheRoomNeeded) {
    Pc made = scenario::NewPc(false);
    // A PC of a few KB on a disk with no room for its RAM image.
    std::string small = scenario::TempDir("smallpc");
    std::string work = scenario::TempDir("run");
    ZV_ON_SMALL_DISK(small, "size=256k", [&] {
        // C: without MEM.EXE, which alone is larger than the disk in some builds.
        std::string copy = "cp -a '" + made.dir + "/machine.ini' '" + small + "/' && mkdir -p '" + small +
                           "/drives/A' '" + small + "/diskettes/BLANK' '" + small + "/diskettes/TOOLS' '" + small +
                           "/drives/C' && tar -C '" + made.dir +
                           "/drives/C' --exclude=DOS/MEM.EXE -cf - . | tar -C '" + small + "/drives/C' -xf -";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        RunResult r = scenario::RunIn(work, Pc{small}, "VER", scenario::RunOptions{});
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_TRUE(Has(r.output, "not enough room in " + small + " for the RAM image (")) << r.output;
        EXPECT_TRUE(Has(r.output, " bytes are needed)")) << r.output;
        EXPECT_FALSE(std::filesystem::exists(small + "/ram"));
    });
}

TEST(PcFiles, ABatchFileThatCallsItselfStopsWhenDosWouldRunOutOfMemory) {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\SELF.BAT", "@ECHO OFF\r\nCALL C:\\SELF.BAT\r\n");
    RunResult r = scenario::Run(pc, "C:\\SELF.BAT", "\"VER\" Enter");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.screen, "Insufficient memory")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "MS-DOS Version 6.20")) << "the prompt takes commands again";
}

TEST(PcFiles, DeviceNamesAtThePromptAreDevices) {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\NUL", "a host file called NUL");
    scenario::WriteFile(pc.dir + "/drives/C/DOS/PRN.TXT", "and one called PRN.TXT");
    RunResult r = scenario::Run(pc, "TYPE C:\\NUL",
                                "\"IF EXIST C:\\DOS\\NUL ECHO the folder exists\" Enter "
                                "\"IF EXIST C:\\NONE\\NUL ECHO not this\" Enter "
                                "\"TYPE C:\\DOS\\PRN.TXT\" Enter \"NUL\" Enter \"DIR C:\\DOS\\P*.*\" Enter");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(Has(r.screen, "a host file called NUL")) << r.screen;
    EXPECT_FALSE(Has(r.screen, "and one called PRN.TXT")) << r.screen;
    EXPECT_TRUE(RowStarts(r.screen, "the folder exists")) << r.screen;
    EXPECT_FALSE(RowStarts(r.screen, "not this")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "Bad command or file name")) << r.screen;
    EXPECT_FALSE(Has(r.screen, "PRN      TXT")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "File not found")) << "DIR lists no PRN.TXT\n" << r.screen;
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\NUL"), "a host file called NUL");
}

TEST(PcFiles, AProgramOnADriveThatIsNotReadySaysSo) {
    Pc pc = scenario::NewPc(false);
    scenario::SetMachineIni(pc, "drive A", "media", "no");
    RunResult r = scenario::Run(pc, "A:\\INSTALL", "\"A:ZORV\" Enter \"INSTALL\" Enter");
    EXPECT_EQ(r.status, 1) << r.output;
    size_t first = r.screen.find("Not ready reading drive A");
    EXPECT_NE(first, std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("Not ready reading drive A", first + 1), std::string::npos) << r.screen;
    EXPECT_TRUE(Has(r.screen, "Bad command or file name")) << "INSTALL is not on C:";
}

TEST(PcFiles, MachineIniWithCrLineEndsIsRead) {
    Pc pc = scenario::NewPc(false);
    std::string ini = scenario::ReadFile(pc.dir + "/machine.ini");
    for (char& c : ini)
        if (c == '\n') c = '\r';
    ini += "cpu = 286\r";  // a key [drive C] does not know: an error on the last line
    scenario::WriteFile(pc.dir + "/machine.ini", ini);
    RunResult twice = scenario::Run(pc, "VER", "");
    EXPECT_EQ(twice.status, 2) << twice.output;
    int lines = 0;
    for (char c : ini) lines += c == '\r';
    EXPECT_TRUE(Has(twice.output, "machine.ini, line " + std::to_string(lines) + ":")) << twice.output;
    ini.resize(ini.size() - std::string("cpu = 286\r").size());
    scenario::WriteFile(pc.dir + "/machine.ini", ini);
    RunResult r = scenario::Run(pc, "VER", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.screen, "MS-DOS Version 6.20")) << r.screen;
}

TEST(PcFiles, AKeyScriptThatIsNotUtf8IsRefusedWithItsLine) {
    Pc pc = scenario::NewPc(false);
    RunResult r = scenario::Run(pc, "VER", "Enter\n# r\xE9sum\xE9 in Latin-1\nEsc\n");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_TRUE(Has(r.output, "keys.txt: line 2: the key script is not valid UTF-8")) << r.output;
}

TEST(PcFiles, DriveTokensChangeAnyDrivesFreeSpaceDuringTheRun) {
    Pc pc = scenario::NewPc(false);
    RunResult r = scenario::Run(pc, "VER",
                                "drive C free 12345 \"DIR C:\\DOS\" Enter dump small "
                                "drive C free 2M \"DIR C:\\DOS\" Enter dump more");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.dumps["small"], "12,345 bytes free")) << r.dumps["small"];
    EXPECT_TRUE(Has(r.dumps["more"], "2,097,152 bytes free")) << r.dumps["more"];
    RunResult missing = scenario::Run(pc, "VER", "drive E not-ready yes");
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_TRUE(Has(missing.output, "keys.txt: line 1: drive E: this PC has no drive E:")) << missing.output;
}

}  // namespace
