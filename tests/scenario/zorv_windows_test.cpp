// The auxiliary windows on installed PCs: Colors (F2), Setup (F3), the
// screen view (F4) and the Information window (F5), checked by dumps with
// attributes, by the files and by ZORV.EXE's bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "../tmux/tmux_session.h"
#include "vpc/machine/ram.h"
#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;

// The attribute of (col, row), both 1-based, from an attribute dump.
std::string Attr(const std::string& attrs, int col, int row) { return Row(attrs, row).substr(size_t(col - 1) * 2, 2); }

// Columns x1..x2 of a dump row (the characters as UTF-8).
std::string Cells(const std::string& dump, int row, int x1, int x2) {
    std::string out;
    for (int x = x1; x <= x2; ++x) out += Cell(Row(dump, row), x);
    return out;
}

std::string Block(const Pc& pc, const settings_detail::Marker& marker, int size) {
    std::string exe = ReadDosFile(pc, kZorvExe);
    size_t pos = BlockPosition(exe, marker);
    return pos == std::string::npos ? std::string() : exe.substr(pos, size_t(size));
}
std::string SetupBytes(const Pc& pc) { return Block(pc, settings_detail::SetupBlockMarker(), SetupBlock::kSize); }

time_t ModificationTime(const Pc& pc, const std::string& dosPath) {
    struct stat st {};
    stat(scenario::HostPath(pc, dosPath).c_str(), &st);
    return st.st_mtime;
}

// The screen's blink switch as the PC left it: the stand-in's attribute
// controller state and the BIOS mode-control byte's blink bit.
bool BlinkingAfterTheEnd(const Pc& pc, bool& modeBit) {
    Ram ram = ReadRam(pc);
    modeBit = (ram.Byte(0x465) & 0x20) != 0;
    size_t at = vpc::kPrivateOffset + offsetof(vpc::PrivateArea, bios) + offsetof(vpc::BiosState, blinkEnabled);
    return ram.Byte(uint32_t(at)) != 0;
}

// Types `name` into the Setup window's file-name field from the first field.
std::string FileNameKeys(const std::string& name) {
    return "Down Down Down Del Del Del Del Del Del Del Del Del Del Del Del \"" + name + "\" ";
}

// ---- Colors ----------------------------------------------------------------------

TEST(ZorvColors, TheWindowAndSixteenPressesThatChangeNothing) {
    Pc pc = scenario::NewPc();
    std::string exe = ReadDosFile(pc, kZorvExe);
    RunResult r = scenario::Run(pc, "ZORV",
                                "dump desk F2 dump open b dump one b b b b b b b b b b b b b b b dump sixteen "
                                "F10 dump closed F2 a Esc dump ask Esc F7 dump f7 a a a a a a a a a a a a a a a "
                                "Esc dump gone F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& open = r.dumps["open"];
    const std::string& attrs = r.attrs["open"];
    EXPECT_TRUE(ScreenHas(Row(open, 3), " Colors ")) << open;
    EXPECT_EQ(Attr(attrs, 38, 3), "9E") << "title F on D";
    EXPECT_TRUE(ScreenHas(Row(open, 21), "Restart Zorvidan to activate all color changes.")) << open;
    EXPECT_TRUE(ScreenHas(Row(open, 23), " F10-Save/Exit ")) << open;
    // The miniatures in the shipped colours (A 0, B 7, C B, D 9, E F, F E).
    struct Part {
        const char* what;
        int col, row;
        const char* ch;
        const char* attr;
    } parts[] = {
        {"desktop title", 37, 5, "A", "70"},   {"desktop banner", 36, 6, "A", "70"},
        {"desktop fill", 22, 10, " ", "70"},   {"B marker", 25, 8, "B", "07"},
        {"B marker", 55, 17, "B", "07"},       {"Active line", 36, 7, "E", "1F"},
        {"Active line end", 45, 7, " ", "1F"}, {"popup title", 39, 9, "F", "9E"},
        {"popup fill", 40, 10, " ", "9B"},     {"D marker", 30, 10, "D", "B9"},
        {"D marker", 50, 14, "D", "B9"},       {"list hotkey", 36, 12, "F", "9E"},
        {"list text", 37, 13, "E", "9F"},      {"bar", 29, 11, " ", "7F"},
        {"bar text", 40, 11, "E", "7F"},       {"bar hotkey", 36, 11, "F", "7E"},
        {"popup footer", 37, 15, "C", "9B"},   {"thin shadow", 53, 10, "█", "00"},
        {"desktop bevel", 20, 10, "│", "7F"},  {"desktop dark edge", 60, 10, "│", "70"},
    };
    for (const Part& p : parts) {
        EXPECT_EQ(Cell(Row(open, p.row), p.col), p.ch) << p.what;
        EXPECT_EQ(Attr(attrs, p.col, p.row), p.attr) << p.what << " at " << p.col << "," << p.row;
    }
    // A lower-case b cycles B from 7 to 8: the desktop parts change, the
    // popup stays.
    EXPECT_EQ(Attr(r.attrs["one"], 22, 10), "80");
    EXPECT_EQ(Attr(r.attrs["one"], 25, 8), "08");
    EXPECT_EQ(Attr(r.attrs["one"], 40, 10), "9B");
    // Sixteen presses bring it back; F10 then closes without writing.
    EXPECT_EQ(r.dumps["sixteen"], open);
    EXPECT_EQ(r.attrs["sixteen"], attrs);
    EXPECT_EQ(r.dumps["closed"], r.dumps["desk"]);
    EXPECT_EQ(r.attrs["closed"], r.attrs["desk"]);
    // A real change asks on Esc; Esc there goes back to the window, where
    // F7 (whose code is A's) changes nothing.
    EXPECT_TRUE(ScreenHas(Row(r.dumps["ask"], 12), "Save color changes (Y/N)?")) << r.dumps["ask"];
    EXPECT_EQ(Attr(r.attrs["f7"], 37, 5), "71") << "A is 1 after one press, F7 did not add one";
    EXPECT_EQ(r.dumps["gone"], r.dumps["desk"]) << "back at the live colours: Esc closes without asking";
    EXPECT_EQ(ReadDosFile(pc, kZorvExe), exe) << "nothing was written";
}

TEST(ZorvColors, ASavedChangeIsUsedAtOnceByPopupsAndByTheNextStart) {
    Pc pc = scenario::NewPc();
    std::string exe = ReadDosFile(pc, kZorvExe);
    time_t stamp = ModificationTime(pc, kZorvExe);
    // D typed as a letter cycles the popup background (9 to A); F10 saves.
    RunResult r = scenario::Run(pc, "ZORV", "dump desk F2 d dump d F10 dump saved Esc dump exit N F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Attr(r.attrs["d"], 40, 10), "AB") << "popup fill C on the new D";
    EXPECT_EQ(Attr(r.attrs["d"], 30, 10), "BA") << "D marker";
    EXPECT_EQ(Attr(r.attrs["d"], 36, 7), "2F") << "the Active line darkens a bright D";
    EXPECT_EQ(Attr(r.attrs["d"], 29, 11), "7F") << "the bar: Brighten(A) is white";
    // The desktop keeps its colours for the run; the exit prompt is a popup
    // drawn afterwards.
    EXPECT_EQ(r.attrs["saved"], r.attrs["desk"]);
    EXPECT_EQ(Attr(r.attrs["exit"], 40, 12), "AB") << r.dumps["exit"];
    EXPECT_EQ(Attr(r.attrs["exit"], 10, 15), "9F") << "the list behind it is unchanged";

    std::string now = ReadDosFile(pc, kZorvExe);
    ASSERT_EQ(now.size(), exe.size());
    size_t at = BlockPosition(now, settings_detail::ColorSchemeMarker()) + ColorScheme::kPopupBackground;
    EXPECT_EQ(uint8_t(now[at]), 0x0A);
    now[at] = exe[at];
    EXPECT_TRUE(now == exe) << "only the popup background changed";
    EXPECT_EQ(ModificationTime(pc, kZorvExe), stamp) << "the executable keeps its date and time";

    RunResult next = scenario::Run(pc, "ZORV", "dump desk F10 Y");
    EXPECT_EQ(Attr(next.attrs["desk"], 37, 4), "AE") << "the window title, F on the new D";
    EXPECT_EQ(Attr(next.attrs["desk"], 10, 11), "AF") << "a list line, E on the new D";
}

TEST(ZorvColors, OnlyVideoMode7RefusesTheWindow) {
    Pc mono = scenario::NewPc();
    scenario::SetMachineIni(mono, "machine", "video", "7");
    scenario::SetMachineIni(mono, "machine", "adapter", "mda");
    RunResult m = scenario::Run(mono, "ZORV", "dump desk F2 dump refused Esc dump after F10 Y");
    EXPECT_EQ(m.status, 0) << m.output;
    const std::string& refused = m.dumps["refused"];
    EXPECT_TRUE(ScreenHas(Row(refused, 12), "Function not available for monochrome displays.")) << refused;
    EXPECT_TRUE(ScreenHas(Row(refused, 13), " [Esc]-Continue ")) << refused;
    EXPECT_EQ(m.dumps["after"], m.dumps["desk"]);

    // White on black on a colour screen: the window is there, in the
    // monochrome values.
    Pc colour = scenario::NewPc();
    RunResult w = scenario::Run(colour, "ZORV /W", "F2 dump open Esc F10 Y");
    EXPECT_TRUE(ScreenHas(Row(w.dumps["open"], 3), " Colors ")) << w.dumps["open"];
    EXPECT_EQ(Attr(w.attrs["open"], 40, 10), "07") << "popup C 7 on D 0";
    EXPECT_EQ(Attr(w.attrs["open"], 22, 10), "07") << "desktop A 7 on B 0";
}

// On each colour adapter the desktop shows bright backgrounds while ZORV
// runs (the popup background 9 is a bright blue, not blinking text), the
// screen view switches blinking on for the DOS screen, and after the end
// the screen blinks again.
TEST(ZorvColors, BrightBackgroundsOnVgaCgaAndEga) {
    if (!tmux::Available()) GTEST_SKIP() << "tmux is not installed (CI installs it)";
    for (const char* adapter : {"vga", "cga", "ega"}) {
        Pc pc = scenario::NewPc();
        scenario::SetMachineIni(pc, "machine", "adapter", adapter);
        scenario::SkipStartupMoment(pc);
        tmux::Session s(scenario::TempDir("tmux"));
        // A terminal of 16 colours whatever the host's (104 is the bright blue background).
        std::string command = "env -u COLORTERM -u NO_COLOR TERM=xterm " + tmux::Quote(scenario::BinPath("zorvpc")) +
                              " " + tmux::Quote(pc.dir) + "; echo \"zorvpc ended: $?\"; sleep 60";
        ASSERT_TRUE(s.Start(command)) << adapter;
        ASSERT_TRUE(s.WaitFor("C:\\>")) << adapter << "\n" << s.Capture();
        ASSERT_TRUE(s.Send({"ZORV", "Enter"}));
        ASSERT_TRUE(s.WaitFor("Memory Configurations")) << adapter << "\n" << s.Capture();
        std::string title = tmux::Line(s.Capture(true), 4);
        EXPECT_NE(title.find("104m"), std::string::npos) << adapter << ": " << title;
        EXPECT_EQ(title.find(";5m"), std::string::npos) << adapter << ": " << title;
        EXPECT_EQ(title.find("[5m"), std::string::npos) << adapter << ": " << title;

        ASSERT_TRUE(s.Send({"F4"}));
        ASSERT_TRUE(s.WaitFor("[Enter]-Continue")) << adapter << "\n" << s.Capture();
        std::string footer = tmux::Line(s.Capture(true), 25);
        EXPECT_EQ(footer.find("104m"), std::string::npos) << adapter << ": the view's key line is on a dark D";
        ASSERT_TRUE(s.Send({"Enter"}));
        ASSERT_TRUE(s.WaitFor("Memory Configurations")) << adapter;
        EXPECT_NE(tmux::Line(s.Capture(true), 4).find("104m"), std::string::npos) << adapter << ": bright again";

        ASSERT_TRUE(s.Send({"F10"}));
        ASSERT_TRUE(s.WaitFor("Exit Zorvidan (Y/N)?")) << adapter;
        ASSERT_TRUE(s.Send({"y"}));
        ASSERT_TRUE(s.WaitFor("C:\\ZORV>")) << adapter << "\n" << s.Capture();
        ASSERT_TRUE(s.Send({"C-]", "C-]"}));  // the machine menu, and power off
        ASSERT_TRUE(s.WaitFor("zorvpc ended: 0")) << adapter << "\n" << s.Capture();
        bool modeBit = false;
        EXPECT_TRUE(BlinkingAfterTheEnd(pc, modeBit)) << adapter;
        EXPECT_TRUE(modeBit) << adapter;
    }
}

// ---- Setup -------------------------------------------------------------------------

TEST(ZorvSetup, TheLayoutAndASaveOfTheSwitchValues) {
    Pc pc = scenario::NewPc();
    std::string before = SetupBytes(pc);
    time_t stamp = ModificationTime(pc, kZorvExe);
    // /T-30, /M-C and /L change the in-memory block; a save of another
    // change stores them as the new defaults.
    RunResult r = scenario::Run(pc, "ZORV /T-30 /M-C /L",
                                "F3 dump open Down Down Down Down Down Down Down Down Down Down Down Down Down "
                                "\"5\" F10 dump saved F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& open = r.dumps["open"];
    struct Text {
        int row;
        const char* text;
    } texts[] = {
        {3, "─ Setup ─"},
        {4, "┌─ Executable Commands ─"},
        {5, "│ 1:"},
        {9, "┌─ Command-Line Switch Defaults ─"},
        {10, "│ Configuration file name? ......................... ZORV.CFG     │"},
        {11, "│ Allow lower-case hotkeys (Y/N)? ............................. Y │"},
        {12, "│ Reboot using Warmboots or Coldboots (W/C)? .................. C │"},
        {13, "│ Seconds before timeout on user input (0-255)? .............  30 │"},
        {14, "│ /C- control character substitutes?  ^=[Enter] ~=[Space] `=[Esc] │"},
        {16, "┌─ Reboot Options ─"},
        {17, "│ Require confirmation (Y/N)? ................................. Y │"},
        {18, "│ Check for DOS shell (Y/N)? .................................. Y │"},
        {19, "│ Check for network connection (Y/N)? ......................... Y │"},
        {20, "│ Seconds to delay (0-255)? .................................   0 │"},
        {23, "─ F10-Save/Exit ─"},
    };
    for (const Text& t : texts) EXPECT_TRUE(ScreenHas(Row(open, t.row), t.text)) << t.row << "\n" << open;
    const std::string& attrs = r.attrs["open"];
    EXPECT_EQ(Attr(attrs, 38, 3), "9E") << "title";
    struct Field {
        int x1, x2, row;
    } fields[] = {{12, 71, 5}, {12, 71, 7}, {60, 71, 10}, {71, 71, 11}, {69, 71, 13}, {45, 45, 14},
                  {55, 55, 14}, {65, 65, 14}, {71, 71, 19}, {69, 71, 20}};
    for (const Field& f : fields) {
        EXPECT_EQ(Attr(attrs, f.x1, f.row), "7F") << f.x1 << "," << f.row;
        EXPECT_EQ(Attr(attrs, f.x2, f.row), "7F") << f.x2 << "," << f.row;
        EXPECT_EQ(Attr(attrs, f.x1 - 1, f.row), "9B") << "left of " << f.x1 << "," << f.row;
    }
    EXPECT_EQ(Attr(attrs, 7, 4), "91") << "the inner frames are engraved: dark top and left";
    EXPECT_EQ(Attr(attrs, 73, 6), "9F") << "light right edge";
    EXPECT_FALSE(ScreenHas(Row(r.dumps["saved"], 3), " Setup ")) << r.dumps["saved"];

    std::string after = SetupBytes(pc);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(uint8_t(after[SetupBlock::kInputTimeout]), 30);
    EXPECT_EQ(after[SetupBlock::kRebootMethod], 'C');
    EXPECT_EQ(after[SetupBlock::kAllowLowerCaseHotkeys], 'Y');
    EXPECT_EQ(uint8_t(after[SetupBlock::kRebootDelay]), 5);
    for (int i : {SetupBlock::kInputTimeout, SetupBlock::kRebootMethod, SetupBlock::kAllowLowerCaseHotkeys,
                  SetupBlock::kRebootDelay})
        after[size_t(i)] = before[size_t(i)];
    EXPECT_TRUE(after == before) << "nothing else changed, marker and offset included";
    EXPECT_EQ(ModificationTime(pc, kZorvExe), stamp);

    RunResult next = scenario::Run(pc, "ZORV", "F3 dump open Esc F10 Y");
    EXPECT_TRUE(ScreenHas(Row(next.dumps["open"], 13), ".............  30 │")) << next.dumps["open"];
    EXPECT_TRUE(ScreenHas(Row(next.dumps["open"], 20), "...   5 │")) << next.dumps["open"];
}

TEST(ZorvSetup, FieldEditorsRangeMessageAndCommands) {
    Pc pc = scenario::NewPc();
    std::string command = "C:\\DOS\\";
    for (int i = 0; command.size() < 100; ++i) command += char('A' + i % 26);
    PatchCommand(pc, 1, command);
    // Field 5 takes y as Y; field 6 refuses 5 and takes c as C; field 7
    // refuses 256 and is edited again; field 11 keeps its Y after Del.
    RunResult r = scenario::Run(pc, "ZORV",
                                "F3 dump open Down Down Down Down y Down 5 dump digit c Down \"256\" Enter dump range "
                                "Esc \"45\" Down Down Down Down Del Up dump del F10 dump saved F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    // The first 61 characters of the 100-character command, from column 12.
    EXPECT_EQ(Cells(r.dumps["open"], 5, 12, 72), command.substr(0, 61));
    EXPECT_EQ(Cell(Row(r.dumps["open"], 5), 73), "│");
    EXPECT_EQ(Cell(Row(r.dumps["digit"], 12), 71), "W") << "a digit is refused in the reboot field";
    EXPECT_EQ(Cell(Row(r.dumps["digit"], 11), 71), "Y") << "y is stored as Y";
    const std::string& range = r.dumps["range"];
    EXPECT_TRUE(ScreenHas(Row(range, 12), "Enter a number from 0 to 255.")) << range;
    EXPECT_TRUE(ScreenHas(Row(range, 13), " [Esc]-Continue ")) << range;
    EXPECT_EQ(Cell(Row(r.dumps["del"], 17), 71), "Y") << "a Y/N field cannot be emptied";

    std::string block = SetupBytes(pc);
    EXPECT_EQ(block[SetupBlock::kAllowLowerCaseHotkeys], 'Y');
    EXPECT_EQ(block[SetupBlock::kRebootMethod], 'C');
    EXPECT_EQ(uint8_t(block[SetupBlock::kInputTimeout]), 45) << "the field was edited again after the message";
    EXPECT_EQ(block[SetupBlock::kRequireConfirmation], 'Y');
    EXPECT_EQ(uint8_t(block[SetupBlock::kExecutableCommands]), 100) << "the long command is kept whole";
    EXPECT_EQ(block.substr(SetupBlock::kExecutableCommands + 1, 100), command);
}

TEST(ZorvSetup, TheConfigurationFileNameIsCheckedBeforeAnythingIsWritten) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, "C:\\ZORV\\OTHER.CFG", "\"/Other\" PAT *\r\n");
    std::string exe = ReadDosFile(pc, kZorvExe);
    // Without a change F10 and Esc close at once.
    RunResult same = scenario::Run(pc, "ZORV", "dump desk F3 F10 dump f10 F3 Esc dump esc F10 Y");
    EXPECT_EQ(same.dumps["f10"], same.dumps["desk"]);
    EXPECT_EQ(same.dumps["esc"], same.dumps["desk"]);
    EXPECT_EQ(ReadDosFile(pc, kZorvExe), exe);

    // ZORV.CFGX is no valid name (DOS would open ZORV.CFG with it); a
    // wildcard or an invalid character gives the missing-file message,
    // which comes after the name test and replaces its message.
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"ZORV.CFGX", "Invalid configuration file name."},
        {"NONE.CFG", "File C:\\ZORV\\NONE.CFG does not exist."},
        {"A|B.CFG", "File C:\\ZORV\\A|B.CFG does not exist."},
        {"ZORV.CF?", "File C:\\ZORV\\ZORV.CF? does not exist."},
        // A path through a directory that is not there, and the name of
        // the CONFIG directory: no file either, and no retry box.
        {"SUB\\\\X.CFG", "File C:\\ZORV\\SUB\\X.CFG does not exist."},
        {"CONFIG", "File C:\\ZORV\\CONFIG does not exist."},
    };
    std::string keys = "F3 ";
    int n = 0;
    for (const Case& c : cases) {
        // After a message the file-name field is edited again.
        keys += (n == 0 ? FileNameKeys(c.name) : "Del Del Del Del Del Del Del Del Del Del Del Del \"" +
                                                     std::string(c.name) + "\" ");
        keys += "F10 dump m" + std::to_string(n++) + " Esc ";
    }
    keys += "Del Del Del Del Del Del Del Del Del Del Del Del \"other.cfg\" F10 dump saved F10 Y";
    RunResult r = scenario::Run(pc, "ZORV", keys);
    EXPECT_EQ(r.status, 0) << r.output;
    for (int i = 0; i < n; ++i) {
        const std::string& d = r.dumps["m" + std::to_string(i)];
        EXPECT_TRUE(ScreenHas(Row(d, 12), cases[i].message)) << cases[i].name << "\n" << d;
        EXPECT_EQ(CountEvents(r.trace, "error"), 0);
    }
    std::string block = SetupBytes(pc);
    EXPECT_EQ(block.substr(SetupBlock::kConfigFileName, 10), std::string("\x09OTHER.CFG"))
        << "the field upper-cases what is typed";
}

TEST(ZorvSetup, AWriteProtectedExecutableOffersRetryOrCancel) {
    // ZORV installed on the diskette in A:, which the script protects.
    Pc pc = scenario::NewPc();
    mkdir(scenario::HostPath(pc, "A:\\ZORV").c_str(), 0755);
    scenario::WriteDosFile(pc, "A:\\ZORV\\ZORV.EXE", ReadDosFile(pc, kZorvExe));
    chmod(scenario::HostPath(pc, "A:\\ZORV\\ZORV.EXE").c_str(), 0755);
    scenario::WriteDosFile(pc, "A:\\ZORV\\ZORV.CFG", ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG"));
    std::string exe = ReadDosFile(pc, "A:\\ZORV\\ZORV.EXE");
    const std::string toDelay = "Down Down Down Down Down Down Down Down Down Down Down Down Down ";
    RunResult r = scenario::Run(pc, "A:\\ZORV\\ZORV",
                                "F3 " + toDelay + "\"7\" protect A F10 dump error C dump cancelled F3 dump reopened " +
                                    toDelay + "\"9\" F10 dump again unprotect A R dump saved F3 dump third Esc F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& error = r.dumps["error"];
    EXPECT_TRUE(ScreenHas(Row(error, 12), "A:\\ZORV\\ZORV.EXE - Disk is write-protected.")) << error;
    EXPECT_TRUE(ScreenHas(Row(error, 13), " (R)etry or (C)ancel? ")) << error;
    EXPECT_FALSE(ScreenHas(Row(r.dumps["cancelled"], 3), " Setup ")) << "the window closed";
    // The cancelled save left the run with the settings it had.
    EXPECT_TRUE(ScreenHas(Row(r.dumps["reopened"], 20), "...   0 │")) << r.dumps["reopened"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["again"], 13), " (R)etry or (C)ancel? ")) << r.dumps["again"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["third"], 20), "...   9 │")) << r.dumps["third"];

    std::string now = ReadDosFile(pc, "A:\\ZORV\\ZORV.EXE");
    ASSERT_EQ(now.size(), exe.size());
    size_t at = BlockPosition(now, settings_detail::SetupBlockMarker()) + SetupBlock::kRebootDelay;
    EXPECT_EQ(uint8_t(now[at]), 9) << "R after the protection was taken off saved";
    now[at] = exe[at];
    EXPECT_TRUE(now == exe);
}

TEST(ZorvSetup, HelpTopicsOfTheWindows) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "F2 F1 dump colors Esc Esc F3 F1 dump setup1 PgDn PgDn PgDn dump setup4 Esc "
                                           "Esc F5 F1 dump info1 PgDn dump info2 Esc Esc F10 Y");
    struct Case {
        const char* dump;
        const char* title;
        const char* footer;
        const char* text;
    } cases[] = {
        {"colors", " Help (Colors) ", " (1/1) [Esc]-Done ", "When finished, press F10 to save your changes or"},
        {"setup1", " Help (Setup) ", " ↓-More (1/4) [Esc]-Done ", "COMMAND /C [InternalCommand]"},
        {"setup4", " Help (Setup) ", " ↑-More (4/4) [Esc]-Done ", "Reboot Delay"},
        {"info1", " Help (Active Configuration Information) ", " ↓-More (1/2) [Esc]-Done ", "Largest"},
        {"info2", " Help (Active Configuration Information) ", " ↑-More (2/2) [Esc]-Done ", "AUTOEXEC.xxx"},
    };
    for (const Case& c : cases) {
        const std::string& d = r.dumps[c.dump];
        EXPECT_TRUE(ScreenHas(Row(d, 3), c.title)) << c.dump << "\n" << d;
        EXPECT_TRUE(ScreenHas(Row(d, 23), c.footer)) << c.dump << "\n" << d;
        EXPECT_TRUE(ScreenHas(d, c.text)) << c.dump << "\n" << d;
    }
}

// ---- Screen view -----------------------------------------------------------------

TEST(ZorvScreenView, TheDosScreenAsItWasAndBackToTheDesktop) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ECHO before zorv",
                                "\"ZORV\" Enter dump desk F4 dump view d dump still Enter dump back F4 Space F4 Esc "
                                "F4 F10 dump keys F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& view = r.dumps["view"];
    EXPECT_TRUE(ScreenHas(view, "C:\\>ECHO before zorv")) << view;
    EXPECT_TRUE(ScreenHas(view, "C:\\>ZORV")) << view;
    EXPECT_FALSE(ScreenHas(view, "Memory Configurations")) << view;
    EXPECT_EQ(Cells(view, 25, 63, 80), " [Enter]-Continue ");
    EXPECT_EQ(Attr(r.attrs["view"], 63, 25), "1F") << "E on D made dark";
    EXPECT_EQ(Attr(r.attrs["view"], 1, 1), "07") << "the DOS screen's own attributes";
    EXPECT_EQ(r.dumps["still"], view) << "a typed d is not F10";
    EXPECT_EQ(r.dumps["back"], r.dumps["desk"]);
    EXPECT_EQ(r.attrs["back"], r.attrs["desk"]);
    EXPECT_EQ(r.dumps["keys"], r.dumps["desk"]) << "Space, Esc and F10 return as well";
}

// ---- Information window ----------------------------------------------------------

// The figures of a dump's table: row (7 to 12) and column (0 Total to 3
// Largest) as the text in its 7 columns, blanks removed.
std::string Figure(const std::string& dump, int row, int column) {
    static const int kFirst[] = {28, 39, 50, 61};
    std::string s = Cells(dump, row, kFirst[column], kFirst[column] + 6);
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

TEST(ZorvInformation, FiguresOfTheBootedConfiguration) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV", "F5 dump first Esc dump closed F5 dump second Esc F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& d = r.dumps["first"];
    struct Text {
        int row;
        const char* text;
    } texts[] = {
        {3, " Active Memory Configuration Information "},
        {4, "┌─ Memory Provided ─"},
        {5, "│        Type          Total       Used       Free      Largest   │"},
        {6, "│ ────────────────── ────────── ────────── ────────── ──────────  │"},
        {14, "┌─ Master Environment Contents ─"},
        {15, "│COMSPEC=C:\\COMMAND.COM"},
        {16, "│PROMPT=$P$G"},
        {17, "│PATH=C:\\DOS"},
        {23, " F10-Save/Exit "},
    };
    for (const Text& t : texts) EXPECT_TRUE(ScreenHas(Row(d, t.row), t.text)) << t.row << "\n" << d;
    // The template: HIMEM, EMM386 NOEMS, DOS=HIGH,UMB, SMARTDRV in upper
    // memory, 8,192 KB of XMS.
    struct Expect {
        int row, column;
        const char* text;
    } figures[] = {
        {7, 0, "640"},    {8, 0, "160"},    {9, 0, "64"},     {10, 0, "8,192"}, {10, 1, "2,272"},
        {10, 2, "5,920"}, {11, 0, "0"},     {11, 1, "0"},     {11, 2, "0"},     {11, 3, "0"},
        {12, 0, "512"},   {12, 1, "49"},    {12, 2, "463"},   {12, 3, "463"},
    };
    for (const Expect& f : figures) EXPECT_EQ(Figure(d, f.row, f.column), f.text) << f.row << "/" << f.column;
    EXPECT_EQ(Figure(d, 9, 1), "40") << "DOS uses part of the HMA";
    EXPECT_EQ(Figure(d, 9, 3), Figure(d, 9, 2)) << "the HMA's largest is its free";
    for (int row = 7; row <= 11; ++row) EXPECT_EQ(Cells(d, row, 36, 37), "Kb") << row;
    EXPECT_EQ(Cells(d, 12, 36, 36), "b");
    EXPECT_EQ(Attr(r.attrs["first"], 8, 15), "7F") << "the pane, E on B";
    EXPECT_EQ(Attr(r.attrs["first"], 40, 8), "9B") << "the figures keep the window's colours";
    EXPECT_FALSE(ScreenHas(r.dumps["closed"], "Information")) << r.dumps["closed"];
    EXPECT_EQ(r.dumps["second"], d) << "the same figures the second time";
}

TEST(ZorvInformation, OtherConfigurationsOtherFigures) {
    Pc pc = scenario::NewPc();
    struct Case {
        const char* hotkey;
        const char* what;
        const char* figures[5][4];  // Total and Free of the five rows checked; nullptr: not checked
    } cases[] = {
        {"P", "EMM386 with 7,808 KB of EMS",
         {{"640", nullptr, nullptr, nullptr},
          {"0", "0", "0", "0"},
          {"64", nullptr, nullptr, nullptr},
          {"8,192", nullptr, nullptr, nullptr},
          {"7,808", "0", "7,808", "7,808"}}},
        {"C", "no drivers",
         {{"640", nullptr, nullptr, nullptr},
          {"0", "0", "0", "0"},
          {"0", "0", "0", "0"},
          {"0", "0", "0", "0"},
          {"0", "0", "0", "0"}}},
    };
    for (const Case& c : cases) {
        RunResult switched = scenario::Run(pc, std::string("ZORV /H-") + c.hotkey, "");
        EXPECT_EQ(CountEvents(switched.trace, "restart"), 1) << c.what << "\n" << switched.trace;
        RunResult r = scenario::Run(pc, "ZORV", "F5 dump info Esc F10 Y");
        const std::string& d = r.dumps["info"];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 4; ++col) {
                if (!c.figures[row][col]) continue;
                EXPECT_EQ(Figure(d, 7 + row, col), c.figures[row][col]) << c.what << " " << row << "/" << col << "\n" << d;
            }
    }
}

TEST(ZorvInformation, EditedPathReachesTheCommandInterpreter) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "ZORV",
                                "F5 Down Down End \";C:\\\\ZORV\" F10 dump updated Enter dump closed F10 Y "
                                "\"SET\" Enter");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["updated"], 18), "Master environment updated.")) << r.dumps["updated"];
    EXPECT_FALSE(ScreenHas(r.dumps["closed"], "Information")) << "the window closed after the save";
    EXPECT_TRUE(ScreenHas(r.screen, "PATH=C:\\DOS;C:\\ZORV")) << r.screen;
}

TEST(ZorvInformation, ATooLargeEnvironmentAsksToDeleteTheExcess) {
    Pc pc = scenario::NewPc();
    std::string config = ReadDosFile(pc, "C:\\CONFIG.SYS");
    size_t at = config.find("/E:512");
    ASSERT_NE(at, std::string::npos) << config;
    config.replace(at, 6, "/E:160");
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", config);
    // 49 bytes used of 160: 120 more characters are 9 too many. (Esc
    // first: the warning about the changed CONFIG.SYS.)
    std::string text(120, 'X');
    RunResult r = scenario::Run(pc, "ZORV",
                                "Esc F5 Down Down End \"" + text +
                                    "\" F10 dump excess Enter dump row Down Down End Backspace Backspace Backspace "
                                    "Backspace Backspace Backspace Backspace Backspace Backspace F10 dump updated Enter "
                                    "F10 Y \"SET\" Enter");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& excess = r.dumps["excess"];
    EXPECT_TRUE(ScreenHas(Row(excess, 17), " Insufficient Environment Memory ")) << excess;
    EXPECT_TRUE(ScreenHas(Row(excess, 18), "Delete at least 9 character(s) before updating environment.")) << excess;
    const std::string& row = r.dumps["row"];
    EXPECT_EQ(Figure(row, 12, 0), "160");
    EXPECT_EQ(Figure(row, 12, 1), "169");
    EXPECT_EQ(Figure(row, 12, 2), "9") << "the Free column shows the excess";
    EXPECT_EQ(Figure(row, 12, 3), "9");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["updated"], 18), "Master environment updated.")) << r.dumps["updated"];
    // SET shows PATH with the 111 characters that fit, over two rows.
    std::vector<std::string> lines = Lines(r.screen);
    size_t first = 0;
    while (first < lines.size() && lines[first].compare(0, 11, "PATH=C:\\DOS") != 0) ++first;
    ASSERT_LT(first + 1, lines.size()) << r.screen;
    EXPECT_EQ(lines[first], "PATH=C:\\DOS" + std::string(69, 'X'));
    EXPECT_EQ(lines[first + 1], std::string(42, 'X') + std::string(38, ' '));
}

TEST(ZorvInformation, ASecondaryCommandInterpreterHasNoMasterEnvironment) {
    Pc pc = scenario::NewPc();
    RunResult r = scenario::Run(pc, "COMMAND",
                                "\"C:\\\\ZORV\\\\ZORV\" Enter F5 dump shell Enter dump footer Esc dump closed F10 Y "
                                "\"EXIT\" Enter");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& shell = r.dumps["shell"];
    EXPECT_TRUE(ScreenHas(Row(shell, 17), " DOS Shell Detected ")) << shell;
    EXPECT_TRUE(ScreenHas(Row(shell, 18), "Environment information is not available.")) << shell;
    const std::string& footer = r.dumps["footer"];
    EXPECT_TRUE(ScreenHas(Row(footer, 23), " [Esc]-Continue ")) << footer;
    EXPECT_FALSE(ScreenHas(footer, "F10-Save/Exit")) << footer;
    EXPECT_EQ(Figure(footer, 10, 0), "8,192") << "the memory figures are shown all the same";
    EXPECT_EQ(Cells(footer, 12, 34, 36), "? b") << "the environment row keeps its marks";
    EXPECT_FALSE(ScreenHas(r.dumps["closed"], "Information")) << r.dumps["closed"];
}

// ---- The limited desktop ------------------------------------------------------------

TEST(ZorvWindows, TheLimitedDesktopOpensThemToo) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, "C:\\ZORV\\ZORV.CFG", "\"/Standard\" STD\r\n   \r\n");
    RunResult r = scenario::Run(pc, "ZORV", "Esc dump limited F2 dump colors Esc F3 dump setup Esc F4 dump view Enter "
                                           "F5 dump info Esc dump back F10 Y");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["colors"], 3), " Colors ")) << r.dumps["colors"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["setup"], 3), " Setup ")) << r.dumps["setup"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["view"], 25), " [Enter]-Continue ")) << r.dumps["view"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["info"], 3), " Active Memory Configuration Information ")) << r.dumps["info"];
    EXPECT_EQ(r.dumps["back"], r.dumps["limited"]);
}

}  // namespace
