// Whole PCs booted through zorvpc with a given CONFIG.SYS: MEMPROBE.EXE, a
// DOS program built on the memory survey, reports what the configuration
// provides.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/scenario.h"

namespace {

using scenario::Pc;

std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

Pc TemplatePc() {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\MEMPROBE.EXE", scenario::ReadFile(scenario::BinPath("MEMPROBE.EXE")));
    chmod(scenario::HostPath(pc, "C:\\MEMPROBE.EXE").c_str(), 0755);
    return pc;
}

// The figures MEMPROBE wrote to C:\FIGURES.TXT.
std::map<std::string, std::string> Figures(const Pc& pc) {
    std::map<std::string, std::string> out;
    std::istringstream in(scenario::ReadDosFile(pc, "C:\\FIGURES.TXT"));
    std::string name, value;
    while (in >> name >> value) out[name] = value;
    return out;
}

std::map<std::string, std::string> Probe(const Pc& pc, const std::string& keys = "") {
    scenario::RunResult r = scenario::Run(pc, "MEMPROBE C:\\FIGURES.TXT", keys);
    EXPECT_EQ(r.status, 0) << r.output;
    return Figures(pc);
}

long Num(const std::map<std::string, std::string>& f, const std::string& name) {
    auto it = f.find(name);
    return it == f.end() ? -1 : std::stol(it->second);
}

TEST(MemScenario, TheTemplateConfiguration) {
    Pc pc = TemplatePc();
    auto f = Probe(pc);
    EXPECT_EQ(Num(f, "HMA.TOTAL"), 65520);
    EXPECT_GT(Num(f, "HMA.USED"), 0) << "DOS is in the HMA";
    EXPECT_GT(Num(f, "HMA.FREE"), 0);
    EXPECT_EQ(Num(f, "HMA.USED") + Num(f, "HMA.FREE"), 65520);
    EXPECT_NE(Num(f, "UMB.CHAIN"), 0) << "SMARTDRV loaded itself into upper memory";
    EXPECT_EQ((Num(f, "UMB.TOTAL") + 512) / 1024, 160);
    EXPECT_GT(Num(f, "UMB.USED"), 0);
    EXPECT_EQ(Num(f, "XMS.TOTAL"), 8192);
    EXPECT_EQ(Num(f, "XMS.USED"), 64 + 160 + 2048) << "the HMA, EMM386's upper memory, SMARTDRV's cache";
    EXPECT_EQ(Num(f, "EMS.TOTAL"), 0) << "NOEMS";
    EXPECT_EQ(Num(f, "CONV.TOTAL"), 655360);
    EXPECT_GT(Num(f, "CONV.FREE"), 500 * 1024);
    EXPECT_EQ(Num(f, "CONV.USED") + Num(f, "CONV.FREE"), 655360);
    EXPECT_NE(f["ENV"], "none");
    EXPECT_EQ(Num(f, "ENV.SIZE"), 512) << "SHELL= /E:512";
}

TEST(MemScenario, ConfigurationsDecideWhatThereIs) {
    struct Case {
        const char* what;
        std::vector<std::string> config;
        std::map<std::string, long> expect;
    } cases[] = {
        {"no drivers on a 386",
         {"FILES=30", "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P"},
         {{"HMA.TOTAL", 0}, {"UMB.TOTAL", 0}, {"XMS.TOTAL", 0}, {"XMS.USED", 0}, {"EMS.TOTAL", 0}}},
        {"EMM386 with 2,048 KB of EMS",
         {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE 2048", "DOS=HIGH",
          "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P"},
         {{"EMS.TOTAL", 2048}, {"EMS.FREE", 2048}, {"UMB.TOTAL", 0}, {"XMS.USED", 64 + 2048 + 2048}}},
        {"a 3,072 KB RAM drive in XMS",
         {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 3072 /E",
          "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P"},
         {{"XMS.USED", 3072 + 2048}, {"XMS.TOTAL", 8192}, {"HMA.FREE", 65520}}},
    };
    for (const Case& k : cases) {
        Pc pc = TemplatePc();
        scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", Crlf(k.config));
        auto f = Probe(pc);
        for (const auto& [name, value] : k.expect) EXPECT_EQ(Num(f, name), value) << k.what << ": " << name;
    }
}

TEST(MemScenario, ASecondaryCommandInterpreterHidesTheMasterEnvironment) {
    Pc pc = TemplatePc();
    scenario::RunResult r = scenario::Run(pc, "COMMAND /C MEMPROBE C:\\FIGURES.TXT", "");
    EXPECT_EQ(r.status, 0) << r.output;
    auto f = Figures(pc);
    EXPECT_EQ(f["ENV"], "none");
    EXPECT_EQ(Num(f, "XMS.TOTAL"), 8192) << "the memory figures are there all the same";
}

}  // namespace
