// Writing an executable that a process is running: the data goes through
// a sibling file that replaces the executable on close, and only then.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "fs_fixture.h"

extern char** environ;

namespace {

using fstest::FsTest;

// A copy of the host's sleep program running from the drive, so that the
// host refuses to open it for writing (text file busy).
class Running {
public:
    explicit Running(const std::string& path) : path_(path) {
        char name[] = "SLEEP.EXE", seconds[] = "60";
        char* argv[] = {name, seconds, nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Running() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Busy() const {
        if (pid_ <= 0) return false;
        int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            return false;
        }
        return errno == ETXTBSY;
    }
    bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    std::string path_;
    pid_t pid_ = -1;
};

class BusyTest : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        vpc::DriveConfig& c = Drive('C');
        c.freeBytes = 10'000'000;
        Boot();
        std::filesystem::copy_file("/bin/sleep", Host('C', "SLEEP.EXE"));
        std::filesystem::permissions(Host('C', "SLEEP.EXE"), std::filesystem::perms(0755));
        original_ = Get('C', "SLEEP.EXE");
        ASSERT_EQ(DosSetAttributes("C:\\SLEEP.EXE", kAttrHidden | kAttrArchive), 0);
        DosSearchRec rec;
        ASSERT_EQ(DosFindFirst("C:\\SLEEP.EXE", 0x27, rec), 0);
        stamp_ = rec.packedDateTime;
    }

    // Host files of the drive's root apart from the executable and the
    // attribute store, and what the work folder for new versions holds.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(Host('C'))) {
            std::string name = e.path().filename().string();
            if (name == ".zorvpc-new") {
                for (auto& w : std::filesystem::directory_iterator(e.path())) out.push_back(w.path().string());
            } else if (name != "SLEEP.EXE" && name != ".zorvpc-attributes") {
                out.push_back(name);
            }
        }
        return out;
    }

    void ExpectUnchanged() {
        EXPECT_TRUE(Get('C', "SLEEP.EXE") == original_) << "the executable keeps its old contents";
        DosSearchRec rec;
        ASSERT_EQ(DosFindFirst("C:\\SLEEP.EXE", 0x27, rec), 0);
        EXPECT_EQ(rec.packedDateTime, stamp_);
        EXPECT_EQ(rec.attributes, kAttrHidden | kAttrArchive);
        EXPECT_EQ(rec.size, original_.size());
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }

    std::string original_;
    uint32_t stamp_ = 0;
};

TEST_F(BusyTest, RunningExecutableIsRewrittenThroughASibling) {
    Running run(Host('C', "SLEEP.EXE"));
    if (!run.Busy()) GTEST_SKIP() << "this host lets running executables be written";
    int64_t freeBefore = vpc::P().fs.drives[2].freeBytes;

    // The settings write: open, read the time, seek, write, set the time back, close.
    DosHandle h = 0;
    ASSERT_EQ(DosOpen("C:\\SLEEP.EXE", kOpenReadWrite, h), 0);
    uint32_t t = 0;
    ASSERT_EQ(DosGetFileTime(h, t), 0);
    EXPECT_EQ(t, stamp_);
    uint32_t pos = 0;
    // Near the end (the section headers), so the patched program still runs.
    const int32_t at = int32_t(original_.size()) - 8;
    ASSERT_EQ(DosSeek(h, at, kSeekStart, pos), 0);
    uint16_t done = 0;
    ASSERT_EQ(DosWrite(h, "PATCH", 5, done), 0);
    ASSERT_EQ(done, 5);
    EXPECT_TRUE(Get('C', "SLEEP.EXE") == original_) << "nothing reaches the file before the close";
    // Reads and seeks on the handle see the new data.
    ASSERT_EQ(DosSeek(h, -5, kSeekCurrent, pos), 0);
    char back[5];
    ASSERT_EQ(DosRead(h, back, 5, done), 0);
    EXPECT_EQ(std::string(back, done), "PATCH");
    ASSERT_EQ(DosSeek(h, 0, kSeekEnd, pos), 0);
    EXPECT_EQ(pos, original_.size());
    ASSERT_EQ(DosSetFileTime(h, t), 0);
    ASSERT_EQ(DosClose(h), 0);

    std::string expected = original_;
    expected.replace(size_t(at), 5, "PATCH");
    EXPECT_TRUE(Get('C', "SLEEP.EXE") == expected);
    DosSearchRec rec;
    ASSERT_EQ(DosFindFirst("C:\\SLEEP.EXE", 0x27, rec), 0);
    EXPECT_EQ(rec.packedDateTime, stamp_) << "date and time kept";
    EXPECT_EQ(rec.attributes, kAttrHidden | kAttrArchive) << "attributes kept";
    EXPECT_EQ(std::filesystem::status(Host('C', "SLEEP.EXE")).permissions(), std::filesystem::perms(0755));
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(vpc::P().fs.drives[2].freeBytes, freeBefore) << "overwriting in place costs no space";
    EXPECT_TRUE(run.Alive()) << "the running program is not disturbed";

    // Create (truncate) over the running executable works the same way.
    Running again(Host('C', "SLEEP.EXE"));
    ASSERT_TRUE(again.Busy());
    ASSERT_EQ(WriteDos("C:\\SLEEP.EXE", "replaced"), 0);
    EXPECT_EQ(Get('C', "SLEEP.EXE"), "replaced");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(BusyTest, ExecutableRewriteKeepsTheOldFileIntactWhenTheWriteFails) {
    struct Case {
        const char* what;
        int64_t freeBytes;
        uint8_t writeError;
        bool close;
    } cases[] = {
        {"the handle is never closed (the program ended)", 10'000'000, 0, false},
        {"the drive fills up, then the handle is closed", 10, 0, true},
        {"the drive fills up and the handle is never closed", 10, 0, false},
        {"a write fault, then the handle is closed", 10'000'000, 160, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Running run(Host('C', "SLEEP.EXE"));
        if (!run.Busy()) GTEST_SKIP() << "this host lets running executables be written";
        vpc::P().fs.drives[2].freeBytes = c.freeBytes;
        vpc::P().fs.drives[2].writeError = c.writeError;  // the drive's fault while the PC runs
        DosHandle h = 0;
        ASSERT_EQ(DosOpen("C:\\SLEEP.EXE", kOpenReadWrite, h), 0);
        uint32_t pos = 0;
        ASSERT_EQ(DosSeek(h, 0, kSeekEnd, pos), 0);
        std::string tail(100, 'T');
        uint16_t done = 0;
        EXPECT_EQ(DosWrite(h, tail.data(), 100, done), c.writeError);
        if (c.freeBytes < 100) {
            EXPECT_EQ(done, c.freeBytes) << "the short count";
        }
        if (c.close) {
            EXPECT_EQ(DosClose(h), 0);
        } else {
            vpc::CloseAllFiles();
        }
        ExpectUnchanged();
        EXPECT_EQ(vpc::P().fs.drives[2].freeBytes, c.freeBytes) << "the space the sibling used comes back";
        vpc::P().fs.drives[2].writeError = 0;
    }
}

TEST_F(BusyTest, AWriteDoneAgainAfterAFaultIsKept) {
    Running run(Host('C', "SLEEP.EXE"));
    if (!run.Busy()) GTEST_SKIP() << "this host lets running executables be written";
    DosHandle h = 0;
    ASSERT_EQ(DosOpen("C:\\SLEEP.EXE", kOpenReadWrite, h), 0);
    const int32_t at = int32_t(original_.size()) - 8;
    uint32_t pos = 0;
    ASSERT_EQ(DosSeek(h, at, kSeekStart, pos), 0);
    uint16_t done = 0;
    vpc::P().fs.drives[2].writeError = 160;
    EXPECT_EQ(DosWrite(h, "PATCH", 5, done), 160);
    EXPECT_EQ(done, 0);
    vpc::P().fs.drives[2].writeError = 0;  // the retry dialogue's R
    ASSERT_EQ(DosWrite(h, "PATCH", 5, done), 0);
    ASSERT_EQ(done, 5);
    ASSERT_EQ(DosSetFileTime(h, stamp_), 0);
    ASSERT_EQ(DosClose(h), 0);
    std::string expected = original_;
    expected.replace(size_t(at), 5, "PATCH");
    EXPECT_TRUE(Get('C', "SLEEP.EXE") == expected) << "the save the program finished is kept";
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(FsTest, OrdinaryFilesAreClosedWhenTheProcessEnds) {
    Drive('C');
    Boot();
    DosHandle h = 0;
    ASSERT_EQ(DosCreate("C:\\LEFT.TXT", 0, h), 0);
    uint16_t done = 0;
    ASSERT_EQ(DosWrite(h, "kept", 4, done), 0);
    vpc::CloseAllFiles();
    EXPECT_EQ(Get('C', "LEFT.TXT"), "kept");
    EXPECT_EQ(DosClose(h), 6) << "the handle went with the process";
}

}  // namespace
