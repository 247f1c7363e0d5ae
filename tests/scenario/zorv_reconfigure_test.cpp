// The reconfiguration sequence on installed PCs: confirmation, missing
// variants, the reboot delay, broadcast support, a swallowed reset, the
// network warning and the DOS-shell check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;

// Holds the full text of the three files that most tests compare before and after a run. A
// cancelled reconfiguration has to leave all three as they were.
struct Files {
    std::string config, autoexec, cfg;
};
// Reads the files at the moment of the call, so take the snapshot after a test's own edits to the
// disk and before Run.
Files Snapshot(const Pc& pc) {
    return {ReadDosFile(pc, "C:\\CONFIG.SYS"), ReadDosFile(pc, "C:\\AUTOEXEC.BAT"),
            ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG")};
}
// Takes a second snapshot and compares it with the first. EXPECT rather than ASSERT lets one run
// report every file that differs, and the label tells which caller failed, since the reported line
// lies in this helper.
void ExpectUnchanged(const Pc& pc, const Files& before, const std::string& what) {
    Files now = Snapshot(pc);
    EXPECT_EQ(now.config, before.config) << what;
    EXPECT_EQ(now.autoexec, before.autoexec) << what;
    EXPECT_EQ(now.cfg, before.cfg) << what;
}

// Row 10 + n - 1 of a dump shows entry n of the template's list.
const char* const kDiskCache = "Disk Cache (maximum memory available as a disk cache)";

TEST(ZorvReconfigure, NoAtTheConfirmationRestoresActivePartAndHighlight) {
    Pc pc = scenario::NewPc();
    Files before = Snapshot(pc);
    // Four Downs move the highlight from entry 1 on row 10 to entry 5 on row 14, so that N has a
    // move to undo. The dump comes before F10 Y, which leaves the program with status 0.
    RunResult r = scenario::Run(pc, "ZORV", "Down Down Down Down F9 dump ask N dump after F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(r.dumps["ask"], "Reconfigure memory now (Y/N)?")) << r.dumps["ask"];
    const std::string& after = r.dumps["after"];
    EXPECT_FALSE(ScreenHas(after, "Reconfigure memory now")) << after;
    // Row 6 names the configuration that is active, which must again be the original one and not
    // the entry that was highlighted when F9 was pressed.
    EXPECT_TRUE(ScreenHas(Row(after, 6), "Original Configuration (pre-installation memory usage)")) << after;
    // The highlight is back on the first entry: its row carries the bar's
    // attributes (light cyan on... the bar colours), the fifth row does not.
    std::string attrs = r.attrs["after"];
    // The attribute dump has two hex digits per screen cell. Column 5, counted from 0, therefore
    // starts at character 10, and two characters give its whole attribute byte.
    EXPECT_EQ(Row(attrs, 10).substr(5 * 2, 2), "7F") << Row(attrs, 10);  // light blue made bright: ... on dark grey
    EXPECT_NE(Row(attrs, 14).substr(5 * 2, 2), "7F") << Row(attrs, 14);
    ExpectUnchanged(pc, before, "after N");
}

// /H-D asks for the DSK configuration on the command line, without the menu. With one of its two
// variant files gone, the run must stop before it writes anything, even though the AUTOEXEC
// variant is still there.
TEST(ZorvReconfigure, AMissingVariantIsReportedAndNothingChanges) {
    Pc pc = scenario::NewPc();
    std::remove(scenario::HostPath(pc, "C:\\ZORV\\CONFIG\\CONFIG.DSK").c_str());
    Files before = Snapshot(pc);
    RunResult r = scenario::Run(pc, "ZORV /H-D", "dump box Esc");
    EXPECT_EQ(r.status, 1) << r.output;
    std::string box = r.dumps["box"];
    EXPECT_TRUE(ScreenHas(box, "Variant file C:\\ZORV\\CONFIG\\CONFIG.DSK was not found.")) << box;
    EXPECT_TRUE(ScreenHas(box, "will not be reconfigured.")) << box;
    // The cancel line is already on row 4 while the error box is open, so one dump serves for both
    // checks.
    EXPECT_TRUE(ScreenHas(Row(box, 4), "Memory reconfiguration canceled due to error.")) << box;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0);
    ExpectUnchanged(pc, before, "missing variant");
}

// When both files are gone, one message names both and switches to the plural. Its text runs over
// more than one line, so each piece is looked for separately.
TEST(ZorvReconfigure, BothVariantsMissing) {
    Pc pc = scenario::NewPc();
    std::remove(scenario::HostPath(pc, "C:\\ZORV\\CONFIG\\CONFIG.DSK").c_str());
    std::remove(scenario::HostPath(pc, "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.DSK").c_str());
    RunResult r = scenario::Run(pc, "ZORV /H-D", "dump box Esc");
    EXPECT_TRUE(ScreenHas(r.dumps["box"], "Variant files C:\\ZORV\\CONFIG\\CONFIG.DSK and")) << r.dumps["box"];
    EXPECT_TRUE(ScreenHas(r.dumps["box"], "C:\\ZORV\\AUTOEXEC\\AUTOEXEC.DSK were not")) << r.dumps["box"];
}

// Cancelling here stops only the reboot. The variants have been copied by then, so CONFIG.SYS must
// equal CONFIG.DSK although no restart takes place.
TEST(ZorvReconfigure, TheRebootDelayCountsDownAndEscYCancels) {
    Pc pc = scenario::NewPc();
    PatchSetup(pc, SetupBlock::kRebootDelay, 5);
    // The expected text is read before the run, so that the last check compares with the variant
    // as it was at the start.
    std::string dskConfig = ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.DSK");
    // The d key picks the DSK entry and brings up the confirmation, which Y accepts. The first Esc
    // opens the cancel question, Y accepts that, the second Esc closes the notice and F10 Y leaves
    // the menu. That normal exit gives status 0, while a cancelled /H-D run gives 1.
    RunResult r = scenario::Run(pc, "ZORV", "d dump d5 Y dump count wait 2 dump later Esc dump ask Y dump changed Esc F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["count"], 12), "Standby for memory reconfiguration ...")) << r.dumps["count"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["count"], 13), "── 5 ──")) << r.dumps["count"];
    // Two seconds later the count is lower (the number depends only on the
    // virtual clock, but not on where in its second the dump falls).
    std::string later = Row(r.dumps["later"], 13);
    // Starting from 5, two seconds leave 3, or 2 when the dump falls just after another second has
    // passed.
    EXPECT_TRUE(ScreenHas(later, "── 2 ──") || ScreenHas(later, "── 3 ──")) << r.dumps["later"];
    EXPECT_TRUE(ScreenHas(r.dumps["ask"], "Cancel system reboot (Y/N)?")) << r.dumps["ask"];
    const std::string& changed = r.dumps["changed"];
    EXPECT_TRUE(ScreenHas(changed, " Memory Configuration Changed On Disk ")) << changed;
    EXPECT_TRUE(ScreenHas(changed, "C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT have been updated.")) << changed;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0);
    // The files were changed before the delay.
    EXPECT_EQ(ReadDosFile(pc, "C:\\CONFIG.SYS"), dskConfig);
}

// The script has no key after the dump, so the restart can only come from the count reaching its
// end. Without the menu the count stands on row 6 instead of row 13.
TEST(ZorvReconfigure, TheRebootDelayRunsOutAndThePcRestarts) {
    Pc pc = scenario::NewPc();
    PatchSetup(pc, SetupBlock::kRebootDelay, 5);
    RunResult r = scenario::Run(pc, "ZORV /H-D", "dump count");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["count"], 6), "── 5 ──")) << r.dumps["count"];
    EXPECT_EQ(CountEvents(r.trace, "restart warm"), 1) << r.trace;
}

TEST(ZorvReconfigure, WithoutBroadcastSupportOnlyCtrlAltDelEndsTheManualRebootBox) {
    Pc pc = scenario::NewPc();
    scenario::SetMachineIni(pc, "machine", "config-table", "no");
    // Y accepts the manual reboot. The five keys after the first dump are ones that close or
    // answer boxes elsewhere, plus plain letters, and the second dump must match the first over
    // the whole screen.
    RunResult r = scenario::Run(pc, "ZORV /H-D", "dump page Y dump manual Esc Enter x y F10 dump still Ctrl-Alt-Del");
    const std::string& page = r.dumps["page"];
    EXPECT_TRUE(ScreenHas(page, " Error (Ctrl-Alt-Del Broadcast Not Supported) ")) << page;
    EXPECT_TRUE(ScreenHas(page, " Reboot your PC manually (Y/N)? ")) << page;
    const std::string& manual = r.dumps["manual"];
    EXPECT_TRUE(ScreenHas(manual, " Manual Reboot Selected ")) << manual;
    EXPECT_TRUE(ScreenHas(manual, " [Ctrl-Alt-Del]-Reboot ")) << manual;
    EXPECT_EQ(r.dumps["still"], manual) << "no key closes the box";
    EXPECT_EQ(CountEvents(r.trace, "restart warm"), 1) << r.trace;
    // The reset ends the program, so the entry in ZORV.CFG must have been written before the box
    // appeared.
    EXPECT_TRUE(ScreenHas(ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG"), "DSK *"));
}

// The empty script shows that the program waits for no key here: it reports the blocked reset and
// exits with 0 by itself.
TEST(ZorvReconfigure, ASwallowedResetIsReportedAndEndsNormally) {
    Pc pc = scenario::NewPc();
    scenario::SetMachineIni(pc, "machine", "swallow-ctrl-alt-del", "yes");
    RunResult r = scenario::Run(pc, "ZORV /H-D", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(r.screen, "Automatic reset blocked.  Systems may be unstable.")) << r.screen;
    EXPECT_TRUE(ScreenHas(r.screen, "Reboot manually and check for incompatible TSR's.")) << r.screen;
    EXPECT_TRUE(ScreenHas(r.screen, "Broadcasting system reset warning ...")) << r.screen;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0) << r.trace;
    std::vector<std::string> events = Events(r.trace);
    // ASSERT stops the test when there are fewer than two events. Otherwise size() - 2 would wrap
    // around to a huge unsigned index.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "exit 0") << r.trace;
}

TEST(ZorvReconfigure, ALoggedInNetworkShellWarns) {
    Pc pc = scenario::NewPc();
    scenario::SetMachineIni(pc, "machine", "network", "logged-in");
    Files before = Snapshot(pc);
    RunResult r = scenario::Run(pc, "ZORV /H-D", "dump warn N");
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string& warn = r.dumps["warn"];
    EXPECT_TRUE(ScreenHas(warn, " Warning (Logged In To Network) ")) << warn;
    EXPECT_TRUE(ScreenHas(warn, "Reconfiguring memory now will break your PC's network")) << warn;
    EXPECT_TRUE(ScreenHas(warn, " F1-Help ")) << warn;
    EXPECT_TRUE(ScreenHas(Row(r.screen, 4), "Memory reconfiguration canceled by user.")) << r.screen;
    // This also makes the same PC fit for the second run below, which needs the disk in its
    // starting state.
    ExpectUnchanged(pc, before, "network no");

    // Y goes on to the reboot.
    RunResult yes = scenario::Run(pc, "ZORV /H-D", "Y");
    EXPECT_EQ(CountEvents(yes.trace, "restart warm"), 1) << yes.trace;
}

// The other tests see a warm restart when the switch is absent, so /M-C alone makes the difference
// here.
TEST(ZorvReconfigure, ColdBootWithMC) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV /H-D /M-C", "");
    EXPECT_EQ(CountEvents(r.trace, "restart cold"), 1) << r.trace;
}

// A /H-D run normally asks for no confirmation. An AUTOEXEC.BAT that differs from the last update
// brings up the question, because going on would overwrite the user's edit.
TEST(ZorvReconfigure, ModifiedSystemFilesAreConfirmedFirst) {
    Pc pc = scenario::NewPc();
    // The edit has to come before the snapshot, or ExpectUnchanged would report the test's own
    // change.
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", "PROMPT $P$G\r\nREM changed by hand\r\n");
    Files before = Snapshot(pc);
    RunResult r = scenario::Run(pc, "ZORV /H-D", "dump warn F1 dump nohelp N");
    const std::string& warn = r.dumps["warn"];
    EXPECT_TRUE(ScreenHas(warn, " Warning (Modified System Configuration Files) ")) << warn;
    EXPECT_TRUE(ScreenHas(warn, "C:\\AUTOEXEC.BAT was modified after the last update by Zorvidan.")) << warn;
    EXPECT_TRUE(ScreenHas(warn, " Reconfigure memory now (Y/N)? ")) << warn;
    EXPECT_EQ(r.dumps["nohelp"], warn) << "F1 does not cover the notice";
    EXPECT_EQ(r.status, 1);
    ExpectUnchanged(pc, before, "modified files, N");
}

// Puts the test program where the emulated PC can run it. The bytes are copied first and then the
// host file is made executable. The quotes keep a space in the path from splitting the shell
// command. ASSERT needs a void function and, on failure, leaves only this helper.
void InstallEchoArgs(const Pc& pc) {
    std::string path = scenario::HostPath(pc, "C:\\ZORV\\ECHOARGS.EXE");
    scenario::WriteFile(path, scenario::ReadFile(scenario::BinPath("ECHOARGS.EXE")));
    ASSERT_EQ(std::system(("chmod +x '" + path + "'").c_str()), 0);
}

// The three commands fail in different ways: one file is no program, one program exits with 255
// and one file does not exist. None of them stops the reconfiguration. In the script x, y and z
// are the keys taken by the Esc checks before commands 1, 2 and 3; without them a later key would
// be used up too early.
TEST(ZorvReconfigure, UserCommandsRunBeforeTheFilesChange) {
    Pc pc = scenario::NewPc();
    InstallEchoArgs(pc);
    // The name has the EXE extension but the content is plain text, so the search for "bad"
    // succeeds and only the loading fails.
    scenario::WriteDosFile(pc, "C:\\ZORV\\BAD.EXE", "not a program\r\n");
    PatchCommand(pc, 1, "bad");
    PatchCommand(pc, 2, "C:\\ZORV\\ECHOARGS /Q /EXIT:255");
    PatchCommand(pc, 3, "NOSUCH");
    // Each Esc check before a command reads one key: the dumps come when the
    // boxes of commands 1 and 3 wait, and one between them when the exit
    // code is on the screen.
    RunResult r = scenario::Run(pc, "ZORV /H-D", "x dump invalid Esc y dump exit z dump notfound Esc");
    const std::string& invalid = r.dumps["invalid"];
    EXPECT_TRUE(ScreenHas(Row(invalid, 1), "Zorvidan is executing user command(s) ...")) << invalid;
    EXPECT_TRUE(ScreenHas(Row(invalid, 3), "C:\\ZORV>bad")) << invalid;
    EXPECT_TRUE(ScreenHas(invalid, "Invalid format.")) << invalid;
    EXPECT_TRUE(ScreenHas(r.dumps["exit"], "Process exit code: 255")) << r.dumps["exit"];
    const std::string& d = r.dumps["notfound"];
    EXPECT_TRUE(ScreenHas(d, "C:\\ZORV>C:\\ZORV\\ECHOARGS /Q /EXIT:255")) << d;
    // The two arguments are /Q and /EXIT:255.
    EXPECT_TRUE(ScreenHas(d, "ARGS 2")) << "the child writes to the same screen";
    EXPECT_EQ(CountEvents(r.trace, "exit 255"), 1) << r.trace;
    EXPECT_TRUE(ScreenHas(d, "C:\\ZORV>NOSUCH")) << d;
    // The number in the message is the command's slot as given to PatchCommand, here 3.
    EXPECT_TRUE(ScreenHas(d, "Executable file not found for user command 3.")) << d;
    EXPECT_EQ(CountEvents(r.trace, "exec C:\\ZORV\\ECHOARGS.EXE /Q /EXIT:255"), 1) << r.trace;
    EXPECT_EQ(CountEvents(r.trace, "restart warm"), 1) << r.trace;
}

TEST(ZorvReconfigure, EscBetweenUserCommandsCancels) {
    // Each answer gets a new PC, because the N run goes through to the reboot and changes the
    // disk. Esc at the question counts as Y.
    for (const char* answer : {"Y", "Esc", "N"}) {
        Pc pc = scenario::NewPc();
        InstallEchoArgs(pc);
        PatchCommand(pc, 1, "C:\\ZORV\\ECHOARGS ONE");
        PatchCommand(pc, 2, "C:\\ZORV\\ECHOARGS TWO");
        Files before = Snapshot(pc);
        // The x is taken by the check before command ONE, which then runs. The Esc is taken by the
        // check before TWO and opens the question, so ONE has run once whatever the answer is.
        RunResult r = scenario::Run(pc, "ZORV /H-D", std::string("x Esc dump ask ") + answer);
        EXPECT_TRUE(ScreenHas(r.dumps["ask"], "Cancel memory reconfiguration (Y/N)?")) << r.dumps["ask"];
        EXPECT_EQ(CountEvents(r.trace, "exec C:\\ZORV\\ECHOARGS.EXE ONE"), 1) << answer << r.trace;
        // The conversion to std::string makes this compare the text and not two pointers.
        bool goesOn = std::string(answer) == "N";
        EXPECT_EQ(CountEvents(r.trace, "exec C:\\ZORV\\ECHOARGS.EXE TWO"), goesOn ? 1 : 0) << answer << r.trace;
        EXPECT_EQ(CountEvents(r.trace, "restart warm"), goesOn ? 1 : 0) << answer << r.trace;
        // After N the files are meant to change, so only the cancelled runs are compared with the
        // snapshot.
        if (!goesOn) {
            EXPECT_EQ(r.status, 1) << answer;
            EXPECT_TRUE(ScreenHas(Row(r.screen, 4), "Memory reconfiguration canceled by user.")) << r.screen;
            ExpectUnchanged(pc, before, answer);
        }
    }
}

}  // namespace

namespace {

using namespace zorvtest;

// N returns to the countdown. The script ends there, so the delay runs out and the PC restarts as
// if Esc had not been pressed.
TEST(ZorvReconfigure, EscThenNDuringTheDelayGoesOnToTheReboot) {
    Pc pc = scenario::NewPc();
    PatchSetup(pc, SetupBlock::kRebootDelay, 5);
    RunResult r = scenario::Run(pc, "ZORV", "d Y Esc dump ask N");
    EXPECT_TRUE(ScreenHas(r.dumps["ask"], "Cancel system reboot (Y/N)?")) << r.dumps["ask"];
    EXPECT_EQ(CountEvents(r.trace, "restart warm"), 1) << r.trace;
}

TEST(ZorvReconfigure, EscAtTheCancelPromptCancels) {
    Pc pc = scenario::NewPc();
    PatchSetup(pc, SetupBlock::kRebootDelay, 5);
    // The first Esc opens the cancel question, the second answers it as Y would, and the third
    // closes the notice. The files have changed by this time, so status 1 and the cancel line do
    // not mean an untouched disk.
    RunResult r = scenario::Run(pc, "ZORV /H-D", "Esc Esc dump changed Esc");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ScreenHas(r.dumps["changed"], " Memory Configuration Changed On Disk ")) << r.dumps["changed"];
    EXPECT_TRUE(ScreenHas(Row(r.screen, 4), "Memory reconfiguration canceled by user.")) << r.screen;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0);
}

TEST(ZorvReconfigure, WithoutConfirmationF9GoesStraightOn) {
    Pc pc = scenario::NewPc();
    // The on/off settings are stored as the letter 'N', whereas the reboot delay is a plain
    // number.
    PatchSetup(pc, SetupBlock::kRequireConfirmation, 'N');
    // No Y follows the d, so a confirmation that still appeared would leave the run without its
    // restart.
    RunResult r = scenario::Run(pc, "ZORV", "d");
    EXPECT_EQ(CountEvents(r.trace, "restart warm"), 1) << r.trace;
}

// On the same logged-in machine the default settings stop at the warning and need a Y. Here the
// empty script must be enough.
TEST(ZorvReconfigure, TheNetworkCheckOffRebootsALoggedInPc) {
    Pc pc = scenario::NewPc();
    scenario::SetMachineIni(pc, "machine", "network", "logged-in");
    PatchSetup(pc, SetupBlock::kCheckNetwork, 'N');
    RunResult r = scenario::Run(pc, "ZORV /H-D", "");
    EXPECT_EQ(CountEvents(r.trace, "restart warm"), 1) << r.trace;
}

}  // namespace

namespace {

using namespace zorvtest;

TEST(ZorvReconfigure, NoReconfigurationFromADosShell) {
    Pc pc = scenario::NewPc();
    Files before = Snapshot(pc);
    // COMMAND is the parent, and ZORV is typed at its prompt. The quotes keep the space inside the
    // typed text. Each backslash is doubled once for C++ and once for the script, so four in the
    // source arrive as one, as the exec event below shows. EXIT finally ends the shell.
    RunResult r = scenario::Run(pc, "COMMAND", "\"C:\\\\ZORV\\\\ZORV /H-D\" Enter dump shell Esc dump after \"EXIT\" Enter");
    const std::string& shell = r.dumps["shell"];
    EXPECT_TRUE(ScreenHas(Row(shell, 3), " Error (DOS Shell Detected) ")) << shell;
    EXPECT_TRUE(ScreenHas(Row(shell, 23), " (1/1) [Esc]-Done ")) << shell;
    // This dump is taken after ZORV has returned and before EXIT is typed.
    EXPECT_TRUE(ScreenHas(Row(r.dumps["after"], 4), "Memory reconfiguration canceled due to error.")) << r.dumps["after"];
    EXPECT_EQ(CountEvents(r.trace, "exec C:\\ZORV\\ZORV.EXE /H-D"), 1) << r.trace;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 0) << r.trace;
    // The second run below starts from this same disk, so the first must not have changed it.
    ExpectUnchanged(pc, before, "DOS shell");

    // With the check switched off the shell is no obstacle.
    PatchSetup(pc, SetupBlock::kCheckDosShell, 'N');
    RunResult off = scenario::Run(pc, "COMMAND", "\"C:\\\\ZORV\\\\ZORV /H-D\" Enter");
    EXPECT_EQ(CountEvents(off.trace, "restart warm"), 1) << off.trace;
}

}  // namespace

namespace {

using namespace zorvtest;

// Help opened from a question must show that question's own topic, and Esc must close only the
// help. The question is then still waiting, which is why each script goes on with N.
TEST(ZorvReconfigure, F1InTheQuestionsShowsTheirTopics) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "d F1 dump confirm Esc N F10 Y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["confirm"], 3), " Help (Reconfigure Memory) ")) << r.dumps["confirm"];
    EXPECT_TRUE(ScreenHas(r.dumps["confirm"], "Overwrite your PC's working system configuration files"))
        << r.dumps["confirm"];

    // The network login is set on a second PC, so the first script meets only the ordinary
    // confirmation.
    Pc net = scenario::NewPc();
    scenario::SetMachineIni(net, "machine", "network", "logged-in");
    RunResult n = scenario::Run(net, "ZORV /H-D", "F1 dump help Esc N");
    EXPECT_TRUE(ScreenHas(Row(n.dumps["help"], 3), " Help (Network Detected) ")) << n.dumps["help"];
    // Status 1 comes from the N at the warning, as in the run without help.
    EXPECT_EQ(n.status, 1);
}

}  // namespace
