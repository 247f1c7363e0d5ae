// Broadcast support, the reboot with its warning, the DOS-version test and
// the clock arithmetic.
#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/realmem.h"
#include "reconfig/restart.h"
#include "vpc/testing/inprocess.h"
#include "vpc/testing/testpc.h"

namespace {

using vpc::test::PowerOn;

TEST(DosVersionAtLeast, ComparesMajorPlusMinorHundredths) {
    struct Case {
        uint8_t major, minor;
        uint16_t wanted;
        bool result;
    } cases[] = {
        {3, 30, 330, true}, {3, 31, 330, true}, {3, 20, 330, false}, {3, 10, 330, false}, {3, 0, 330, false},
        {4, 1, 330, true},  {4, 1, 500, false}, {3, 30, 500, false}, {5, 0, 500, true},   {6, 22, 500, true},
    };
    for (const Case& c : cases) {
        vpc::MachineConfig m;
        m.dosMajor = c.major;
        m.dosMinor = c.minor;
        PowerOn(m);
        EXPECT_EQ(DosVersionAtLeast(c.wanted), c.result) << int(c.major) << "." << int(c.minor) << " vs " << c.wanted;
    }
}

TEST(BroadcastSupported, ConfigurationTableBitOrKeybOnDos5) {
    struct Case {
        uint8_t table, bit, keyb, dosMajor;
        bool result;
    } cases[] = {
        {1, 1, 0, 6, true},   // the keyboard interrupt calls the intercept
        {1, 0, 0, 6, false},  // a table without the bit, no KEYB
        {0, 0, 0, 6, false},  // no table at all
        {0, 0, 1, 5, true},   // KEYB on DOS 5
        {1, 0, 1, 6, true},
        {0, 0, 1, 4, false},  // KEYB of DOS 4 cannot broadcast
    };
    for (const Case& c : cases) {
        vpc::MachineConfig m;
        m.configTable = c.table;
        m.kbdInterceptBit = c.bit;
        m.keyb = c.keyb;
        m.dosMajor = c.dosMajor;
        m.dosMinor = 0;
        PowerOn(m);
        EXPECT_EQ(BroadcastSupported(), c.result)
            << "table " << int(c.table) << " bit " << int(c.bit) << " keyb " << int(c.keyb) << " dos " << int(c.dosMajor);
    }
}

std::string Row(int row) { return vpc::test::ScreenLine(row); }

TEST(RebootWithWarning, RestartsWarmOrColdAsTheMethodSays) {
    struct Case {
        uint8_t method;
        uint16_t resetFlag;
        bool cold;
    } cases[] = {{'W', 0x1234, false}, {'C', 0x0000, true}, {'X', 0x1234, false}};
    for (const Case& c : cases) {
        PowerOn();
        PokeWord(kBiosDataSeg, kBdaResetFlag, 0x5555);
        try {
            RebootWithWarning(c.method);
            ADD_FAILURE() << "returned for method " << c.method;
        } catch (const vpc::PcRestarted& r) {
            EXPECT_EQ(r.cold, c.cold) << c.method;
        }
        EXPECT_EQ(PeekWord(kBiosDataSeg, kBdaResetFlag), c.resetFlag) << c.method;
        EXPECT_EQ(Row(2).substr(0, 65), "Manually reset PC if disk activity ceases but PC does not reboot.");
    }
}

TEST(RebootWithWarning, ASwallowedInterceptIsReportedAndReturns) {
    vpc::MachineConfig m;
    m.swallowCtrlAltDel = 1;
    PowerOn(m);
    PokeByte(kBiosDataSeg, kBdaShiftFlags, 0x10);  // Scroll Lock on
    RebootWithWarning('W');
    const char* expected[] = {
        "",
        "Manually reset PC if disk activity ceases but PC does not reboot.",
        "",
        "All reconfiguration preparations completed.",
        "Broadcasting system reset warning ...",
        "",
        "Automatic reset blocked.  Systems may be unstable.",
        "Reboot manually and check for incompatible TSR's.",
        "",
    };
    // The console started at row 1, column 1: the first CR LF leaves row 1 empty.
    for (int i = 0; i < 9; ++i) {
        std::string row = Row(i + 1);
        EXPECT_EQ(row.substr(0, std::string(expected[i]).size()), expected[i]) << "row " << i + 1;
        EXPECT_EQ(row.find_first_not_of(' ', std::string(expected[i]).size()), std::string::npos) << "row " << i + 1;
    }
    EXPECT_EQ(BiosGetCursorPos().row, 9);
    EXPECT_EQ(PeekWord(kBiosDataSeg, kBdaResetFlag), 0) << "no restart was prepared";
    EXPECT_EQ(PeekByte(kBiosDataSeg, kBdaShiftFlags), 0x10) << "Ctrl and Alt are not left held";
}

TEST(TimeDifference, SplitsTheDifferenceAndClampsAtZero) {
    struct Case {
        TimeOfDay now, start, diff;
    } cases[] = {
        {{0, 0, 1, 0}, {23, 59, 59, 0}, {0, 0, 0, 0}},        // across midnight: negative, so 0
        {{9, 0, 10, 0}, {9, 0, 0, 0}, {0, 0, 10, 0}},
        {{10, 1, 2, 3}, {9, 0, 0, 50}, {1, 1, 1, 53}},
        {{12, 0, 0, 0}, {11, 59, 59, 99}, {0, 0, 0, 1}},
        {{23, 59, 59, 99}, {0, 0, 0, 0}, {23, 59, 59, 99}},
        {{9, 0, 0, 0}, {9, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TimeOfDay d = TimeDifference(c.now, c.start);
        EXPECT_EQ(d.hours, c.diff.hours);
        EXPECT_EQ(d.minutes, c.diff.minutes);
        EXPECT_EQ(d.seconds, c.diff.seconds);
        EXPECT_EQ(d.hundredths, c.diff.hundredths);
    }
}

TEST(NormalizeTime, CarriesEachFieldAndWrapsHours) {
    struct Case {
        int h, m, s, hs;
        TimeOfDay out;
    } cases[] = {
        {9, 0, 0, 0, {9, 0, 0, 0}},
        {9, 59, 59 + 5, 0, {10, 0, 4, 0}},
        {23, 59, 59 + 255, 50, {0, 4, 14, 50}},  // a 255-second delay past midnight
        {1, 2, 3, 250, {1, 2, 5, 50}},
        {0, 125, 0, 0, {2, 5, 0, 0}},
        {47, 0, 0, 0, {23, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TimeOfDay t = NormalizeTime(c.h, c.m, c.s, c.hs);
        EXPECT_EQ(t.hours, c.out.hours) << c.h << ":" << c.m << ":" << c.s << "." << c.hs;
        EXPECT_EQ(t.minutes, c.out.minutes);
        EXPECT_EQ(t.seconds, c.out.seconds);
        EXPECT_EQ(t.hundredths, c.out.hundredths);
    }
}

}  // namespace
