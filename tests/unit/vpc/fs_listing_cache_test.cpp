// Searches share the listings of host folders and remember resolved
// directories: what changes, through DOS or behind its back on the host,
// is seen all the same.
#include <filesystem>
#include <string>
#include <vector>

#include "fs_fixture.h"

namespace {

using fstest::FsTest;

std::vector<std::string> Names(const char* pattern, uint8_t mask = 0x37) {
    std::vector<std::string> out;
    DosSearchRec rec;
    for (uint16_t e = DosFindFirst(pattern, mask, rec); e == 0; e = DosFindNext(rec)) out.push_back(rec.name);
    return out;
}

class ListingCache : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        Drive('C');
        Put('C', "DIR/A.TXT", "a");
        Put('C', "DIR/B.TXT", "bb");
        Boot();
    }
};

TEST_F(ListingCache, HostChangesAreSeenAtTheNextFindFirst) {
    EXPECT_EQ(Names("C:\\DIR\\*.*"), (std::vector<std::string>{".", "..", "A.TXT", "B.TXT"}));
    Put('C', "DIR/C.TXT", "c");
    std::filesystem::remove(Host('C', "DIR/A.TXT"));
    EXPECT_EQ(Names("C:\\DIR\\*.*"), (std::vector<std::string>{".", "..", "B.TXT", "C.TXT"}));
    // A file grown on the host: the size found is the new one.
    Put('C', "DIR/B.TXT", "bbbbbb");
    DosSearchRec rec;
    ASSERT_EQ(DosFindFirst("C:\\DIR\\B.TXT", 0, rec), 0);
    EXPECT_EQ(rec.size, 6u);
}

// A name not found in upper case has its folder listed for its other
// cases; the listing serves the next such look while the folder stands
// still, and a name made on the host in any case is found at once.
TEST_F(ListingCache, NamesNotFoundAreLookedForAgainInAChangedFolder) {
    for (const char* missing : {"C:\\DIR\\GONE.COM", "C:\\DIR\\GONE.EXE", "C:\\DIR\\LATER.BAT"}) {
        uint8_t attributes = 0;
        EXPECT_EQ(DosGetAttributes(missing, attributes), 2) << missing;
    }
    Put('C', "DIR/later.bat", "made on the host");
    uint16_t err = 0;
    EXPECT_EQ(ReadDos("C:\\DIR\\LATER.BAT", &err), "made on the host");
    EXPECT_EQ(err, 0);
    std::filesystem::rename(Host('C', "DIR/later.bat"), Host('C', "DIR/Gone.Exe"));
    EXPECT_EQ(ReadDos("C:\\DIR\\GONE.EXE", &err), "made on the host");
    EXPECT_EQ(ReadDos("C:\\DIR\\LATER.BAT", &err), "");
    EXPECT_EQ(err, 2);
}

TEST_F(ListingCache, DosChangesAreSeenAtOnce) {
    DosSearchRec rec;
    ASSERT_EQ(DosFindFirst("C:\\DIR\\*.TXT", 0x27, rec), 0);
    EXPECT_STREQ(rec.name, "A.TXT");
    // Between find-first and find-next: a file rewritten, then hidden.
    ASSERT_EQ(WriteDos("C:\\DIR\\B.TXT", "longer"), 0);
    ASSERT_EQ(DosSetAttributes("C:\\DIR\\B.TXT", kAttrHidden | kAttrArchive), 0);
    ASSERT_EQ(DosFindNext(rec), 0);
    EXPECT_STREQ(rec.name, "B.TXT");
    EXPECT_EQ(rec.attributes, kAttrHidden | kAttrArchive);
    EXPECT_EQ(rec.size, 6u);
    EXPECT_EQ(DosFindNext(rec), 18);
    // Made and removed through DOS.
    ASSERT_EQ(WriteDos("C:\\DIR\\NEW.TXT", "n"), 0);
    EXPECT_EQ(Names("C:\\DIR\\*.TXT", 0), (std::vector<std::string>{"A.TXT", "NEW.TXT"}));
    ASSERT_EQ(DosDelete("C:\\DIR\\A.TXT"), 0);
    EXPECT_EQ(Names("C:\\DIR\\*.TXT", 0), (std::vector<std::string>{"NEW.TXT"}));
}

TEST_F(ListingCache, RemovedAndRemadeDirectories) {
    EXPECT_EQ(Names("C:\\DIR\\*.TXT"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    std::filesystem::remove_all(Host('C', "DIR"));
    DosSearchRec rec;
    EXPECT_EQ(DosFindFirst("C:\\DIR\\*.TXT", 0x37, rec), 3);
    Put('C', "DIR/Z.TXT", "z");
    EXPECT_EQ(Names("C:\\DIR\\*.TXT"), (std::vector<std::string>{"Z.TXT"}));
    // Through DOS, one level deeper.
    ASSERT_EQ(DosMakeDirectory("C:\\DIR\\SUB"), 0);
    ASSERT_EQ(WriteDos("C:\\DIR\\SUB\\S.TXT", "s"), 0);
    EXPECT_EQ(Names("C:\\DIR\\SUB\\*.TXT"), (std::vector<std::string>{"S.TXT"}));
    ASSERT_EQ(DosDelete("C:\\DIR\\SUB\\S.TXT"), 0);
    ASSERT_EQ(DosRemoveDirectory("C:\\DIR\\SUB"), 0);
    EXPECT_EQ(DosFindFirst("C:\\DIR\\SUB\\*.*", 0x37, rec), 3);
    // A drive whose folder is gone is not ready.
    std::filesystem::rename(Host('C'), Host('C') + "-away");
    EXPECT_EQ(DosFindFirst("C:\\DIR\\*.TXT", 0x37, rec), 152);
    uint8_t attributes = 0;
    EXPECT_EQ(DosGetAttributes("C:\\CONFIG.SYS", attributes), 152) << "a name at the root";
    std::filesystem::rename(Host('C') + "-away", Host('C'));
    EXPECT_EQ(Names("C:\\DIR\\*.TXT"), (std::vector<std::string>{"Z.TXT"}));
}

}  // namespace
