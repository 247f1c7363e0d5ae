// ZORV.CFG on a drive: reading, the two error modes, the writers, the
// hotkey look-up.
#include <gtest/gtest.h>

#include "../shared/errors_testpc.h"
#include "config/configfile.h"
#include "config/runstate.h"
#include "config/settings.h"
#include "platform/heap.h"
#include "ui/colors.h"

namespace {

using storetest::StorePc;

std::vector<std::string> painted;
void RecordActive(const ConfigEntry* entry, bool modified) {
    painted.push_back(entry ? std::string(entry->extension.CharData(), size_t(entry->extension.Length())) +
                                  (modified ? "?" : "")
                            : "(NONE SPECIFIED)");
}

class ConfigFile : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Boot();
        programDir = "C:\\ZORV\\";
        configPath = "C:\\ZORV\\ZORV.CFG";
        bootDrive = 'C';
        automaticMode = requestedActive = false;
        configUnavailable = false;
        configSysModified = autoexecModified = false;
        setupBlock.setAllowLowerCaseHotkeys('N');
        painted.clear();
        configReaderHooks = ConfigReaderHooks{};
        configReaderHooks.showActive = RecordActive;
        std::filesystem::create_directories(Host('C', "ZORV"));
        ASSERT_FALSE(CreateConfigList());
    }
    void TearDown() override {
        FreeConfigList();
        configReaderHooks = ConfigReaderHooks{};
        automaticMode = false;
        StorePc::TearDown();
    }
    int Count() {
        int n = 0;
        for (ConfigEntry* e = configList.sentinel->next; e; e = e->next) ++n;
        return n;
    }
};

TEST_F(ConfigFile, ReadsTheFileAndPaintsTheActiveEntry) {
    Put('C', "ZORV/ZORV.CFG", "\"/Standard\" STD\r\n\"/Windows\" WIN *\r\n\"/Clean\" CLN");
    ReadConfigFile();
    EXPECT_FALSE(configUnavailable);
    EXPECT_EQ(Count(), 3);
    ASSERT_NE(configList.activeEntry, nullptr);
    EXPECT_TRUE(configList.activeEntry->extension == "WIN");
    EXPECT_EQ(painted, (std::vector<std::string>{"WIN"}));
    EXPECT_EQ(CurrentHelpContext(), 0);
}

TEST_F(ConfigFile, AMissingFileIsReportedOnTheDesktop) {
    std::vector<std::string> status, box;
    Key("Esc", [&] {
        status.push_back(vpc::test::ScreenLine(6));
        box.push_back(vpc::test::ScreenLine(11) + vpc::test::ScreenLine(12));
    });
    ReadConfigFile();
    EXPECT_TRUE(configUnavailable);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(status[0].find("Configuration information is unavailable."), std::string::npos) << status[0];
    EXPECT_NE(box[0].find("Zorvidan cannot find the C:\\ZORV\\ZORV.CFG"), std::string::npos) << box[0];
    EXPECT_EQ(KeysLeft(), 0u) << "later errors (the empty list) are silent";
    EXPECT_TRUE(painted.empty());
}

TEST_F(ConfigFile, OnlyEmptyLinesIsAnEmptyFile) {
    Put('C', "ZORV/ZORV.CFG", "\r\n\r\n\r\n");
    std::vector<std::string> box;
    Key("Enter", [&] { box.push_back(vpc::test::ScreenText()); });
    ReadConfigFile();
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(box[0].find("Configuration file C:\\ZORV\\ZORV.CFG is empty."), std::string::npos) << box[0];
    EXPECT_EQ(painted, (std::vector<std::string>{"(NONE SPECIFIED)"}));
}

TEST_F(ConfigFile, AutomaticModeEndsAtTheFirstError) {
    automaticMode = true;
    Put('C', "ZORV/ZORV.CFG", "\"/Standard\" STD\r\n\"/Std\" ABCD\r\n");
    std::vector<std::string> status;
    KeySeeing("Esc", 4, status);
    EXPECT_EQ(Run([] { ReadConfigFile(); }), 1);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_NE(status[0].find("Configuration information is unavailable."), std::string::npos) << status[0];
}

TEST_F(ConfigFile, WritersProduceExactLinesThatReadBack) {
    Put('C', "ZORV/ZORV.CFG",
        "junk \"  /Standard  \"  std\r\n\n\"Windows /3.1\" w31 * trailing\r\n\"/Clean (no *.SYS)\" CLN\x1A rest");
    ReadConfigFile();
    ASSERT_EQ(Count(), 3);
    ConfigEntry* clean = configList.last;
    WriteConfigFile(clean);
    const std::string marked =
        "\"/Standard\" STD\r\n\"Windows /3.1\" W31\r\n\"/Clean (no *.SYS)\" CLN *\r\n";
    EXPECT_EQ(Get('C', "ZORV/ZORV.CFG"), marked);
    EXPECT_TRUE(configList.activeEntry->extension == "W31") << "WriteConfigFile leaves activeEntry";

    RewriteConfigFile();  // the InfoBox needs no key
    EXPECT_EQ(Get('C', "ZORV/ZORV.CFG"),
              "\"/Standard\" STD\r\n\"Windows /3.1\" W31 *\r\n\"/Clean (no *.SYS)\" CLN\r\n");
    EXPECT_EQ(IoErrorRow, 11);
    EXPECT_EQ(ScreenRectDepth(), 0) << "the progress box is removed";

    FreeConfigList();
    ASSERT_FALSE(CreateConfigList());
    ReadConfigFile();
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(configList.activeEntry->extension == "W31");
    EXPECT_TRUE(configList.hotkeySet == "S3C");
}

TEST_F(ConfigFile, AltF9ConfirmsWithTheFileName) {
    Put('C', "ZORV/ZORV.CFG", "\"/Standard\" STD *\r\n\"/Clean\" CLN\r\n");
    ReadConfigFile();
    std::vector<std::string> prompt;
    KeySeeing("F10", 12, prompt);
    UpdateConfigFileCommand(configList.last);
    ASSERT_EQ(prompt.size(), 1u);
    EXPECT_NE(prompt[0].find("  ZORV.CFG updated.  "), std::string::npos) << prompt[0];
    EXPECT_EQ(Get('C', "ZORV/ZORV.CFG"), "\"/Standard\" STD\r\n\"/Clean\" CLN *\r\n");
}

TEST_F(ConfigFile, FindEntryByHotkey) {
    Put('C', "ZORV/ZORV.CFG", "\"/Standard\" STD\r\n\"/Second S\" SS2\r\n\"/Clean\" CLN\r\n");
    ReadConfigFile();
    FindEntryByHotkey('S');
    ASSERT_NE(configList.activeEntry, nullptr);
    EXPECT_TRUE(configList.activeEntry->extension == "STD") << "the first entry with the hotkey wins";
    std::vector<std::string> box;
    Key("Esc", [&] { box.push_back(vpc::test::ScreenText()); });
    EXPECT_EQ(Run([] { FindEntryByHotkey('X'); }), 1);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(box[0].find("Memory reconfiguration canceled due to error."), std::string::npos);
    EXPECT_NE(box[0].find("Hotkey X is not defined in the"), std::string::npos) << box[0];
}

TEST_F(ConfigFile, AShortHeapStopsTheSentinel) {
    FreeConfigList();
    uint32_t take = HeapMaxAvail() - 10000;
    void* block = HeapGetMem(take);
    Key("Esc");
    EXPECT_TRUE(CreateConfigList());
    EXPECT_TRUE(configUnavailable);
    HeapFreeMem(block, take);
    configUnavailable = false;
    ASSERT_FALSE(CreateConfigList());
}

}  // namespace
