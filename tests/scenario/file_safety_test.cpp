// ZORV's saves where the landed build lost or damaged files: host names that
// differ only in case, a damaged settings-block offset, faults of C: during
// a save (the retry dialogue), and a full host disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/small_disk.h"
#include "zorv_scenario.h"

namespace {

using namespace zorvtest;
using scenario::ReadDosFile;
using scenario::Row;
using scenario::RunResult;

const char* const kDiskCache = "\"/Disk Cache (maximum memory available as a disk cache)\" DSK *";

// The PC's host files with no part in DOS's view: new versions of files
// (in a drive's work folder or beside the file) and the programs' own
// temporary files.
int Siblings(const Pc& pc) {
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(pc.dir + "/drives")) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().filename().string();
        if (e.path().parent_path().filename() == ".zorvpc-new") ++n;
        if (name.rfind(".zorvpc-", 0) == 0 && name != ".zorvpc-attributes") ++n;
        if (name.find(".$$$") != std::string::npos) ++n;
    }
    return n;
}

TEST(FileSafety, AReconfigurationWithCaseVariantsReplacesTheFilesDosSees) {
    Pc pc = scenario::NewPc();
    std::string c = pc.dir + "/drives/C";
    scenario::WriteFile(c + "/config.sys", "DEVICE=C:\\STALE.SYS\r\n");
    scenario::WriteFile(c + "/ZORV/zorv.cfg", "\"/Stale\" STL *\r\n");
    std::string dskConfig = ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.DSK");
    RunResult r = scenario::Run(pc, "ZORV /H-D", "");
    EXPECT_EQ(r.status, 0) << r.output << r.screen;
    EXPECT_EQ(CountEvents(r.trace, "restart"), 1) << r.trace;
    EXPECT_EQ(scenario::ReadFile(c + "/CONFIG.SYS"), dskConfig);
    EXPECT_NE(scenario::ReadFile(c + "/ZORV/ZORV.CFG").find(kDiskCache), std::string::npos);
    EXPECT_EQ(scenario::ReadFile(c + "/config.sys"), "DEVICE=C:\\STALE.SYS\r\n") << "the hidden variant stays";
    EXPECT_EQ(scenario::ReadFile(c + "/ZORV/zorv.cfg"), "\"/Stale\" STL *\r\n");
    EXPECT_EQ(Siblings(pc), 0);
}

TEST(FileSafety, ADamagedBlockOffsetIsRefusedAndTheProgramStillStarts) {
    Pc pc = scenario::NewPc();
    std::string exe = ReadDosFile(pc, kZorvExe);
    size_t block = BlockPosition(exe, settings_detail::TimeStampBlockMarker());
    ASSERT_NE(block, std::string::npos);
    // The offset field points at the file's header.
    settings_detail::SetLe32(reinterpret_cast<uint8_t*>(exe.data()) + block + TimeStampBlock::kBlockOffset, 16);
    scenario::WriteDosFile(pc, kZorvExe, exe);
    RunResult r = scenario::Run(pc, "ZORV /H-D", "dump refused Esc");
    EXPECT_TRUE(ScreenHas(r.dumps["refused"], "Zorvidan cannot save its settings in")) << r.dumps["refused"];
    EXPECT_EQ(ReadDosFile(pc, kZorvExe), exe) << "nothing is written into the program";
    RunResult again = scenario::Run(pc, "ZORV /?", "");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(ScreenHas(again.screen, "Zorvidan")) << again.screen;
}

TEST(FileSafety, FaultsOfCDuringASaveGiveTheRetryDialogue) {
    struct Case {
        const char* what;
        const char* fault;    // the drive token before Ctrl-F9
        const char* answer;   // the tokens and keys in the dialogue
        const char* message;  // row 12 of the dialogue
        bool saved;
    } cases[] = {
        {"a write fault, cleared, then Retry", "drive C write-error 160", "drive C write-error 0 R",
         "C:\\ZORV\\ZORV.EXE - Device write fault.", true},
        {"a read error, cleared, then Retry", "drive C read-error 154", "drive C read-error 0 R",
         "C:\\ZORV\\ZORV.EXE - CRC error in data.", true},
        {"write-protected, then Quit", "drive C write-protected yes", "Q Y", "C:\\ZORV\\ZORV.EXE - Disk is write-protected.",
         false},
        {"not ready, then Quit", "drive C not-ready yes", "Q Y", "C:\\CONFIG.SYS - Drive not ready.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pc pc = scenario::NewPc();
        // A new AUTOEXEC.BAT time, so that Ctrl-F9 has a new stamp to record.
        scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", ReadDosFile(pc, "C:\\AUTOEXEC.BAT"));
        std::string before = ReadDosFile(pc, kZorvExe);
        // Esc closes the warning about the changed AUTOEXEC.BAT.
        std::string keys = "Esc " + std::string(c.fault) + " Ctrl-F9 dump box " + c.answer + (c.saved ? " dump done Esc F10 Y" : "");
        RunResult r = scenario::Run(pc, "ZORV", keys);
        EXPECT_EQ(r.status, c.saved ? 0 : 1) << r.output;
        EXPECT_TRUE(ScreenHas(Row(r.dumps["box"], 12), c.message)) << r.dumps["box"];
        EXPECT_TRUE(ScreenHas(Row(r.dumps["box"], 13), " (R)etry or (Q)uit? ")) << r.dumps["box"];
        std::string after = ReadDosFile(pc, kZorvExe);
        if (c.saved) {
            EXPECT_TRUE(ScreenHas(r.dumps["done"], "time stamps recorded.")) << r.dumps["done"];
            EXPECT_NE(after, before) << "the new stamps are in the program";
            EXPECT_EQ(after.size(), before.size());
        } else {
            EXPECT_TRUE(after == before) << "the program file is as it was";
        }
        EXPECT_EQ(Siblings(pc), 0);
    }
}

// A PC whose C: lies on a host disk of `bytes` bytes, filled with what C:
// holds: `body` runs in a child process where that disk exists.
void OnSmallC(const Pc& pc, uint64_t bytes, const std::function<void()>& body) {
    std::string c = pc.dir + "/drives/C";
    std::string saved = pc.dir + "/C-saved";
    std::filesystem::rename(c, saved);
    std::filesystem::create_directory(c);
    std::string options = "size=" + std::to_string(bytes / 1024 + 1) + "k";
    int status = smalldisk::Run(c, options, [&] {
        std::string copy = "cp -a '" + saved + "/.' '" + c + "/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
        body();
    });
    if (status == smalldisk::kNoMount) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(status, 0) << "the checks on the small disk";
}

uint64_t TreeBytes(const std::string& dir) {
    uint64_t n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) n += (e.file_size() + 4095) / 4096 * 4096;
    return n;
}

TEST(FileSafety, AFullHostDiskIsTheDiskFullErrorForTheRunningProgram) {
    Pc pc = scenario::NewPc();
    scenario::WriteDosFile(pc, "C:\\AUTOEXEC.BAT", ReadDosFile(pc, "C:\\AUTOEXEC.BAT"));
    std::string exe = ReadDosFile(pc, kZorvExe);
    std::string work = scenario::TempDir("smallc");
    // Room for C: and half a second ZORV.EXE: its new version cannot be made
    // beside it, and a running program cannot be written in place.
    OnSmallC(pc, TreeBytes(pc.dir + "/drives/C") + exe.size() / 2, [&] {
        RunResult r = scenario::RunIn(work, pc, "ZORV", scenario::RunOptions{"Esc Ctrl-F9 dump box Q Y"});
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(ScreenHas(Row(r.dumps["box"], 12), "C:\\ZORV\\ZORV.EXE - Disk write error.")) << r.dumps["box"];
        EXPECT_TRUE(ReadDosFile(pc, kZorvExe) == exe);
        EXPECT_EQ(Siblings(pc), 0);
    });
}

TEST(FileSafety, AFullHostDiskRewritesTheConfigurationFileInPlace) {
    Pc pc = scenario::NewPc();
    std::string work = scenario::TempDir("smallc");
    OnSmallC(pc, TreeBytes(pc.dir + "/drives/C") + 64 * 1024, [&] {
        // Nothing left: not even a sibling of ZORV.CFG fits.
        std::ofstream filler(pc.dir + "/drives/C/FILLER.BIN", std::ios::binary);
        std::string block(4096, 'f');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
        filler.close();
        RunResult r = scenario::RunIn(work, pc, "ZORV", scenario::RunOptions{"Down Down Alt-F9 dump alt Enter F10 Y"});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(ScreenHas(r.dumps["alt"], "  ZORV.CFG updated.  ")) << r.dumps["alt"];
        std::string cfg = ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG");
        EXPECT_NE(cfg.find("\"Ex/panded Memory (maximum emulated EMS available)\" EMS *"), std::string::npos) << cfg;
        EXPECT_EQ(Siblings(pc), 0);
    });
}

}  // namespace
