// The virtual clock of headless and test PCs.
#pragma once

#include <cstdint>

namespace vpc {

// Days since 1980-01-01 of a date.
uint32_t DayNumberOf(int year, int month, int day);
// Sets the virtual clock (headless PCs and test PCs run on it when
// P().bios.virtualTime is set).
void SetVirtualClock(int year, int month, int day, int hours, int minutes, int seconds);
// Lets `hundredths` of a second of virtual time pass.
void AdvanceVirtualTime(uint32_t hundredths);
uint64_t VirtualNowHundredths();
// Writes the BIOS tick count for the current time of day.
void SyncBiosTicks();

// The virtual clock a PC starts with unless told otherwise.
constexpr int kDefaultYear = 1995, kDefaultMonth = 6, kDefaultDay = 15, kDefaultHour = 9;

}  // namespace vpc
