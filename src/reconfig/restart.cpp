#include "reconfig/restart.h"

#include <cstring>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/realmem.h"

namespace {

void Console(const char* text) { DosWriteConsole(text, uint16_t(std::strlen(text))); }

constexpr uint8_t kCtrlAlt = kShiftCtrl | kShiftAlt;

}  // namespace

bool BroadcastSupported() {
    SystemConfigResult config = BiosGetSystemConfig();
    bool noTable = config.carry && (config.ah == 0x80 || config.ah == 0x86);
    if (!noTable) {
        uint8_t feature1 = PeekByte(config.table.seg, uint16_t(config.table.off + 5));
        if (feature1 & 0x10) return true;
    }
    return KeybInstallCheck() == 0xFFFF && DosVersionAtLeast(500);
}

void RebootWithWarning(uint8_t rebootMethod) {
    Console("\r\nManually reset PC if disk activity ceases but PC does not reboot.\r\n\r\n"
            "All reconfiguration preparations completed.\r\n"
            "Broadcasting system reset warning ...\r\n\r\n");

    DisableInterrupts();
    uint8_t before = PeekByte(kBiosDataSeg, kBdaShiftFlags);
    PokeByte(kBiosDataSeg, kBdaShiftFlags, uint8_t(before | kCtrlAlt));
    bool carry = BiosKeyboardIntercept(0x53);
    uint8_t after = PeekByte(kBiosDataSeg, kBdaShiftFlags);
    EnableInterrupts();

    if (carry && (after & kCtrlAlt) == kCtrlAlt) {
        DisableInterrupts();
        PokeWord(kBiosDataSeg, kBdaResetFlag, rebootMethod == 'C' ? 0x0000 : 0x1234);
        BiosJumpToRestart();
    }

    // The PC keeps running: give the keyboard its real shift state back, or
    // the next keystrokes at the DOS prompt would arrive as Ctrl-Alt keys.
    PokeByte(kBiosDataSeg, kBdaShiftFlags, before);
    Console("Automatic reset blocked.  Systems may be unstable.\r\n"
            "Reboot manually and check for incompatible TSR's.\r\n\r\n");
}

bool DosVersionAtLeast(uint16_t version) {
    DosVersionInfo v = DosGetVersion();
    return uint32_t(v.major) * 100 + v.minor >= version;
}

TimeOfDay ClockNow() {
    DosTime t = DosGetTime();
    return TimeOfDay{t.hours, t.minutes, t.seconds, t.hundredths};
}

int32_t TimeInHundredths(const TimeOfDay& t) {
    return int32_t(t.hours) * 360000 + int32_t(t.minutes) * 6000 + int32_t(t.seconds) * 100 + t.hundredths;
}

TimeOfDay TimeDifference(const TimeOfDay& now, const TimeOfDay& start) {
    int32_t d = TimeInHundredths(now) - TimeInHundredths(start);
    if (d < 0) d = 0;
    TimeOfDay r;
    r.hours = int(d / 360000);
    r.minutes = int(d / 6000 % 60);
    r.seconds = int(d / 100 % 60);
    r.hundredths = int(d % 100);
    return r;
}

TimeOfDay NormalizeTime(int hours, int minutes, int seconds, int hundredths) {
    TimeOfDay r;
    seconds += hundredths / 100;
    r.hundredths = hundredths % 100;
    minutes += seconds / 60;
    r.seconds = seconds % 60;
    hours += minutes / 60;
    r.minutes = minutes % 60;
    r.hours = hours % 24;
    return r;
}
