// INSTALL.EXE carries its own images of ZORV's settings blocks: each
// marker occurs exactly once in it, as in ZORV.EXE.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "config/prepare/exeprep.h"

namespace {

int Occurrences(const std::string& haystack, const SettingsBlockRef& block) {
    std::string marker(reinterpret_cast<const char*>(block.bytes), size_t(block.bytes[0]) + 1);
    int n = 0;
    for (size_t at = haystack.find(marker); at != std::string::npos; at = haystack.find(marker, at + 1)) ++n;
    return n;
}

TEST(InstallMarkers, EachOccursExactlyOnceInInstallExe) {
    std::ifstream in(std::string(ZV_BIN_DIR) + "/INSTALL.EXE", std::ios::binary);
    std::string exe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(exe.size(), 1000u) << "bin/INSTALL.EXE is built";
    SettingsBlockRef blocks[] = {imageColorScheme.Ref(), imageSetupBlock.Ref(), imageTimeStampBlock.Ref(),
                                 imageBindingBlock.Ref()};
    const char* names[] = {"ColorScheme", "SetupBlock", "TimeStampBlock", "BindingBlock"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Occurrences(exe, blocks[i]), 1) << names[i];
}

}  // namespace
