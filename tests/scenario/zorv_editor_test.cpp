// The configuration editor on installed PCs: creating from each source,
// the validation messages, editing, checked by screen dumps and by the
// files on the virtual C: drive.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::DosFileExists;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;

const char* const kCfg = "C:\\ZORV\\ZORV.CFG";

std::string Config(const std::string& ext) { return "C:\\ZORV\\CONFIG\\CONFIG." + ext; }
std::string Autoexec(const std::string& ext) { return "C:\\ZORV\\AUTOEXEC\\AUTOEXEC." + ext; }

// `n` presses of Del: a field editor starts at the first character, so
// they empty a field of up to n characters.
std::string Clear(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "Del ";
    return s;
}

// The 1-based screen column where `text` starts on a dump row.
int ColumnOf(const std::string& row, const std::string& text) {
    for (int col = 1; col <= 80; ++col) {
        std::string rest;
        for (int c = col; c < col + int(text.size()) && c <= 80; ++c) rest += Cell(row, c);
        if (rest == text) return col;
    }
    return 0;
}

time_t MTime(const Pc& pc, const std::string& dosPath) {
    struct stat st {};
    stat(scenario::HostPath(pc, dosPath).c_str(), &st);
    return st.st_mtime;
}

// The template's RAM configuration, the fourth entry of its list.
const char* const kRamConfig =
    "DEVICE=C:\\DOS\\HIMEM.SYS\r\nDEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E\r\nDOS=HIGH,UMB\r\nFILES=30\r\n"
    "SHELL=C:\\COMMAND.COM C:\\ /E:512 /P\r\n";

TEST(ZorvEditor, F6CopiesTheHighlightedConfigurationAndTheNewOneCanBeActivated) {
    Pc pc = scenario::NewPc();
    std::string ramAutoexec = ReadDosFile(pc, Autoexec("RAM"));
    ASSERT_EQ(ReadDosFile(pc, Config("RAM")), kRamConfig);
    // Enter moves from the description to the extension and on to the
    // CONFIG pane; the extension is typed in lower case.
    RunResult r = scenario::Run(pc, "ZORV",
                                "Down Down Down F6 dump open \"/Lab configuration\" Enter \"lab\" Enter dump pane "
                                "\"REM edited\" Enter F10 dump notice PgDn dump notice2 Esc dump desk F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& open = r.dumps["open"];
    EXPECT_TRUE(ScreenHas(Row(open, 3), " Create Memory Configuration ")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 4), "┌─ Description ─")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 4), "┌─ Extension ─┐")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 7), "┌─ CONFIG.? ───")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 15), "┌─ AUTOEXEC.? ───")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 9), "│DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E ")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 23), " ↑Tab-Prev Tab-Next ↑F1-Hotkeys F10-Save/Exit ")) << open;
    const std::string& pane = r.dumps["pane"];
    EXPECT_TRUE(ScreenHas(Row(pane, 5), "│     LAB     │")) << pane;
    EXPECT_TRUE(ScreenHas(Row(pane, 7), "┌─ CONFIG.LAB ───")) << pane;
    EXPECT_TRUE(ScreenHas(Row(pane, 15), "┌─ AUTOEXEC.LAB ───")) << pane;

    // The notice names only the file whose pane was not changed.
    const std::string& notice = r.dumps["notice"];
    EXPECT_TRUE(ScreenHas(Row(notice, 3), " Important ")) << notice;
    EXPECT_TRUE(ScreenHas(notice, "  C:\\ZORV\\AUTOEXEC\\AUTOEXEC.LAB")) << notice;
    EXPECT_FALSE(ScreenHas(notice, "CONFIG.LAB")) << notice;
    EXPECT_TRUE(ScreenHas(Row(notice, 23), " ↓-More (1/2) [Esc]-Done ")) << notice;
    EXPECT_TRUE(ScreenHas(r.dumps["notice2"], "press F7 or [Space]")) << r.dumps["notice2"];

    // The new entry is the last of the list and carries the bar.
    const std::string& desk = r.dumps["desk"];
    EXPECT_TRUE(ScreenHas(Row(desk, 16), "Lab configuration")) << desk;
    EXPECT_EQ(Row(r.attrs["desk"], 16).substr(5 * 2, 2), "7F") << Row(r.attrs["desk"], 16);
    EXPECT_NE(Row(r.attrs["desk"], 13).substr(5 * 2, 2), "7F");

    std::string cfg = ReadDosFile(pc, kCfg);
    std::string last = "\"/Lab configuration\" LAB\r\n";
    ASSERT_GE(cfg.size(), last.size());
    EXPECT_EQ(cfg.substr(cfg.size() - last.size()), last) << cfg;
    EXPECT_EQ(ReadDosFile(pc, Config("LAB")), std::string("REM edited\r\n") + kRamConfig);
    EXPECT_EQ(ReadDosFile(pc, Autoexec("LAB")), ramAutoexec);

    // Its hotkey reconfigures to it; the PC boots with the edited file.
    RunResult go = scenario::Run(pc, "ZORV", "l Y");
    EXPECT_EQ(CountEvents(go.trace, "restart warm"), 1) << go.trace;
    std::vector<std::string> events = Events(go.trace);
    bool bootAfterRestart = false;
    for (size_t i = 0; i + 1 < events.size(); ++i)
        if (events[i] == "restart warm" && events[i + 1] == "boot") bootAfterRestart = true;
    EXPECT_TRUE(bootAfterRestart) << go.trace;
    EXPECT_EQ(ReadDosFile(pc, "C:\\CONFIG.SYS"), std::string("REM edited\r\n") + kRamConfig);
    EXPECT_NE(ReadDosFile(pc, kCfg).find("\"/Lab configuration\" LAB *\r\n"), std::string::npos);
}

TEST(ZorvEditor, ShiftCtrlAndAltF6StartFromTheFilesTheyName) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", "REM the working file\r\nFILES=40\r\n");
    // The changed CONFIG.SYS brings the warning page at start-up (Esc);
    // the Extended Memory entry is highlighted.
    RunResult r = scenario::Run(pc, "ZORV",
                                "Esc Down Shift-F6 dump pattern Esc Ctrl-F6 dump working Esc Alt-F6 dump empty "
                                "\"/Empty\" Tab \"EMP\" F10 dump notice Esc F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["pattern"], 9), "│DEVICE=C:\\DOS\\EMM386.EXE NOEMS ")) << r.dumps["pattern"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["pattern"], 17), "│C:\\DOS\\SMARTDRV.EXE ")) << r.dumps["pattern"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["working"], 8), "│REM the working file ")) << r.dumps["working"];
    const std::string& empty = r.dumps["empty"];
    EXPECT_FALSE(ScreenHas(empty, "Not Found")) << "Alt-F6 substitutes nothing";
    EXPECT_EQ(Row(empty, 8).substr(0, 20), Row(empty, 9).substr(0, 20));
    EXPECT_TRUE(ScreenHas(Row(empty, 8), "│ │ │ │                ")) << empty;
    // Both panes unchanged: the notice lists both files.
    EXPECT_TRUE(ScreenHas(r.dumps["notice"], "  C:\\ZORV\\CONFIG\\CONFIG.EMP")) << r.dumps["notice"];
    EXPECT_TRUE(ScreenHas(r.dumps["notice"], "  C:\\ZORV\\AUTOEXEC\\AUTOEXEC.EMP")) << r.dumps["notice"];
    // An empty pane is saved as one empty line.
    EXPECT_EQ(ReadDosFile(pc, Config("EMP")), "\r\n");
    EXPECT_EQ(ReadDosFile(pc, Autoexec("EMP")), "\r\n");
}

TEST(ZorvEditor, AMissingStartingFileIsSubstitutedWithANotice) {
    Pc pc = scenario::NewPc();
    std::remove(scenario::HostPath(pc, Config("PAT")).c_str());
    RunResult r = scenario::Run(pc, "ZORV", "Down Shift-F6 dump subst Enter dump loaded Esc F10 Y");
    const std::string& subst = r.dumps["subst"];
    EXPECT_TRUE(ScreenHas(Row(subst, 15), " Requested CONFIG.xxx Not Found ")) << subst;
    EXPECT_TRUE(ScreenHas(Row(subst, 16), "C:\\ZORV\\CONFIG\\CONFIG.XMS substituted.")) << subst;
    EXPECT_TRUE(ScreenHas(Row(subst, 17), " [Esc]-Continue ")) << subst;
    // The AUTOEXEC pattern file is there: no second notice.
    EXPECT_FALSE(ScreenHas(r.dumps["loaded"], "Not Found")) << r.dumps["loaded"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["loaded"], 8), "│DEVICE=C:\\DOS\\HIMEM.SYS ")) << r.dumps["loaded"];

    // No CONFIG candidate at all: an empty pane. The working AUTOEXEC.BAT
    // missing: the highlighted configuration's file stands in.
    std::remove(scenario::HostPath(pc, Config("XMS")).c_str());
    std::remove(scenario::HostPath(pc, "C:\\CONFIG.SYS").c_str());
    std::remove(scenario::HostPath(pc, "C:\\AUTOEXEC.BAT").c_str());
    RunResult none = scenario::Run(pc, "ZORV", "Down Ctrl-F6 dump config Esc dump autoexec Esc dump panes Esc F10 Y");
    EXPECT_TRUE(ScreenHas(Row(none.dumps["config"], 16), "        Empty file substituted.         "))
        << none.dumps["config"];
    EXPECT_TRUE(ScreenHas(Row(none.dumps["autoexec"], 15), " Requested AUTOEXEC.xxx Not Found "))
        << none.dumps["autoexec"];
    EXPECT_TRUE(ScreenHas(Row(none.dumps["autoexec"], 16), "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.XMS substituted."))
        << none.dumps["autoexec"];
    EXPECT_TRUE(ScreenHas(Row(none.dumps["panes"], 8), "│ │ │ │                ")) << none.dumps["panes"];
    EXPECT_TRUE(ScreenHas(Row(none.dumps["panes"], 16), "│PROMPT $P$G ")) << none.dumps["panes"];
}

TEST(ZorvEditor, EveryValidationMessageInItsOrder) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, Autoexec("ONE"), "REM\r\n");
    scenario::WriteDosFile(pc, Config("TWO"), "REM\r\n");
    struct Case {
        const char* dump;
        std::string keys;  // typed into the field that has the keyboard, then F10
        const char* message;
    } cases[] = {
        {"blanks", "\"   \"", "Enter a description."},
        {"quote", Clear(4) + "\"x\\\"y\"", "Do not include double-quotes (\")."},
        {"noslash", Clear(4) + "\"abc\"", "Specify a hotkey with the forward-slash (/) character."},
        {"slashlast", Clear(4) + "\"abc/\"", "Specify a hotkey with the forward-slash (/) character."},
        {"slashblank", Clear(4) + "\"a/ b\"", "That hotkey is invalid (Shift-F1 lists valid hotkeys)."},
        {"inuse", Clear(4) + "\"/dos\"", "That hotkey is in use (Shift-F1 lists unused hotkeys)."},
        // The extension field never visited.
        {"novisit", Clear(4) + "\"/zed\"", "Enter a valid DOS file extension."},
        // Left empty: the placeholder "?", which is no extension character.
        {"placeholder", "Tab", "Use valid DOS file extension characters."},
        {"period", "\".+\"", "Do not include a period."},
        {"chars", Clear(3) + "\"a+b\"", "Use valid DOS file extension characters."},
        {"both", Clear(3) + "\"xms\"", "CONFIG.XMS and AUTOEXEC.XMS already exist."},
        {"autoexec", Clear(3) + "\"one\"", "AUTOEXEC.ONE already exists."},
        {"config", Clear(3) + "\"two\"", "CONFIG.TWO already exists."},
    };
    std::string keys = "F6 ";
    for (const Case& c : cases) keys += c.keys + " F10 dump " + c.dump + " Esc ";
    keys += Clear(3) + "\"zed\" F10 Esc dump saved F10 Y";
    RunResult r = scenario::Run(pc, "ZORV", keys);
    EXPECT_EQ(r.status, 0) << r.output;
    for (const Case& c : cases) {
        const std::string& d = r.dumps[c.dump];
        EXPECT_TRUE(ScreenHas(Row(d, 12), std::string("  ") + c.message + "  ")) << c.dump << "\n" << d;
        EXPECT_TRUE(ScreenHas(Row(d, 13), " [Esc]-Continue ")) << c.dump;
    }
    EXPECT_TRUE(ScreenHas(Row(r.dumps["placeholder"], 7), "┌─ CONFIG.? ───")) << r.dumps["placeholder"];
    // Nothing was written before the last save; then the line and the files.
    std::string cfg = ReadDosFile(pc, kCfg);
    EXPECT_NE(cfg.find("CLN\r\n\"/zed\" ZED\r\n"), std::string::npos) << cfg;
    EXPECT_TRUE(DosFileExists(pc, Config("ZED")));
    EXPECT_FALSE(DosFileExists(pc, Config("ONE")));
    // The hotkey is shown as typed, in the hotkey colour.
    const std::string& saved = r.dumps["saved"];
    EXPECT_TRUE(ScreenHas(Row(saved, 16), " zed ")) << saved;
    int column = ColumnOf(Row(saved, 16), "zed");
    ASSERT_GT(column, 0);
    EXPECT_EQ(Row(r.attrs["saved"], 16).substr(size_t(column - 1) * 2, 2), "7E") << Row(r.attrs["saved"], 16);
}

TEST(ZorvEditor, LowerCaseHotkeysWithTheSettingY) {
    Pc pc = scenario::NewPc();
    PatchSetup(pc, SetupBlock::kAllowLowerCaseHotkeys, 'Y');
    RunResult r = scenario::Run(pc, "ZORV",
                                "F6 Shift-F1 dump before Enter \"/dos\" Tab \"dos\" F10 Esc "
                                "F6 Shift-F1 dump after Enter "
                                "Esc F10 Y");
    const std::string& before = r.dumps["before"];
    EXPECT_TRUE(ScreenHas(Row(before, 9), " Available Hotkeys ")) << before;
    EXPECT_TRUE(ScreenHas(before, " a b c d e f ")) << before;
    EXPECT_TRUE(ScreenHas(before, " A B E F G H ")) << "C and D are in use\n" << before;
    EXPECT_TRUE(ScreenHas(ReadDosFile(pc, kCfg), "\"/dos\" DOS\r\n"));
    EXPECT_TRUE(ScreenHas(r.dumps["after"], " a b c e f ")) << "d is taken now\n" << r.dumps["after"];

    // With the setting N the list has no lower-case letters.
    Pc upper = scenario::NewPc();
    RunResult n = scenario::Run(upper, "ZORV", "F6 Shift-F1 dump list Enter Esc F10 Y");
    EXPECT_FALSE(ScreenHas(n.dumps["list"], " a b ")) << n.dumps["list"];
    EXPECT_TRUE(ScreenHas(n.dumps["list"], " ? @ A B E F G H I J K L M N Q S U V W X Y Z [ ")) << n.dumps["list"];
}

TEST(ZorvEditor, EditingKeepsItsOwnHotkeyAndRenamesBothFilesForANewExtension) {
    Pc pc = scenario::NewPc();
    std::string config = ReadDosFile(pc, Config("DSK")), autoexec = ReadDosFile(pc, Autoexec("DSK"));
    time_t configTime = MTime(pc, Config("DSK")), autoexecTime = MTime(pc, Autoexec("DSK"));
    RunResult r = scenario::Run(pc, "ZORV",
                                "Down Down Down Down F7 dump open End \" (edited)\" Tab " + Clear(3) +
                                    "\"dsc\" F10 dump desk F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& open = r.dumps["open"];
    EXPECT_TRUE(ScreenHas(Row(open, 3), " Edit Memory Configuration ")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 5), "│/Disk Cache (maximum memory available as a disk c│")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 5), "│     DSK     │")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 7), "┌─ CONFIG.DSK ───")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 17), "│C:\\DOS\\SMARTDRV.EXE 8192 ")) << open;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["desk"], 14), "Disk Cache (maximum memory available as a disk cache) (edited)"))
        << r.dumps["desk"];
    std::string cfg = ReadDosFile(pc, kCfg);
    EXPECT_NE(cfg.find("\"/Disk Cache (maximum memory available as a disk cache) (edited)\" DSC\r\n"),
              std::string::npos)
        << cfg;
    EXPECT_FALSE(DosFileExists(pc, Config("DSK")));
    EXPECT_FALSE(DosFileExists(pc, Autoexec("DSK")));
    EXPECT_EQ(ReadDosFile(pc, Config("DSC")), config);
    EXPECT_EQ(ReadDosFile(pc, Autoexec("DSC")), autoexec);
    EXPECT_EQ(MTime(pc, Config("DSC")), configTime) << "renamed, not rewritten";
    EXPECT_EQ(MTime(pc, Autoexec("DSC")), autoexecTime);
}

TEST(ZorvEditor, EditingTheActiveEntryRewritesTheActiveLine) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "F7 End \" - mine\" F10 dump desk F10 Y");
    const std::string& desk = r.dumps["desk"];
    EXPECT_TRUE(ScreenHas(Row(desk, 6), "Original Configuration (pre-installation memory usage) - mine")) << desk;
    EXPECT_TRUE(ScreenHas(Row(desk, 10), "Original Configuration (pre-installation memory usage) - mine")) << desk;
    std::string first = "\"/Original Configuration (pre-installation memory usage) - mine\" PAT *\r\n";
    EXPECT_EQ(ReadDosFile(pc, kCfg).rfind(first, 0), 0u) << ReadDosFile(pc, kCfg);
}

TEST(ZorvEditor, OnlyAChangedPaneIsWritten) {
    Pc pc = scenario::NewPc();
    std::string config = ReadDosFile(pc, Config("XMS"));
    time_t autoexecTime = MTime(pc, Autoexec("XMS")), cfgTime = MTime(pc, kCfg);
    RunResult r = scenario::Run(pc, "ZORV", "Down F7 Tab Tab \"REM \" F10 F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadDosFile(pc, Config("XMS")), "REM " + config);
    EXPECT_EQ(MTime(pc, Autoexec("XMS")), autoexecTime) << "the unchanged pane keeps its file";
    EXPECT_EQ(MTime(pc, kCfg), cfgTime) << "description and extension unchanged: no rewrite";
}

TEST(ZorvEditor, AMissingVariantFileIsReportedAndCreatedOnSave) {
    Pc pc = scenario::NewPc();
    std::remove(scenario::HostPath(pc, Autoexec("DSK")).c_str());
    RunResult r = scenario::Run(pc, "ZORV", "Down Down Down Down F7 dump missing Esc F10 dump create Enter F10 Y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["missing"], 12), "  AUTOEXEC.DSK not found.  ")) << r.dumps["missing"];
    const std::string& create = r.dumps["create"];
    EXPECT_TRUE(ScreenHas(Row(create, 11), " Variant File Missing ")) << create;
    EXPECT_TRUE(ScreenHas(Row(create, 12), "An empty C:\\ZORV\\AUTOEXEC\\AUTOEXEC.DSK will now be created."))
        << create;
    EXPECT_TRUE(ScreenHas(Row(create, 13), " [Enter]-Continue ")) << create;
    ASSERT_TRUE(DosFileExists(pc, Autoexec("DSK")));
    EXPECT_EQ(ReadDosFile(pc, Autoexec("DSK")), "");

    std::remove(scenario::HostPath(pc, Config("DSK")).c_str());
    std::remove(scenario::HostPath(pc, Autoexec("DSK")).c_str());
    RunResult both = scenario::Run(pc, "ZORV", "Down Down Down Down F7 dump missing Esc Esc F10 Y");
    EXPECT_TRUE(ScreenHas(Row(both.dumps["missing"], 12), "  CONFIG.DSK and AUTOEXEC.DSK not found.  "))
        << both.dumps["missing"];
}

TEST(ZorvEditor, AMissingFileUnderANewExtensionIsCreatedUnderTheNewName) {
    Pc pc = scenario::NewPc();
    std::string config = ReadDosFile(pc, Config("DSK"));
    std::remove(scenario::HostPath(pc, Autoexec("DSK")).c_str());
    RunResult r = scenario::Run(pc, "ZORV", "Down Down Down Down F7 Esc Tab " + Clear(3) +
                                                "\"dsx\" F10 dump create Enter F10 Y");
    // The notice names the file it creates.
    EXPECT_TRUE(ScreenHas(Row(r.dumps["create"], 12), "An empty C:\\ZORV\\AUTOEXEC\\AUTOEXEC.DSX will now be created."))
        << r.dumps["create"];
    EXPECT_EQ(ReadDosFile(pc, Config("DSX")), config);
    EXPECT_EQ(ReadDosFile(pc, Autoexec("DSX")), "");
    EXPECT_FALSE(DosFileExists(pc, Config("DSK")));
    EXPECT_FALSE(DosFileExists(pc, Autoexec("DSK")));
}

TEST(ZorvEditor, RetypingTheSameExtensionRenamesNothing) {
    Pc pc = scenario::NewPc();
    std::string config = ReadDosFile(pc, Config("XMS"));
    RunResult r = scenario::Run(pc, "ZORV", "Down F7 Tab " + Clear(3) + "\"xms\" F10 dump desk F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(ScreenHas(r.dumps["desk"], " Error ")) << r.dumps["desk"];
    EXPECT_EQ(ReadDosFile(pc, Config("XMS")), config);
    EXPECT_NE(ReadDosFile(pc, kCfg).find("\"Ex/tended Memory (all XMS available)\" XMS\r\n"), std::string::npos);
}

TEST(ZorvEditor, EscClosesAtOnceOrAsksAndEscAtTheQuestionGoesBack) {
    Pc pc = scenario::NewPc();
    std::string cfg = ReadDosFile(pc, kCfg);
    RunResult r = scenario::Run(pc, "ZORV",
                                "dump desk F7 Esc dump closed F7 \"x\" Esc dump ask Esc dump back \"Q\" dump typed "
                                "Esc N dump abandoned F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.dumps["closed"], r.dumps["desk"]);
    EXPECT_EQ(r.attrs["closed"], r.attrs["desk"]);
    EXPECT_TRUE(ScreenHas(Row(r.dumps["ask"], 12), "  Save configuration changes (Y/N)?  ")) << r.dumps["ask"];
    EXPECT_FALSE(ScreenHas(r.dumps["back"], "Save configuration changes")) << r.dumps["back"];
    // Back in the description field: the next letter lands there.
    EXPECT_TRUE(ScreenHas(Row(r.dumps["typed"], 5), "│Qx/Original Configuration")) << r.dumps["typed"];
    EXPECT_EQ(r.dumps["abandoned"], r.dumps["desk"]);
    EXPECT_EQ(ReadDosFile(pc, kCfg), cfg);

    // Y at the question saves.
    RunResult y = scenario::Run(pc, "ZORV", "Down F7 End \"!\" Esc Y F10 Y");
    EXPECT_NE(ReadDosFile(pc, kCfg).find("\"Ex/tended Memory (all XMS available)!\" XMS\r\n"), std::string::npos)
        << ReadDosFile(pc, kCfg);
}

TEST(ZorvEditor, HelpTopicsOfTheDialog) {
    Pc pc = scenario::NewPc();
    RunResult r =
        scenario::Run(pc, "ZORV", "F6 F1 dump create PgDn dump create2 Esc Esc F7 F1 dump edit Esc Esc F10 Y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["create"], 3), " Help (Create Configuration) ")) << r.dumps["create"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["create"], 23), " ↓-More (1/2) [Esc]-Done ")) << r.dumps["create"];
    EXPECT_TRUE(ScreenHas(r.dumps["create2"], "  Alt-F6    - empty files")) << r.dumps["create2"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["edit"], 3), " Help (Edit Configuration) ")) << r.dumps["edit"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["edit"], 23), " (1/1) [Esc]-Done ")) << r.dumps["edit"];
    EXPECT_TRUE(ScreenHas(r.dumps["edit"], "When finished, press F10 to save your changes or [Esc] to discard"))
        << r.dumps["edit"];
}

}  // namespace
