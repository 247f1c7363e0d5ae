// The example configurations: which are made, and what each variant file
// keeps, drops or replaces of the working files' lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install/drivers.h"
#include "install/driversearch.h"
#include "install/examples.h"
#include "install/patternlines.h"
#include "install/state.h"
#include "platform/heap.h"

namespace {

std::string Str(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

class Examples : public ::testing::Test {
protected:
    void SetUp() override {
        HeapInit(65536);
        ResetInstallState();
        AllocatePatternLists();
        memConventionalKb = 640;
        memXmsKb = 8192;
        memEmsKb = 0;
    }
    void TearDown() override {
        FreePatternLists();
        FreeConfigEntries();
    }

    // The working files, the driver table of DOS 6 and the lines' roles, as
    // the driver step leaves them when every role is found in C:\DOS (or,
    // for the names given as `missing`, nowhere).
    void Prepare(const std::vector<const char*>& config, const std::vector<const char*>& autoexec,
                 const std::vector<int>& missing = {}) {
        PatternLine* tail = configLines;
        for (const char* l : config) tail = NewPatternLine(tail, l, 'C');
        tail = autoexecLines;
        for (const char* l : autoexec) tail = NewPatternLine(tail, l, 'A');
        dosBrand = 0;
        dosVersionClass = 3;
        hardwareEms = memXmsKb == 0 && memEmsKb != 0;
        LoadDriverTable();
        ScanPatternLines();
        InsertDriverLines();
        const char* files[] = {"HIMEM.SYS", "EMM386.EXE", "RAMDRIVE.SYS", "SMARTDRV.EXE"};
        for (int i = 0; i < kRoleCount; ++i) {
            DriverRole& r = driverRoles[i];
            bool gone = false;
            for (int m : missing) gone = gone || m == i;
            if (gone || !ToBeSearched(r)) {
                if (r.memoryOk && !r.located && !(r.name == kNotApplicable)) r.name = kNoDriver;
                continue;
            }
            BuildDeviceLine(uint8_t(i), std::string("C:\\DOS\\").append(files[i]).c_str(), "C:\\DOS\\", files[i]);
        }
    }
    static std::vector<std::string> Variant(const PatternLine* head, ExampleKind kind) {
        std::vector<std::string> out;
        for (const PatternLine* n = head->next; n; n = n->next) {
            String255 t = VariantLine(*n, kind);
            if (!t.Empty()) out.push_back(Str(t));
        }
        return out;
    }
    using V = std::vector<std::string>;
};

TEST_F(Examples, TheWorkedExample) {
    Prepare({"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\EMM386.EXE NOEMS", "DOS=HIGH,UMB", "FILES=30"},
            {"PROMPT $P$G", "C:\\DOS\\SMARTDRV.EXE", "PATH C:\\DOS"});
    const std::string d0 = "DEVICE=C:\\DOS\\HIMEM.SYS", d1 = "DEVICE=C:\\DOS\\EMM386.EXE 7808",
                      d2 = "DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E", d3 = "C:\\DOS\\SMARTDRV.EXE 8192";
    struct Case {
        ExampleKind kind;
        V config, autoexec;
    } cases[] = {
        {ExampleKind::Xms, {d0, "DOS=HIGH,UMB", "FILES=30"}, {"PROMPT $P$G", "PATH C:\\DOS"}},
        {ExampleKind::Ems, {d0, d1, "DOS=HIGH,UMB", "FILES=30"}, {"PROMPT $P$G", "PATH C:\\DOS"}},
        {ExampleKind::Ram, {d0, d2, "DOS=HIGH,UMB", "FILES=30"}, {"PROMPT $P$G", "PATH C:\\DOS"}},
        {ExampleKind::Dsk, {d0, "DOS=HIGH,UMB", "FILES=30"}, {"PROMPT $P$G", d3, "PATH C:\\DOS"}},
        {ExampleKind::Cln, {"DOS=HIGH,UMB", "FILES=30"}, {"PROMPT $P$G", "PATH C:\\DOS"}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ExampleMade(c.kind)) << int(c.kind);
        EXPECT_EQ(Variant(configLines, c.kind), c.config) << int(c.kind);
        EXPECT_EQ(Variant(autoexecLines, c.kind), c.autoexec) << int(c.kind);
    }
}

TEST_F(Examples, RemAndShellLines) {
    Prepare({"REM DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\HIMEM.SYS", "SHELL=C:\\COMMAND.COM /P", "BUFFERS=20"},
            {});
    // The REM line names HIMEM.SYS: dropped from every example (and from
    // CLN for its .SYS); SHELL stays but in CLN.
    for (ExampleKind kind : {ExampleKind::Xms, ExampleKind::Ems, ExampleKind::Ram, ExampleKind::Dsk}) {
        V lines = Variant(configLines, kind);
        EXPECT_EQ(lines.front(), "DEVICE=C:\\DOS\\HIMEM.SYS") << int(kind);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "SHELL=C:\\COMMAND.COM /P"), lines.end()) << int(kind);
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "REM DEVICE=C:\\DOS\\HIMEM.SYS"), lines.end()) << int(kind);
    }
    EXPECT_EQ(Variant(configLines, ExampleKind::Cln), V{"BUFFERS=20"});
    // With no working files at all: only the driver lines.
    FreePatternLists();
    AllocatePatternLists();
    Prepare({}, {});
    EXPECT_EQ(Variant(configLines, ExampleKind::Xms), V{"DEVICE=C:\\DOS\\HIMEM.SYS"});
    EXPECT_EQ(Variant(configLines, ExampleKind::Ram), (V{"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 4096 /E"}));
    EXPECT_EQ(Variant(configLines, ExampleKind::Cln), V{});
    EXPECT_EQ(Variant(autoexecLines, ExampleKind::Dsk), V{}) << "the disk cache's line is a CONFIG.SYS line here";
    EXPECT_EQ(Variant(configLines, ExampleKind::Dsk), (V{"DEVICE=C:\\DOS\\HIMEM.SYS", "DEVICE=C:\\DOS\\SMARTDRV.EXE 8192"}));
}

TEST_F(Examples, HardwareEmsHasNoExtendedMemoryManager) {
    memXmsKb = 0;
    memEmsKb = 2048;
    Prepare({"DEVICE=C:\\EMS\\BOARD.SYS", "FILES=30"}, {});
    // The board's driver, typed by the user and found.
    DriverRole& ems = driverRoles[kRoleEms];
    ems.custom = true;
    ems.name = "BOARD.SYS";
    ems.lineFound = false;
    // The next pass: the board's line found, new lines for the others after it.
    ScanPatternLines();
    InsertDriverLines();
    BuildDeviceLine(kRoleEms, "C:\\EMS\\BOARD.SYS", "C:\\EMS\\", "BOARD.SYS");
    BuildDeviceLine(kRoleRam, "C:\\DOS\\RAMDRIVE.SYS", "C:\\DOS\\", "RAMDRIVE.SYS");
    EXPECT_FALSE(ExampleMade(ExampleKind::Xms));
    ASSERT_TRUE(ExampleMade(ExampleKind::Ems));
    EXPECT_EQ(Variant(configLines, ExampleKind::Ems), (V{"DEVICE=C:\\EMS\\BOARD.SYS", "FILES=30"}));
    EXPECT_EQ(Str(ems.description), "\"Ex/panded Memory (all hardware EMS available)\"");
    // Without XMS the RAM drive takes its EMS, and keeps the board's driver.
    ASSERT_TRUE(ExampleMade(ExampleKind::Ram));
    EXPECT_EQ(Variant(configLines, ExampleKind::Ram),
              (V{"DEVICE=C:\\EMS\\BOARD.SYS", "DEVICE=C:\\DOS\\RAMDRIVE.SYS 2048 /A", "FILES=30"}));
}

TEST_F(Examples, AnUnknownXmsManagerIsCopiedUnchanged) {
    Prepare({"DEVICE=C:\\QEMM\\QEMM386.SYS RAM", "DEVICE=C:\\DOS\\EMM386.EXE", "FILES=30"}, {}, {kRoleXms});
    ASSERT_EQ(Str(driverRoles[kRoleXms].name), "(NO DRIVER)");
    EXPECT_FALSE(ExampleMade(ExampleKind::Xms));
    for (ExampleKind kind : {ExampleKind::Ems, ExampleKind::Ram, ExampleKind::Dsk}) {
        V lines = Variant(configLines, kind);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "DEVICE=C:\\QEMM\\QEMM386.SYS RAM"), lines.end()) << int(kind);
    }
}

TEST_F(Examples, NothingLocated) {
    Prepare({"FILES=30"}, {"PROMPT $P$G"}, {kRoleXms, kRoleEms, kRoleRam, kRoleDisk});
    for (ExampleKind kind : {ExampleKind::Xms, ExampleKind::Ems, ExampleKind::Ram, ExampleKind::Dsk})
        EXPECT_FALSE(ExampleMade(kind)) << int(kind);
    EXPECT_TRUE(ExampleMade(ExampleKind::Cln));
}

}  // namespace
