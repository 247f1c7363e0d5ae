// Headless runs on an in-process PC: the key script as the keyboard,
// virtual time, dumps, the trace, run options.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "../../support/scenario.h"
#include "platform/bios.h"
#include "platform/realmem.h"
#include "vpc/bios/clock.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/machine.h"
#include "vpc/machine/trace.h"
#include "vpc/term/headless.h"
#include "vpc/term/keynames.h"
#include "vpc/term/screen.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::HostKey;
using vpc::HostWait;

struct HeadlessRun {
    std::string dir;
    vpc::RunOptions options;
};

HeadlessRun Prepare(const std::string& script, bool dumps = true) {
    HeadlessRun r;
    r.dir = scenario::TempDir("headless");
    r.options.keysFile = r.dir + "/keys.txt";
    scenario::WriteFile(r.options.keysFile, script);
    if (dumps) r.options.dumpDir = r.dir + "/dumps";
    return r;
}

vpc::MachineConfig WithDisketteA() {
    vpc::MachineConfig m;
    m.drives[0].kind = vpc::DriveKind::Diskette;
    m.drives[0].letter = 'A';
    return m;
}

bool Next(HostWait how, HostKey& key) { return vpc::Host().nextKey(how, key); }

uint16_t NextWord(HostWait how = HostWait::Block) {
    HostKey key;
    EXPECT_TRUE(Next(how, key));
    return vpc::BufferWord(key);
}

void PutText(int row, int col, const char* s, uint8_t attr) {
    for (; *s; ++s, ++col) {
        PokeByte(0xB800, uint16_t((row * 80 + col) * 2), uint8_t(*s));
        PokeByte(0xB800, uint16_t((row * 80 + col) * 2 + 1), attr);
    }
}

TEST(TermHeadless, CommandLineThenScriptThenNormalEndAtThePrompt) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("F9 \"ok\"\n");
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "VER", error)) << error;
    EXPECT_EQ(NextWord(), 0x2F56);  // V
    EXPECT_EQ(NextWord(), 0x1245);  // E
    EXPECT_EQ(NextWord(), 0x1352);  // R
    EXPECT_EQ(NextWord(), 0x1C0D);  // Enter
    EXPECT_EQ(NextWord(), 0x4300);  // F9
    EXPECT_EQ(NextWord(HostWait::Poll), 0x186F);
    EXPECT_EQ(NextWord(), 0x256B);
    vpc::SetShellPrompt(true);
    HostKey key;
    EXPECT_FALSE(Next(HostWait::Block, key));
    EXPECT_STREQ(vpc::P().power.message, "");
}

// The keys before `prompt` are the first boot's start-up's; the command line
// and the rest wait for the interpreter's first prompt. At the F5/F8 moment
// the start-up takes only an F5 or F8 that comes next.
TEST(TermHeadless, TheStartupGetsTheKeysBeforeThePromptMark) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("F8 2 Enter prompt F5 x");
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "VER", error)) << error;
    HostKey key;
    vpc::SetStartupKeys(vpc::StartupKeys::Moment);
    EXPECT_EQ(NextWord(HostWait::Poll), 0x4200);
    EXPECT_FALSE(Next(HostWait::Poll, key)) << "the 2 is not for the moment";
    vpc::SetStartupKeys(vpc::StartupKeys::Reading);
    EXPECT_EQ(NextWord(), 0x0332);
    EXPECT_EQ(NextWord(HostWait::Poll), 0x1C0D);
    EXPECT_FALSE(Next(HostWait::Poll, key)) << "the command line is not the start-up's";
    vpc::SetStartupKeys(vpc::StartupKeys::None);
    for (uint16_t word : {0x2F56, 0x1245, 0x1352, 0x1C0D}) EXPECT_EQ(NextWord(), word);
    // A later boot's start-up reads the script as any program does.
    vpc::SetShellPrompt(true);
    vpc::SetShellPrompt(false);
    vpc::SetStartupKeys(vpc::StartupKeys::Moment);
    EXPECT_EQ(NextWord(HostWait::Poll), 0x3F00);
    EXPECT_FALSE(Next(HostWait::Poll, key));
    vpc::SetStartupKeys(vpc::StartupKeys::Reading);
    EXPECT_EQ(NextWord(), 0x2D78);
    EXPECT_FALSE(Next(HostWait::Block, key));
    EXPECT_STREQ(vpc::P().power.message, "the key script is used up while the start-up waits for a key");

    // Without the mark the command line comes first and the first boot's
    // start-up gets nothing: a start-up that waits for a key says so.
    vpc::test::PowerOn();
    r = Prepare("F5");
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "VER", error)) << error;
    vpc::SetStartupKeys(vpc::StartupKeys::Moment);
    EXPECT_FALSE(Next(HostWait::Poll, key));
    vpc::SetStartupKeys(vpc::StartupKeys::Reading);
    EXPECT_FALSE(Next(HostWait::Block, key));
    EXPECT_STREQ(vpc::P().power.message,
                 "the key script has no keys before its prompt mark for the start-up, which waits for a key");
}

TEST(TermHeadless, ScriptUsedUpInAProgramIsAnError) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("Esc");
    r.options.traceFile = r.dir + "/trace.txt";
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
    vpc::P().dos.processCount = 2;
    std::snprintf(vpc::P().dos.processes[1].path, sizeof vpc::P().dos.processes[1].path, "C:\\ZORV\\ZORV.EXE");
    // Through the BIOS: the Esc, then no key will ever come and the PC powers off.
    EXPECT_EQ(BiosReadKey(), 0x011B);
    EXPECT_THROW(BiosReadKey(), vpc::KeysExhausted);
    EXPECT_STREQ(vpc::P().power.message, "the key script is used up while C:\\ZORV\\ZORV.EXE waits for a key");
    EXPECT_EQ(vpc::P().power.request, vpc::PowerRequest::PowerOff);
    std::string trace = scenario::ReadFile(r.options.traceFile);
    EXPECT_NE(trace.find(" error the key script is used up while C:\\ZORV\\ZORV.EXE waits for a key\n"),
              std::string::npos)
        << trace;
}

// An interpreter that does not report its prompt is at it when it runs alone.
TEST(TermHeadless, UnreportedPromptIsTheOnlyInterpreterRunning) {
    for (uint8_t processes : {1, 2}) {
        vpc::test::PowerOn();
        HeadlessRun r = Prepare("");
        std::string error;
        ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
        vpc::P().dos.processCount = processes;
        HostKey key;
        EXPECT_FALSE(Next(HostWait::Block, key));
        EXPECT_EQ(vpc::P().power.message[0] != 0, processes == 2) << vpc::P().power.message;
    }
}

TEST(TermHeadless, PollsLetVirtualTimePassAndWaitsSkipIt) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("wait 10 a wait 0.5 b");
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
    uint64_t start = vpc::VirtualNowHundredths();
    HostKey key;
    // Polling during the wait: one tick at a time, no key.
    int polls = 0;
    while (!Next(HostWait::Poll, key)) ++polls;
    EXPECT_EQ(key.ch, 'a');
    EXPECT_GE(polls, 180);
    EXPECT_LE(polls, 201);
    EXPECT_EQ(vpc::VirtualNowHundredths() - start, 1000u);
    // Blocking through a wait: the time passes at once.
    EXPECT_EQ(NextWord(), 0x3062);
    EXPECT_EQ(vpc::VirtualNowHundredths() - start, 1050u);
    // A poll with nothing due lets one tick pass.
    vpc::SetShellPrompt(false);
    uint32_t ticks = PeekDword(kBiosDataSeg, kBdaTicks);
    EXPECT_FALSE(Next(HostWait::Poll, key));
    EXPECT_GT(vpc::VirtualNowHundredths() - start, 1050u);
    EXPECT_GE(PeekDword(kBiosDataSeg, kBdaTicks), ticks);
}

TEST(TermHeadless, ProgramPollingForEverAfterTheScriptEnds) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("");
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
    vpc::SetShellPrompt(false);
    uint16_t word = 0;
    EXPECT_THROW(
        {
            for (;;) BiosKeyAvailable(word);
        },
        vpc::KeysExhausted);
    EXPECT_NE(std::string(vpc::P().power.message).find("keeps polling for a key"), std::string::npos);
    EXPECT_GE(vpc::VirtualNowHundredths(), uint64_t(vpc::kIdlePollLimitSeconds) * 100);
}

TEST(TermHeadless, DumpsAreWrittenWhenThePcNextWaits) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("a dump first b dump second");
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
    PutText(0, 0, "before", 0x1E);
    EXPECT_EQ(NextWord(), 0x1E61);
    struct stat st {};
    EXPECT_NE(stat((r.options.dumpDir + "/first.txt").c_str(), &st), 0);  // not yet: the program works on the key
    PutText(0, 0, "C:\\>a \xC9\xCD\xBB", 0x4F);
    EXPECT_EQ(NextWord(), 0x3062);
    std::string text = scenario::ReadFile(r.options.dumpDir + "/first.txt");
    std::string attrs = scenario::ReadFile(r.options.dumpDir + "/first.attr");
    ASSERT_EQ(scenario::Row(text, 1), std::string("C:\\>a ╔═╗").append(71, ' '));
    EXPECT_EQ(scenario::Row(text, 25), std::string(80, ' '));
    EXPECT_EQ(scenario::Row(text, 26), "");
    int lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 25);
    EXPECT_EQ(scenario::Row(attrs, 1), "4F4F4F4F4F4F4F4F4F" + [] {
        std::string s;
        for (int i = 0; i < 71; ++i) s += "07";
        return s;
    }());
    EXPECT_EQ(attrs.size(), 25u * 161u);
    // The last mark is written when the PC waits after the script's end.
    vpc::SetShellPrompt(true);
    HostKey key;
    EXPECT_FALSE(Next(HostWait::Block, key));
    EXPECT_EQ(stat((r.options.dumpDir + "/second.txt").c_str(), &st), 0);
}

// A dump goes over the files an earlier run left under its name: what they
// held beyond the new screen is cut away.
TEST(TermHeadless, ADumpOverALongerOneIsTheNewScreenOnly) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("dump again");
    std::string error;
    ASSERT_EQ(mkdir(r.options.dumpDir.c_str(), 0755), 0);
    scenario::WriteFile(r.options.dumpDir + "/again.txt", std::string(20000, 'x'));
    scenario::WriteFile(r.options.dumpDir + "/again.attr", std::string(20000, 'y'));
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
    PutText(0, 0, "C:\\>", 0x07);
    vpc::SetShellPrompt(true);
    HostKey key;
    EXPECT_FALSE(Next(HostWait::Block, key));
    std::string text = scenario::ReadFile(r.options.dumpDir + "/again.txt");
    EXPECT_EQ(text, std::string("C:\\>").append(76, ' ') + "\n" + [] {
        std::string rest;
        for (int row = 1; row < 25; ++row) rest += std::string(80, ' ') + "\n";
        return rest;
    }());
    EXPECT_EQ(scenario::ReadFile(r.options.dumpDir + "/again.attr").size(), 25u * 161u);
}

TEST(TermHeadless, ShiftAndDisketteTokensApplyWhenReached) {
    vpc::test::PowerOn(WithDisketteA());
    HeadlessRun r = Prepare("hold Shift a eject A protect A b release Shift insert A unprotect A c");
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
    vpc::PrivateArea& p = vpc::P();
    p.fs.drives[0].mediaPresent = 1;
    p.fs.drives[0].writeProtected = 0;
    EXPECT_EQ(BiosReadKey(), 0x1E61);
    EXPECT_EQ(p.bios.heldShift, kShiftLeft);
    EXPECT_EQ(p.fs.drives[0].mediaPresent, 1);  // the eject comes after the key
    EXPECT_EQ(BiosReadKey(), 0x3062);
    EXPECT_EQ(p.fs.drives[0].mediaPresent, 0);
    EXPECT_EQ(p.fs.drives[0].writeProtected, 1);
    EXPECT_EQ(BiosReadKey(), 0x2E63);
    EXPECT_EQ(p.bios.heldShift, 0);
    EXPECT_EQ(p.fs.drives[0].mediaPresent, 1);
    EXPECT_EQ(p.fs.drives[0].writeProtected, 0);
}

TEST(TermHeadless, SetupErrorsAreClear) {
    vpc::test::PowerOn();
    std::string error;
    HeadlessRun r = Prepare("F1\n  Bogus\n");
    EXPECT_FALSE(vpc::SetupHeadless(r.options, "", error));
    EXPECT_EQ(error, r.options.keysFile + ": line 2: unknown key \"Bogus\"");

    r = Prepare("eject A");
    EXPECT_FALSE(vpc::SetupHeadless(r.options, "", error));
    EXPECT_EQ(error, r.options.keysFile + ": line 1: eject A: this PC has no diskette drive A:");

    r = Prepare("dump x", false);
    EXPECT_FALSE(vpc::SetupHeadless(r.options, "", error));
    EXPECT_EQ(error, r.options.keysFile + ": line 1: dump x needs a dump folder (--dumps DIR)");

    r = Prepare("F1");
    scenario::WriteFile(r.dir + "/plainfile", "x");
    r.options.dumpDir = r.dir + "/plainfile";
    EXPECT_FALSE(vpc::SetupHeadless(r.options, "", error));
    EXPECT_EQ(error.rfind("cannot write screen dumps to " + r.options.dumpDir + ": ", 0), 0u) << error;

    r = Prepare("F1");
    r.options.screenFile = r.dir + "/no/such/dir/screen.txt";
    EXPECT_FALSE(vpc::SetupHeadless(r.options, "", error));
    EXPECT_EQ(error, "cannot write the screen file " + r.options.screenFile + ": No such file or directory");

    r = Prepare("F1");
    r.options.keysFile = r.dir + "/missing.txt";
    EXPECT_FALSE(vpc::SetupHeadless(r.options, "", error));
    EXPECT_EQ(error, "cannot read the key script " + r.options.keysFile + ": No such file or directory");

    std::string many;
    for (int i = 0; i < vpc::kMaxScriptEvents; ++i) many += "a ";
    r = Prepare(many);
    EXPECT_FALSE(vpc::SetupHeadless(r.options, "X", error));
    EXPECT_NE(error.find("more than 16384 keys and marks"), std::string::npos) << error;
}

TEST(TermHeadless, ScreenFileTraceAndClock) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("");
    r.options.screenFile = r.dir + "/screen.txt";
    r.options.traceFile = r.dir + "/trace.txt";
    r.options.startDate = "1999-12-31";
    r.options.startTime = "23:59:58";
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
    vpc::TraceEvent("boot");
    vpc::AdvanceVirtualTime(350);
    vpc::TraceEvent("exec C:\\ZORV\\ZORV.EXE /H-D");
    PutText(24, 70, "last line", 0x70);
    vpc::FinishHeadless();
    EXPECT_EQ(scenario::ReadFile(r.options.traceFile),
              "1999-12-31 23:59:58.00 boot\n"
              "2000-01-01 00:00:01.50 exec C:\\ZORV\\ZORV.EXE /H-D\n");
    std::string screen = scenario::ReadFile(r.options.screenFile);
    EXPECT_EQ(scenario::Row(screen, 25), std::string(70, ' ') + "last line ");
    std::string attrs = scenario::ReadFile(r.dir + "/screen.attr");
    EXPECT_EQ(scenario::Row(attrs, 25).substr(140), "70707070707070707007");
}

TEST(TermHeadless, RunOptions) {
    vpc::RunOptions o;
    std::string error;
    ASSERT_TRUE(vpc::ParseRunOptions({"--keys", "k.txt", "--dumps", "d", "--screen", "s.txt", "--trace", "t.txt",
                                      "--hold-shift", "--time", "23:59:30", "--date", "2000-02-29"},
                                     o, error))
        << error;
    EXPECT_EQ(o.keysFile, "k.txt");
    EXPECT_EQ(o.dumpDir, "d");
    EXPECT_EQ(o.screenFile, "s.txt");
    EXPECT_EQ(o.traceFile, "t.txt");
    EXPECT_TRUE(o.holdShift);
    EXPECT_EQ(o.startTime, "23:59:30");
    EXPECT_EQ(o.startDate, "2000-02-29");
    EXPECT_TRUE(vpc::ParseRunOptions({}, o, error));

    struct Bad {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"--keys"}, "option --keys needs a key script file"},
        {{"--dumps", ""}, "option --dumps needs a folder"},
        {{"--verbose"}, "unknown option --verbose (run takes --keys FILE, --dumps DIR, --screen FILE, --trace FILE, "
                        "--hold-shift, --time HH:MM:SS, --date YYYY-MM-DD)"},
        {{"--time", "24:00:00"}, "--time needs a time of day HH:MM:SS from 00:00:00 to 23:59:59, not 24:00:00"},
        {{"--time", "9:00"}, "--time needs a time of day HH:MM:SS from 00:00:00 to 23:59:59, not 9:00"},
        {{"--date", "1999-02-29"}, "--date needs a date YYYY-MM-DD from 1980-01-01 to 2099-12-31, not 1999-02-29"},
        {{"--date", "1979-12-31"}, "--date needs a date YYYY-MM-DD from 1980-01-01 to 2099-12-31, not 1979-12-31"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(vpc::ParseRunOptions(b.args, o, error));
        EXPECT_EQ(error, b.error);
    }
}

TEST(TermHeadless, HoldShiftOptionHoldsShiftFromTheStart) {
    vpc::test::PowerOn();
    HeadlessRun r = Prepare("a");
    r.options.holdShift = true;
    std::string error;
    ASSERT_TRUE(vpc::SetupHeadless(r.options, "", error)) << error;
    EXPECT_EQ(vpc::P().bios.heldShift & kShiftLeft, kShiftLeft);
    BiosReadKey();
    EXPECT_EQ(PeekByte(kBiosDataSeg, kBdaShiftFlags) & kShiftLeft, kShiftLeft);
}

}  // namespace

namespace {

TEST(TermScreen, CaptureReadsTheAdapterAndTheCursor) {
    vpc::test::PowerOn();
    vpc::term::ScreenCopy copy;
    PutText(2, 3, "colour", 0x1E);
    BiosSetCursorPos(CursorPos{5, 7});
    vpc::term::CaptureScreen(copy);
    EXPECT_FALSE(copy.frame.mono);
    EXPECT_EQ(copy.cells[(2 * 80 + 3) * 2], 'c');
    EXPECT_TRUE(copy.frame.cursorVisible);
    EXPECT_FALSE(copy.frame.cursorTall);  // scan lines 6-7
    EXPECT_EQ(copy.frame.cursorCol, 5);
    EXPECT_EQ(copy.frame.cursorRow, 7);
    BiosSetCursorShape(CursorShape{0, 7});
    vpc::term::CaptureScreen(copy);
    EXPECT_TRUE(copy.frame.cursorTall);
    BiosSetCursorShape(CursorShape{0x26, 7});  // bit 5: hidden
    vpc::term::CaptureScreen(copy);
    EXPECT_FALSE(copy.frame.cursorVisible);

    BiosSetVideoMode(7);
    PokeByte(0xB000, 0, 'm');
    PokeByte(0xB000, 1, 0x01);
    vpc::term::CaptureScreen(copy);
    EXPECT_TRUE(copy.frame.mono);
    EXPECT_EQ(copy.cells[0], 'm');
    EXPECT_EQ(copy.cells[1], 0x01);
    EXPECT_FALSE(copy.frame.cursorTall);  // 11-12
    BiosSetCursorShape(CursorShape{2, 12});
    vpc::term::CaptureScreen(copy);
    EXPECT_TRUE(copy.frame.cursorTall);
    BiosSetBlink(false);
    vpc::term::CaptureScreen(copy);
    EXPECT_FALSE(copy.frame.blink);
}

}  // namespace
