// The program search of the user commands, on a test PC whose drive C is a
// host folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "reconfig/usercmds.h"
#include "vpc/fs/dosfs.h"
#include "vpc/machine/init.h"
#include "vpc/machine/machine.h"
#include "vpc/testing/testpc.h"

namespace {

class FindExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zvfind-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        base_ = tmpl;
        vpc::test::PowerOn();
        vpc::DriveConfig& d = vpc::P().machine.drives[2];
        d.kind = vpc::DriveKind::Hard;
        d.letter = 'C';
        std::snprintf(d.hostDir, sizeof d.hostDir, "%s", base_.c_str());
        vpc::InitFs();
        vpc::P().dos.currentDrive = 2;
        for (auto& dir : vpc::P().dos.currentDir) dir[0] = 0;
    }
    void TearDown() override {
        if (vpc::IsAttached()) vpc::CloseAllFiles();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    void Put(const std::string& rel) const {
        std::filesystem::path p = base_ + "/" + rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    static std::string Find(const char* name, const char* path) {
        ShortString<79> r = FindExecutableOnPath(name, path);
        return std::string(r.CharData(), r.Length());
    }
    std::string base_;
};

TEST_F(FindExecutableTest, ComBeforeExeCurrentDirectoryBeforeThePath) {
    Put("BIN/FLUSH.EXE");
    EXPECT_EQ(Find("FLUSH", "C:\\BIN"), "C:\\BIN\\FLUSH.EXE");
    EXPECT_EQ(Find("FLUSH", "C:\\NONE;C:\\BIN\\"), "C:\\BIN\\FLUSH.EXE");
    Put("BIN/FLUSH.COM");
    EXPECT_EQ(Find("FLUSH", "C:\\BIN"), "C:\\BIN\\FLUSH.COM") << ".COM wins in the same directory";
    Put("FLUSH.COM");
    EXPECT_EQ(Find("FLUSH", "C:\\BIN"), "C:\\FLUSH.COM") << "the current directory comes first";
    EXPECT_EQ(Find("FLUSH.EXE", "C:\\BIN"), "C:\\BIN\\FLUSH.EXE") << "an explicit extension is searched alone";
    EXPECT_EQ(Find("FLUSH", ""), "C:\\FLUSH.COM");
}

TEST_F(FindExecutableTest, TheNamesOwnDirectoryComesBeforeThePath) {
    Put("UTIL/FLUSH.EXE");
    Put("BIN/FLUSH.EXE");
    EXPECT_EQ(Find("C:\\UTIL\\FLUSH", "C:\\BIN"), "C:\\UTIL\\FLUSH.EXE");
    EXPECT_EQ(Find("C:\\OTHER\\FLUSH", "C:\\BIN"), "C:\\BIN\\FLUSH.EXE");
    // The name's directory is not where the current-directory search looks.
    Put("FLUSH.EXE");
    EXPECT_EQ(Find("C:\\UTIL\\FLUSH", "C:\\BIN"), "C:\\FLUSH.EXE");
}

TEST_F(FindExecutableTest, OtherExtensionsAreSearchedAsComAndExe) {
    Put("SETUP.BAT");
    EXPECT_EQ(Find("SETUP.BAT", "C:\\"), "");
    Put("BIN/SETUP.EXE");
    EXPECT_EQ(Find("SETUP.BAT", "C:\\BIN"), "C:\\BIN\\SETUP.EXE");
    EXPECT_EQ(Find("MISSING", "C:\\BIN;;C:\\"), "");
}

TEST(SplitCommand, NameIsTheLongestRunOfPathCharacters) {
    struct Case {
        const char* command;
        const char* name;
        const char* tail;
    } cases[] = {
        {"C:\\UTIL\\FLUSH /Q", "C:\\UTIL\\FLUSH", " /Q"},
        {"FLUSH", "FLUSH", ""},
        {"FLUSH/Q", "FLUSH", "/Q"},
        {"DO.EXE  A B", "DO.EXE", "  A B"},
        {"BAD?NAME X", "BAD", "?NAME X"},
        {" LEADING", "", " LEADING"},
    };
    for (const Case& c : cases) {
        String255 name, tail;
        SplitCommand(c.command, name, tail);
        EXPECT_EQ(std::string(name.CharData(), name.Length()), c.name) << c.command;
        EXPECT_EQ(std::string(tail.CharData(), tail.Length()), c.tail) << c.command;
    }
}

}  // namespace
