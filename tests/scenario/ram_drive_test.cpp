// The RAM drive of the RAM-disk configuration: ZORV switches to it, the
// drive appears as D: with the size CONFIG.SYS gives RAMDRIVE.SYS, loses
// its files at a restart, and is gone once another configuration is booted.
#include <gtest/gtest.h>

#include <string>

#include "../support/scenario.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The free figure DIR shows: `bytes` with thousands separators.
std::string FreeLine(long bytes) {
    std::string digits = std::to_string(bytes), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out + " bytes free";
}

TEST(RamDrive, AppearsWithItsConfigurationAndGoesWithIt) {
    scenario::Pc pc = scenario::NewPc(true);
    const char* keys =
        "wait 5\n"
        "\"DIR D:\" Enter dump fresh\n"
        "\"COPY C:\\\\CONFIG.SYS D:\" Enter \"DIR D:\" Enter dump copied\n"
        "Ctrl-Alt-Del wait 5 \"DIR D:\" Enter dump restarted\n"
        "\"ZORV /H-O\" Enter wait 5 \"DIR D:\" Enter dump original\n";
    scenario::RunResult r = scenario::Run(pc, "ZORV /H-R", keys);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.dumps.size(), 4u) << r.output << r.screen;
    EXPECT_TRUE(Has(r.dumps["fresh"], " Volume in drive D has no label")) << r.dumps["fresh"];
    EXPECT_TRUE(Has(r.dumps["fresh"], "File not found")) << r.dumps["fresh"];
    EXPECT_TRUE(Has(r.dumps["copied"], "        1 file(s) copied")) << r.dumps["copied"];
    EXPECT_TRUE(Has(r.dumps["copied"], "CONFIG   SYS")) << r.dumps["copied"];
    // CONFIG.RAM's RAMDRIVE.SYS 4096: 4,096 KB less its boot sector, FAT and
    // root directory, less the file.
    long copied = long(scenario::ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.RAM").size());
    EXPECT_TRUE(Has(r.dumps["copied"], FreeLine(4175360 - copied))) << r.dumps["copied"];
    std::string restarted = r.dumps["restarted"];
    size_t dir = restarted.rfind("C:\\>DIR D:");
    ASSERT_NE(dir, std::string::npos) << restarted;
    EXPECT_TRUE(Has(restarted.substr(dir), "File not found")) << "a RAM drive is empty after a restart\n" << restarted;
    std::string original = r.dumps["original"];
    dir = original.rfind("C:\\>DIR D:");
    ASSERT_NE(dir, std::string::npos) << original;
    EXPECT_TRUE(Has(original.substr(dir), "Invalid drive specification")) << original;
    EXPECT_EQ(scenario::ReadDosFile(pc, "C:\\CONFIG.SYS"), scenario::ReadDosFile(pc, "C:\\ZORV\\CONFIG\\CONFIG.PAT"));
}

TEST(RamDrive, HasTheSizeConfigSysGivesIt) {
    struct Case {
        const char* device;
        long freeBytes;  // the size less the boot sector, the FAT and the root directory (64 entries unless said)
    } cases[] = {
        {"DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E", 4175360},
        {"DEVICE=C:\\DOS\\RAMDRIVE.SYS 1024 /E", 1042944},
        {"DEVICE=C:\\DOS\\VDISK.SYS 1024 /E", 1042944},
        {"DEVICE=C:\\DOS\\RAMDRIVE.SYS", 62464},  // 64 KB of conventional memory
        // The sector size and the root directory the line asks for: 2,048
        // sectors less 1, 6 of FAT and 8 (128 entries) or 7 (100, rounded
        // up to 112) of directory; 512 sectors of 128 bytes less 1, 6 and 16.
        {"DEVICE=C:\\DOS\\RAMDRIVE.SYS 1024 512 128 /E", 1040896},
        {"DEVICE=C:\\DOS\\RAMDRIVE.SYS 1024 512 100 /E", 1041408},
        {"DEVICE=C:\\DOS\\RAMDRIVE.SYS 64 128", 62592},
    };
    for (const Case& c : cases) {
        scenario::Pc pc = scenario::NewPc(false);
        scenario::WriteDosFile(pc, "C:\\DOS\\VDISK.SYS", scenario::ReadDosFile(pc, "C:\\DOS\\RAMDRIVE.SYS"));
        scenario::WriteDosFile(pc, "C:\\CONFIG.SYS",
                               std::string("DEVICE=C:\\DOS\\HIMEM.SYS\r\n") + c.device + "\r\nSHELL=C:\\COMMAND.COM /P\r\n");
        scenario::WriteDosFile(pc, "C:\\DOS\\X.TXT", "x");
        scenario::RunResult r = scenario::Run(pc, "COPY C:\\DOS\\X.TXT D:", "\"DIR D:\" Enter");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(Has(r.screen, "1 file(s) copied")) << c.device << "\n" << r.screen;
        EXPECT_TRUE(Has(r.screen, FreeLine(c.freeBytes - 1))) << c.device << "\n" << r.screen;
        scenario::RunResult next = scenario::Run(pc, "DIR D:\\*.*", "");
        EXPECT_TRUE(Has(next.screen, "File not found")) << "empty at the next power-on\n" << next.screen;
    }
}

}  // namespace
