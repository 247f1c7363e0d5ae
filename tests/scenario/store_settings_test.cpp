// Whole PCs: settings blocks saved into a program's own executable and read
// back by a fresh start; the retry dialogue and run-time errors as a user
// sees them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <fstream>
#include <string>

#include "config/prepare/exeprep.h"
#include "../support/scenario.h"

namespace {

using scenario::Pc;
using scenario::RunResult;

// Prepares a program file on the host as INSTALL prepares ZORV.EXE.
struct HostExe {
    std::fstream file;
};
bool HostRead(void* context, uint32_t position, uint8_t* buffer, uint16_t count) {
    std::fstream& f = static_cast<HostExe*>(context)->file;
    f.seekg(position);
    f.read(reinterpret_cast<char*>(buffer), count);
    return f.gcount() == count;
}
bool HostWrite(void* context, uint32_t position, const uint8_t* buffer, uint16_t count) {
    std::fstream& f = static_cast<HostExe*>(context)->file;
    f.seekp(position);
    f.write(reinterpret_cast<const char*>(buffer), count);
    return bool(f);
}

void PrepareOnHost(const std::string& path) {
    HostExe exe;
    exe.file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(exe.file.is_open()) << path;
    exe.file.seekg(0, std::ios::end);
    ExeAccess access;
    access.context = &exe;
    access.size = uint32_t(exe.file.tellg());
    access.read = HostRead;
    access.write = HostWrite;
    String255 error;
    ASSERT_TRUE(PrepareZorvBlocks(access, nullptr, error)) << std::string(error.CharData(), size_t(error.Length()));
}

// STOREPRG.EXE installed as C:\ZORV\STOREPRG.EXE and prepared, with an even
// modification time (DOS keeps times in 2-second steps).
std::string InstallStoreProgram(const Pc& pc) {
    std::string host = scenario::HostPath(pc, "C:\\ZORV\\STOREPRG.EXE");
    scenario::WriteFile(host, scenario::ReadFile(scenario::BinPath("STOREPRG.EXE")));
    chmod(host.c_str(), 0755);
    PrepareOnHost(host);
    struct utimbuf times {};
    times.actime = times.modtime = 946728000;  // 2000-01-01 12:00:00 UTC
    utime(host.c_str(), &times);
    return host;
}

time_t ModificationTime(const std::string& host) {
    struct stat st {};
    stat(host.c_str(), &st);
    return st.st_mtime;
}

TEST(StoreScenario, SettingsSavedTwiceLandAlikeAndAFreshStartReadsThem) {
    Pc pc = scenario::NewPc(true);
    std::string host = InstallStoreProgram(pc);
    time_t before = ModificationTime(host);
    std::string prepared = scenario::ReadFile(host);

    RunResult first = scenario::Run(pc, "C:\\ZORV\\STOREPRG COLOR:4 TIMEOUT:30", "");
    EXPECT_EQ(first.status, 0) << first.output << first.screen;
    std::string once = scenario::ReadFile(host);
    EXPECT_EQ(once.size(), prepared.size());
    EXPECT_NE(once, prepared);
    EXPECT_EQ(ModificationTime(host), before) << "the executable's date and time do not change";

    RunResult second = scenario::Run(pc, "C:\\ZORV\\STOREPRG COLOR:4 TIMEOUT:30", "");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(scenario::ReadFile(host), once) << "the same bytes at the same offsets";
    EXPECT_EQ(ModificationTime(host), before);

    RunResult shown = scenario::Run(pc, "C:\\ZORV\\STOREPRG SHOW", "");
    EXPECT_NE(shown.screen.find("COLORS 0 7 15 14 11 4 AT "), std::string::npos) << shown.screen;
    EXPECT_NE(shown.screen.find("TIMEOUT 30 AT "), std::string::npos) << shown.screen;
}

TEST(StoreScenario, AnUnpreparedProgramRefusesToSave) {
    Pc pc = scenario::NewPc(true);
    std::string host = scenario::HostPath(pc, "C:\\ZORV\\STOREPRG.EXE");
    scenario::WriteFile(host, scenario::ReadFile(scenario::BinPath("STOREPRG.EXE")));
    chmod(host.c_str(), 0755);
    std::string unprepared = scenario::ReadFile(host);
    RunResult r = scenario::Run(pc, "C:\\ZORV\\STOREPRG COLOR:4", "dump refusal\nEsc\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.dumps["refusal"].find("Zorvidan cannot save its settings in"), std::string::npos)
        << r.dumps["refusal"];
    EXPECT_NE(r.screen.find("NOT SAVED"), std::string::npos) << r.screen;
    EXPECT_EQ(scenario::ReadFile(host), unprepared);
}

TEST(StoreScenario, NotReadyDriveRetryQuitDeclinedThenConfirmed) {
    Pc pc = scenario::NewPc(true);
    InstallStoreProgram(pc);
    scenario::SetMachineIni(pc, "drive A", "not-ready", "yes");
    RunResult r = scenario::Run(pc, "C:\\ZORV\\STOREPRG WRITE:A:\\ZORV.CFG",
                                "dump box\nQ\ndump confirm\nN\ndump again\nQ\nY\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(scenario::Row(r.dumps["box"], 12).find("A:\\ZORV.CFG - Drive not ready."), std::string::npos)
        << r.dumps["box"];
    EXPECT_NE(scenario::Row(r.dumps["box"], 13).find(" (R)etry or (Q)uit? "), std::string::npos);
    EXPECT_NE(r.dumps["confirm"].find("Quit Zorvidan (Y/N)?"), std::string::npos) << r.dumps["confirm"];
    EXPECT_EQ(r.dumps["again"], r.dumps["box"]);
    EXPECT_NE(r.screen.find("Zorvidan canceled by user."), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Drive not ready."), std::string::npos) << "the box is gone from the DOS screen";
}

TEST(StoreScenario, RunTimeErrorsEndWithTheirTextAndCodeOne) {
    Pc pc = scenario::NewPc(true);
    InstallStoreProgram(pc);
    RunResult range = scenario::Run(pc, "C:\\ZORV\\STOREPRG RANGE", "");
    EXPECT_EQ(range.status, 1) << range.output;
    EXPECT_NE(range.screen.find("Range check error."), std::string::npos) << range.screen;
    RunResult overflow = scenario::Run(pc, "C:\\ZORV\\STOREPRG RUNERR:215", "");
    EXPECT_EQ(overflow.status, 1) << overflow.output;
    EXPECT_NE(overflow.screen.find("Arithmetic overflow error."), std::string::npos) << overflow.screen;
}

}  // namespace
