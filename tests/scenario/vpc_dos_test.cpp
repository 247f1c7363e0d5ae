// Whole PCs from the template, run headless through zorvpc: the boot,
// internal commands, programs and their exit codes, the master environment
// in the RAM image, restarts, and the errors zorvpc reports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/scenario.h"

namespace {

using scenario::Pc;
using scenario::RunResult;

std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Row `row` of a screen without its trailing blanks.
std::string Trimmed(const std::string& screen, int row) {
    std::string line = scenario::Row(screen, row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void PutProgram(const Pc& pc, const std::string& dosPath, const std::string& binName) {
    scenario::WriteDosFile(pc, dosPath, scenario::ReadFile(scenario::BinPath(binName)));
    chmod(scenario::HostPath(pc, dosPath).c_str(), 0755);
}

// The RAM image a powered-off PC leaves behind.
struct Ram {
    std::string bytes;
    explicit Ram(const Pc& pc) : bytes(scenario::ReadFile(pc.dir + "/ram")) {}
    uint8_t Byte(uint32_t linear) const { return uint8_t(bytes.at(linear)); }
    uint16_t Word(uint32_t linear) const { return uint16_t(Byte(linear) | (Byte(linear + 1) << 8)); }
    uint16_t Word(uint16_t seg, uint16_t off) const { return Word((uint32_t(seg) << 4) + off); }
    std::vector<std::string> EnvStrings(uint16_t seg) const {
        std::vector<std::string> out;
        uint32_t p = uint32_t(seg) << 4;
        while (Byte(p)) {
            std::string s;
            while (Byte(p)) s += char(Byte(p++));
            ++p;
            out.push_back(s);
        }
        return out;
    }
    struct Block {
        uint16_t mcb;
        char sig;
        uint16_t owner, size;
        std::string name;
    };
    std::vector<Block> Chain(uint16_t first) const {
        std::vector<Block> out;
        for (uint16_t m = first; out.size() < 1000;) {
            Block b{m, char(Byte(uint32_t(m) << 4)), Word(m, 1), Word(m, 3), ""};
            for (int i = 0; i < 8 && Byte((uint32_t(m) << 4) + 8 + i); ++i) b.name += char(Byte((uint32_t(m) << 4) + 8 + i));
            out.push_back(b);
            if (b.sig != 'M') break;
            m = uint16_t(m + 1 + b.size);
        }
        return out;
    }
};

class VpcDos : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pc_ = new Pc(scenario::NewPc(false)); }
    static void TearDownTestSuite() { delete pc_; }
    static Pc* pc_;
};
Pc* VpcDos::pc_ = nullptr;

TEST_F(VpcDos, BootRunsAutoexecAndVerShowsTheVersion) {
    RunResult r = scenario::Run(*pc_, "VER", "");
    EXPECT_EQ(r.status, 0) << r.output;
    // The boot as DOS shows it: its banner, each AUTOEXEC.BAT line echoed at
    // the prompt after a blank line, then VER's answer framed by blank lines.
    EXPECT_EQ(Trimmed(r.screen, 1), "Starting MS-DOS...") << r.screen;
    EXPECT_EQ(Trimmed(r.screen, 2), "");
    EXPECT_EQ(Trimmed(r.screen, 3), "");
    EXPECT_EQ(Trimmed(r.screen, 4), "C:\\>PROMPT $P$G") << r.screen;
    EXPECT_EQ(Trimmed(r.screen, 5), "");
    EXPECT_EQ(Trimmed(r.screen, 6), "C:\\>C:\\DOS\\SMARTDRV.EXE") << r.screen;
    int ver = 0;
    for (int row = 1; row <= 25; ++row)
        if (Trimmed(r.screen, row) == "C:\\>VER") ver = row;
    ASSERT_GT(ver, 6) << r.screen;
    EXPECT_EQ(Trimmed(r.screen, ver - 2), "C:\\>PATH C:\\DOS") << r.screen;
    EXPECT_EQ(Trimmed(r.screen, ver + 1), "");
    EXPECT_EQ(Trimmed(r.screen, ver + 2), "MS-DOS Version 6.20") << r.screen;
    EXPECT_EQ(Trimmed(r.screen, ver + 3), "");
    EXPECT_EQ(Trimmed(r.screen, ver + 4), "C:\\>") << r.screen;
    EXPECT_TRUE(Has(r.trace, "boot")) << r.trace;
    EXPECT_TRUE(Has(r.trace, "exec C:\\DOS\\SMARTDRV.EXE")) << r.trace;
    EXPECT_TRUE(Has(r.trace, "poweroff")) << r.trace;
}

TEST_F(VpcDos, DirListsTheRootOfC) {
    RunResult r = scenario::Run(*pc_, "DIR C:\\", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.screen, " Directory of C:\\")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "COMMAND  COM")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "CONFIG   SYS           117 06-01-95   9:00a")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "DOS          <DIR>         06-01-95   9:00a")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "bytes free")) << r.screen;
}

TEST_F(VpcDos, SetShowsTheMasterEnvironmentThatAutoexecBuilt) {
    RunResult r = scenario::Run(*pc_, "SET", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.screen, "COMSPEC=C:\\COMMAND.COM")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "PROMPT=$P$G")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "PATH=C:\\DOS")) << r.screen;

    // The RAM image: INT 2Eh names the interpreter's PSP, whose environment
    // (behind its block, 512 bytes from SHELL=... /E:512) holds the strings.
    Ram ram(*pc_);
    uint16_t psp = ram.Word(0x2E * 4 + 2);
    uint16_t off = ram.Word(0x2E * 4);
    EXPECT_NE(ram.Byte((uint32_t(psp) << 4) + off), 0xCF);
    uint16_t env = ram.Word(psp, 0x2C);
    EXPECT_GT(env, psp);
    EXPECT_EQ(ram.Word(uint16_t(env - 1), 1), psp) << "the interpreter owns it";
    EXPECT_EQ(ram.Word(uint16_t(env - 1), 3) * 16, 512);
    EXPECT_EQ(ram.EnvStrings(env),
              (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PROMPT=$P$G", "PATH=C:\\DOS"}));
}

TEST_F(VpcDos, ProgramsGetTheirParametersPathAndEnvironmentAndReturnTheirCode) {
    PutProgram(*pc_, "C:\\ECHOARGS.EXE", "ECHOARGS.EXE");
    RunResult r = scenario::Run(*pc_, "echoargs a  b /ENV:PATH /EXIT:7", "");
    EXPECT_EQ(r.status, 7) << r.output;
    EXPECT_TRUE(Has(r.screen, "ARGS 4")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "0=[C:\\ECHOARGS.EXE]")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "1=[a]")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "2=[b]")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "PATH=[C:\\DOS]")) << r.screen;
    EXPECT_TRUE(Has(r.trace, "exec C:\\ECHOARGS.EXE a  b /ENV:PATH /EXIT:7")) << r.trace;
    EXPECT_TRUE(Has(r.trace, "exit 7")) << r.trace;

    // Its blocks were freed when it ended.
    Ram ram(*pc_);
    uint16_t first = ram.Word(0x100 * 16 + 0x26 - 2);
    std::vector<Ram::Block> chain = ram.Chain(first);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.back().sig, 'Z');
    for (const Ram::Block& b : chain) EXPECT_NE(b.name, "ECHOARGS") << "block at " << b.mcb;
}

TEST(VpcSearch, CommandsAreFoundInTheCurrentDirectoryThenAlongPath) {
    Pc pc = scenario::NewPc(false);
    PutProgram(pc, "C:\\DOS\\ECHOARGS.EXE", "ECHOARGS.EXE");
    scenario::WriteDosFile(pc, "C:\\DOS\\ECHOARGS.BAT", Crlf({"@ECHO batch on the path"}));
    RunResult r = scenario::Run(pc, "ECHOARGS x", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.screen, "0=[C:\\DOS\\ECHOARGS.EXE]")) << r.screen;
    EXPECT_FALSE(Has(r.screen, "batch on the path")) << ".EXE comes before .BAT";

    scenario::WriteDosFile(pc, "C:\\ECHOARGS.BAT", Crlf({"@ECHO batch here %1"}));
    r = scenario::Run(pc, "ECHOARGS x", "");
    EXPECT_TRUE(Has(r.screen, "batch here x")) << "the current directory comes first: " << r.screen;

    scenario::WriteDosFile(pc, "C:\\RUN.BAT", Crlf({"@ECHO OFF", "CD \\DOS", "ECHOARGS %1 /EXIT:%2", "CD \\"}));
    r = scenario::Run(pc, "RUN first 3", "");
    EXPECT_EQ(r.status, 3) << "a batch file ends with its last program's code";
    EXPECT_TRUE(Has(r.screen, "1=[first]")) << r.screen;
    EXPECT_FALSE(Has(r.screen, "CD \\DOS")) << "ECHO OFF: " << r.screen;

    r = scenario::Run(pc, "NOSUCH", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.screen, "Bad command or file name")) << r.screen;
}

TEST_F(VpcDos, ExecErrorsForBigProgramsAndFilesThatAreNoProgram) {
    PutProgram(*pc_, "C:\\ECHOARGS.EXE", "ECHOARGS.EXE");
    PutProgram(*pc_, "C:\\BIGPROG.EXE", "BIGPROG.EXE");
    scenario::WriteDosFile(*pc_, "C:\\TEXT.EXE", "just text\r\n");
    scenario::WriteDosFile(*pc_, "C:\\BROKEN.EXE", std::string("\x7F" "ELF") + std::string(200, 'x'));
    RunResult r = scenario::Run(*pc_, "BIGPROG", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.screen, "Program too big to fit in memory")) << r.screen;

    r = scenario::Run(*pc_, "ECHOARGS /EXEC:C:\\TEXT.EXE", "");
    EXPECT_TRUE(Has(r.screen, "CHILD=[11,0]")) << r.screen;
    // An ELF file the host cannot load is no program either.
    r = scenario::Run(*pc_, "ECHOARGS /EXEC:C:\\BROKEN.EXE", "");
    EXPECT_TRUE(Has(r.screen, "CHILD=[11,0]")) << r.screen;
    r = scenario::Run(*pc_, "ECHOARGS /EXEC:C:\\BIGPROG.EXE", "");
    EXPECT_TRUE(Has(r.screen, "CHILD=[8,0]")) << r.screen;
    r = scenario::Run(*pc_, "ECHOARGS /EXEC:C:\\NONE.EXE", "");
    EXPECT_TRUE(Has(r.screen, "CHILD=[2,0]")) << r.screen;
}

TEST_F(VpcDos, SecondaryInterpreterRunsCommandsAndKeepsItsOwnEnvironment) {
    PutProgram(*pc_, "C:\\ECHOARGS.EXE", "ECHOARGS.EXE");
    RunResult r = scenario::Run(*pc_, "COMMAND /C ECHOARGS /ENV:COMSPEC /EXIT:5", "");
    EXPECT_EQ(r.status, 5) << r.output;
    EXPECT_TRUE(Has(r.screen, "COMSPEC=[C:\\COMMAND.COM]")) << r.screen;
    EXPECT_TRUE(Has(r.trace, "exec C:\\COMMAND.COM /C ECHOARGS /ENV:COMSPEC /EXIT:5")) << r.trace;

    // A memory survey finds the master environment from a program of the
    // primary interpreter, and none inside a secondary one.
    r = scenario::Run(*pc_, "ECHOARGS /MASTER", "");
    Ram ram(*pc_);
    char master[32];
    std::snprintf(master, sizeof master, "MASTER=[%04X]", ram.Word(ram.Word(0x2E * 4 + 2), 0x2C));
    EXPECT_TRUE(Has(r.screen, master)) << master << "\n" << r.screen;
    r = scenario::Run(*pc_, "COMMAND /C ECHOARGS /MASTER", "");
    EXPECT_TRUE(Has(r.screen, "MASTER=[none]")) << r.screen;

    // A program starts COMMAND /C (as ZORV runs user commands); SET there
    // changes the secondary's environment, not the master one.
    r = scenario::Run(*pc_, "ECHOARGS /EXEC:C:\\COMMAND.COM /C SET", "");
    EXPECT_TRUE(Has(r.screen, "CHILD=[0,0]")) << r.screen;
    r = scenario::Run(*pc_, "COMMAND", "\"SET X=1\" Enter \"SET\" Enter \"EXIT\" Enter \"SET\" Enter");
    size_t exitAt = r.screen.find(">EXIT");
    ASSERT_NE(exitAt, std::string::npos) << r.screen;
    EXPECT_TRUE(Has(r.screen.substr(0, exitAt), "\nX=1 ")) << "SET in the secondary shows X: " << r.screen;
    EXPECT_FALSE(Has(r.screen.substr(exitAt), "\nX=1 ")) << "the master environment has no X: " << r.screen;
}

TEST_F(VpcDos, KeysStuffedByAProgramAreReadAtThePrompt) {
    PutProgram(*pc_, "C:\\ECHOARGS.EXE", "ECHOARGS.EXE");
    RunResult r = scenario::Run(*pc_, "ECHOARGS /STUFF:VER", "");
    EXPECT_TRUE(Has(r.screen, "C:\\>VER")) << r.screen;
    EXPECT_TRUE(Has(r.screen, "MS-DOS Version 6.20")) << r.screen;
}

TEST_F(VpcDos, RestartBootsAgainAndALeftHookCrashesThePc) {
    PutProgram(*pc_, "C:\\ECHOARGS.EXE", "ECHOARGS.EXE");
    RunResult r = scenario::Run(*pc_, "ECHOARGS /RESTART /EXIT:4", "");
    EXPECT_EQ(r.status, 0) << "the PC restarted instead of ending the program";
    EXPECT_TRUE(Has(r.trace, "restart warm")) << r.trace;
    EXPECT_NE(r.trace.find("boot"), r.trace.rfind("boot")) << "booted twice: " << r.trace;

    r = scenario::Run(*pc_, "VER", "Ctrl-Alt-Del");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.trace, "restart warm")) << "Ctrl-Alt-Del at the prompt: " << r.trace;

    r = scenario::Run(*pc_, "ECHOARGS /HOOK", "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r.trace, "crash interrupt vector 09h still points into C:\\ECHOARGS.EXE")) << r.trace;
    EXPECT_TRUE(Has(r.trace, "restart cold")) << r.trace;
}

TEST_F(VpcDos, ConfigSysReportsMissingDriversAndSizesTheEnvironment) {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS",
                           Crlf({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\NOSUCH.SYS", "SHELL=C:\\COMMAND.COM /E:160 /P"}));
    RunResult r = scenario::Run(pc, "VER", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.screen, "Bad or missing C:\\DOS\\NOSUCH.SYS")) << r.screen;
    Ram ram(pc);
    uint16_t psp = ram.Word(0x2E * 4 + 2);
    uint16_t env = ram.Word(psp, 0x2C);
    EXPECT_EQ(ram.Word(uint16_t(env - 1), 3) * 16, 160);
}

// ---- zorvpc's own errors ------------------------------------------------------------------------

int Sh(const std::string& command, std::string& output) {
    std::string cmd = command + " </dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    output.clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    int status = pclose(p);
    return WEXITSTATUS(status);
}

int Zorvpc(const std::string& args, std::string& output) {
    return Sh("'" + scenario::BinPath("zorvpc") + "' " + args, output);
}

TEST(VpcTool, BadMachineIniMissingFolderAndBadArgumentsStartNothing) {
    Pc pc = scenario::NewPc(false);
    scenario::SetMachineIni(pc, "machine", "cpu", "486");
    std::string out;
    EXPECT_EQ(Zorvpc("run '" + pc.dir + "' -- VER", out), 2);
    EXPECT_TRUE(Has(out, pc.dir + "/machine.ini, line ")) << out;
    EXPECT_TRUE(Has(out, "'cpu' must be 8086, 286 or 386, not '486'")) << out;
    struct stat st {};
    EXPECT_NE(stat((pc.dir + "/ram").c_str(), &st), 0) << "nothing was switched on";

    EXPECT_EQ(Zorvpc("run '" + pc.dir + "/nothere' -- VER", out), 2);
    EXPECT_TRUE(Has(out, "is no PC folder")) << out;
    EXPECT_EQ(Zorvpc("run '" + pc.dir + "' VER", out), 2);
    EXPECT_TRUE(Has(out, "run needs -- and the command line")) << out;
    EXPECT_EQ(Zorvpc("frobnicate a b", out), 2);
    EXPECT_TRUE(Has(out, "usage:")) << out;
    EXPECT_EQ(Zorvpc("new '" + pc.dir + "'", out), 2);
    EXPECT_TRUE(Has(out, "is not empty")) << out;
    EXPECT_EQ(Zorvpc("--help", out), 0);
    EXPECT_TRUE(Has(out, "zorvpc new DIR [--installed]")) << out;
}

TEST(VpcTool, ProgramsRefuseToRunOutsideAPcOrOnADamagedRamImage) {
    std::string prog = "'" + scenario::BinPath("ECHOARGS.EXE") + "'";
    std::string dir = scenario::TempDir("ram");
    std::string out;
    EXPECT_EQ(Sh(prog, out), 2);  // no PC in the environment
    EXPECT_TRUE(Has(out, "This is a DOS program of a Zorvidan virtual PC")) << out;

    // The image comes as a descriptor (DOS EXEC passes it on); here the
    // shell opens it as descriptor 7.
    EXPECT_EQ(Sh("ZORVPC_RAM='" + dir + "/ram' ZORVPC_PSP=1000 " + prog, out), 2);
    EXPECT_TRUE(Has(out, "names no RAM image")) << out;
    EXPECT_EQ(Sh("ZORVPC_RAM=7 ZORVPC_PSP=1000 " + prog, out), 2);
    EXPECT_TRUE(Has(out, "cannot open the RAM image (descriptor 7)")) << out;
    scenario::WriteFile(dir + "/ram", std::string(4096, 'x'));
    EXPECT_EQ(Sh("ZORVPC_RAM=7 ZORVPC_PSP=1000 " + prog + " 7<>'" + dir + "/ram'", out), 2);
    EXPECT_TRUE(Has(out, "is damaged")) << out;

    // A PC's image as it stays after power-off: whole, but no PSP in it is
    // this program's; then with its header damaged.
    Pc pc = scenario::NewPc(false);
    ASSERT_EQ(scenario::Run(pc, "VER", "").status, 0);
    EXPECT_EQ(Sh("ZORVPC_RAM=7 ZORVPC_PSP=1000 " + prog + " 7<>'" + pc.dir + "/ram'", out), 2);
    EXPECT_TRUE(Has(out, "ZORVPC_PSP=1000 names no program that DOS started in this PC")) << out;
    std::string ram = scenario::ReadFile(pc.dir + "/ram");
    for (size_t i = 0x110000; i < 0x110010; ++i) ram[i] = char(~ram[i]);
    scenario::WriteFile(pc.dir + "/ram", ram);
    EXPECT_EQ(Sh("ZORVPC_RAM=7 ZORVPC_PSP=1000 " + prog + " 7<>'" + pc.dir + "/ram'", out), 2);
    EXPECT_TRUE(Has(out, "is damaged or from another version")) << out;
}

TEST(VpcTool, WithoutAFolderTheDefaultPcIsMadeWithZorvidanInstalled) {
    std::string data = scenario::TempDir("xdg");
    std::string out;
    int status = Sh("XDG_DATA_HOME='" + data + "' '" + scenario::BinPath("zorvpc") + "' run -- VER", out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(Has(out, "made the default PC in " + data + "/zorvidan/pc")) << out;
    Pc pc{data + "/zorvidan/pc"};
    EXPECT_TRUE(scenario::DosFileExists(pc, "C:\\ZORV\\ZORV.EXE"));
    EXPECT_TRUE(scenario::DosFileExists(pc, "A:\\INSTALL.EXE"));
    status = Sh("XDG_DATA_HOME='" + data + "' '" + scenario::BinPath("zorvpc") + "' run -- VER", out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_FALSE(Has(out, "made the default PC")) << "made only once: " << out;
}

TEST(VpcTool, TemplateWithZorvidanInstalled) {
    Pc pc = scenario::NewPc(true);
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\CONFIG.SYS"),
              Crlf({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", "DOS=HIGH,UMB", "FILES=30",
                    "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P"}));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\AUTOEXEC.BAT"),
              Crlf({"PROMPT $P$G", "C:\\DOS\\SMARTDRV.EXE", "PATH C:\\DOS"}));
    for (const char* f : {"C:\\COMMAND.COM", "C:\\DOS\\HIMEM.SYS", "C:\\DOS\\EMM386.EXE", "C:\\DOS\\RAMDRIVE.SYS",
                          "C:\\DOS\\SMARTDRV.EXE", "C:\\DOS\\KEYB.COM"})
        EXPECT_EQ(scenario::ReadDosFile(pc, f).compare(0, 17, "ZVPC-PLACEHOLDER "), 0) << f;
    std::string zorv = scenario::ReadFile(scenario::BinPath("ZORV.EXE"));
    EXPECT_EQ(scenario::ReadDosFile(pc, "A:\\ZORV.EXE"), zorv);
    EXPECT_EQ(scenario::ReadDosFile(pc, "A:\\INSTALL.EXE"), scenario::ReadFile(scenario::BinPath("INSTALL.EXE")));
    EXPECT_TRUE(scenario::DosFileExists(pc, "C:\\ZORV\\ZORV.EXE"));
    EXPECT_TRUE(scenario::DosFileExists(pc, "C:\\ZORV\\INSTALL.EXE"));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG"),
              Crlf({"\"/Original Configuration (pre-installation memory usage)\" PAT *",
                    "\"Ex/tended Memory (all XMS available)\" XMS",
                    "\"Ex/panded Memory (maximum emulated EMS available)\" EMS",
                    "\"/RAM Disk (maximum memory available as a RAM disk)\" RAM",
                    "\"/Disk Cache (maximum memory available as a disk cache)\" DSK",
                    "\"/Clean (no *.SYS, *.EXE, or *.COM device drivers)\" CLN"}));
    const std::string shell = "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P";
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.PAT"),
              scenario::ReadDosFile(pc, "C:\\CONFIG.SYS"));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.PAT"),
              scenario::ReadDosFile(pc, "C:\\AUTOEXEC.BAT"));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.EMS"),
              Crlf({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE 7808", "DOS=HIGH,UMB", "FILES=30", shell}));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.RAM"),
              Crlf({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E", "DOS=HIGH,UMB", "FILES=30",
                    shell}));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.CLN"), Crlf({"DOS=HIGH,UMB", "FILES=30"}));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.DSK"),
              Crlf({"PROMPT $P$G", "C:\\DOS\\SMARTDRV.EXE 8192", "PATH C:\\DOS"}));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.XMS"), Crlf({"PROMPT $P$G", "PATH C:\\DOS"}));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV.BAT"),
              Crlf({"@ECHO OFF", "C:", "CD \\ZORV", "ZORV %1 %2 %3 %4 %5 %6 %7 %8 %9"}));

    Pc plain = scenario::NewPc(false);
    EXPECT_FALSE(scenario::DosFileExists(plain, "C:\\ZORV\\ZORV.EXE"));
    EXPECT_EQ(scenario::ReadDosFile(plain, "A:\\ZORV.EXE"), zorv);
}

}  // namespace
