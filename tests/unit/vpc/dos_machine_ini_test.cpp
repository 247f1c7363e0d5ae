// machine.ini: what each key sets, and every kind of bad line reported with
// the file name and its line number.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vpc/machine/machine_ini.h"
#include "vpc/machine/template.h"

namespace {

using vpc::MachineConfig;

bool Parse(const std::string& text, MachineConfig& config, std::vector<std::string>& errors,
           bool checkFolders = false) {
    return vpc::ParseMachineIni(text, "/pc/machine.ini", "/pc", checkFolders, config, errors);
}

const std::string kDrives = "[drive A]\nkind = diskette\n[drive C]\nkind = hard\n";

TEST(MachineIni, TemplateDescribesTheDos62PcWithItsDrives) {
    MachineConfig m;
    std::vector<std::string> errors;
    ASSERT_TRUE(Parse(vpc::TemplateMachineIni(), m, errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(m.cpu, vpc::CpuClass::I80386);
    EXPECT_EQ(m.dosMajor, 6);
    EXPECT_EQ(m.dosMinor, 20);
    EXPECT_STREQ(m.oemName, "MSDOS5.0");
    EXPECT_EQ(m.bootDrive, 'C');
    EXPECT_EQ(m.conventionalKb, 640);
    EXPECT_EQ(m.extendedKb, 8192);
    EXPECT_EQ(m.heapLimit, 65536u);
    const vpc::DriveConfig& a = m.drives[0];
    const vpc::DriveConfig& c = m.drives[2];
    EXPECT_EQ(a.kind, vpc::DriveKind::Diskette);
    EXPECT_EQ(a.biosNumber, 0x00);
    // Drive A holds the distribution diskette; a blank one and the tools
    // diskette lie beside it.
    ASSERT_EQ(m.disketteCount, 3);
    ASSERT_EQ(a.diskette, 0);
    EXPECT_STREQ(m.diskettes[0].name, "DIST");
    EXPECT_EQ(m.diskettes[0].sizeBytes, 1440 * 1024);
    EXPECT_STREQ(m.diskettes[0].hostDir, "/pc/drives/A");
    EXPECT_STREQ(m.diskettes[1].name, "BLANK");
    EXPECT_STREQ(m.diskettes[1].hostDir, "/pc/diskettes/BLANK");
    EXPECT_EQ(m.diskettes[1].sizeBytes, 1440 * 1024);
    EXPECT_EQ(m.diskettes[1].freeBytes, -1) << "what its files leave free";
    EXPECT_STREQ(m.diskettes[2].name, "TOOLS");
    EXPECT_STREQ(m.diskettes[2].hostDir, "/pc/diskettes/TOOLS");
    EXPECT_EQ(m.diskettes[2].sizeBytes, 1440 * 1024);
    EXPECT_EQ(c.kind, vpc::DriveKind::Hard);
    EXPECT_EQ(c.biosNumber, 0x80);
    EXPECT_EQ(c.sizeBytes, 120 * 1024 * 1024);
    EXPECT_EQ(c.freeBytes, 80 * 1024 * 1024);
    EXPECT_STREQ(c.oemName, "MSDOS5.0") << "drives take the machine's OEM name";
    EXPECT_EQ(m.drives[1].kind, vpc::DriveKind::None);
}

TEST(MachineIni, ValuesInAllTheirForms) {
    MachineConfig m;
    std::vector<std::string> errors;
    const std::string text =
        "; comment\n"
        "# another\n"
        "[Machine]\n"
        "  CPU = 286  \r\n"
        "dos = 3.3\n"
        "boot = d:\n"
        "oem = IBM  4.0\n"
        "video = 7\n"
        "adapter = MDA\n"
        "network = logged-in\n"
        "network-local-drives = 3\n"
        "keyb = on\n"
        "store-key = false\n"
        "heap = 12K\n"
        "[drive d:]\n"
        "kind = hard\n"
        "folder = /elsewhere/d\n"
        "bios = 0x81\n"
        "read-error = 154\n"
        "write-error = 160\n"
        "write-error-after = 2K\n"
        "oem = MSDOS5.0\n"
        "[drive B]\n"
        "kind = diskette\n"
        "media = no\n"
        "write-protected = yes\n"
        "not-ready = yes\n";
    ASSERT_TRUE(Parse(text, m, errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(m.cpu, vpc::CpuClass::I80286);
    EXPECT_EQ(m.dosMajor, 3);
    EXPECT_EQ(m.dosMinor, 30);
    EXPECT_EQ(m.bootDrive, 'D');
    EXPECT_STREQ(m.oemName, "IBM  4.0");
    EXPECT_EQ(m.videoMode, 7);
    EXPECT_EQ(m.adapter, vpc::AdapterClass::Mda);
    EXPECT_EQ(m.netShell, 1);
    EXPECT_EQ(m.netLoggedIn, 1);
    EXPECT_EQ(m.netLocalDrives, 3);
    EXPECT_EQ(m.keyb, 1);
    EXPECT_EQ(m.biosStoreKey, 0);
    EXPECT_EQ(m.heapLimit, 12u * 1024);
    const vpc::DriveConfig& d = m.drives[3];
    EXPECT_STREQ(d.hostDir, "/elsewhere/d");
    EXPECT_EQ(d.biosNumber, 0x81);
    EXPECT_EQ(d.faults.readError, 154);
    EXPECT_EQ(d.faults.writeError, 160);
    EXPECT_EQ(d.faults.failAfterBytes, 2048u);
    const vpc::DriveConfig& b = m.drives[1];
    EXPECT_EQ(b.mediaPresent, 0);
    EXPECT_EQ(b.writeProtected, 1);
    EXPECT_EQ(b.notReady, 1);
    EXPECT_EQ(b.biosNumber, 0x00) << "the first diskette drive is BIOS drive 0";
    EXPECT_STREQ(b.oemName, "IBM  4.0");
    EXPECT_STREQ(b.hostDir, "/pc/drives/B");
}

TEST(MachineIni, LinesEndInLfCrLfOrALoneCr) {
    // The same file with each kind of line end (a lone CR is what old Mac editors write).
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end[0] == '\r' && end[1] ? "CR LF" : end[0] == '\r' ? "CR" : "LF");
        std::string text;
        for (const char* line : {"[machine]", "cpu = 286", "", "boot = C", "[drive C]", "kind = hard", "free = 1K"})
            text += std::string(line) + end;
        MachineConfig m;
        std::vector<std::string> errors;
        ASSERT_TRUE(Parse(text, m, errors)) << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(m.cpu, vpc::CpuClass::I80286);
        EXPECT_EQ(m.drives[2].freeBytes, 1024);
        // A bad line is named by its own number.
        text += std::string("colour = red") + end;
        EXPECT_FALSE(Parse(text, m, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "/pc/machine.ini, line 8: unknown key 'colour' in [drive C]");
    }
}

TEST(MachineIni, EachBadLineIsReportedWithFileAndLineNumber) {
    struct Case {
        const char* line;
        const char* message;  // part of the message after "line 2: "
    } cases[] = {
        {"cpu = 486", "'cpu' must be 8086, 286 or 386, not '486'"},
        {"dos = six", "'dos' must be a DOS version"},
        {"dos = 6.200", "'dos' must be a DOS version"},
        {"boot = CC", "'boot' must be a drive letter"},
        {"conventional = 704", "'conventional' must be a number of KB from 64 to 640"},
        {"conventional = 32", "'conventional' must be a number of KB from 64 to 640"},
        {"extended = 70000", "'extended' must be a number of KB from 0 to 65535"},
        {"extended = -1", "'extended' must be a number of KB"},
        {"video = 4", "'video' must be a text mode"},
        {"adapter = hercules", "'adapter' must be vga, ega, cga or mda"},
        {"keyb = maybe", "'keyb' must be yes or no, not 'maybe'"},
        {"network = novell", "'network' must be none, shell or logged-in"},
        {"network-local-drives = 27", "'network-local-drives' must be a number from 0 to 26"},
        {"heap = 100K", "'heap' must be a size from 1024 to 65536 bytes"},
        {"oem = TOOLONGNAME", "'oem' must be 1 to 8 printable characters"},
        {"colour = red", "unknown key 'colour' in [machine]"},
        {"just words", "expected KEY = VALUE, not 'just words'"},
        {"= 5", "a key is missing before '='"},
        {"cpu =", "'cpu' has no value"},
        {"[printer]", "unknown section [printer]"},
        {"[machine", "a section header must end with ']'"},
        {"cpu = 386\ncpu = 286", "'cpu' is set twice in [machine]"},
    };
    for (const Case& c : cases) {
        MachineConfig m;
        std::vector<std::string> errors;
        std::string text = "[machine]\n" + std::string(c.line) + "\n" + kDrives;
        EXPECT_FALSE(Parse(text, m, errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        bool twice = std::strchr(c.line, '\n') != nullptr;
        std::string prefix = std::string("/pc/machine.ini, line ") + (twice ? "3" : "2") + ": ";
        EXPECT_EQ(errors[0].compare(0, prefix.size(), prefix), 0) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

TEST(MachineIni, BadDriveLinesNameTheDrive) {
    struct Case {
        const char* lines;  // after "[drive A]" on line 2
        int line;
        const char* message;
    } cases[] = {
        {"kind = tape", 3, "'kind' of drive A: must be diskette or hard, not 'tape'"},
        {"kind = diskette\nsize = big", 4, "'size' of drive A: must be a number of bytes"},
        {"kind = diskette\nfree = 12Q", 4, "'free' of drive A: must be a number of bytes"},
        {"kind = diskette\nmedia = half", 4, "'media' of drive A: must be yes or no"},
        {"kind = diskette\nread-error = 149", 4, "'read-error' of drive A: must be 0 or a critical error number"},
        {"kind = diskette\nbios = 100h", 4, "'bios' of drive A: must be a BIOS disk number"},
        {"kind = diskette\nspeed = fast", 4, "unknown key 'speed' in [drive A]"},
        {"media = no", 2, "drive A: needs 'kind = diskette' or 'kind = hard'"},
        {"kind = hard\nwrite-protected = yes", 2, "drive A: is a hard drive"},
        {"kind = diskette\nsize = 1K\nfree = 2K", 2, "drive A: has more free space than its size"},
        {"kind = diskette\nbootable = often", 4, "'bootable' of drive A: must be yes or no"},
        {"kind = hard\nbootable = yes", 2, "drive A: cannot be 'bootable': the BIOS boots from a diskette in A: only"},
    };
    for (const Case& c : cases) {
        MachineConfig m;
        std::vector<std::string> errors;
        std::string text = "[machine]\n[drive A]\n" + std::string(c.lines) + "\n[drive C]\nkind = hard\n";
        EXPECT_FALSE(Parse(text, m, errors)) << c.lines;
        ASSERT_EQ(errors.size(), 1u) << c.lines << ": " << (errors.empty() ? "" : errors.back());
        std::string prefix = "/pc/machine.ini, line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(errors[0].compare(0, prefix.size(), prefix), 0) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

TEST(MachineIni, WholeFileProblems) {
    MachineConfig m;
    std::vector<std::string> errors;
    EXPECT_FALSE(Parse("[machine]\nboot = D\n" + kDrives, m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "/pc/machine.ini, line 2: the boot drive D: is not described (add a [drive D] section)");

    EXPECT_FALSE(Parse("[machine]\nboot = A\n[drive A]\nkind = diskette\nmedia = no\n", m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the boot drive A: holds no diskette"), std::string::npos);

    EXPECT_FALSE(Parse(kDrives + "[drive B]\nkind = diskette\nbootable = yes\n", m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("drive B: cannot be 'bootable'"), std::string::npos) << errors[0];

    EXPECT_FALSE(Parse("cpu = 386\n" + kDrives, m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "/pc/machine.ini, line 1: 'cpu' stands before any section ([machine], [drive X] or [diskette NAME])");

    EXPECT_FALSE(Parse(kDrives + "[drive C]\nkind = hard\n", m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("line 5: drive C: is described twice"), std::string::npos);

    // [machine] given again: a key of the first is not set a second time,
    // though drive sections came between.
    EXPECT_FALSE(Parse("[machine]\ncpu = 386\n" + kDrives + "[machine]\nvideo = 3\ncpu = 286\n", m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'cpu' is set twice in [machine]"), std::string::npos) << errors[0];

    EXPECT_FALSE(Parse("[machine]\nvideo = 7\n" + kDrives, m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "/pc/machine.ini: video mode 7 needs adapter = mda");

    // Every bad line is reported, not only the first.
    EXPECT_FALSE(Parse("[machine]\ncpu = 1\ndos = 2\nboot = 3\n" + kDrives, m, errors));
    EXPECT_EQ(errors.size(), 3u);
}

TEST(MachineIni, DriveFoldersMustExistWhenChecked) {
    MachineConfig m;
    std::vector<std::string> errors;
    std::string text = "[machine]\n[drive C]\nkind = hard\nfolder = nowhere/c\n";
    EXPECT_TRUE(Parse(text, m, errors, false));
    EXPECT_FALSE(Parse(text, m, errors, true));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "/pc/machine.ini, line 4: the folder nowhere/c of drive C: does not exist");
}

TEST(MachineIni, LoadNamesAMissingFile) {
    MachineConfig m;
    std::vector<std::string> errors;
    EXPECT_FALSE(vpc::LoadMachineIni("/nonexistent-zorvpc-dir", m, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent-zorvpc-dir/machine.ini: cannot be read"), std::string::npos);
}

// Every key the documentation lists exists, and its example is accepted.
TEST(MachineIni, DocumentedExamplesParse) {
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/docs/machine-ini.md");
    ASSERT_TRUE(in);
    std::string line, section;
    int examples = 0;
    while (std::getline(in, line)) {
        if (line.rfind("## [machine]", 0) == 0) section = "machine";
        if (line.rfind("## [drive X]", 0) == 0) section = "drive";
        if (line.rfind("## [diskette NAME]", 0) == 0) section = "diskette";
        if (line.rfind("## Example", 0) == 0) section.clear();
        if (section.empty() || line.rfind("| `", 0) != 0) continue;
        size_t open = line.rfind("| `"), close = line.rfind('`');
        ASSERT_LT(open + 3, close) << line;
        std::string example = line.substr(open + 3, close - open - 3);
        std::string key = example.substr(0, example.find(' '));
        ASSERT_EQ(line.compare(0, key.size() + 3, "| `" + key), 0) << "the example sets its own key: " << line;
        std::string text = section == "machine" ? "[machine]\n" + example + "\n" + kDrives
                           : section == "diskette"
                               ? "[machine]\n[drive C]\nkind = hard\n[diskette BLANK]\n" + example + "\n"
                               : "[machine]\n[drive C]\nkind = hard\n[drive A]\n" +
                                     std::string(key == "kind" ? "" : "kind = diskette\n") + example +
                                     "\n[diskette BLANK]\n";
        MachineConfig m;
        std::vector<std::string> errors;
        Parse(text, m, errors);
        for (const std::string& e : errors)
            EXPECT_EQ(e.find("line "), std::string::npos) << example << ": " << e;
        ++examples;
    }
    EXPECT_GE(examples, 34);
}

TEST(MachineIni, ArbitraryBytesGiveMessagesNotCrashes) {
    MachineConfig m;
    std::vector<std::string> errors;
    std::string text = std::string("[machine]\ncpu = \x01\xff\n", 20) + std::string(1, '\0') + "\n" + kDrives;
    EXPECT_FALSE(Parse(text, m, errors));
    for (const std::string& e : errors)
        for (unsigned char c : e) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "message shows raw bytes: " << e;
}

}  // namespace
