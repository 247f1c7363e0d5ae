// INSTALL's first steps on fresh PCs: the memory amounts, the hard drives
// and the boot drive, and the device-driver search.
#include <gtest/gtest.h>

#include <string>

#include "install_scenario.h"

namespace {

using namespace installtest;
using scenario::Row;
using zorvtest::ScreenHas;

std::string MemoryRow(const std::string& screen, int row) { return TrimRight(Columns(screen, row, 22, 58)); }

TEST(InstallMemory, TheBootedConfigurationsFigures) {
    Pc pc = scenario::NewPc(false);
    // EMS from EMM386 (taken from XMS), a smaller conventional memory.
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS",
                           "DEVICE=C:\\DOS\\HIMEM.SYS\r\nDEVICE=C:\\DOS\\EMM386.EXE 2048\r\nFILES=30\r\n");
    scenario::SetMachineIni(pc, "machine", "conventional", "512");
    RunResult r = scenario::Run(pc, kInstall, std::string(kPastWelcome) + "dump memory Esc y");
    const std::string& m = r.dumps["memory"];
    EXPECT_TRUE(ScreenHas(Row(m, 8), "\xe2\x94\x80 Memory To Use \xe2\x94\x80")) << m;
    EXPECT_EQ(MemoryRow(m, 9), "Conventional Memory (DOS):   512   Kb") << "being edited";
    EXPECT_EQ(MemoryRow(m, 10), "    Extended Memory (XMS):   8,192 Kb") << "free and used: EMM386's too";
    EXPECT_EQ(MemoryRow(m, 11), "    Expanded Memory (EMS):   2,048 Kb") << m;
    // The edited field in E on B (white on light grey), the rest in C on D.
    EXPECT_EQ(AttrAt(r.attrs["memory"], 51, 9), "7F");
    EXPECT_EQ(AttrAt(r.attrs["memory"], 50, 9), "9B");
    EXPECT_EQ(AttrAt(r.attrs["memory"], 49, 10), "9B");
}

TEST(InstallMemory, RangesFieldKeysAndQuitting) {
    Pc pc = scenario::NewPc(false);
    RunResult r = scenario::Run(pc, kInstall,
                                std::string(kPastWelcome) +
                                    // 200 is below the range: the box, then the same field.
                                    "End Backspace Backspace Backspace \"200\" Tab dump range Esc dump back "
                                    // Shift-Tab on the first field stays there; Tab on the last too.
                                    "End Backspace Backspace Backspace \"300\" Shift-Tab dump first Tab Tab Tab dump last "
                                    // Esc and N: the same field with what was typed.
                                    "End Backspace Backspace Backspace \"16\" Esc dump quit n dump kept "
                                    // XMS 0 and EMS 2,048: hardware EMS.
                                    "Up End Backspace Backspace Backspace Backspace Backspace \"0\" Down End Backspace Backspace \"2048\" F10 " +
                                    kAcceptBootDrive + "dump drivers Esc y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& range = r.dumps["range"];
    EXPECT_TRUE(ScreenHas(Row(range, 15), "Enter a number from 256 to 1,024.")) << range;
    EXPECT_TRUE(ScreenHas(Row(range, 16), " [Esc]-Continue ")) << range;
    EXPECT_EQ(MemoryRow(r.dumps["back"], 9), "Conventional Memory (DOS):   640   Kb") << r.dumps["back"];
    EXPECT_EQ(AttrAt(r.attrs["back"], 51, 9), "7F");
    EXPECT_EQ(MemoryRow(r.dumps["first"], 9), "Conventional Memory (DOS):   300   Kb") << r.dumps["first"];
    EXPECT_EQ(AttrAt(r.attrs["first"], 51, 9), "7F");
    EXPECT_EQ(AttrAt(r.attrs["last"], 50, 11), "7F");
    EXPECT_EQ(MemoryRow(r.dumps["last"], 10), "    Extended Memory (XMS):   8,192 Kb") << r.dumps["last"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["quit"], 15), "The installation is not complete.  Quit anyway (Y/N)?"));
    EXPECT_EQ(MemoryRow(r.dumps["kept"], 11), "    Expanded Memory (EMS):  16     Kb") << r.dumps["kept"];
    EXPECT_EQ(AttrAt(r.attrs["kept"], 50, 11), "7F");
    // No XMS: no extended-memory manager; hardware EMS: its driver is the user's to name.
    const std::string& d = r.dumps["drivers"];
    EXPECT_EQ(DriverRow(d, 0), "(NO MEMORY)") << d;
    EXPECT_EQ(DriverRow(d, 1), "(NO DRIVER)") << d;
    EXPECT_EQ(DriverRow(d, 2), "C:\\DOS\\RAMDRIVE.SYS") << d;
    EXPECT_EQ(DriverRow(d, 3), "(NO MEMORY)") << d;
}

// A PC with hard drives C, D and E, a RAM drive driver only on D and a
// disk cache only on E (no line or PATH names them).
Pc ThreeDrives() {
    Pc pc = scenario::NewPc(false);
    for (const char* letter : {"D", "E"}) {
        std::string section = std::string("drive ") + letter;
        scenario::SetMachineIni(pc, section, "kind", "hard");
        scenario::SetMachineIni(pc, section, "folder", std::string("drives/") + letter);
        scenario::SetMachineIni(pc, section, "size", "40M");
    }
    std::remove(scenario::HostPath(pc, "C:\\DOS\\RAMDRIVE.SYS").c_str());
    std::remove(scenario::HostPath(pc, "C:\\DOS\\SMARTDRV.EXE").c_str());
    PutDosFile(pc, "D:\\UTIL\\RAMDRIVE.SYS", "ZVPC-PLACEHOLDER RAMDRIVE.SYS\r\n");
    PutDosFile(pc, "E:\\CACHE\\SMARTDRV.EXE", "ZVPC-PLACEHOLDER SMARTDRV.EXE\r\n");
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", "PROMPT $P$G\r\nPATH C:\\DOS\r\n");
    return pc;
}

TEST(InstallDrives, ExcludedAndNetworkDrivesAreNotSearched) {
    struct Case {
        const char* command;
        const char* localDrives;  // the network shell's answer, or none
        const char* ramDrive;
        const char* diskCache;
    } cases[] = {
        {"A:\\INSTALL", nullptr, "D:\\UTIL\\RAMDRIVE.SYS", "E:\\CACHE\\SMARTDRV.EXE"},
        {"A:\\INSTALL /X-D", nullptr, "(NO DRIVER)", "E:\\CACHE\\SMARTDRV.EXE"},
        {"A:\\INSTALL /x-ed", nullptr, "(NO DRIVER)", "(NO DRIVER)"},
        {"A:\\INSTALL", "4", "D:\\UTIL\\RAMDRIVE.SYS", "(NO DRIVER)"},
        {"A:\\INSTALL", "3", "(NO DRIVER)", "(NO DRIVER)"},
    };
    for (const Case& c : cases) {
        Pc pc = ThreeDrives();
        if (c.localDrives) {
            scenario::SetMachineIni(pc, "machine", "network", "shell");
            scenario::SetMachineIni(pc, "machine", "network-local-drives", c.localDrives);
        }
        RunResult r = scenario::Run(pc, c.command, ToDriverRows("drivers") + "Esc y");
        const std::string& d = r.dumps["drivers"];
        EXPECT_EQ(DriverRow(d, 2), c.ramDrive) << c.command << " " << (c.localDrives ? c.localDrives : "") << d;
        EXPECT_EQ(DriverRow(d, 3), c.diskCache) << c.command << " " << (c.localDrives ? c.localDrives : "") << d;
    }
}

TEST(InstallDrives, EveryHardDriveExcluded) {
    Pc pc = scenario::NewPc(false);
    RunResult r = scenario::Run(pc, "A:\\INSTALL /X-C", std::string(kPastWelcome) + kAcceptMemory);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(TrimRight(Row(r.screen, 1)), "Every hard drive is excluded from Zorvidan's installation.") << r.screen;
}

TEST(InstallBootDrive, DefaultAndAcceptedLetters) {
    struct Case {
        const char* dos;
        const char* boot;
        const char* typed;   // keys in the field
        const char* shown;   // the letter at column 56 after them
    } cases[] = {
        {"3.30", "C", "", "C"},     // no boot-drive service: C, a hard drive
        {"6.20", "C", "", "C"},
        {"6.20", "D", "", "D"},     // DOS says D
        {"6.20", "C", "q", "C"},    // not a hard drive: ignored
        {"6.20", "C", "d", "D"},    // a hard drive's lower-case letter
        {"6.20", "C", "Del", "C"},  // an empty field is never taken
    };
    for (const Case& c : cases) {
        Pc pc = ThreeDrives();
        scenario::SetMachineIni(pc, "machine", "dos", c.dos);
        scenario::SetMachineIni(pc, "machine", "boot", c.boot);
        if (std::string(c.boot) == "D") {
            PutDosFile(pc, "D:\\CONFIG.SYS", "FILES=20\r\n");
            PutDosFile(pc, "D:\\COMMAND.COM", scenario::ReadDosFile(pc, "C:\\COMMAND.COM"));
        }
        std::string keys = std::string(kPastWelcome) + kAcceptMemory + "wait 0.2 dump shown " + c.typed +
                           " dump typed F10 " + (std::string(c.typed) == "Del" ? "dump again d Enter " : "") +
                           "dump drivers Esc y";
        RunResult r = scenario::Run(pc, kInstall, keys);
        EXPECT_TRUE(ScreenHas(Row(r.dumps["shown"], 14), " Boot Drive To Use ")) << r.dumps["shown"] << r.output;
        EXPECT_EQ(Columns(r.dumps["shown"], 15, 22, 57), "This PC normally boots from drive " + std::string(c.boot) + ":")
            << c.dos << " " << c.boot;
        EXPECT_EQ(Columns(r.dumps["typed"], 15, 56, 56), std::string(c.typed) == "Del" ? " " : c.shown)
            << c.dos << " " << c.typed;
        if (std::string(c.typed) == "Del") {
            EXPECT_TRUE(ScreenHas(Row(r.dumps["again"], 14), " Boot Drive To Use ")) << r.dumps["again"];
        }
        EXPECT_TRUE(ScreenHas(Row(r.dumps["drivers"], 14), " Device Drivers To Use ")) << c.typed << r.dumps["drivers"];
    }
}

TEST(InstallDrivers, TheTemplatesDriversInDos) {
    Pc pc = scenario::NewPc(false);
    RunResult r = scenario::Run(pc, kInstall, ToDriverRows("drivers") + "F1 dump help Esc " + kAcceptDrivers + "Esc y");
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string& d = r.dumps["drivers"];
    EXPECT_TRUE(ScreenHas(Row(d, 14), " Device Drivers To Use ")) << d;
    const char* rows[] = {"Extended Memory: C:\\DOS\\HIMEM.SYS", "Expanded Memory: C:\\DOS\\EMM386.EXE",
                          "      RAM Drive: C:\\DOS\\RAMDRIVE.SYS", "     Disk Cache: C:\\DOS\\SMARTDRV.EXE"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TrimRight(Columns(d, 15 + i, 7, 73)), rows[i]) << d;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["help"], 3), " Help (Device Drivers) ")) << r.dumps["help"];
    EXPECT_TRUE(ScreenHas(r.dumps["help"], "(NO DRIVER) - No device driver was found.")) << r.dumps["help"];
}

// The drivers sit only in a deep folder (no line names them, no PATH), and
// a hidden folder that comes first in the tree holds other copies.
TEST(InstallDrivers, AFullSearchFindsDeepDriversAndSkipsHiddenFolders) {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS", "FILES=30\r\n");
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", "PROMPT $P$G\r\n");
    for (const char* name : {"HIMEM.SYS", "EMM386.EXE", "RAMDRIVE.SYS", "SMARTDRV.EXE"}) {
        std::string content = std::string("ZVPC-PLACEHOLDER ") + name + "\r\n";
        std::rename(scenario::HostPath(pc, std::string("C:\\DOS\\") + name).c_str(),
                    (scenario::HostPath(pc, "C:\\DOS") + "/" + name + "X").c_str());
        PutDosFile(pc, std::string("C:\\AAA\\") + name, content);
        PutDosFile(pc, std::string("C:\\UTIL\\SYSTEM\\MEMORY\\DRIVERS\\V1\\") + name, content);
    }
    scenario::WriteFile(scenario::HostPath(pc, "C:\\") + "/.zorvpc-attributes", "02 AAA\n");
    // Without HIMEM.SYS loaded the PC has no XMS: type the amount.
    RunResult r = scenario::Run(pc, kInstall,
                                std::string(kPastWelcome) + "Tab End Backspace Backspace \"8192\" F10 " +
                                    kAcceptBootDrive + "dump drivers Esc y");
    const std::string& d = r.dumps["drivers"];
    const char* names[] = {"HIMEM.SYS", "EMM386.EXE", "RAMDRIVE.SYS", "SMARTDRV.EXE"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(DriverRow(d, i), std::string("C:\\UTIL\\SYSTEM\\MEMORY\\DRIVERS\\V1\\") + names[i]) << d;
}

}  // namespace
