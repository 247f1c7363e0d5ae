// Deleting configurations, and the editor when the heap runs short or the
// drive holding the program directory fails: nothing on disk half-done.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::DosFileExists;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;

const char* const kCfg = "C:\\ZORV\\ZORV.CFG";

// Every file under a host folder of the PC with its content.
std::map<std::string, std::string> FilesUnder(const std::string& hostDir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(hostDir))
        if (e.is_regular_file()) files[e.path().string()] = scenario::ReadFile(e.path().string());
    return files;
}
std::map<std::string, std::string> ProgramFiles(const Pc& pc, const std::string& dir = "C:\\ZORV") {
    return FilesUnder(scenario::HostPath(pc, dir));
}

// The row whose column 6 has the bar's attribute (0 for none).
int BarRow(const std::string& attrs) {
    for (int row = 10; row <= 19; ++row)
        if (Row(attrs, row).substr(5 * 2, 2) == "7F") return row;
    return 0;
}

// A ZORV.CFG of `count` entries "Entry NN" with hotkeys A, B, ... and
// extensions E01, E02 ... (no variant files), the first one starred.
void WriteLongList(const Pc& pc, int count) {
    std::string cfg;
    for (int i = 1; i <= count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "\"/%cntry %02d\" E%02d%s\r\n", 'A' + i - 1, i, i, i == 1 ? " *" : "");
        cfg += line;
    }
    scenario::WriteDosFile(pc, kCfg, cfg);
}

TEST(ZorvDelete, TheActiveConfigurationIsRefused) {
    Pc pc = scenario::NewPc();
    auto before = ProgramFiles(pc);
    RunResult r = scenario::Run(pc, "ZORV", "Del dump refused Esc F8 dump again Esc F10 Y");
    for (const char* d : {"refused", "again"})
        EXPECT_TRUE(ScreenHas(Row(r.dumps[d], 12), "  You cannot delete the Active configuration.  ")) << r.dumps[d];
    EXPECT_TRUE(ProgramFiles(pc) == before);
}

TEST(ZorvDelete, AnotherConfigurationLosesItsFilesItsLineAndItsHotkey) {
    Pc pc = scenario::NewPc();
    std::string cfg = ReadDosFile(pc, kCfg);
    RunResult r = scenario::Run(pc, "ZORV",
                                "Down F8 dump warn N dump kept Down Down F8 Esc F8 Y dump gone Up Del Y "
                                "F6 Shift-F1 dump free Enter Esc F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& warn = r.dumps["warn"];
    EXPECT_TRUE(ScreenHas(Row(warn, 11), " Warning ")) << warn;
    EXPECT_TRUE(ScreenHas(Row(warn, 12), "  You are about to permanently delete a configuration.  ")) << warn;
    EXPECT_TRUE(ScreenHas(Row(warn, 13), " Delete (Y/N)? ")) << warn;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["kept"], 11), "Extended Memory")) << "N keeps it";
    // RAM Disk (the fourth) deleted after N and Esc kept it: the fifth
    // moves up onto the bar's row.
    const std::string& gone = r.dumps["gone"];
    EXPECT_FALSE(ScreenHas(gone, "RAM Disk")) << gone;
    EXPECT_TRUE(ScreenHas(Row(gone, 13), "Disk Cache")) << gone;
    EXPECT_EQ(BarRow(r.attrs["gone"]), 13);
    // Then Expanded Memory (hotkey P); both are gone from the disk.
    for (const char* ext : {"RAM", "EMS"}) {
        EXPECT_FALSE(DosFileExists(pc, std::string("C:\\ZORV\\CONFIG\\CONFIG.") + ext)) << ext;
        EXPECT_FALSE(DosFileExists(pc, std::string("C:\\ZORV\\AUTOEXEC\\AUTOEXEC.") + ext)) << ext;
    }
    std::string now = ReadDosFile(pc, kCfg);
    EXPECT_EQ(now,
              "\"/Original Configuration (pre-installation memory usage)\" PAT *\r\n"
              "\"Ex/tended Memory (all XMS available)\" XMS\r\n"
              "\"/Disk Cache (maximum memory available as a disk cache)\" DSK\r\n"
              "\"/Clean (no *.SYS, *.EXE, or *.COM device drivers)\" CLN\r\n");
    // R and P are free again; T, D, C and O are still taken.
    EXPECT_TRUE(ScreenHas(r.dumps["free"], " N P Q R S U V W ")) << r.dumps["free"];
}

TEST(ZorvDelete, AHotkeyTwoEntriesShareStaysWithTheOneLeft) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, kCfg,
                           "\"/Original Configuration\" PAT *\r\n\"/Xms one\" XMS\r\n\"/Xms two\" EMS\r\n");
    RunResult r = scenario::Run(pc, "ZORV", "Down Del Y x dump chosen N F10 Y");
    EXPECT_TRUE(ScreenHas(r.dumps["chosen"], "Reconfigure memory now (Y/N)?")) << r.dumps["chosen"];
    EXPECT_EQ(ReadDosFile(pc, kCfg), "\"/Original Configuration\" PAT *\r\n\"/Xms two\" EMS\r\n");
}

TEST(ZorvDelete, TheLastEntryOfAShortAndOfALongList) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "End dump end Del Y dump short F10 Y");
    EXPECT_EQ(BarRow(r.attrs["end"]), 15);
    EXPECT_EQ(BarRow(r.attrs["short"]), 14) << "the bar moves up one row";
    EXPECT_TRUE(ScreenHas(Row(r.dumps["short"], 14), "Disk Cache")) << r.dumps["short"];
    EXPECT_FALSE(ScreenHas(Row(r.dumps["short"], 15), "Clean")) << r.dumps["short"];

    Pc longPc = scenario::NewPc();
    WriteLongList(longPc, 25);
    RunResult l = scenario::Run(longPc, "ZORV", "End Del Y dump long F10 Y");
    const std::string& d = l.dumps["long"];
    // The page scrolls back by one: entries 15 to 24, the 24th on the bar.
    EXPECT_TRUE(ScreenHas(Row(d, 10), "ntry 15")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 19), "ntry 24")) << d;
    EXPECT_EQ(BarRow(l.attrs["long"]), 19);
    EXPECT_EQ(Cell(Row(d, 9), 40), "▲");
    EXPECT_EQ(Cell(Row(d, 20), 40), " ");
    EXPECT_EQ(ReadDosFile(longPc, kCfg).find("ntry 25"), std::string::npos);
}

TEST(ZorvDelete, ANewEntryOnALongListIsHighlightedAsEndWould) {
    Pc pc = scenario::NewPc();
    WriteLongList(pc, 25);
    // The entries have no variant files: the pattern files stand in.
    RunResult r = scenario::Run(pc, "ZORV", "F6 Enter Enter \"/zz top\" Tab \"zz\" F10 Esc dump new F10 Y");
    const std::string& d = r.dumps["new"];
    EXPECT_TRUE(ScreenHas(Row(d, 10), "ntry 17")) << d;
    EXPECT_TRUE(ScreenHas(Row(d, 19), "zz top")) << d;
    EXPECT_EQ(BarRow(r.attrs["new"]), 19);
    EXPECT_EQ(Cell(Row(d, 9), 40), "▲");
    EXPECT_EQ(Cell(Row(d, 20), 40), " ");
}

TEST(ZorvDelete, TheOnlyConfigurationLeavesAnEmptyListThatF6Fills) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, kCfg, "\"/Only one\" ONE\r\n");
    scenario::WriteDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.ONE", "FILES=20\r\n");
    scenario::WriteDosFile(pc, "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.ONE", "PROMPT $G\r\n");
    RunResult r = scenario::Run(pc, "ZORV",
                                "Del Y dump empty F7 Space F8 Del F9 Enter Shift-F9 Alt-F9 o dump still "
                                "F6 dump subst Enter Enter \"/Again\" Enter \"agn\" F10 Esc dump again F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0);
    const std::string& empty = r.dumps["empty"];
    EXPECT_FALSE(ScreenHas(empty, "Only one")) << empty;
    EXPECT_TRUE(ScreenHas(Row(empty, 22), "─ F6-Create ─")) << empty;
    EXPECT_FALSE(ScreenHas(Row(empty, 22), "F7-Edit")) << empty;
    EXPECT_EQ(BarRow(r.attrs["empty"]), 0) << "no bar over an empty list";
    EXPECT_TRUE(ScreenHas(Row(empty, 6), "(NONE SPECIFIED)")) << empty;
    // The commands that need an entry do nothing.
    EXPECT_EQ(r.dumps["still"], empty);
    EXPECT_EQ(r.attrs["still"], r.attrs["empty"]);
    // F6 has no highlighted configuration to copy: the pattern file stands in.
    EXPECT_TRUE(ScreenHas(Row(r.dumps["subst"], 16), "C:\\ZORV\\CONFIG\\CONFIG.PAT substituted.")) << r.dumps["subst"];
    const std::string& again = r.dumps["again"];
    EXPECT_TRUE(ScreenHas(Row(again, 10), "Again")) << again;
    EXPECT_EQ(BarRow(r.attrs["again"]), 10);
    EXPECT_TRUE(ScreenHas(Row(again, 22), " F6-Create F7-Edit F8-Delete F9-Reboot ")) << again;
    EXPECT_EQ(ReadDosFile(pc, kCfg), "\"/Again\" AGN\r\n");
    EXPECT_FALSE(DosFileExists(pc, "C:\\ZORV\\CONFIG\\CONFIG.ONE"));
    EXPECT_EQ(ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.AGN"), ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.PAT"));
}

// The first heap size from `from` (in KB) at which `keys` make ZORV show
// `text` in dump "probe"; 0 when none up to 64K does.
int HeapSizeShowing(const std::string& keys, const std::string& text, int from) {
    for (int kb = from; kb <= 64; ++kb) {
        Pc pc = scenario::NewPc();
        scenario::SetMachineIni(pc, "machine", "heap", std::to_string(kb) + "K");
        RunResult r = scenario::Run(pc, "ZORV", keys);
        if (ScreenHas(r.dumps["probe"], text)) return kb;
    }
    return 0;
}

TEST(ZorvEditorHeap, TooLittleHeapAtOpeningChangesNothing) {
    const char* keys = "F6 dump probe Esc F10 Y";
    int kb = HeapSizeShowing(keys, "Insufficient memory to create additional configurations.", 16);
    ASSERT_GT(kb, 0);
    Pc pc = scenario::NewPc();
    scenario::SetMachineIni(pc, "machine", "heap", std::to_string(kb) + "K");
    auto before = ProgramFiles(pc);
    RunResult r = scenario::Run(pc, "ZORV", "dump desk F6 dump msg Esc dump after F10 Y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["msg"], 12), "  Insufficient memory to create additional configurations.  "))
        << r.dumps["msg"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["msg"], 13), " [Esc]-Continue ")) << r.dumps["msg"];
    EXPECT_EQ(r.dumps["after"], r.dumps["desk"]);
    EXPECT_TRUE(ProgramFiles(pc) == before);

    // A little more heap opens the window, but not enough for the lines.
    int edit = HeapSizeShowing("F7 dump probe Esc F10 Y", " cannot be read.", kb);
    ASSERT_GT(edit, 0);
    Pc e = scenario::NewPc();
    scenario::SetMachineIni(e, "machine", "heap", std::to_string(edit) + "K");
    RunResult er = scenario::Run(e, "ZORV", "F7 dump msg Esc dump after F10 Y");
    const std::string& msg = er.dumps["msg"];
    EXPECT_TRUE(ScreenHas(Row(msg, 11), " Insufficient Memory ")) << msg;
    EXPECT_TRUE(ScreenHas(Row(msg, 12), " cannot be read.  ")) << msg;
    EXPECT_FALSE(ScreenHas(er.dumps["after"], "Edit Memory Configuration")) << "the dialog closed";
}

TEST(ZorvEditorHeap, ALineSplitWithoutHeapShowsTheMessageAndTheEditGoesOn) {
    // Enough heap to edit; each Enter in a pane takes a line node until the
    // split is refused. Find after how many.
    const int kb = 30;
    std::string keys = "F7 Tab Tab ";
    for (int i = 1; i <= 80; ++i) keys += "Enter dump e" + std::to_string(i) + " ";
    Pc probe = scenario::NewPc();
    scenario::SetMachineIni(probe, "machine", "heap", std::to_string(kb) + "K");
    RunResult p = scenario::Run(probe, "ZORV", keys);
    int first = 0;
    for (int i = 1; i <= 80 && first == 0; ++i)
        if (ScreenHas(p.dumps["e" + std::to_string(i)], "Insufficient memory to add further lines.")) first = i;
    ASSERT_GT(first, 1) << "no refused split within 80 lines";

    Pc pc = scenario::NewPc();
    scenario::SetMachineIni(pc, "machine", "heap", std::to_string(kb) + "K");
    auto before = ProgramFiles(pc);
    std::string run = "F7 Tab Tab ";
    for (int i = 1; i < first; ++i) run += "Enter ";
    run += "\"x\" Enter dump msg Esc \"y\" dump goes Esc N F10 Y";
    RunResult r = scenario::Run(pc, "ZORV", run);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& msg = r.dumps["msg"];
    EXPECT_TRUE(ScreenHas(Row(msg, 12), "Insufficient memory to add further lines.")) << msg;
    // The editor goes on in the same pane from its top line, the text as
    // before the split, the dialog drawn whole again.
    const std::string& goes = r.dumps["goes"];
    EXPECT_FALSE(ScreenHas(goes, "Insufficient memory")) << goes;
    EXPECT_TRUE(ScreenHas(Row(goes, 8), "│ │ │ │y      ")) << goes;
    EXPECT_TRUE(ScreenHas(Row(goes, 13), "│xDEVICE=C:\\DOS\\HIMEM.SYS ")) << goes;
    EXPECT_TRUE(ScreenHas(Row(goes, 15), "┌─ AUTOEXEC.PAT ───")) << goes;
    EXPECT_TRUE(ProgramFiles(pc) == before);
}

// ZORV run from A:\ZORV, a copy of the installed program directory.
Pc PcWithProgramsOnA() {
    Pc pc = scenario::NewPc();
    std::filesystem::copy(scenario::HostPath(pc, "C:\\ZORV"), scenario::HostPath(pc, "A:\\ZORV"),
                          std::filesystem::copy_options::recursive);
    return pc;
}

TEST(ZorvEditorFaults, AWriteProtectedProgramDisketteAndQuitLeaveEverythingAsItWas) {
    Pc pc = PcWithProgramsOnA();
    auto before = ProgramFiles(pc, "A:\\ZORV");
    RunResult r = scenario::Run(pc, "A:\\ZORV\\ZORV",
                                "F6 \"/Fault\" Tab \"flt\" protect A F10 dump box R dump retry Q dump quit Y");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["box"], 14), "  A:\\ZORV\\ZORV.CFG - Disk is write-protected.  "))
        << r.dumps["box"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["box"], 15), " (R)etry or (Q)uit? ")) << r.dumps["box"];
    EXPECT_EQ(r.dumps["retry"], r.dumps["box"]) << "R tries again and fails again";
    EXPECT_TRUE(ScreenHas(r.dumps["quit"], "Quit Zorvidan (Y/N)?")) << r.dumps["quit"];
    EXPECT_TRUE(ScreenHas(r.screen, "Zorvidan canceled by user.")) << r.screen;
    EXPECT_TRUE(ProgramFiles(pc, "A:\\ZORV") == before) << "no file of the new configuration, no leftovers";
}

TEST(ZorvEditorFaults, AFaultInTheMiddleOfAVariantFileLeavesNoPartOfIt) {
    Pc pc = PcWithProgramsOnA();
    std::string cfg = ReadDosFile(pc, "A:\\ZORV\\ZORV.CFG");
    // Writes to A: fail once ZORV.CFG and a few bytes more are out.
    scenario::SetMachineIni(pc, "drive A", "write-error", "160");
    scenario::SetMachineIni(pc, "drive A", "write-error-after", std::to_string(cfg.size() + 40));
    RunResult r = scenario::Run(pc, "A:\\ZORV\\ZORV", "F6 \"/Fault\" Tab \"flt\" F10 dump box Q Y");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["box"], 14), "A:\\ZORV\\CONFIG\\CONFIG.FLT - Device write fault."))
        << r.dumps["box"];
    // The list was saved whole before the files; no file is half-written.
    EXPECT_EQ(ReadDosFile(pc, "A:\\ZORV\\ZORV.CFG"), cfg + "\"/Fault\" FLT\r\n");
    EXPECT_FALSE(DosFileExists(pc, "A:\\ZORV\\CONFIG\\CONFIG.FLT"));
    EXPECT_FALSE(DosFileExists(pc, "A:\\ZORV\\AUTOEXEC\\AUTOEXEC.FLT"));
    for (const auto& [path, content] : ProgramFiles(pc, "A:\\ZORV"))
        EXPECT_EQ(path.find(".$$$"), std::string::npos) << path;
}

}  // namespace
