// Where the month calendar stands in the saver's grid: the weekday of the
// 1st, the day in each cell, the red days and the header font's height.
// Portable: no windows and no GDI.
#pragma once

// The month as the overlay lays it out from the local date.
struct MonthLayout {
    int today, month, year;
    int days;           // 28..31, 0 for a month outside 1..12
    int firstWeekday;   // of the 1st, 0 Sunday .. 6 Saturday
    int firstCellDay;   // the day in cell 0 (0 or below: before the 1st)
};

// The weekday (0 Sunday .. 6) of the 1st from today's day and weekday.
int FirstOfMonthWeekday(int today, int weekday);
// firstDayOfWeek: 0 Monday .. 6 Sunday. A month that fits into five rows
// after the header row starts in row 1; one that needs six puts its first
// days into the header row.
MonthLayout MakeMonthLayout(int today, int month, int year, int weekday, int firstDayOfWeek);
// The day drawn in cell `index` (row by row from 0), 0 for a blank cell.
int MonthCellDay(const MonthLayout& layout, int index);
// Saturday, Sunday or a public holiday of the region (0 still has the days
// that hold everywhere), never today.
bool MonthDayIsRed(const MonthLayout& layout, int day, int region);
// Weekday (0 Monday .. 6 Sunday) named in column `column` of the header row.
int HeaderWeekday(int firstDayOfWeek, int column);
// The header's font height: halved beyond 18 either way.
long HeaderFontHeight(long height);
