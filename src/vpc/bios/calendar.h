// Civil dates in the proleptic Gregorian calendar, by arithmetic: the PC's
// clock counts days from 1980, the file layer converts host times, and the
// C library's gmtime_r and timegm would read the host's time zone file
// first, once in every program that packs a file time.
#pragma once

#include <cstdint>

namespace vpc {

struct Civil {
    int64_t year;
    int month, day;
};

// a / b rounded towards minus infinity.
int64_t FloorDiv(int64_t a, int64_t b);
// Days since 1970-01-01 of a date; months outside 1 to 12 count on into
// the years around, as timegm counts them.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);
// The date `days` after 1970-01-01 (before it, when negative).
Civil CivilFromDays(int64_t days);

}  // namespace vpc
