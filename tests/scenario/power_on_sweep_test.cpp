// What a killed PC left beside the files of its drives goes at the next
// power-on when the drive is marked for it, or when the PC's saved RAM image
// is not one this version wrote at a power-off (a PC last run by an earlier
// version); the mark goes with it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "../support/scenario.h"
#include "vpc/machine/ram.h"

namespace {

using scenario::Pc;

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// A sibling beside C:\ZORV\ZORV.CFG of a process that has ended (no process
// has a number this high).
std::string PutStaleSibling(const Pc& pc) {
    std::string path = pc.dir + "/drives/C/ZORV/.zorvpc-99999999-4-ZORV.CFG";
    scenario::WriteFile(path, "half a new version");
    return path;
}

TEST(PowerOnSweep, AMarkedDriveLosesWhatLiesBesideItsFilesAndTheMark) {
    Pc pc = scenario::NewPc();
    ASSERT_EQ(scenario::Run(pc, "VER", "").status, 0);  // switched off once by this version
    std::string sibling = PutStaleSibling(pc), mark = pc.dir + "/drives/C/.zorvpc-beside";
    scenario::WriteFile(mark, "");
    scenario::RunResult r = scenario::Run(pc, "DIR C:\\ZORV", "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(Exists(sibling));
    EXPECT_FALSE(Exists(mark));
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\ZORV\\ZORV.CFG").empty(), false);
}

TEST(PowerOnSweep, APcLastSwitchedOffByAnEarlierVersionIsSweptEverywhere) {
    Pc pc = scenario::NewPc();
    ASSERT_EQ(scenario::Run(pc, "VER", "").status, 0);
    std::string sibling = PutStaleSibling(pc);
    // The saved image's header as an earlier layout left it.
    int fd = open((pc.dir + "/ram").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const uint32_t earlier = vpc::kRamLayoutVersion - 1;
    ASSERT_EQ(pwrite(fd, &earlier, sizeof earlier, off_t(vpc::kPrivateOffset + offsetof(vpc::PrivateArea, layoutVersion))),
              ssize_t(sizeof earlier));
    close(fd);
    EXPECT_EQ(scenario::Run(pc, "VER", "").status, 0);
    EXPECT_FALSE(Exists(sibling));
}

}  // namespace
