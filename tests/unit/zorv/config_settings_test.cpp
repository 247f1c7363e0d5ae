// Writing ZORV's settings blocks back into its own executable.
#include <gtest/gtest.h>

#include <cstring>

#include "../shared/errors_testpc.h"
#include "config/settings.h"
#include "errors/checkedfile.h"

namespace {

using storetest::StorePc;

const uint32_t kStamp = storetest::Packed(1996, 11, 2, 23, 59, 58);

class SettingsWrite : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Boot();
        savedColors = colorScheme;
        savedSetup = setupBlock;
        savedTimes = timeStampBlock;
        savedBinding = bindingBlock;
    }
    void TearDown() override {
        colorScheme = savedColors;
        setupBlock = savedSetup;
        timeStampBlock = savedTimes;
        bindingBlock = savedBinding;
        StorePc::TearDown();
    }

    // ZORV.EXE as INSTALL leaves it: the blocks at their offsets.
    void PutPreparedExe() {
        std::string exe(8000, '\x90');
        colorScheme.Ref().setBlockOffset(500);
        setupBlock.Ref().setBlockOffset(1000);
        timeStampBlock.Ref().setBlockOffset(3000);
        bindingBlock.Ref().setBlockOffset(7000);
        exe.replace(500, 21, Bytes(colorScheme.Ref()));
        exe.replace(1000, 422, Bytes(setupBlock.Ref()));
        exe.replace(3000, 23, Bytes(timeStampBlock.Ref()));
        exe.replace(7000, 16, Bytes(bindingBlock.Ref()));
        Put('C', "ZORV/ZORV.EXE", exe);
        SetFileTime("C:\\ZORV\\ZORV.EXE", kStamp);
    }
    static std::string Bytes(const SettingsBlockRef& b) {
        return std::string(reinterpret_cast<const char*>(b.bytes), b.size);
    }
    static uint32_t ExeTime() { return FileTime("C:\\ZORV\\ZORV.EXE"); }
    std::string Exe() { return Get('C', "ZORV/ZORV.EXE"); }

    ColorScheme savedColors;
    SetupBlock savedSetup;
    TimeStampBlock savedTimes;
    BindingBlock savedBinding;
};

TEST_F(SettingsWrite, ColoursSavedTwiceLandAtTheSameOffsetWithTheSameBytes) {
    PutPreparedExe();
    colorScheme.setPopupBackground(0x04);
    EXPECT_TRUE(WriteBlockToExecutable(colorScheme.Ref()));
    std::string once = Exe();
    EXPECT_EQ(once.substr(500, 21), Bytes(colorScheme.Ref()));
    EXPECT_EQ(uint8_t(once[500 + 16]), 0x04);
    EXPECT_EQ(ExeTime(), kStamp) << "the executable's date and time do not change";
    EXPECT_TRUE(WriteBlockToExecutable(colorScheme.Ref()));
    EXPECT_EQ(Exe(), once);
    EXPECT_EQ(ExeTime(), kStamp);
    EXPECT_EQ(once.size(), 8000u);
}

TEST_F(SettingsWrite, TwoBlocksInOneOpening) {
    PutPreparedExe();
    bindingBlock.setBindingFlag(1);
    timeStampBlock.setAutoexecStamp(0xCAFEF00D);
    EXPECT_TRUE(WriteBlocksToExecutable(bindingBlock.Ref(), timeStampBlock.Ref()));
    std::string exe = Exe();
    EXPECT_EQ(exe.substr(7000, 16), Bytes(bindingBlock.Ref()));
    EXPECT_EQ(exe.substr(3000, 23), Bytes(timeStampBlock.Ref()));
    EXPECT_EQ(ExeTime(), kStamp);
}

TEST_F(SettingsWrite, AnUnpreparedExecutableIsNotWritten) {
    PutPreparedExe();
    std::string before = Exe();
    setupBlock.Ref().setBlockOffset(0);  // as in a file INSTALL has not prepared
    setupBlock.setInputTimeout(30);
    std::vector<std::string> box;
    KeySeeing("Esc", 11, box);
    EXPECT_FALSE(WriteBlockToExecutable(setupBlock.Ref()));
    EXPECT_EQ(Exe(), before) << "the header is not overwritten";
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(box[0].find("Zorvidan cannot save its settings in"), std::string::npos) << box[0];
    EXPECT_EQ(KeysLeft(), 0u);
}

TEST_F(SettingsWrite, AnOffsetWithoutItsMarkerIsNotWritten) {
    struct Case {
        const char* what;
        int32_t setupOffset;
    } cases[] = {
        {"into the file header", 16},
        {"at another block (the colours')", 500},
        {"one byte off", 1001},
        {"too near the end for the block", 7900},
        {"past the end", 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutPreparedExe();
        std::string before = Exe();
        setupBlock.Ref().setBlockOffset(c.setupOffset);
        setupBlock.setInputTimeout(30);
        std::vector<std::string> box;
        KeySeeing("Esc", 11, box);
        EXPECT_FALSE(WriteBlockToExecutable(setupBlock.Ref()));
        EXPECT_EQ(Exe(), before) << "nothing is written";
        ASSERT_EQ(box.size(), 1u);
        EXPECT_NE(box[0].find("Zorvidan cannot save its settings in"), std::string::npos) << box[0];
        EXPECT_EQ(IoStatus, 0);
    }
    // Two blocks in one opening: a damaged second offset keeps the first unwritten too.
    PutPreparedExe();
    std::string before = Exe();
    bindingBlock.setBindingFlag(1);
    timeStampBlock.Ref().setBlockOffset(16);
    std::vector<std::string> box;
    KeySeeing("Esc", 11, box);
    EXPECT_FALSE(WriteBlocksToExecutable(bindingBlock.Ref(), timeStampBlock.Ref()));
    EXPECT_EQ(Exe(), before);
    EXPECT_EQ(box.size(), 1u);
}

TEST_F(SettingsWrite, AReadOnlyExecutableCannotKeepSettings) {
    PutPreparedExe();
    ASSERT_EQ(DosSetAttributes("C:\\ZORV\\ZORV.EXE", kAttrReadOnly), 0);
    IoErrorMode = 2;  // as the Setup window's save
    std::vector<std::string> box;
    KeySeeing("C", 12, box);
    EXPECT_FALSE(WriteBlockToExecutable(setupBlock.Ref()));
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NE(box[0].find("C:\\ZORV\\ZORV.EXE - File access denied."), std::string::npos) << box[0];
}

}  // namespace
