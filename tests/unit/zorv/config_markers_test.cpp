// Each settings block's marker occurs exactly once in the built ZORV.EXE, so
// that the preparer finds the block itself and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "config/settings.h"

namespace {

std::string ReadBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Occurrences(const std::string& haystack, const SettingsBlockRef& block) {
    // The marker as a ShortString: its length byte and that many bytes.
    std::string marker(reinterpret_cast<const char*>(block.bytes), size_t(block.bytes[0]) + 1);
    int n = 0;
    for (size_t at = haystack.find(marker); at != std::string::npos; at = haystack.find(marker, at + 1)) ++n;
    return n;
}

TEST(SettingsMarkers, EachOccursExactlyOnceInZorvExe) {
    std::string exe = ReadBinary(std::string(ZV_BIN_DIR) + "/ZORV.EXE");
    ASSERT_GT(exe.size(), 1000u) << "bin/ZORV.EXE is built";
    SettingsBlockRef blocks[] = {colorScheme.Ref(), setupBlock.Ref(), timeStampBlock.Ref(), bindingBlock.Ref()};
    const char* names[] = {"ColorScheme", "SetupBlock", "TimeStampBlock", "BindingBlock"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Occurrences(exe, blocks[i]), 1) << names[i];
}

TEST(SettingsMarkers, ShippedLayout) {
    // The file offsets of the fields and the shipped values.
    EXPECT_EQ(colorScheme.bytes[0], 10);
    EXPECT_EQ(bindingBlock.bytes[0], 9);
    EXPECT_EQ(bindingBlock.bytes[10], 0) << "the binding marker's eleventh byte";
    const uint8_t colors[] = {0x00, 0x07, 0x0F, 0x0E, 0x0B, 0x09};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(colorScheme.bytes[11 + i], colors[i]);
    EXPECT_TRUE(setupBlock.configFileName() == "ZORV.CFG");
    EXPECT_EQ(setupBlock.bytes[395], 8);
    const char* flags = "NW\0^~`YYY";
    for (int i = 0; i < 9; ++i) EXPECT_EQ(setupBlock.bytes[408 + i], uint8_t(flags[i])) << 408 + i;
    EXPECT_EQ(setupBlock.bytes[417], 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(setupBlock.executableCommand(i + 1).Empty());
    EXPECT_EQ(timeStampBlock.configSysStamp(), 0u);
    EXPECT_EQ(timeStampBlock.autoexecStamp(), 0u);
    EXPECT_EQ(colorScheme.blockOffset(), 0);
    EXPECT_EQ(setupBlock.blockOffset(), 0);
    EXPECT_EQ(timeStampBlock.blockOffset(), 0);
    EXPECT_EQ(bindingBlock.blockOffset(), 0);
    // Offsets and stamps are stored least significant byte first.
    TimeStampBlock t = timeStampBlock;
    t.setAutoexecStamp(0x11223344);
    EXPECT_EQ(t.bytes[15], 0x44);
    EXPECT_EQ(t.bytes[18], 0x11);
    t.Ref().setBlockOffset(0x01020304);
    EXPECT_EQ(t.bytes[19], 0x04);
    EXPECT_EQ(t.bytes[22], 0x01);
}

}  // namespace
