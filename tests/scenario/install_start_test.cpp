// INSTALL's start-up on fresh PCs: the machine checks, the switches, the
// frame and the welcome pages, the settings it records in A:\ZORV.EXE, the
// error box and the quit confirmation, and the vectors after every end.
#include <gtest/gtest.h>

#include <string>

#include "install_scenario.h"

namespace {

using namespace installtest;
using scenario::Row;
using zorvtest::ScreenHas;

TEST(InstallStart, UsageTextOnAClearedScreen) {
    Pc pc = scenario::NewPc(false);
    for (const char* command : {"A:\\INSTALL /?", "A:\\INSTALL /X-D /w /?"}) {
        RunResult r = scenario::Run(pc, command, "");
        EXPECT_EQ(r.status, 0) << command << r.output;
        const char* lines[] = {" Zorvidan(TM) 1.5",
                               "",
                               "INSTALL [/W] [/X-d[d[...]]] [/?]",
                               "",
                               "/W   Use white-on-black video palette.",
                               "/X-  Exclude specified drives from device driver search.",
                               "/?   Show this help screen.",
                               ""};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(TrimRight(Row(r.screen, i + 1)), lines[i]) << command << r.screen;
        EXPECT_EQ(TrimRight(Row(r.screen, 9)), "C:\\>") << r.screen;
        EXPECT_FALSE(ScreenHas(r.screen, "A:\\INSTALL")) << "the command line was cleared away";
    }
}

TEST(InstallStart, FatalMessagesEndWithExitCodeZero) {
    struct Case {
        const char* key;
        const char* value;
        const char* command;
        const char* message;
    } cases[] = {
        {"", "", "A:\\INSTALL /WIDE", "Install does not recognize the /WI switch."},
        {"", "", "A:\\INSTALL /X-D FOO /?", "Install does not recognize the FOO switch."},
        {"cpu", "8086", "A:\\INSTALL /?", "Zorvidan requires an 80286 or later CPU."},
        {"dos", "3.20", "A:\\INSTALL", "Zorvidan requires DOS version 3.3 or later."},
    };
    for (const Case& c : cases) {
        Pc pc = scenario::NewPc(false);
        if (*c.key) scenario::SetMachineIni(pc, "machine", c.key, c.value);
        RunResult r = scenario::Run(pc, c.command, "");
        EXPECT_EQ(r.status, 0) << c.command << r.output;
        EXPECT_EQ(TrimRight(Row(r.screen, 1)), c.message) << c.command << r.screen;
    }
}

TEST(InstallStart, RefusedInsideADosShellAndWithoutZorvExe) {
    Pc pc = scenario::NewPc(false);
    RunResult shell = scenario::Run(pc, "COMMAND", "\"A:\\INSTALL\" Enter \"EXIT\" Enter");
    EXPECT_TRUE(ScreenHas(shell.screen, "Install cannot be run from within a DOS shell.")) << shell.screen;

    std::remove(scenario::HostPath(pc, "A:\\ZORV.EXE").c_str());
    RunResult missing = scenario::Run(pc, kInstall, "");
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(TrimRight(Row(missing.screen, 1)), "A:\\ZORV.EXE was not found.") << missing.screen;
}

TEST(InstallStart, FrameAndWelcomePages) {
    Pc pc = scenario::NewPc(false);
    RunResult r = scenario::Run(pc, kInstall,
                                "dump p1 PgDn dump p2 Down dump p3 Enter dump p4 Enter dump memory Esc Y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& p1 = r.dumps["p1"];
    EXPECT_TRUE(ScreenHas(Row(p1, 1), "\xe2\x94\x8c\xe2\x94\x80")) << p1;  // the frame's top left corner
    EXPECT_TRUE(ScreenHas(Row(p1, 1), " Zorvidan(TM) 1.5 ")) << p1;
    EXPECT_TRUE(ScreenHas(Row(p1, 25), " F1-Help F10-Continue [Esc]-Quit ")) << p1;
    EXPECT_TRUE(ScreenHas(Row(p1, 3), " Welcome! ")) << p1;
    const char* footers[] = {" \xe2\x86\x93-More (1/4) [Esc]-Done ", " \xe2\x86\x91\xe2\x86\x93-More (2/4) [Esc]-Done ",
                             " \xe2\x86\x91\xe2\x86\x93-More (3/4) [Esc]-Done ", " \xe2\x86\x91-More (4/4) [Esc]-Done "};
    const char* quoted[] = {"Press F10 to complete a step and move on to the next one.", "press F10 to accept them.",
                            "INSTALL WILL NOT MODIFY YOUR PC'S SYSTEM CONFIGURATION FILES.", "FORMAT A: /S"};
    for (int i = 0; i < 4; ++i) {
        const std::string& page = r.dumps["p" + std::to_string(i + 1)];
        EXPECT_TRUE(ScreenHas(Row(page, 23), footers[i])) << page;
        EXPECT_TRUE(ScreenHas(page, quoted[i])) << page;
    }
    // Behind the pages: the title row, colours A on B (black on light grey).
    const std::string& memory = r.dumps["memory"];
    EXPECT_TRUE(ScreenHas(Row(memory, 4), "Zorvidan Installation Utility")) << memory;
    EXPECT_EQ(AttrAt(r.attrs["memory"], 40, 4), "70");
    EXPECT_EQ(AttrAt(r.attrs["memory"], 40, 20), "70");
}

TEST(InstallStart, FortyColumnsBecomeEighty) {
    Pc pc = scenario::NewPc(false);
    scenario::SetMachineIni(pc, "machine", "video", "1");
    RunResult r = scenario::Run(pc, kInstall, std::string(kPastWelcome) + "dump memory Esc y");
    EXPECT_TRUE(ScreenHas(Row(r.dumps["memory"], 25), " F1-Help F10-Continue [Esc]-Quit ")) << r.dumps["memory"];
    EXPECT_EQ(zorvtest::ReadRam(pc).Byte(0x449), 3) << "the PC is left in mode 3";
}

TEST(InstallStart, SettingsRecordedInTheZorvExeBesideInstall) {
    Pc pc = scenario::NewPc(false);
    std::remove(scenario::HostPath(pc, "C:\\AUTOEXEC.BAT").c_str());
    std::string before = scenario::ReadDosFile(pc, "A:\\ZORV.EXE");
    RunResult r = scenario::Run(pc, kInstall, ToDriverRows("drivers") + kAcceptDrivers + "Esc y");
    EXPECT_EQ(r.status, 0) << r.output;
    std::string after = scenario::ReadDosFile(pc, "A:\\ZORV.EXE");
    ASSERT_EQ(after.size(), before.size());

    Block colours = ReadBlock(pc, "A:\\ZORV.EXE", settings_detail::ColorSchemeMarker(), ColorScheme::kSize);
    Block setup = ReadBlock(pc, "A:\\ZORV.EXE", settings_detail::SetupBlockMarker(), SetupBlock::kSize);
    Block stamps = ReadBlock(pc, "A:\\ZORV.EXE", settings_detail::TimeStampBlockMarker(), TimeStampBlock::kSize);
    Block binding = ReadBlock(pc, "A:\\ZORV.EXE", settings_detail::BindingBlockMarker(), BindingBlock::kSize);
    for (const Block* b : {&colours, &setup, &stamps, &binding}) {
        ASSERT_NE(b->position, std::string::npos);
        EXPECT_EQ(b->Offset(), b->position) << "each block carries its own offset";
    }
    EXPECT_EQ(colours.bytes.substr(11, 6), std::string("\x00\x07\x0F\x0E\x0B\x09", 6));
    EXPECT_EQ(setup.bytes.substr(395, 9), std::string("\x08ZORV.CFG", 9));
    EXPECT_EQ(stamps.Le32(TimeStampBlock::kConfigSysStamp), kTemplateStamp);
    EXPECT_EQ(stamps.Le32(TimeStampBlock::kAutoexecStamp), 0u) << "a missing AUTOEXEC.BAT";
    EXPECT_EQ(uint8_t(binding.bytes[BindingBlock::kBindingFlag]), 0);
    // Nothing else of the file changed.
    for (const Block* b : {&colours, &setup, &stamps, &binding}) before.replace(b->position, b->bytes.size(), b->bytes);
    EXPECT_TRUE(before == after);
}

TEST(InstallStart, WhiteOnBlackPaletteGoesIntoZorvExe) {
    struct Case {
        const char* command;
        bool monochromeScreen;
    } cases[] = {{"A:\\INSTALL /w", false}, {"A:\\INSTALL", true}};
    for (const Case& c : cases) {
        Pc pc = scenario::NewPc(false);
        if (c.monochromeScreen) {
            scenario::SetMachineIni(pc, "machine", "video", "7");
            scenario::SetMachineIni(pc, "machine", "adapter", "mda");
        }
        RunResult r = scenario::Run(pc, c.command, std::string(kPastWelcome) + "dump memory Esc Y");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(AttrAt(r.attrs["memory"], 40, 4), "07") << c.command;
        EXPECT_EQ(AttrAt(r.attrs["memory"], 30, 9), "07") << c.command;
        Block colours = ReadBlock(pc, "A:\\ZORV.EXE", settings_detail::ColorSchemeMarker(), ColorScheme::kSize);
        EXPECT_EQ(colours.bytes.substr(11, 6), std::string("\x07\x00\x07\x0F\x07\x00", 6)) << c.command;
    }
}

TEST(InstallStart, AWriteProtectedDisketteGivesTheErrorBox) {
    Pc pc = scenario::NewPc(false);
    scenario::SetMachineIni(pc, "diskette DIST", "write-protected", "yes");
    RunResult r = scenario::Run(pc, kInstall,
                                std::string(kPastWelcome) +
                                    "dump error q dump quit n dump again unprotect A r dump memory Esc y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& error = r.dumps["error"];
    EXPECT_TRUE(ScreenHas(Row(error, 11), " Error ")) << error;
    EXPECT_TRUE(ScreenHas(Row(error, 12), "A:\\ZORV.EXE - Disk is write-protected.")) << error;
    EXPECT_TRUE(ScreenHas(Row(error, 13), " (R)etry or (Q)uit? ")) << error;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["quit"], 12), "The installation is not complete.  Quit anyway (Y/N)?"))
        << r.dumps["quit"];
    EXPECT_EQ(r.dumps["again"], error) << "N brings the error box back";
    EXPECT_TRUE(ScreenHas(Row(r.dumps["memory"], 8), " Memory To Use ")) << r.dumps["memory"];
    EXPECT_EQ(TrimRight(Row(r.screen, 1)), "Zorvidan canceled by user.") << r.screen;
    Block colours = ReadBlock(pc, "A:\\ZORV.EXE", settings_detail::ColorSchemeMarker(), ColorScheme::kSize);
    EXPECT_EQ(colours.Offset(), colours.position) << "the retry wrote the blocks";
}

TEST(InstallStart, EveryEndGivesTheVectorsBack) {
    Pc pc = scenario::NewPc(false);
    scenario::Run(pc, "ECHO", "");
    zorvtest::Ram before = zorvtest::ReadRam(pc);
    for (const std::string& keys : {std::string(), std::string("Esc Esc y"), FullInstall()}) {
        RunResult r = scenario::Run(pc, keys.empty() ? "A:\\INSTALL /?" : kInstall, keys);
        EXPECT_EQ(r.status, 0) << keys << r.output;
        zorvtest::Ram after = zorvtest::ReadRam(pc);
        for (int v : {0x09, 0x1B, 0x23}) EXPECT_EQ(after.Vector(v), before.Vector(v)) << keys << " vector " << v;
    }
}

}  // namespace
