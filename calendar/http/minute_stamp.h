// The minute stamp that update periods, file and server times and catalogue
// dates are compared in: year * 525600 + day of year * 1440 + hour * 60 + minute.
#pragma once

#include <cstdint>

// 0 for a date outside 1..12 months, the month's days, 0..23 hours, 0..59
// minutes or years 100..4084 (where the stamp leaves 32 bits).
int32_t MinuteStamp(int year, int month, int day, int hour, int minute);
