// C:\DOS\MEM.EXE on PCs booted with the template's kinds of configuration:
// its summary and its /C listing give the figures the memory survey
// measures (MEMPROBE.EXE, installed under a name as long as MEM's so that
// both leave the same memory behind), as DOS 6's MEM lays them out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <regex>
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

long Kb(long bytes) { return (bytes + 512) / 1024; }

long Number(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text.empty() ? -1 : std::stol(text);
}

std::map<std::string, long> Probe(const Pc& pc) {
    scenario::RunResult r = scenario::Run(pc, "MEX C:\\FIGURES.TXT", "");
    EXPECT_EQ(r.status, 0) << r.output;
    std::map<std::string, long> out;
    std::istringstream in(scenario::ReadDosFile(pc, "C:\\FIGURES.TXT"));
    std::string name, value;
    while (in >> name >> value) out[name] = value == "none" ? -1 : std::stol(value);
    return out;
}

std::string Mem(const Pc& pc, const std::string& switches) {
    scenario::RunResult r = scenario::Run(pc, "MEM" + switches + " > C:\\MEM.TXT", "");
    EXPECT_EQ(r.status, 0) << r.output;
    return scenario::ReadDosFile(pc, "C:\\MEM.TXT");
}

// The numbers of the line that starts with `label` (after the blanks).
std::vector<long> Row(const std::string& report, const std::string& label) {
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, label.size(), label) != 0) continue;
        std::vector<long> numbers;
        std::regex number("[0-9][0-9,]*");
        std::string rest = line.substr(start + label.size());
        for (std::sregex_iterator it(rest.begin(), rest.end(), number), end; it != end; ++it)
            numbers.push_back(Number(it->str()));
        return numbers;
    }
    return {};
}

struct Config {
    const char* what;
    std::vector<std::string> configSys;
    const char* hmaLine;  // "" when MEM shows none
};

const Config kConfigs[] = {
    {"the template's: HIMEM, EMM386 NOEMS, DOS=HIGH,UMB, SMARTDRV high",
     {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", "DOS=HIGH,UMB", "FILES=30",
      "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P"},
     "MS-DOS is resident in the high memory area."},
    {"HIMEM and EMM386 with 2,048 KB of EMS",
     {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE 2048", "DOS=HIGH",
      "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P"},
     "MS-DOS is resident in the high memory area."},
    {"HIMEM alone, DOS low", {"DEVICE=C:\\DOS\\HIMEM.SYS", "SHELL=C:\\COMMAND.COM C:\\ /P"},
     "The high memory area is available."},
    {"no drivers", {"FILES=30", "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P"}, ""},
};

Pc MemPc(const Config& config) {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\DOS\\MEX.EXE", scenario::ReadFile(scenario::BinPath("MEMPROBE.EXE")));
    chmod(scenario::HostPath(pc, "C:\\DOS\\MEX.EXE").c_str(), 0755);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", Crlf(config.configSys));
    return pc;
}

TEST(MemCommand, TheSummaryShowsWhatTheSurveyMeasures) {
    for (const Config& c : kConfigs) {
        SCOPED_TRACE(c.what);
        Pc pc = MemPc(c);
        auto f = Probe(pc);
        std::string report = Mem(pc, "");
        EXPECT_EQ(Row(report, "Conventional"),
                  (std::vector<long>{f["CONV.TOTAL"] / 1024, Kb(f["CONV.USED"]), Kb(f["CONV.FREE"])}))
            << report;
        long upper = Kb(f["UMB.TOTAL"]);
        EXPECT_EQ(Row(report, "Upper"), (std::vector<long>{upper, Kb(f["UMB.USED"]), Kb(f["UMB.FREE"])})) << report;
        EXPECT_EQ(Row(report, "Reserved"), (std::vector<long>{384 - upper, 384 - upper, 0})) << report;
        EXPECT_EQ(Row(report, "Extended (XMS)"), (std::vector<long>{f["XMS.TOTAL"], f["XMS.USED"], f["XMS.FREE"]}))
            << report;
        EXPECT_EQ(Row(report, "Total memory")[0], 1024 + f["XMS.TOTAL"]) << report;
        EXPECT_EQ(Row(report, "Total under 1 MB"), (std::vector<long>{640 + upper, Kb(f["CONV.USED"]) + Kb(f["UMB.USED"]),
                                                                       Kb(f["CONV.FREE"]) + Kb(f["UMB.FREE"])}))
            << report;
        EXPECT_EQ(Row(report, "Largest executable program size"),
                  (std::vector<long>{Kb(f["CONV.LARGEST"]), f["CONV.LARGEST"]}))
            << report;
        EXPECT_EQ(Row(report, "Largest free upper memory block"),
                  (std::vector<long>{Kb(f["UMB.LARGEST"]), f["UMB.LARGEST"]}))
            << report;
        if (f["EMS.TOTAL"] > 0) {
            EXPECT_EQ(Row(report, "Total Expanded (EMS)"), (std::vector<long>{f["EMS.TOTAL"], f["EMS.TOTAL"] * 1024}))
                << report;
            EXPECT_EQ(Row(report, "Free Expanded (EMS)"), (std::vector<long>{f["EMS.FREE"], f["EMS.FREE"] * 1024}))
                << report;
        } else {
            EXPECT_EQ(report.find("Expanded (EMS)"), std::string::npos) << report;
        }
        if (*c.hmaLine) {
            EXPECT_NE(report.find(c.hmaLine), std::string::npos) << report;
        } else {
            EXPECT_EQ(report.find("high memory area"), std::string::npos) << report;
        }
    }
    // The EMS configuration has the figures the drivers were given.
    auto ems = Probe(MemPc(kConfigs[1]));
    EXPECT_EQ(ems["EMS.TOTAL"], 2048);
}

TEST(MemCommand, ClassifiedListsTheProgramsAndDriversThatHoldMemory) {
    Pc pc = MemPc(kConfigs[0]);
    auto f = Probe(pc);
    std::string report = Mem(pc, " /C");
    struct Module {
        const char* name;
        bool conventional, upper;
    } modules[] = {{"MSDOS", true, false}, {"HIMEM", true, false}, {"EMM386", true, false},
                   {"COMMAND", true, false}, {"SMARTDRV", false, true}};
    long conventional = 0, upper = 0;
    for (const Module& m : modules) {
        std::vector<long> row = Row(report, m.name);
        ASSERT_EQ(row.size(), 6u) << m.name << "\n" << report;  // total, KB; conventional, KB; upper, KB
        EXPECT_EQ(row[0], row[2] + row[4]) << m.name;
        EXPECT_EQ(row[2] > 0, m.conventional) << m.name;
        EXPECT_EQ(row[4] > 0, m.upper) << m.name;
        EXPECT_EQ(row[3], Kb(row[2])) << m.name;
        conventional += row[2];
        upper += row[4];
    }
    std::vector<long> mem = Row(report, "MEM");
    ASSERT_EQ(mem.size(), 6u) << "MEM's own environment\n" << report;
    std::vector<long> free = Row(report, "Free");
    ASSERT_EQ(free.size(), 6u) << report;
    EXPECT_EQ(free[2], f["CONV.FREE"]);
    EXPECT_EQ(free[4], f["UMB.FREE"]);
    EXPECT_EQ(conventional + mem[2] + free[2], f["CONV.TOTAL"]) << "the rows add up to conventional memory";
    EXPECT_EQ(upper + free[4], f["UMB.TOTAL"]) << "and to upper memory";
    // The summary in bytes.
    EXPECT_EQ(Row(report, "Conventional"), (std::vector<long>{f["CONV.TOTAL"], f["CONV.USED"], f["CONV.FREE"]}));
    EXPECT_EQ(Row(report, "Upper"), (std::vector<long>{f["UMB.TOTAL"], f["UMB.USED"], f["UMB.FREE"]}));
    EXPECT_EQ(Row(report, "Extended (XMS)"),
              (std::vector<long>{f["XMS.TOTAL"] * 1024, f["XMS.USED"] * 1024, f["XMS.FREE"] * 1024}));
    EXPECT_EQ(Row(report, "Largest executable program size"), (std::vector<long>{f["CONV.LARGEST"], Kb(f["CONV.LARGEST"])}));
    EXPECT_NE(report.find("  MS-DOS is resident in the high memory area."), std::string::npos) << report;
}

TEST(MemCommand, AgreesWithZorvsInformationWindow) {
    Pc pc = scenario::NewPc(true);
    scenario::RunResult zorv = scenario::Run(pc, "ZORV", "wait 1 F5 wait 1 dump info Esc Esc \"y\"");
    ASSERT_EQ(zorv.status, 0) << zorv.output;
    std::string info = zorv.dumps["info"];
    std::string report = Mem(pc, "");
    // The window's rows: total, used, free, largest in KB.
    std::vector<long> conventional = Row(info.substr(info.find("Conventional (DOS)")), "Conventional (DOS)");
    std::vector<long> upper = Row(info.substr(info.find("Upper (UMB)")), "Upper (UMB)");
    std::vector<long> extended = Row(info.substr(info.find("Extended (XMS)")), "Extended (XMS)");
    ASSERT_EQ(conventional.size(), 4u) << info;
    ASSERT_EQ(upper.size(), 4u) << info;
    ASSERT_EQ(extended.size(), 4u) << info;
    EXPECT_EQ(Row(report, "Conventional"), (std::vector<long>(conventional.begin(), conventional.begin() + 3))) << report;
    EXPECT_EQ(Row(report, "Upper"), (std::vector<long>(upper.begin(), upper.begin() + 3))) << report;
    EXPECT_EQ(Row(report, "Extended (XMS)"), (std::vector<long>(extended.begin(), extended.begin() + 3))) << report;
    EXPECT_EQ(Row(report, "Largest executable program size")[0], conventional[3]) << report;
    EXPECT_EQ(Row(report, "Largest free upper memory block")[0], upper[3]) << report;
}

TEST(MemCommand, SwitchesPagingAndHelp) {
    Pc pc = MemPc(kConfigs[0]);
    scenario::RunResult paged = scenario::Run(pc, "MEM /C /P", "dump page Space");
    EXPECT_EQ(paged.status, 0) << paged.output;
    ASSERT_EQ(paged.dumps.count("page"), 1u);
    EXPECT_NE(paged.dumps["page"].find("Press any key to continue . . ."), std::string::npos) << paged.dumps["page"];
    EXPECT_NE(paged.screen.find("Largest free upper memory block"), std::string::npos) << paged.screen;
    struct Case {
        const char* line;
        const char* shows;
        int status;
    } cases[] = {
        {"MEM /?", "MEM [/CLASSIFY] [/PAGE]", 0},
        {"MEM /CLASSIFY/PAGE", "Press any key", 1},
        {"MEM /D", "Invalid switch - /D", 1},
        {"MEM C", "Invalid parameter - C", 1},
    };
    for (const Case& c : cases) {
        scenario::RunResult r = scenario::Run(pc, c.line, "");
        EXPECT_NE(r.screen.find(c.shows), std::string::npos) << c.line << "\n" << r.screen;
        if (c.status == 0) {
            EXPECT_EQ(r.status, 0) << c.line;
        }
    }
}

}  // namespace
