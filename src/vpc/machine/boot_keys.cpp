#include "vpc/machine/boot_keys.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "vpc/machine/machine.h"
#include "vpc/term/headless.h"

namespace vpc {

namespace {

constexpr uint16_t kF5 = 0x3F00, kF8 = 0x4200;
constexpr unsigned kDayHundredths = 8640000;
constexpr unsigned kMomentHundredths = 200;
constexpr size_t kMaxTypedLine = 127;

void Write(const std::string& text) { DosWriteConsole(text.data(), uint16_t(text.size())); }

}  // namespace

StartupReading::StartupReading(bool moment)
    : before_(uint8_t(SetStartupKeys(moment ? StartupKeys::Moment : StartupKeys::Reading))) {}
StartupReading::~StartupReading() { SetStartupKeys(StartupKeys(before_)); }

const char* DosBrand() {
    std::string oem(P().machine.oemName);
    return oem.find("IBM") != std::string::npos || oem.find("PCDOS") != std::string::npos ? "PC DOS" : "MS-DOS";
}

void StartupShow(const std::string& line) { Write(line + "\r\n"); }

unsigned ClockHundredths() {
    DosTime t = DosGetTime();
    return unsigned(t.hours) * 360000 + unsigned(t.minutes) * 6000 + unsigned(t.seconds) * 100 + t.hundredths;
}

unsigned HundredthsSince(unsigned start) { return (ClockHundredths() + kDayHundredths - start) % kDayHundredths; }

StartKey StartupMoment(bool wait, bool keys) {
    StartupReading reading(true);
    unsigned start = ClockHundredths();
    for (;;) {
        uint16_t key = 0;
        if (keys && BiosKeyAvailable(key) && (key == kF5 || key == kF8)) {
            BiosReadKey();
            return key == kF5 ? StartKey::Bypass : StartKey::Confirm;
        }
        if (!wait || HundredthsSince(start) >= kMomentHundredths) return StartKey::None;
        Delay(20);
    }
}

Answer AskYesNo(const std::string& text) {
    StartupReading reading(false);
    Write(text + " [Y,N]?");
    for (;;) {
        uint16_t key = BiosReadKey();
        uint8_t ch = uint8_t(key);
        if (ch == 'y' || ch == 'Y') {
            Write("Y\r\n");
            return Answer::Yes;
        }
        if (ch == 'n' || ch == 'N') {
            Write("N\r\n");
            return Answer::No;
        }
        if (ch == 0x1B) {
            Write("\r\n");
            return Answer::AllYes;
        }
        if (key == kF5) {
            Write("\r\n");
            return Answer::AllNo;
        }
    }
}

std::string ReadStartupLine() {
    StartupReading reading(false);
    std::string line;
    for (;;) {
        uint16_t key = BiosReadKey();
        uint8_t ch = uint8_t(key);
        if (ch == 0x0D) {
            Write("\r\n");
            return line;
        }
        if (ch == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                Write("\b \b");
            }
            continue;
        }
        if (ch < 0x20 || line.size() >= kMaxTypedLine) continue;
        line += char(ch);
        Write(std::string(1, char(ch)));
    }
}

}  // namespace vpc
