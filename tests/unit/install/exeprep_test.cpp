// Preparing a ZORV.EXE: the blocks found by their markers, written with
// their offsets, the file's date and time kept.
#include <gtest/gtest.h>

#include <cstring>

#include "../shared/errors_testpc.h"
#include "config/prepare/exeprep.h"
#include "errors/checkedfile.h"

namespace {

using storetest::StorePc;

const uint32_t kStamp = storetest::Packed(1994, 3, 9, 8, 15, 20);

template <typename Block>
std::string Bytes(const Block& b) {
    return std::string(reinterpret_cast<const char*>(b.bytes), sizeof b.bytes);
}

class ExePrep : public StorePc {
protected:
    void SetUp() override {
        StorePc::SetUp();
        Boot();
        imageColorScheme = ShippedColorScheme();
        imageSetupBlock = ShippedSetupBlock();
        imageTimeStampBlock = ShippedTimeStampBlock();
        imageBindingBlock = ShippedBindingBlock();
    }

    // A program file with the four blocks at known places among filler.
    std::string MakeExe() {
        std::string exe(20000, '\0');
        for (size_t i = 0; i < exe.size(); ++i) exe[i] = char((i * 7 + 3) % 251);
        Place(exe, 1001, Bytes(ShippedColorScheme()));
        Place(exe, 4003, Bytes(ShippedSetupBlock()));
        Place(exe, 9000, Bytes(ShippedTimeStampBlock()));
        Place(exe, 16383, Bytes(ShippedBindingBlock()));  // across the search's chunk boundary
        // A window with the colour marker's bytes but another length byte.
        std::string decoy = Bytes(ShippedColorScheme()).substr(0, 11);
        decoy[0] = 9;
        Place(exe, 18000, decoy);
        return exe;
    }
    static void Place(std::string& exe, size_t at, const std::string& bytes) { exe.replace(at, bytes.size(), bytes); }

    void PutExe(const std::string& content) {
        Put('C', "ZORV/ZORV.EXE", content);
        SetFileTime("C:\\ZORV\\ZORV.EXE", kStamp);
    }
    static uint32_t ExeTime() { return FileTime("C:\\ZORV\\ZORV.EXE"); }
    std::string Exe() { return Get('C', "ZORV/ZORV.EXE"); }

    static std::string BlockAt(const std::string& exe, size_t at, size_t size) { return exe.substr(at, size); }
    static int32_t OffsetField(const std::string& block) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(block.data()) + block.size() - 4;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
};

TEST_F(ExePrep, TemplatePreparationFillsOffsetsAndStampsTwiceAlike) {
    PutExe(MakeExe());
    TimeStampPair stamps;
    stamps.configSys = 0x1A2B3C4D;
    stamps.autoexecBat = 0x55667788;
    char error[128] = "x";
    ASSERT_TRUE(PrepareZorvExecutable("C:\\ZORV\\ZORV.EXE", &stamps, error, sizeof error)) << error;
    EXPECT_STREQ(error, "");
    std::string once = Exe();
    EXPECT_EQ(OffsetField(BlockAt(once, 1001, 21)), 1001);
    EXPECT_EQ(OffsetField(BlockAt(once, 4003, 422)), 4003);
    EXPECT_EQ(OffsetField(BlockAt(once, 9000, 23)), 9000);
    EXPECT_EQ(OffsetField(BlockAt(once, 16383, 16)), 16383);
    TimeStampBlock t;
    std::memcpy(t.bytes, once.data() + 9000, 23);
    EXPECT_EQ(t.configSysStamp(), 0x1A2B3C4Du);
    EXPECT_EQ(t.autoexecStamp(), 0x55667788u);
    EXPECT_EQ(ExeTime(), kStamp) << "date and time unchanged";
    // Everything but the four blocks is as it was.
    std::string original = MakeExe();
    for (auto [at, size] : {std::pair{1001, 21}, {4003, 422}, {9000, 23}, {16383, 16}})
        Place(original, size_t(at), once.substr(size_t(at), size_t(size)));
    EXPECT_EQ(once, original);

    ASSERT_TRUE(PrepareZorvExecutable("C:\\ZORV\\ZORV.EXE", &stamps, error, sizeof error)) << error;
    EXPECT_EQ(Exe(), once) << "a second preparation lands at the same offsets with the same bytes";
    EXPECT_EQ(ExeTime(), kStamp);
}

TEST_F(ExePrep, AMissingMarkerOrOneAtPositionZeroIsNotFound) {
    std::string exe = MakeExe();
    std::string colours = Bytes(ShippedColorScheme());
    Place(exe, 1001, std::string(21, 'x'));  // the colour block is gone ...
    Place(exe, 0, colours);                   // ... except at position 0, which is never examined
    PutExe(exe);
    char error[128] = "";
    EXPECT_FALSE(PrepareZorvExecutable("C:\\ZORV\\ZORV.EXE", nullptr, error, sizeof error));
    EXPECT_NE(std::string(error).find("C:\\ZORV\\ZORV.EXE"), std::string::npos) << error;
    EXPECT_EQ(Get('C', "ZORV/ZORV.EXE").substr(0, 21), colours);
    EXPECT_FALSE(PrepareZorvExecutable("C:\\ZORV\\NONE.EXE", nullptr, error, sizeof error));
    EXPECT_NE(std::string(error).find("File not found."), std::string::npos) << error;
}

TEST_F(ExePrep, FindBlockOffsetTakesTheLastMatch) {
    std::string exe = MakeExe();
    Place(exe, 12345, Bytes(ShippedSetupBlock()).substr(0, 11));
    PutExe(exe);
    EXPECT_EQ(FindBlockOffset(imageSetupBlock.Ref().blockMarker(), "C:\\ZORV\\ZORV.EXE"), 12345);
    EXPECT_EQ(FindBlockOffset(imageBindingBlock.Ref().blockMarker(), "C:\\ZORV\\ZORV.EXE"), 16383);
    EXPECT_EQ(FindBlockOffset("NOT THERE!", "C:\\ZORV\\ZORV.EXE"), 0);
    EXPECT_EQ(IoStatus, 0);
}

TEST_F(ExePrep, InstallersRecordWritesItsImages) {
    PutExe(MakeExe());
    imageColorScheme.SelectMonochrome();  // INSTALL's palette on a monochrome screen
    imageTimeStampBlock.setAutoexecStamp(0x12345678);
    ASSERT_TRUE(RecordExecutableSettings("C:\\ZORV\\ZORV.EXE"));
    EXPECT_EQ(IoStatus, 0);
    std::string exe = Exe();
    EXPECT_EQ(BlockAt(exe, 1001, 21), Bytes(imageColorScheme));
    EXPECT_EQ(imageColorScheme.blockOffset(), 1001);
    EXPECT_EQ(uint8_t(exe[1001 + 11]), 0x07) << "desktop text of the monochrome palette";
    EXPECT_EQ(BlockAt(exe, 9000, 23), Bytes(imageTimeStampBlock));
    EXPECT_EQ(BlockAt(exe, 4003, 422), Bytes(imageSetupBlock));
    EXPECT_EQ(BlockAt(exe, 16383, 16), Bytes(imageBindingBlock));
    EXPECT_EQ(ExeTime(), kStamp);

    // A block lost from the file stops the record with false.
    std::string broken = MakeExe();
    Place(broken, 9000, std::string(23, 'y'));
    PutExe(broken);
    imageTimeStampBlock = ShippedTimeStampBlock();
    EXPECT_FALSE(RecordExecutableSettings("C:\\ZORV\\ZORV.EXE"));
}

}  // namespace
