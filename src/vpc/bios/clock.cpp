// The PC's clock: real time in a terminal, virtual time headless and on
// test PCs (advanced only while a program waits or polls with no key).
#include <ctime>

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "vpc/bios/calendar.h"
#include "vpc/bios/clock.h"
#include "vpc/machine/hostio.h"
#include "vpc/machine/machine.h"

namespace vpc {

namespace {

constexpr uint64_t kDay = 8640000;          // hundredths per day
constexpr uint32_t kTicksPerDay = 0x1800B0;

// 1980-01-01, the day the PC's day numbers count from, in days since
// 1970-01-01.
constexpr int64_t kDay1980 = 3652;

DosDate FromDayNumber(uint32_t days) {
    Civil c = CivilFromDays(kDay1980 + days);
    DosDate d;
    d.weekday = uint8_t((days + 2) % 7);  // 1980-01-01 was a Tuesday
    d.year = uint16_t(c.year);
    d.month = uint8_t(c.month);
    d.day = uint8_t(c.day);
    return d;
}

struct RealNow {
    DosDate date;
    uint64_t hundredths;
};

RealNow HostNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t t = ts.tv_sec;
    tm local{};
    localtime_r(&t, &local);
    RealNow n;
    n.date.year = uint16_t(local.tm_year + 1900);
    n.date.month = uint8_t(local.tm_mon + 1);
    n.date.day = uint8_t(local.tm_mday);
    n.date.weekday = uint8_t(local.tm_wday);
    n.hundredths = uint64_t(local.tm_hour) * 360000 + uint64_t(local.tm_min) * 6000 + uint64_t(local.tm_sec) * 100 +
                   uint64_t(ts.tv_nsec / 10000000);
    return n;
}

uint64_t TimeOfDayHundredths() {
    const BiosState& b = P().bios;
    return b.virtualTime ? b.virtualHundredths % kDay : HostNow().hundredths;
}

}  // namespace

uint32_t DayNumberOf(int year, int month, int day) { return uint32_t(DaysFromCivil(year, month, day) - kDay1980); }

void SetVirtualClock(int year, int month, int day, int hours, int minutes, int seconds) {
    BiosState& b = P().bios;
    b.dayNumber = DayNumberOf(year, month, day);
    b.virtualHundredths = uint64_t(hours) * 360000 + uint64_t(minutes) * 6000 + uint64_t(seconds) * 100;
    SyncBiosTicks();
}

uint64_t VirtualNowHundredths() { return P().bios.virtualHundredths; }

void SyncBiosTicks() {
    uint64_t h = TimeOfDayHundredths();
    PokeDword(kBiosDataSeg, kBdaTicks, uint32_t(h * kTicksPerDay / kDay));
}

void AdvanceVirtualTime(uint32_t hundredths) {
    BiosState& b = P().bios;
    uint64_t before = b.virtualHundredths / kDay;
    b.virtualHundredths += hundredths;
    if (b.virtualHundredths / kDay != before) PokeByte(kBiosDataSeg, kBdaMidnight, 1);
    SyncBiosTicks();
}

}  // namespace vpc

DosDate DosGetDate() {
    const vpc::BiosState& b = vpc::P().bios;
    if (!b.virtualTime) return vpc::HostNow().date;
    return vpc::FromDayNumber(uint32_t(b.dayNumber + b.virtualHundredths / vpc::kDay));
}

DosTime DosGetTime() {
    uint64_t h = vpc::TimeOfDayHundredths();
    vpc::SyncBiosTicks();
    DosTime t;
    t.hours = uint8_t(h / 360000);
    t.minutes = uint8_t(h / 6000 % 60);
    t.seconds = uint8_t(h / 100 % 60);
    t.hundredths = uint8_t(h % 100);
    return t;
}

void Delay(uint16_t milliseconds) {
    vpc::HostIo& host = vpc::Host();
    if (host.refresh) host.refresh();
    uint32_t hundredths = (uint32_t(milliseconds) + 9) / 10;
    if (host.sleep) {
        host.sleep(hundredths);
    } else {
        vpc::AdvanceVirtualTime(hundredths);
    }
}
