// The driver rules: the brand and version class from the boot sector and
// DOS, the table's drivers, the pattern lines that name them, the paths
// taken from them and the device lines with their memory sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/drivers.h"
#include "install/driversearch.h"
#include "install/patternlines.h"
#include "install/state.h"
#include "platform/heap.h"

namespace {

std::string Str(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

class DriverRules : public ::testing::Test {
protected:
    void SetUp() override {
        HeapInit(65536);
        ResetInstallState();
        AllocatePatternLists();
        memConventionalKb = 640;
        memXmsKb = 3072;
        memEmsKb = 0;
    }
    void TearDown() override { FreePatternLists(); }

    // The DOS, its memory and the table's roles for it.
    void Load(uint8_t brand, uint8_t versionClass) {
        dosBrand = brand;
        dosVersionClass = versionClass;
        hardwareEms = memXmsKb == 0 && memEmsKb != 0;
        LoadDriverTable();
    }
    static void Lines(PatternLine* head, uint8_t source, const std::vector<const char*>& lines) {
        PatternLine* tail = head;
        for (const char* l : lines) tail = NewPatternLine(tail, l, source);
    }
    static std::vector<std::string> ListText(const PatternLine* head) {
        std::vector<std::string> out;
        for (const PatternLine* n = head->next; n; n = n->next) out.push_back(Str(n->text));
        return out;
    }
    static std::string Names() {
        std::string s;
        for (const DriverRole& r : driverRoles) s += Str(r.name) + " ";
        return s;
    }
};

TEST_F(DriverRules, BrandAndVersionClassFromOemNameAndDos) {
    struct Case {
        const char* oem;
        uint8_t dosMajor;
        uint8_t brand;
        bool known;
        uint8_t versionClass;
        const char* names;
    } cases[] = {
        {"MSDOS5.0", 6, 0, true, 3, "HIMEM.* EMM386.* RAMDRIVE.* SMARTDRV.* "},
        {"MSDOS5.0", 5, 0, true, 2, "HIMEM.* EMM386.* RAMDRIVE.* SMARTDRV.* "},
        {"MSDOS3.3", 3, 0, true, 0, "(N/A) (N/A) VDISK.SYS (N/A) "},
        {"MSDOS4.0", 4, 0, true, 1, "(N/A) (N/A) VDISK.SYS (N/A) "},
        {"IBM  4.0", 4, 2, true, 1, "(UNKNOWN) (UNKNOWN) (UNKNOWN) (UNKNOWN) "},  // "IBM" means Compaq's rows
        {"IBM  5.0", 5, 2, true, 2, "HIMEM.* CEMM.* VDISK.* CACHE.* "},
        {"IBM  6.0", 7, 2, true, 3, "HIMEM.* CEMM.* VDISK.* SMARTDRV.* "},
        {"PCDOS4.0", 4, 1, true, 1, "XMAEM.SYS (NO MEMORY) (UNKNOWN) (UNKNOWN) "},  // XMA2EMS needs EMS
        {"PCDOS6.1", 6, 1, true, 3, "HIMEM.* EMM386.* RAMDRIVE.* SMARTDRV.* "},
        {"PCDOS5.0", 5, 1, true, 2, "(UNKNOWN) (UNKNOWN) (UNKNOWN) (UNKNOWN) "},
        {"DRDOS6.0", 6, 0, false, 3, "HIMEM.* EMM386.* RAMDRIVE.* SMARTDRV.* "},   // unknown: MicroSoft's rows
        {"        ", 10, 0, false, 3, "HIMEM.* EMM386.* RAMDRIVE.* SMARTDRV.* "},
    };
    for (const Case& c : cases) {
        uint8_t brand = 9;
        bool known = !c.known;
        BrandFromOemName(c.oem, brand, known);
        EXPECT_EQ(brand, c.brand) << c.oem;
        EXPECT_EQ(known, c.known) << c.oem;
        EXPECT_EQ(VersionClassOf(c.dosMajor), c.versionClass) << c.oem;
        Load(brand, VersionClassOf(c.dosMajor));
        EXPECT_EQ(Names(), c.names) << c.oem << " DOS " << int(c.dosMajor);
    }
}

TEST_F(DriverRules, MemoryDecidesWhichRolesHaveMemory) {
    // No XMS and no EMS on DOS 5: only the RAM drive can use conventional memory.
    memXmsKb = 0;
    Load(0, 2);
    EXPECT_EQ(Names(), "(NO MEMORY) (NO MEMORY) RAMDRIVE.* (NO MEMORY) ");
    // Hardware EMS: the expanded-memory role waits for the board's driver.
    memEmsKb = 2048;
    Load(0, 3);
    EXPECT_TRUE(hardwareEms);
    EXPECT_EQ(Names(), "(NO MEMORY)  RAMDRIVE.* (NO MEMORY) ");
    EXPECT_TRUE(driverRoles[kRoleEms].memoryOk);
    EXPECT_FALSE(ToBeSearched(driverRoles[kRoleEms]));
    EXPECT_EQ(Str(driverRoles[kRoleEms].description), "\"Ex/panded Memory (all hardware EMS available)\"");
    // DOS 5's disk cache takes EMS too; DOS 6's only XMS.
    Load(0, 2);
    EXPECT_EQ(Str(driverRoles[kRoleDisk].name), "SMARTDRV.*");
}

TEST_F(DriverRules, WholeWords) {
    struct Case {
        const char* word;
        const char* text;
        bool whole;
    } cases[] = {
        {"HIMEM", "DEVICE=C:\\DOS\\HIMEM.SYS", true},
        {"HIMEM", "DEVICE=C:\\DOS\\XHIMEM.SYS", false},
        {"HIMEM", "DEVICE=HIMEMX.SYS", false},
        {"HIMEM", "HIMEM", true},
        {"HIMEM", "LH HIMEM /X", true},
        {"HIMEM", "DEVICE=C:\\DOS\\EMM386.EXE", false},
        // Only the first occurrence counts.
        {"HIMEM", "XHIMEM.SYS C:\\HIMEM.SYS", false},
        {"SMARTDRV", "C:\\DOS\\SMARTDRV.EXE 2048", true},
        {"RAM", "DEVICE=RAMDRIVE.SYS", false},
        {"", "DEVICE=C:\\DOS\\HIMEM.SYS", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWholeWord(c.word, c.text), c.whole) << c.word << " in " << c.text;
}

TEST_F(DriverRules, DriverPathsFromLines) {
    struct Case {
        const char* base;
        const char* line;
        const char* path;
    } cases[] = {
        {"HIMEM", "DEVICE=C:\\DOS\\HIMEM.SYS /TESTMEM:OFF", "C:\\DOS\\HIMEM.SYS"},
        {"himem", "device=c:\\dos\\himem.sys", "C:\\DOS\\HIMEM.SYS"},
        {"EMM386", "DEVICEHIGH=D:\\UTIL\\MEM\\EMM386.EXE NOEMS", "D:\\UTIL\\MEM\\EMM386.EXE"},
        {"SMARTDRV", "LH C:\\DOS\\SMARTDRV.EXE 2048", "C:\\DOS\\SMARTDRV.EXE"},
        {"SMARTDRV", "SMARTDRV", "SMARTDRV"},
        {"SMARTDRV", "C:\\DOS\\SMARTDRV.", "C:\\DOS\\SMARTDRV"},      // a dot at the end is no extension
        {"RAMDRIVE", "DEVICE=\\DOS\\RAMDRIVE.SYS 512", "\\DOS\\RAMDRIVE.SYS"},
        {"RAMDRIVE", "DEVICE=RAMDRIVE.SYS", "RAMDRIVE.SYS"},
        {"HIMEM", "DEVICE=C:\\DOS\\XHIMEM.SYS", ""},                  // not a whole word
        {"HIMEM", "DEVICE=C:\\DOS\\EMM386.EXE", ""},                  // not there
        {"HIMEM", "", ""},
        {"", "DEVICE=C:\\DOS\\HIMEM.SYS", ""},
        // The last occurrence is taken.
        {"HIMEM", "DEVICE=C:\\HIMEM.SYS D:\\NEW\\HIMEM.EXE", "D:\\NEW\\HIMEM.EXE"},
        // A directory name longer than DOS allows.
        {"HIMEM", "DEVICE=C:\\VERYLONGNAME\\HIMEM.SYS", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(ExtractDriverPath(c.base, c.line)), c.path) << c.base << " in " << c.line;
}

// The device line of each role for a driver found in C:\DOS, its pattern
// line in CONFIG.SYS (the disk cache's in AUTOEXEC.BAT where asked).
TEST_F(DriverRules, DeviceLinesForTheWorkedSizes) {
    struct Case {
        int32_t x, e;
        uint8_t versionClass;
        uint8_t role;
        const char* file;
        uint8_t source;
        const char* deviceLine;  // "" with located false: stays unlocated
        bool located;
    } cases[] = {
        {3072, 0, 2, kRoleXms, "HIMEM.SYS", 'C', "DEVICE=C:\\DOS\\HIMEM.SYS", true},
        {3072, 0, 2, kRoleEms, "EMM386.EXE", 'C', "DEVICE=C:\\DOS\\EMM386.EXE 2688", true},
        {3072, 0, 2, kRoleRam, "RAMDRIVE.SYS", 'C', "DEVICE=C:\\DOS\\RAMDRIVE.SYS 3072 /E", true},
        {3072, 0, 2, kRoleDisk, "SMARTDRV.SYS", 'C', "DEVICE=C:\\DOS\\SMARTDRV.SYS 3072", true},
        {3072, 0, 2, kRoleDisk, "SMARTDRV.EXE", 'A', "C:\\DOS\\SMARTDRV.EXE 3072", true},
        {8192, 0, 3, kRoleEms, "EMM386.EXE", 'C', "DEVICE=C:\\DOS\\EMM386.EXE 7808", true},
        {384, 0, 3, kRoleEms, "EMM386.EXE", 'C', "DEVICE=C:\\DOS\\EMM386.EXE", false},
        {400, 0, 3, kRoleEms, "EMM386.EXE", 'C', "DEVICE=C:\\DOS\\EMM386.EXE 16", true},
        {40000, 0, 3, kRoleEms, "EMM386.EXE", 'C', "DEVICE=C:\\DOS\\EMM386.EXE 32384", true},
        {100000, 0, 3, kRoleRam, "RAMDRIVE.SYS", 'C', "DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E", true},
        {100000, 0, 3, kRoleDisk, "SMARTDRV.EXE", 'A', "C:\\DOS\\SMARTDRV.EXE 8192", true},
        // EMS without XMS: DOS 5's RAM drive and disk cache take it with their EMS switch.
        {0, 2048, 2, kRoleRam, "RAMDRIVE.SYS", 'C', "DEVICE=C:\\DOS\\RAMDRIVE.SYS 2048 /A", true},
        {0, 10000, 2, kRoleDisk, "SMARTDRV.EXE", 'A', "C:\\DOS\\SMARTDRV.EXE 8192 /A", true},
        // No XMS and no EMS: the RAM drive in 64 KB of conventional memory, no switch.
        {0, 0, 2, kRoleRam, "RAMDRIVE.SYS", 'C', "DEVICE=C:\\DOS\\RAMDRIVE.SYS 64", true},
    };
    for (const Case& c : cases) {
        memXmsKb = c.x;
        memEmsKb = c.e;
        Load(0, c.versionClass);
        PatternLine* line = NewPatternLine(c.source == 'C' ? configLines : autoexecLines, "", c.source);
        driverRoles[c.role].line = line;
        BuildDeviceLine(c.role, std::string("C:\\DOS\\").append(c.file).c_str(), "C:\\DOS\\", c.file);
        const DriverRole& r = driverRoles[c.role];
        EXPECT_EQ(Str(r.deviceLine), c.deviceLine) << c.x << " " << c.file;
        EXPECT_EQ(r.located, c.located) << c.x << " " << c.file;
        EXPECT_EQ(Str(r.name), c.file);
        EXPECT_EQ(Str(r.dir), "C:\\DOS\\");
    }
}

TEST_F(DriverRules, ACustomDriverGetsItsPathAlone) {
    Load(0, 3);
    DriverRole& r = driverRoles[kRoleEms];
    r.custom = true;
    r.line = NewPatternLine(configLines, "", 'C');
    BuildDeviceLine(kRoleEms, "C:\\QEMM\\QEMM386.SYS", "C:\\QEMM\\", "QEMM386.SYS");
    EXPECT_EQ(Str(r.deviceLine), "DEVICE=C:\\QEMM\\QEMM386.SYS");
    EXPECT_TRUE(r.located);
}

TEST_F(DriverRules, PatternLinesNamingTheDrivers) {
    Load(0, 3);
    Lines(configLines, 'C', {"REM DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\XHIMEM.SYS", "  device=c:\\dos\\himem.sys",
                             "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", "FILES=30"});
    Lines(autoexecLines, 'A', {"@ECHO OFF", "C:\\DOS\\SMARTDRV.EXE", "REM RAMDRIVE"});
    ScanPatternLines();
    EXPECT_EQ(Str(driverRoles[kRoleXms].line->text), "  device=c:\\dos\\himem.sys");
    EXPECT_EQ(Str(driverRoles[kRoleEms].line->text), "DEVICE=C:\\DOS\\EMM386.EXE NOEMS");
    EXPECT_EQ(Str(driverRoles[kRoleDisk].line->text), "C:\\DOS\\SMARTDRV.EXE");
    EXPECT_FALSE(driverRoles[kRoleRam].lineFound);
    // The RAM drive's line goes right after the extended-memory manager's.
    InsertDriverLines();
    EXPECT_EQ(ListText(configLines),
              (std::vector<std::string>{"REM DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\XHIMEM.SYS",
                                        "  device=c:\\dos\\himem.sys", "", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS",
                                        "FILES=30"}));
    EXPECT_EQ(driverRoles[kRoleRam].line, configLines->next->next->next->next);
    EXPECT_EQ(driverRoles[kRoleRam].line->source, 'C');
}

TEST_F(DriverRules, WithoutConfigSysFourEmptyLinesInRoleOrder) {
    Load(0, 3);
    ScanPatternLines();
    InsertDriverLines();
    EXPECT_EQ(ListText(configLines), (std::vector<std::string>{"", "", "", ""}));
    const PatternLine* n = configLines->next;
    for (const DriverRole& r : driverRoles) {
        EXPECT_EQ(r.line, n);
        n = n->next;
    }
    // Every pass adds its own lines for roles still without one.
    InsertDriverLines();
    EXPECT_EQ(ListText(configLines).size(), 8u);
}

TEST_F(DriverRules, HardwareEmsLineIsTheAnchorWithoutAnXmsLine) {
    memXmsKb = 0;
    memEmsKb = 4096;
    Load(0, 3);
    driverRoles[kRoleEms].name = "BOARD.SYS";
    Lines(configLines, 'C', {"FILES=20", "DEVICE=C:\\EMS\\BOARD.SYS", "BUFFERS=20"});
    ScanPatternLines();
    InsertDriverLines();
    EXPECT_EQ(ListText(configLines), (std::vector<std::string>{"FILES=20", "DEVICE=C:\\EMS\\BOARD.SYS", "", "", "",
                                                               "BUFFERS=20"}));
}

}  // namespace
