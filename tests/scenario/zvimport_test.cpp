// ZVIMPORT on the PC of docs/zvimport.md's example: the files it writes are
// the lines each item's menu boot processed, ZORV shows the configurations
// and switches to one of them into the memory layout of the menu choice,
// a second import asks before it writes again, and what stops an import
// stops it before anything is written.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "install_scenario.h"
#include "startup_example.h"

namespace {

using scenario::Pc;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;
using startup_example::ConfigEventLines;
using startup_example::DocFile;
using startup_example::Figures;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const kZvimport = "C:\\ZORV\\ZVIMPORT";

// The template's ZORV.CFG without its star.
const char kTemplateLines[] =
    "\"/Original Configuration (pre-installation memory usage)\" PAT\r\n"
    "\"Ex/tended Memory (all XMS available)\" XMS\r\n"
    "\"Ex/panded Memory (maximum emulated EMS available)\" EMS\r\n"
    "\"/RAM Disk (maximum memory available as a RAM disk)\" RAM\r\n"
    "\"/Disk Cache (maximum memory available as a disk cache)\" DSK\r\n"
    "\"/Clean (no *.SYS, *.EXE, or *.COM device drivers)\" CLN\r\n";

struct Choice {
    const char* block;
    const char* keys;  // at the start-up menu
    const char* extension;
};
const Choice kChoices[] = {
    {"NORMAL", "", "NOR"},  // the countdown's
    {"WIN", "2 Enter prompt", "WIN"},
    {"EMSGAMES", "3 Enter Enter y prompt", "EM1"},
    {"BARE", "3 Enter Down Enter prompt", "BAR"},
};

class ZvImport : public ::testing::Test {
protected:
    // The example PC, each menu choice booted once (its trace and memory
    // figures kept), then ZVIMPORT run with every item marked.
    static void SetUpTestSuite() {
        pc_ = new Pc(startup_example::ExamplePc());
        scenario::WriteDosFile(*pc_, "C:\\P.BAT", "MEMPROBE C:\\VIA.TXT\r\n");
        for (const Choice& c : kChoices) {
            RunResult r = scenario::Run(*pc_, "MEMPROBE C:\\FIG.TXT", c.keys);
            booted_[c.block] = ConfigEventLines(r.trace);
            figures_[c.block] = Figures(*pc_, "C:\\FIG.TXT");
        }
        import_ = new RunResult(scenario::Run(*pc_, kZvimport, "prompt dump list F10 dump ask y dump done Enter"));
    }
    static void TearDownTestSuite() {
        delete import_;
        delete pc_;
    }
    static Pc* pc_;
    static RunResult* import_;
    static std::map<std::string, std::string> booted_;
    static std::map<std::string, std::map<std::string, long>> figures_;
};
Pc* ZvImport::pc_ = nullptr;
RunResult* ZvImport::import_ = nullptr;
std::map<std::string, std::string> ZvImport::booted_;
std::map<std::string, std::map<std::string, long>> ZvImport::figures_;

TEST_F(ZvImport, EachItemsFilesAreTheLinesItsMenuBootProcessed) {
    EXPECT_EQ(import_->status, 0) << import_->output;
    const std::string autoexec = DocFile("C:\\AUTOEXEC.BAT");
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.block);
        ASSERT_FALSE(booted_[c.block].empty());
        EXPECT_EQ(ReadDosFile(*pc_, std::string("C:\\ZORV\\CONFIG\\CONFIG.") + c.extension), booted_[c.block]);
        EXPECT_EQ(ReadDosFile(*pc_, std::string("C:\\ZORV\\AUTOEXEC\\AUTOEXEC.") + c.extension),
                  std::string("SET CONFIG=") + c.block + "\r\n" + autoexec);
    }
    // The new lines come last; the star is on the configuration CONFIG
    // named at this boot (the countdown's NORMAL).
    EXPECT_EQ(ReadDosFile(*pc_, "C:\\ZORV\\ZORV.CFG"),
              std::string(kTemplateLines) +
                  "\"/Normal: EMM386 without EMS, SMARTDRV\" NOR *\r\n"
                  "\"/Windows 3.1 with a RAM drive for TEMP\" WIN\r\n"
                  "\"Games that need 2 MB of /EMS\" EM1\r\n"
                  "\"Games without EMM386 (/B)\" BAR\r\n");
    // The worked example of the documentation shows these very files.
    EXPECT_EQ(ReadDosFile(*pc_, "C:\\ZORV\\CONFIG\\CONFIG.EM1"), DocFile("C:\\ZORV\\CONFIG\\CONFIG.EM1"));
    EXPECT_EQ(ReadDosFile(*pc_, "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.EM1"), DocFile("C:\\ZORV\\AUTOEXEC\\AUTOEXEC.EM1"));
    EXPECT_EQ(ReadDosFile(*pc_, "C:\\ZORV\\ZORV.CFG"), DocFile("C:\\ZORV\\ZORV.CFG"));
}

TEST_F(ZvImport, TheListAndTheQuestion) {
    const std::string& list = import_->dumps["list"];
    struct RowCase {
        int row;
        const char* text;
    } rows[] = {
        {4, "C:\\CONFIG.SYS"},
        {6, "Marked items become configurations of C:\\ZORV\\ZORV.CFG:"},
        {8, "    Item  Menu text                                 Ext  Key  To do"},
        {9, "[√] 1     Normal: EMM386 without EMS, SMARTDRV      NOR  N    new"},
        {10, "[√] 2     Windows 3.1 with a RAM drive for TEMP     WIN  W    new"},
        {11, "[√] 3.1   Games that need 2 MB of EMS               EM1  E    new"},
        {12, "[√] 3.2   Games without EMM386                      BAR  B    new"},
        {20, "Writes CONFIG.NOR (6 lines) and AUTOEXEC.NOR"},
        {22, " Space-Mark  F10-Import  F1-Help  Esc-Quit "},
    };
    for (const RowCase& c : rows) EXPECT_TRUE(Has(Row(list, c.row), c.text)) << "row " << c.row << "\n" << list;
    EXPECT_TRUE(Has(import_->dumps["ask"], "Import 4 configurations into C:\\ZORV\\ZORV.CFG (Y/N)?"))
        << import_->dumps["ask"];
    EXPECT_TRUE(Has(import_->dumps["done"], "4 configurations imported.  ZORV shows them at its next start."))
        << import_->dumps["done"];
    EXPECT_TRUE(Has(import_->screen, "C:\\>C:\\ZORV\\ZVIMPORT")) << "the DOS screen is back\n" << import_->screen;
}

// ZORV /H- with the imported hotkey boots the imported files, without the
// menu, into the memory layout the menu choice built.
TEST_F(ZvImport, ZorvSwitchesToAnImportedConfigurationAndItsMemoryIsTheMenuChoices) {
    RunResult desk = scenario::Run(*pc_, "ZORV", "Esc dump desk F10 Y");
    for (const char* text : {"Normal: EMM386 without EMS, SMARTDRV", "Windows 3.1 with a RAM drive for TEMP",
                             "Games that need 2 MB of EMS", "Games without EMM386 (B)"})
        EXPECT_TRUE(Has(desk.dumps["desk"], text)) << text << "\n" << desk.dumps["desk"];

    // y: go ahead although CONFIG.SYS is the menu file ZORV did not write;
    // y: BUFFERS?=40 of the EMSGAMES block, asked at the boot as from the menu.
    RunResult r = scenario::Run(*pc_, "ZORV /H-E /C-P^", "y y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadDosFile(*pc_, "C:\\CONFIG.SYS"), booted_["EMSGAMES"]);
    size_t restart = r.trace.find("restart warm");
    ASSERT_NE(restart, std::string::npos) << r.trace;
    EXPECT_EQ(ConfigEventLines(r.trace.substr(restart)), booted_["EMSGAMES"]);
    EXPECT_EQ(Figures(*pc_, "C:\\VIA.TXT"), figures_["EMSGAMES"]);
    EXPECT_EQ(figures_["EMSGAMES"]["EMS.TOTAL"], 2048);
    EXPECT_NE(ReadDosFile(*pc_, "C:\\ZORV\\ZORV.CFG").find("\"Games that need 2 MB of /EMS\" EM1 *\r\n"),
              std::string::npos);

    // Back to the menu file for the other tests.
    scenario::WriteDosFile(*pc_, "C:\\CONFIG.SYS", DocFile("C:\\CONFIG.SYS"));
    scenario::WriteDosFile(*pc_, "C:\\AUTOEXEC.BAT", DocFile("C:\\AUTOEXEC.BAT"));
}

// A second import finds the configurations of the first by their SET
// CONFIG= lines, asks before writing their files again, and adds no line.
TEST_F(ZvImport, ASecondImportAsksBeforeWritingAgain) {
    std::string menu = DocFile("C:\\CONFIG.SYS");
    std::string changed = menu;
    changed.replace(changed.find("FILES=30"), 8, "FILES=40");
    scenario::WriteDosFile(*pc_, "C:\\CONFIG.SYS", changed);
    std::string cfg = ReadDosFile(*pc_, "C:\\ZORV\\ZORV.CFG");
    std::string normal = ReadDosFile(*pc_, "C:\\ZORV\\CONFIG\\CONFIG.NOR");

    RunResult r = scenario::Run(*pc_, kZvimport, "prompt dump list F10 dump again n Esc");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(Row(r.dumps["list"], 9), "NOR  N    replace")) << r.dumps["list"];
    EXPECT_TRUE(Has(Row(r.dumps["list"], 20), "Imported before: writes again CONFIG.NOR")) << r.dumps["list"];
    EXPECT_TRUE(Has(r.dumps["again"], "Write the files of 4 configurations imported before again (Y/N)?"))
        << r.dumps["again"];
    EXPECT_EQ(ReadDosFile(*pc_, "C:\\ZORV\\CONFIG\\CONFIG.NOR"), normal) << "no was no";

    // NORMAL unmarked: the other three get the new [COMMON] line.
    r = scenario::Run(*pc_, kZvimport, "prompt Space F10 y dump ask y Enter");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.dumps["ask"], "Import 3 configurations into")) << r.dumps["ask"];
    EXPECT_EQ(ReadDosFile(*pc_, "C:\\ZORV\\CONFIG\\CONFIG.NOR"), normal);
    EXPECT_TRUE(Has(ReadDosFile(*pc_, "C:\\ZORV\\CONFIG\\CONFIG.WIN"), "FILES=40\r\n"));
    EXPECT_FALSE(Has(ReadDosFile(*pc_, "C:\\ZORV\\CONFIG\\CONFIG.WIN"), "FILES=30"));
    // The same lines, the star where CONFIG says (the countdown's NORMAL;
    // an earlier test of the suite may have left it on another line).
    std::string starred = cfg;
    starred.erase(starred.find(" *\r\n"), 2);
    starred.insert(starred.find("SMARTDRV\" NOR") + 13, " *");
    EXPECT_EQ(ReadDosFile(*pc_, "C:\\ZORV\\ZORV.CFG"), starred);
    scenario::WriteDosFile(*pc_, "C:\\CONFIG.SYS", menu);
}

TEST(ZvImportErrors, WhatStopsAnImportStopsItBeforeAnythingIsWritten) {
    Pc pc = startup_example::ExamplePc();
    std::string cfg = ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG");
    struct Case {
        const char* what;
        const char* configSys;  // nullptr: none
        const char* zorvCfg;    // nullptr: the template's
        const char* commandLine;
        int status;
        const char* shown;
    } cases[] = {
        {"no menu", "FILES=30\r\n", nullptr, kZvimport, 1, "has no start-up menu"},
        {"no CONFIG.SYS", nullptr, nullptr, kZvimport, 1, "was not found: there is no menu"},
        {"a damaged configuration file", "[MENU]\r\nMENUITEM=A\r\nMENUDEFAULT=A,1\r\n[A]\r\n", "\"/One\" ONE\r\nbroken\r\n", kZvimport, 1,
         "double-quote (\") characters from description number 2."},
        {"an unknown switch", "[MENU]\r\nMENUITEM=A\r\nMENUDEFAULT=A,1\r\n[A]\r\n", nullptr, "C:\\ZORV\\ZVIMPORT /X", 1,
         "ZVIMPORT: invalid switch /X (ZVIMPORT /? lists the switches)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.configSys) scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", c.configSys);
        else std::remove(scenario::HostPath(pc, "C:\\CONFIG.SYS").c_str());
        scenario::WriteDosFile(pc, "C:\\ZORV\\ZORV.CFG", c.zorvCfg ? c.zorvCfg : cfg);
        std::string before = ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG");
        RunResult r = scenario::Run(pc, c.commandLine, "prompt dump shown Esc");
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_TRUE(Has(r.dumps["shown"], c.shown)) << r.dumps["shown"];
        EXPECT_EQ(ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG"), before);
        EXPECT_FALSE(scenario::DosFileExists(pc, "C:\\ZORV\\CONFIG\\CONFIG.A"));
    }

    RunResult help = scenario::Run(pc, "C:\\ZORV\\ZVIMPORT /?", "");
    EXPECT_EQ(help.status, 0) << help.output;
    EXPECT_TRUE(Has(help.screen, "ZVIMPORT [/F-file]")) << help.screen;
}

// An item with a line longer than a configuration carries is shown, and left.
TEST(ZvImportErrors, AnItemThatCannotBeImportedSaysWhy) {
    Pc pc = scenario::NewPc(true);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS",
                           "[MENU]\r\nMENUITEM=LONG\r\nMENUITEM=SHORT\r\nMENUDEFAULT=SHORT,1\r\n[LONG]\r\nREM " + std::string(260, 'x') +
                               "\r\n[SHORT]\r\nFILES=30\r\n");
    RunResult r = scenario::Run(pc, kZvimport, "prompt dump list F10 y Enter");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(Row(r.dumps["list"], 9), " -  1     LONG")) << r.dumps["list"];
    EXPECT_TRUE(Has(Row(r.dumps["list"], 9), "cannot")) << r.dumps["list"];
    EXPECT_TRUE(Has(Row(r.dumps["list"], 20), "Cannot be imported: a line is too long.")) << r.dumps["list"];
    EXPECT_FALSE(scenario::DosFileExists(pc, "C:\\ZORV\\CONFIG\\CONFIG.LON"));
    EXPECT_EQ(ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.SHO"), "FILES=30\r\n");
}

// A PC set up with A:\INSTALL has no ZVIMPORT.EXE in C:\ZORV: the tools
// diskette beside the distribution diskette holds the build's, and the copy
// docs/zvimport.md tells of runs.
TEST(ZvImportAfterInstall, TheToolsDisketteHoldsIt) {
    Pc pc = scenario::NewPc(false);
    RunResult r = scenario::Run(pc, installtest::kInstall, installtest::FullInstall());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(scenario::DosFileExists(pc, "C:\\ZORV\\ZVIMPORT.EXE"));
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", DocFile("C:\\CONFIG.SYS"));
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", DocFile("C:\\AUTOEXEC.BAT"));
    r = scenario::Run(pc, "VER",
                      "insert A TOOLS \"COPY A:\\\\ZVIMPORT.EXE C:\\\\ZORV\" Enter \"C:\\\\ZORV\\\\ZVIMPORT\" Enter "
                      "dump list Esc");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ReadDosFile(pc, "C:\\ZORV\\ZVIMPORT.EXE") == scenario::ReadFile(scenario::BinPath("ZVIMPORT.EXE")));
    EXPECT_TRUE(Has(Row(r.dumps["list"], 9), "NOR  N    new")) << r.dumps["list"];
}

}  // namespace
