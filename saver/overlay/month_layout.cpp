/*
 * Maps a month onto a grid of cells counted row by row. MakeMonthLayout works out the weekday of
 * the 1st from today's date and weekday. It then picks firstCellDay, the day that falls in cell 0,
 * so the 1st lands in the column of its weekday.
 */
#include "overlay/month_layout.h"

#include "common/dates/dates.h"

int FirstOfMonthWeekday(int today, int weekday)
{
    // For example, take today as the 10th, a Wednesday (3). (3 - 9) % 7 is -6, and adding 7 gives
    // 1, so the 1st was a Monday.
    return ((weekday - (today - 1)) % 7 + 7) % 7;
}

MonthLayout MakeMonthLayout(int today, int month, int year, int weekday, int firstDayOfWeek)
{
    MonthLayout layout;
    layout.today = today;
    layout.month = month;
    layout.year = year;
    layout.days = DaysInMonth(month, year);
    layout.firstWeekday = FirstOfMonthWeekday(today, weekday);
    // Sunday counts as 7 here so that a Monday-first week puts it last.
    int d0 = 2 - (layout.firstWeekday == 0 ? 7 : layout.firstWeekday) + firstDayOfWeek;
    if (d0 > 0)
        d0 -= 7;
    // Leave the header row free when the month fits below it.
    if (-d0 + layout.days < 35)
        d0 -= 7;
    layout.firstCellDay = d0;
    return layout;
}

int MonthCellDay(const MonthLayout& layout, int index)
{
    int day = layout.firstCellDay + index;
    return day >= 1 && day <= layout.days ? day : 0;
}

bool MonthDayIsRed(const MonthLayout& layout, int day, int region)
{
    if (day == layout.today)
        return false;
    // Weekdays here count 0 as Sunday, so 0 and 6 are the weekend.
    int weekday = (layout.firstWeekday + day - 1) % 7;
    if (weekday == 0 || weekday == 6)
        return true;
    return IsPublicHoliday(day, layout.month, layout.year, region, true) != 0;
}

int HeaderWeekday(int firstDayOfWeek, int column)
{
    return ((firstDayOfWeek + column) % 7 + 7) % 7;
}

long HeaderFontHeight(long height)
{
    return height < -18 || height > 18 ? height / 2 : height;
}
