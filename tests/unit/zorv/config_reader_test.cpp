// The reading loop of the configuration file over in-memory files, and the
// writers' lines read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configfile.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "errors/checkedfile.h"
#include "errors/ioerror.h"
#include "platform/heap.h"

namespace {

std::string Str(const String255& s) { return std::string(s.CharData(), size_t(s.Length())); }

std::vector<std::string> reported;
void RecordError(const String255& message) { reported.push_back(Str(message)); }

struct ActiveShown {
    const ConfigEntry* entry;
    bool modified;
};
std::vector<ActiveShown> shown;
void RecordActive(const ConfigEntry* entry, bool modified) { shown.push_back({entry, modified}); }

void FailingHandler(const String255& message) {
    ADD_FAILURE() << "unexpected file error: " << Str(message);
    IoStatus = -1;
}

class ConfigReader : public ::testing::Test {
protected:
    void SetUp() override {
        HeapInit(65536);
        SetIoErrorCallback(FailingHandler);
        IoStatus = 0;
        configPath = "C:\\ZORV\\ZORV.CFG";
        automaticMode = false;
        requestedActive = false;
        configUnavailable = false;
        configSysModified = autoexecModified = false;
        setupBlock.setAllowLowerCaseHotkeys('N');
        reported.clear();
        shown.clear();
        configReaderHooks.showError = RecordError;
        configReaderHooks.showActive = RecordActive;
        ASSERT_FALSE(CreateConfigList());
    }
    void TearDown() override {
        FreeConfigList();
        configReaderHooks = ConfigReaderHooks{};
        SetIoErrorCallback(nullptr);
    }

    void Read(const std::string& bytes) {
        data = bytes;
        TextFile f;
        AssignTextMemory(f, configPath, reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()));
        CheckedReset(f);
        ReadConfigEntries(f);
        CheckedCloseText(f);
    }

    std::vector<const ConfigEntry*> Entries() {
        std::vector<const ConfigEntry*> v;
        for (const ConfigEntry* e = configList.sentinel->next; e; e = e->next) v.push_back(e);
        return v;
    }

    std::string data;
};

TEST_F(ConfigReader, NumbersCountNonEmptyLinesOnly) {
    Read("\r\n\r\n\"/Alpha\" A\r\n\r\n\"/Beta\" B\r\n\r\n\r\n\"Gamma\" C\r\n\"/Delta\" D\r\n");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("valid hotkey for option number 3:"), std::string::npos) << reported[0];
    EXPECT_TRUE(configUnavailable);
    EXPECT_EQ(Entries().size(), 3u) << "reading stops at the error; the entries read stay";
}

TEST_F(ConfigReader, ABlankLineIsAnErrorAtItsNumber) {
    Read("\"/Alpha\" A\r\n   \r\n");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("double-quote (\") characters from description number 2."), std::string::npos);
}

TEST_F(ConfigReader, TwoStarsKeepTheFirstActive) {
    Read("\"/Alpha\" A *\r\n\"/Beta\" B *\r\n");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("more than one active configuration (more than one star was found)."),
              std::string::npos);
    EXPECT_EQ(reported[0].find("number"), std::string::npos) << "no line number";
    ASSERT_NE(configList.activeEntry, nullptr);
    EXPECT_TRUE(configList.activeEntry->extension == "A");
}

TEST_F(ConfigReader, ActiveEntryHotkeysAndLineEnds) {
    // LF and CR line ends, a Ctrl-Z that ends the file, a duplicate hotkey.
    Read("\"/Alpha\" A\n\"/apple\" AP *\r\"/Beta\" B\r\n\"/Omega\" O\x1A\"/Zeta\" Z\r\n");
    EXPECT_TRUE(reported.empty());
    std::vector<const ConfigEntry*> e = Entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(configList.activeEntry, e[1]);
    EXPECT_TRUE(configList.hotkeySet == "ABO") << "each hotkey once, in file order";
    EXPECT_EQ(configList.last, e[3]);
    EXPECT_EQ(e[1]->prev, e[0]);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].entry, e[1]);
    EXPECT_FALSE(shown[0].modified);
}

TEST_F(ConfigReader, WithoutAStarTheActivePartShowsNone) {
    configSysModified = true;
    Read("\"/Alpha\" A\r\n");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].entry, nullptr);
    EXPECT_EQ(configList.activeEntry, nullptr);
}

TEST_F(ConfigReader, CharactersBeyondThe127thAreIgnored) {
    Read("\"/Alpha\" A" + std::string(130, ' ') + "*\r\n\"/Beta\" B\r\n");
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(configList.activeEntry, nullptr) << "the star sits beyond the 127th character";
    EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(ConfigReader, AutomaticModeFlagsTheRequestedActiveEntry) {
    automaticMode = true;
    hotkeyArgument = "B";
    Read("\"/Alpha\" A\r\n\"/Beta\" B *\r\n");
    EXPECT_TRUE(requestedActive);
    EXPECT_TRUE(shown.empty()) << "nothing is painted in automatic mode";
}

TEST_F(ConfigReader, HeapShortageStopsWithTheMemoryMessage) {
    // Leave less than 12,288 bytes in one block.
    uint32_t take = HeapMaxAvail() - 12000;
    void* block = HeapGetMem(take);
    ASSERT_NE(block, nullptr);
    Read("\"/Alpha\" A\r\n");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "Insufficient memory to display configuration options.");
    EXPECT_TRUE(Entries().empty());
    HeapFreeMem(block, take);
}

TEST_F(ConfigReader, WrittenLinesReadBackIdentical) {
    const char* lines[] = {
        "\"/Standard\" STD",
        "\"Windows /3.1 with *stars* and / slashes\" W31 *",
        "\"/Clean (no *.SYS, *.EXE, or *.COM device drivers)\" CLN",
        "\"  /x padded  \" X",
        "\"/$pecial chars ~!@#\" $~!",
    };
    std::string file;
    for (const char* l : lines) file += std::string(l) + "\r\n";
    Read(file);
    ASSERT_TRUE(reported.empty()) << reported[0];
    std::vector<const ConfigEntry*> first = Entries();
    ASSERT_EQ(first.size(), 5u);

    std::string written;
    for (const ConfigEntry* e : first) written += Str(ConfigFileLine(*e, e == configList.activeEntry)) + "\r\n";
    EXPECT_EQ(written.substr(0, 18), "\"/Standard\" STD\r\n\"");
    EXPECT_NE(written.find("W31 *\r\n"), std::string::npos);

    std::vector<std::string> before;
    for (const ConfigEntry* e : first)
        before.push_back(Str(e->description) + "|" + Str(e->extension) + "|" +
                         (e == configList.activeEntry ? "*" : ""));
    FreeConfigList();
    ASSERT_FALSE(CreateConfigList());
    Read(written);
    ASSERT_TRUE(reported.empty());
    std::vector<std::string> after;
    for (const ConfigEntry* e : Entries())
        after.push_back(Str(e->description) + "|" + Str(e->extension) + "|" +
                        (e == configList.activeEntry ? "*" : ""));
    EXPECT_EQ(after, before);
}

}  // namespace
