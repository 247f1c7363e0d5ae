// Find-first and find-next: attribute masks, wildcards, errors and the
// search state kept in the record.
#include <vector>

#include "fs_fixture.h"

namespace {

using fstest::FsTest;

struct Found {
    std::string name;
    uint8_t attributes;
    bool operator==(const Found& o) const { return name == o.name && attributes == o.attributes; }
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.name << "/" << std::hex << int(f.attributes);
}

std::vector<Found> Search(const char* pattern, uint8_t mask, uint16_t* end = nullptr) {
    std::vector<Found> out;
    DosSearchRec rec;
    uint16_t err = DosFindFirst(pattern, mask, rec);
    for (; err == 0; err = DosFindNext(rec)) out.push_back({rec.name, rec.attributes});
    if (end) *end = err;
    return out;
}

std::vector<std::string> Names(const char* pattern, uint8_t mask) {
    std::vector<std::string> out;
    for (const Found& f : Search(pattern, mask)) out.push_back(f.name);
    return out;
}

class SearchTest : public FsTest {
protected:
    void SetUp() override {
        FsTest::SetUp();
        Drive('C');
        Boot();
        ASSERT_EQ(WriteDos("C:\\NORMAL.TXT", "n"), 0);
        ASSERT_EQ(DosSetAttributes("C:\\NORMAL.TXT", 0), 0);
        ASSERT_EQ(WriteDos("C:\\ARC.DAT", "a"), 0);
        ASSERT_EQ(WriteDos("C:\\RO.TXT", "r", kAttrReadOnly), 0);
        ASSERT_EQ(WriteDos("C:\\HID.TXT", "h", kAttrHidden), 0);
        ASSERT_EQ(WriteDos("C:\\SYS.COM", "s", kAttrSystem), 0);
        ASSERT_EQ(WriteDos("C:\\README", "no extension"), 0);
        ASSERT_EQ(DosMakeDirectory("C:\\SUBDIR"), 0);
        ASSERT_EQ(DosMakeDirectory("C:\\HIDDIR"), 0);
        ASSERT_EQ(DosSetAttributes("C:\\HIDDIR", kAttrHidden), 0);
        ASSERT_EQ(WriteDos("C:\\SUBDIR\\INNER.TXT", "i"), 0);
    }
};

TEST_F(SearchTest, AttributeMasksAsDos) {
    const Found normal{"NORMAL.TXT", 0x00}, arc{"ARC.DAT", 0x20}, ro{"RO.TXT", 0x21}, hid{"HID.TXT", 0x22},
        sys{"SYS.COM", 0x24}, readme{"README", 0x20}, sub{"SUBDIR", 0x10}, hiddir{"HIDDIR", 0x12};
    struct Case {
        uint8_t mask;
        std::vector<Found> want;  // in name order
    } cases[] = {
        {0x00, {arc, normal, readme, ro}},                        // normal files always, whatever RO and archive say
        {0x01, {arc, normal, readme, ro}},                        // read-only and archive do not restrict
        {0x20, {arc, normal, readme, ro}},
        {0x02, {arc, hid, normal, readme, ro}},
        {0x04, {arc, normal, readme, ro, sys}},
        {0x10, {arc, normal, readme, ro, sub}},                   // directories only when asked for
        {0x12, {arc, hid, hiddir, normal, readme, ro, sub}},      // a hidden directory needs both bits
        {0x27, {arc, hid, normal, readme, ro, sys}},              // files of every kind, no directories
        {0x37, {arc, hid, hiddir, normal, readme, ro, sub, sys}},
        {0x08, {}},                                               // volume label only: there is none
    };
    for (const Case& c : cases) EXPECT_EQ(Search("C:\\*.*", c.mask), c.want) << "mask " << int(c.mask);

    // Subdirectories list "." and ".." first, as directories.
    EXPECT_EQ(Search("C:\\SUBDIR\\*.*", 0x10),
              (std::vector<Found>{{".", 0x10}, {"..", 0x10}, {"INNER.TXT", 0x20}}));
    EXPECT_EQ(Names("C:\\SUBDIR\\*.*", 0x27), std::vector<std::string>{"INNER.TXT"});
}

TEST_F(SearchTest, WildcardsIn83Semantics) {
    struct Case {
        const char* pattern;
        std::vector<std::string> want;
    } cases[] = {
        {"C:\\*.TXT", {"NORMAL.TXT", "RO.TXT"}},
        {"C:\\*", {"README", "SUBDIR"}},              // "*" has an empty extension
        {"C:\\*.", {"README", "SUBDIR"}},
        {"C:\\?O*.*", {"NORMAL.TXT", "RO.TXT"}},
        {"C:\\R?.*", {"RO.TXT"}},
        {"C:\\R???????.*", {"README", "RO.TXT"}},     // "?" also matches the blank fill
        {"C:\\N*AL.TXT", {"NORMAL.TXT"}},             // everything after "*" in a part is ignored
        {"C:\\*.T?T", {"NORMAL.TXT", "RO.TXT"}},
        {"C:\\normal.txt", {"NORMAL.TXT"}},
        {"C:\\NORMAL.TXTX", {"NORMAL.TXT"}},          // cut at three characters, as DOS does
        {"C:\\????????.???", {"ARC.DAT", "NORMAL.TXT", "README", "RO.TXT", "SUBDIR"}},
        {"SUBDIR\\*.*", {".", "..", "INNER.TXT"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(c.pattern, 0x10), c.want) << c.pattern;
}

TEST_F(SearchTest, ErrorsAndSearchState) {
    uint16_t end = 0;
    DosSearchRec rec;
    EXPECT_EQ(DosFindFirst("C:\\NOWHERE\\*.*", 0x37, rec), 3) << "missing directory";
    EXPECT_EQ(DosFindFirst("C:\\*.XYZ", 0x37, rec), 18) << "no match";
    EXPECT_EQ(DosFindFirst("C:\\A|B.*", 0x37, rec), 2) << "not a file name";
    EXPECT_EQ(DosFindFirst("C:\\", 0x37, rec), 3) << "no name to search for";
    EXPECT_EQ(DosFindFirst("Q:\\*.*", 0x37, rec), 15);
    DosSearchRec blank;
    EXPECT_EQ(DosFindNext(blank), 18) << "a record no search filled";
    Search("C:\\*.TXT", 0, &end);
    EXPECT_EQ(end, 18);

    // A copy of the record goes on from where the original was.
    ASSERT_EQ(DosFindFirst("C:\\*.*", 0x37, rec), 0);
    EXPECT_STREQ(rec.name, "ARC.DAT");
    DosSearchRec copy = rec;
    ASSERT_EQ(DosFindNext(rec), 0);
    ASSERT_EQ(DosFindNext(copy), 0);
    EXPECT_STREQ(rec.name, "HID.TXT");
    EXPECT_STREQ(copy.name, "HID.TXT");
    // Another search in between does not disturb either.
    DosSearchRec other;
    ASSERT_EQ(DosFindFirst("C:\\SUBDIR\\*.*", 0x37, other), 0);
    ASSERT_EQ(DosFindNext(rec), 0);
    EXPECT_STREQ(rec.name, "HIDDIR");
    // Nor do many others (the searches of a tree scan).
    for (int i = 0; i < 40; ++i) {
        std::string p = "C:\\X" + std::to_string(i) + "*.*";
        EXPECT_EQ(DosFindFirst(p.c_str(), 0x37, other), 18);
    }
    ASSERT_EQ(DosFindNext(rec), 0);
    EXPECT_STREQ(rec.name, "NORMAL.TXT");
    // Deleting what was found (a delete loop) skips nothing.
    ASSERT_EQ(DosFindFirst("C:\\*.TXT", 0, rec), 0);
    std::vector<std::string> deleted;
    uint16_t err = 0;
    do {
        deleted.push_back(rec.name);
        std::string path = std::string("C:\\") + rec.name;
        DosSetAttributes(path.c_str(), 0);
        ASSERT_EQ(DosDelete(path.c_str()), 0);
    } while ((err = DosFindNext(rec)) == 0);
    EXPECT_EQ(err, 18);
    EXPECT_EQ(deleted, (std::vector<std::string>{"NORMAL.TXT", "RO.TXT"}));

    // Sizes and times come with each entry.
    ASSERT_EQ(DosFindFirst("C:\\README", 0, rec), 0);
    EXPECT_EQ(rec.size, 12u);
    uint8_t attributes = 0;
    ASSERT_EQ(DosGetAttributes("C:\\README", attributes), 0);
    EXPECT_EQ(rec.attributes, attributes);
    ASSERT_EQ(DosFindFirst("C:\\SUBDIR", 0x10, rec), 0);
    EXPECT_EQ(rec.size, 0u);
    EXPECT_EQ(rec.attributes, 0x10);
}

}  // namespace
