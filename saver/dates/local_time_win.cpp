#include "common/dates/dates.h"

#include <windows.h>

#include "base/seams.h"

void GetLocalTimeFields(int* day, int* month, int* year, int* hour, int* minute, int* second, int* weekday)
{
    // Through the seam: the test build runs on a clock of its own.
    SYSTEMTIME now;
    gSaverSeams.localTime(&now);
    *day = now.wDay;
    *month = now.wMonth;
    *year = now.wYear;
    *hour = now.wHour;
    *minute = now.wMinute;
    *second = now.wSecond;
    *weekday = now.wDayOfWeek;
}
