#include "http/minute_stamp.h"

#include "common/dates/dates.h"

int32_t MinuteStamp(int year, int month, int day, int hour, int minute)
{
    // DayOfYear reads years below 100 as two digits; a stamp never needs them.
    if (year < 100 || year > 4084 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return 0;
    int64_t stamp = (int64_t)year * 525600 + (int64_t)DayOfYear(day, month, year) * 1440 + hour * 60 + minute;
    return (int32_t)stamp;
}
