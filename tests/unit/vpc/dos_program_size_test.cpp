// The program size an executable states, found by DOS EXEC in its ELF
// notes: this test binary states one of its own.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../support/scenario.h"
#include "vpc/dos/program_size.h"

ZVPC_PROGRAM_SIZE_KB(96);

namespace {

uint32_t StatedKb(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 9999;
    uint32_t kb = vpc::StatedProgramKb(fd);
    close(fd);
    return kb;
}

TEST(ProgramSize, FoundInTheFirstPageOfTheExecutable) {
    std::string self = scenario::ReadFile("/proc/self/exe");
    ASSERT_GT(self.size(), 4096u);
    EXPECT_EQ(StatedKb("/proc/self/exe"), 96u);

    // What lies past the first page is never needed.
    std::string dir = scenario::TempDir("progsize");
    scenario::WriteFile(dir + "/head", self.substr(0, 4096));
    EXPECT_EQ(StatedKb(dir + "/head"), 96u);

    // The same note under another owner, or with a size out of range, states nothing.
    std::string owner = self, range = self;
    size_t at = self.find(std::string("ZVPC\0", 5));
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, 4096u);
    owner[at] = 'X';
    uint32_t tooBig = 641;
    std::memcpy(&range[at + 8], &tooBig, sizeof tooBig);
    scenario::WriteFile(dir + "/owner", owner.substr(0, 4096));
    scenario::WriteFile(dir + "/range", range.substr(0, 4096));
    EXPECT_EQ(StatedKb(dir + "/owner"), 0u);
    EXPECT_EQ(StatedKb(dir + "/range"), 0u);

    // Not an executable, or cut inside its headers.
    scenario::WriteFile(dir + "/text", "ZVPC-PLACEHOLDER COMMAND.COM\r\n");
    scenario::WriteFile(dir + "/cut", self.substr(0, 100));
    EXPECT_EQ(StatedKb(dir + "/text"), 0u);
    EXPECT_EQ(StatedKb(dir + "/cut"), 0u);
}

}  // namespace
