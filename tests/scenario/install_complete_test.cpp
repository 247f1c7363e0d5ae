// Whole installations on fresh PCs: the backup on the blank diskette, the
// files in C:\ZORV, ZORV working with them, the template that agrees with
// INSTALL, diskette faults and a second installation over the first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "install_scenario.h"

namespace {

using namespace installtest;
using scenario::Row;
using zorvtest::ScreenHas;

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

const std::string kDevice0 = "DEVICE=C:\\DOS\\HIMEM.SYS", kDevice1 = "DEVICE=C:\\DOS\\EMM386.EXE 7808",
                  kDevice2 = "DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E", kDevice3 = "C:\\DOS\\SMARTDRV.EXE 8192",
                  kDosHigh = "DOS=HIGH,UMB", kFiles = "FILES=30", kPrompt = "PROMPT $P$G", kPath = "PATH C:\\DOS";

// The worked example: MicroSoft DOS 6, 8,192 KB of XMS, the drivers in C:\DOS.
Pc WorkedExamplePc() {
    Pc pc = scenario::NewPc(false);
    scenario::WriteDosFile(pc, "C:\\CONFIG.SYS",
                           Lines({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", kDosHigh, kFiles}));
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", Lines({kPrompt, "C:\\DOS\\SMARTDRV.EXE", kPath}));
    return pc;
}

bool ReadOnlyOnHost(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

TEST(InstallComplete, AFreshPcFromInstallToASwitchedConfiguration) {
    Pc pc = WorkedExamplePc();
    std::string config = scenario::ReadDosFile(pc, "C:\\CONFIG.SYS"), autoexec = scenario::ReadDosFile(pc, "C:\\AUTOEXEC.BAT");
    RunResult r = scenario::Run(pc, kInstall,
                                std::string(kPastWelcome) + kAcceptMemory + kAcceptBootDrive + kAcceptDrivers +
                                    "dump backup insert A BLANK a dump reinsert insert A DIST F10 dump directory " +
                                    kAcceptDirectory + "dump complete " + kCloseCompletion);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["backup"], 8), " System Configuration File Backup ")) << r.dumps["backup"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["backup"], 10), " Backup Drive (A/B)? "));
    EXPECT_TRUE(ScreenHas(Row(r.dumps["reinsert"], 9), "Please reinsert the installation diskette in the A: drive."))
        << r.dumps["reinsert"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["directory"], 8), " Installation Directory To Use ")) << r.dumps["directory"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["directory"], 9), "Zorvidan Program Files: C:\\ZORV")) << r.dumps["directory"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["complete"], 3), " Installation Complete ")) << r.dumps["complete"];
    EXPECT_TRUE(ScreenHas(r.screen, "C:\\ZORV>")) << "the program directory is the current one";

    // The blank diskette: root copies, and numbered read-only ones.
    EXPECT_EQ(scenario::ReadFile(BlankDiskettePath(pc, "CONFIG.SYS")), config);
    EXPECT_EQ(scenario::ReadFile(BlankDiskettePath(pc, "AUTOEXEC.BAT")), autoexec);
    EXPECT_EQ(scenario::ReadFile(BlankDiskettePath(pc, "CONFIG/CONFIG.000")), config);
    EXPECT_EQ(scenario::ReadFile(BlankDiskettePath(pc, "AUTOEXEC/AUTOEXEC.000")), autoexec);
    EXPECT_TRUE(ReadOnlyOnHost(BlankDiskettePath(pc, "CONFIG/CONFIG.000")));
    EXPECT_TRUE(ReadOnlyOnHost(BlankDiskettePath(pc, "AUTOEXEC/AUTOEXEC.000")));
    EXPECT_FALSE(ReadOnlyOnHost(BlankDiskettePath(pc, "CONFIG.SYS")));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\CONFIG.SYS"), config) << "the working files are not changed";

    // The program directory, byte for byte.
    struct File {
        const char* path;
        std::vector<std::string> lines;
    } files[] = {
        {"C:\\ZORV\\CONFIG\\CONFIG.PAT", {"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", kDosHigh, kFiles}},
        {"C:\\ZORV\\AUTOEXEC\\AUTOEXEC.PAT", {kPrompt, "C:\\DOS\\SMARTDRV.EXE", kPath}},
        {"C:\\ZORV\\CONFIG\\CONFIG.XMS", {kDevice0, kDosHigh, kFiles}},
        {"C:\\ZORV\\AUTOEXEC\\AUTOEXEC.XMS", {kPrompt, kPath}},
        {"C:\\ZORV\\CONFIG\\CONFIG.EMS", {kDevice0, kDevice1, kDosHigh, kFiles}},
        {"C:\\ZORV\\AUTOEXEC\\AUTOEXEC.EMS", {kPrompt, kPath}},
        {"C:\\ZORV\\CONFIG\\CONFIG.RAM", {kDevice0, kDevice2, kDosHigh, kFiles}},
        {"C:\\ZORV\\AUTOEXEC\\AUTOEXEC.RAM", {kPrompt, kPath}},
        {"C:\\ZORV\\CONFIG\\CONFIG.DSK", {kDevice0, kDosHigh, kFiles}},
        {"C:\\ZORV\\AUTOEXEC\\AUTOEXEC.DSK", {kPrompt, kDevice3, kPath}},
        {"C:\\ZORV\\CONFIG\\CONFIG.CLN", {kDosHigh, kFiles}},
        {"C:\\ZORV\\AUTOEXEC\\AUTOEXEC.CLN", {kPrompt, kPath}},
        {"C:\\ZORV\\ZORV.CFG",
         {"\"/Original Configuration (pre-installation memory usage)\" PAT *",
          "\"Ex/tended Memory (all XMS available)\" XMS", "\"Ex/panded Memory (maximum emulated EMS available)\" EMS",
          "\"/RAM Disk (maximum memory available as a RAM disk)\" RAM",
          "\"/Disk Cache (maximum memory available as a disk cache)\" DSK",
          "\"/Clean (no *.SYS, *.EXE, or *.COM device drivers)\" CLN"}},
        {"C:\\ZORV.BAT", {"@ECHO OFF", "C:", "CD \\ZORV", "ZORV %1 %2 %3 %4 %5 %6 %7 %8 %9"}},
    };
    for (const File& f : files) EXPECT_EQ(scenario::ReadDosFile(pc, f.path), Lines(f.lines)) << f.path;
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\INSTALL.EXE"), scenario::ReadDosFile(pc, "A:\\INSTALL.EXE"));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.EXE"), scenario::ReadDosFile(pc, "A:\\ZORV.EXE"));

    // The copied ZORV.EXE carries the recorded blocks.
    Block stamps = ReadBlock(pc, "C:\\ZORV\\ZORV.EXE", settings_detail::TimeStampBlockMarker(), TimeStampBlock::kSize);
    ASSERT_NE(stamps.position, std::string::npos);
    EXPECT_EQ(stamps.Offset(), stamps.position);
    EXPECT_NE(stamps.Le32(TimeStampBlock::kConfigSysStamp), 0u);
    EXPECT_NE(stamps.Le32(TimeStampBlock::kAutoexecStamp), 0u);
    Block colours = ReadBlock(pc, "C:\\ZORV\\ZORV.EXE", settings_detail::ColorSchemeMarker(), ColorScheme::kSize);
    EXPECT_EQ(colours.Offset(), colours.position);

    // ZORV shows the six configurations, and /H-D switches to DSK.
    RunResult desk = scenario::Run(pc, "ZORV", "dump desk Esc");
    const char* names[] = {"Original Configuration", "Extended Memory", "Expanded Memory", "RAM Disk", "Disk Cache",
                           "Clean"};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(ScreenHas(Row(desk.dumps["desk"], 10 + i), names[i])) << desk.dumps["desk"];
    RunResult sw = scenario::Run(pc, "ZORV /H-D", "");
    EXPECT_EQ(zorvtest::CountEvents(sw.trace, "restart"), 1) << sw.trace << sw.output;
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\CONFIG.SYS"), Lines({kDevice0, kDosHigh, kFiles}));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\AUTOEXEC.BAT"), Lines({kPrompt, kDevice3, kPath}));
    EXPECT_TRUE(ScreenHas(scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG"),
                          "\"/Disk Cache (maximum memory available as a disk cache)\" DSK *"));
}

// `zorvpc new --installed` makes what INSTALL makes on the template PC
// (ZVIMPORT.EXE aside: it is no file of the distribution diskette, and the
// template puts it into C:\ZORV itself).
TEST(InstallComplete, TheTemplateAgreesWithInstall) {
    Pc installed = scenario::NewPc(true);
    Pc fresh = scenario::NewPc(false);
    RunResult r = scenario::Run(fresh, kInstall, FullInstall());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> made;
    for (const Pc* pc : {&installed, &fresh}) {
        std::string root = scenario::HostPath(*pc, "C:\\ZORV");
        std::vector<std::string> names;
        for (auto& e : std::filesystem::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().filename() != "ZVIMPORT.EXE")
                names.push_back(e.path().string().substr(root.size()));
        std::sort(names.begin(), names.end());
        std::string list;
        for (const std::string& n : names) list += n + "\n";
        made.push_back(list);
    }
    EXPECT_EQ(made[0], made[1]);
    std::stringstream names(made[0]);
    std::string rel;
    while (std::getline(names, rel)) {
        std::string dos = "C:\\ZORV" + rel;
        for (char& c : dos) c = c == '/' ? '\\' : c;
        EXPECT_TRUE(scenario::ReadDosFile(installed, dos) == scenario::ReadDosFile(fresh, dos)) << dos;
    }
    EXPECT_EQ(scenario::ReadDosFile(installed, "C:\\ZORV.BAT"), scenario::ReadDosFile(fresh, "C:\\ZORV.BAT"));
}

TEST(InstallComplete, WithoutBroadcastSupportAWarningComesFirst) {
    Pc pc = scenario::NewPc(false);
    scenario::SetMachineIni(pc, "machine", "kbd-intercept", "no");
    std::string keys = FullInstall();
    keys.replace(keys.size() - std::string(kCloseCompletion).size(), std::string::npos,
                 "dump warning F1 dump nohelp Esc dump complete PgDn PgDn dump last Enter");
    RunResult r = scenario::Run(pc, kInstall, keys);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["warning"], 3), " Warning (Ctrl-Alt-Del Broadcast Not Supported) "))
        << r.dumps["warning"];
    EXPECT_TRUE(ScreenHas(r.dumps["warning"], "KEYB.COM")) << r.dumps["warning"];
    EXPECT_EQ(r.dumps["nohelp"], r.dumps["warning"]) << "F1 on the completion pages opens nothing";
    EXPECT_TRUE(ScreenHas(Row(r.dumps["complete"], 3), " Installation Complete ")) << r.dumps["complete"];
    EXPECT_TRUE(ScreenHas(r.dumps["complete"], "ZORV /H-[hotkey]")) << r.dumps["complete"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["last"], 23), "(3/3)")) << r.dumps["last"];
    EXPECT_TRUE(ScreenHas(r.dumps["last"], "ZORV /?")) << r.dumps["last"];
    EXPECT_EQ(TrimRight(Row(r.screen, 1)), "") << "no message line at the end";
}

TEST(InstallComplete, DisketteFaultsAreRetriedOrEndTheInstallationCleanly) {
    const std::string toBackup = std::string(kPastWelcome) + kAcceptMemory + kAcceptBootDrive + kAcceptDrivers;
    // Not inserted, then write-protected: R after the fault is cleared
    // completes the step.
    Pc pc = scenario::NewPc(false);
    RunResult r = scenario::Run(pc, kInstall,
                                toBackup + "eject A a dump empty insert A BLANK protect A r dump protected unprotect A r " +
                                    "insert A DIST F10 " + kAcceptDirectory + kCloseCompletion);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(Row(r.dumps["empty"], 13), "A:\\CONFIG.SYS - Drive not ready.")) << r.dumps["empty"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["empty"], 14), " (R)etry or (Q)uit? ")) << r.dumps["empty"];
    EXPECT_TRUE(ScreenHas(r.dumps["protected"], "A:\\CONFIG.SYS - Disk is write-protected.")) << r.dumps["protected"];
    EXPECT_TRUE(std::filesystem::exists(BlankDiskettePath(pc, "CONFIG/CONFIG.000")));
    EXPECT_TRUE(scenario::DosFileExists(pc, "C:\\ZORV\\ZORV.CFG"));

    // A full diskette: Q and Y end INSTALL; what was being written is not
    // there at all.
    Pc full = scenario::NewPc(false);
    std::filesystem::create_directories(full.dir + "/diskettes/FULL");
    // Room for the template's CONFIG.SYS (117 bytes), not for AUTOEXEC.BAT too.
    scenario::SetMachineIni(full, "diskette FULL", "free", "150");
    RunResult q = scenario::Run(full, kInstall, toBackup + "insert A FULL a dump full q y");
    EXPECT_EQ(q.status, 0) << q.output;
    EXPECT_TRUE(ScreenHas(q.dumps["full"], "A:\\AUTOEXEC.BAT - ")) << q.dumps["full"];
    EXPECT_EQ(TrimRight(Row(q.screen, 1)), "Zorvidan canceled by user.") << q.screen;
    // Every file on the diskette, the file layer's work folder included.
    std::vector<std::string> left;
    for (auto& e : std::filesystem::recursive_directory_iterator(full.dir + "/diskettes/FULL"))
        if (e.is_regular_file()) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_EQ(scenario::ReadFile(full.dir + "/diskettes/FULL/CONFIG.SYS"), scenario::ReadDosFile(full, "C:\\CONFIG.SYS"));
}

TEST(InstallComplete, ASecondInstallationAsksBeforeEachOverwrite) {
    Pc pc = scenario::NewPc(false);
    ASSERT_EQ(scenario::Run(pc, kInstall, FullInstall()).status, 0);
    // ZORV.EXE with settings of its own, and a ZORV.CFG of the user's.
    std::string exe = scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.EXE");
    size_t colours = zorvtest::BlockPosition(exe, settings_detail::ColorSchemeMarker());
    ASSERT_NE(colours, std::string::npos);
    exe[colours + ColorScheme::kPopupBackground] = 0x04;
    scenario::WriteDosFile(pc, "C:\\ZORV\\ZORV.EXE", exe);
    scenario::WriteDosFile(pc, "C:\\ZORV\\ZORV.CFG", "\"/Mine\" PAT *\r\n");
    std::vector<std::string> before;
    for (auto& e : std::filesystem::recursive_directory_iterator(scenario::HostPath(pc, "C:\\ZORV")))
        if (e.is_regular_file()) before.push_back(scenario::ReadFile(e.path().string()));

    // Every overwrite question answered N; the directory used anyway.
    std::string keys = std::string(kPastWelcome) + kAcceptMemory + kAcceptBootDrive + kAcceptDrivers + kBackupOnBlank +
                       kAcceptDirectory + "dump exists y dump overwrite ";
    // CONFIG.PAT, AUTOEXEC.PAT, ten variant files, ZORV.CFG, the two
    // program files, ZORV.BAT.
    for (int i = 0; i < 16; ++i) keys += i == 15 ? "dump last n " : "n ";
    keys += std::string("dump done ") + kCloseCompletion;
    RunResult r = scenario::Run(pc, kInstall, keys);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(ScreenHas(r.dumps["exists"], "Directory C:\\ZORV already exists.")) << r.dumps["exists"];
    EXPECT_TRUE(ScreenHas(r.dumps["exists"], " Use it anyway (Y/N)? "));
    EXPECT_TRUE(ScreenHas(r.dumps["overwrite"], "C:\\ZORV\\CONFIG\\CONFIG.PAT exists.  Overwrite (Y/N)?"))
        << r.dumps["overwrite"];
    EXPECT_TRUE(ScreenHas(r.dumps["last"], "C:\\ZORV.BAT already exists.  Overwrite (Y/N)?")) << r.dumps["last"];
    EXPECT_TRUE(ScreenHas(Row(r.dumps["done"], 3), " Installation Complete ")) << r.dumps["done"];
    std::vector<std::string> after;
    for (auto& e : std::filesystem::recursive_directory_iterator(scenario::HostPath(pc, "C:\\ZORV")))
        if (e.is_regular_file()) after.push_back(scenario::ReadFile(e.path().string()));
    EXPECT_TRUE(after == before) << "N keeps every old file";
    EXPECT_EQ(uint8_t(scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.EXE")[colours + ColorScheme::kPopupBackground]), 0x04);
    // The backup took the next number.
    EXPECT_TRUE(std::filesystem::exists(BlankDiskettePath(pc, "CONFIG/CONFIG.001")));
    EXPECT_TRUE(std::filesystem::exists(BlankDiskettePath(pc, "AUTOEXEC/AUTOEXEC.001")));
}

}  // namespace
