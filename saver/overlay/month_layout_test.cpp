/*
 * Checks the portable month layout against date arithmetic of its own. A Zeller weekday and a
 * Gregorian month length are computed here, and every month from 1950 to 2100 is laid out for each
 * first day of the week and for several values of today. The cells are then walked to confirm one
 * unbroken run of days 1..days that starts in the expected cell. Further cases pin chosen start
 * cells, the 1st's weekday derived from today's, red days for fixed dates and regions, and the
 * halving of the header font.
 */
#include "overlay/month_layout.h"

#include <gtest/gtest.h>

namespace {

// Zeller's congruence, independent of the dates code: 0 Sunday .. 6 Saturday.
int Zeller(int day, int month, int year)
{
    // January and February count as months 13 and 14 of the year before, so a leap day falls at
    // the end of the counted year; 1 February 2026 becomes month 14 of 2025.
    if (month < 3) {
        month += 12;
        year -= 1;
    }
    // k is the year within its century and j the century; for month 14 of 2025, k = 25 and j = 20,
    // so h = (1 + 39 + 25 + 6 + 5 + 100) % 7 = 1.
    int k = year % 100, j = year / 100;
    int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;   // 0 Saturday
    // Moves Zeller's Saturday-based h to a Sunday-based weekday: h 1 (Sunday) gives 0 and h 0
    // (Saturday) gives 6, so 1 February 2026 yields 0.
    return (h + 6) % 7;
}

int MonthLength(int month, int year)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule, so 2000 is a leap year and 2100 is not; both fall inside the range the first
    // test walks.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must be 1..12, since it indexes the table as month - 1.
    return month == 2 && leap ? 29 : lengths[month - 1];
}

TEST(MonthLayout, EveryMonthOf1950To2100StandsWhereItsFirstWeekdayPutsIt)
{
    for (int year = 1950; year <= 2100; ++year)
        for (int month = 1; month <= 12; ++month) {
            int days = MonthLength(month, year);
            int first = Zeller(1, month, year);
            for (int firstDay = 0; firstDay <= 6; ++firstDay) {
                // The 1st's column in first-day order (weekday 1 is Monday).
                int c = ((first + 6) % 7 - firstDay + 7) % 7;
                // A month that fits the 35 cells below the header row starts at row 1, cell 7 + c;
                // otherwise its 1st shares the header row at cell c. February 2026 gives 6 + 28 =
                // 34, so cell 13, and March 2026 gives 6 + 31 = 37, so cell 6.
                int expected = c + days <= 35 ? 7 + c : c;
                // A 28-day month beginning in column 0 fills exactly four rows and is expected in
                // row 2, cell 14, not in cell 7 as the rule above would give.
                if (days == 28 && c == 0)
                    expected = 14;
                // Any day of the month as today gives the same layout.
                for (int today : {1, 7, 14, 15, 21, 28, days}) {
                    SCOPED_TRACE(testing::Message() << year << "-" << month << " today " << today << " first day "
                                                    << firstDay);
                    // Today's weekday comes from Zeller, so the layout has to derive the 1st's
                    // weekday itself; any today of the month must give the same cells.
                    MonthLayout layout = MakeMonthLayout(today, month, year, Zeller(today, month, year), firstDay);
                    ASSERT_EQ(layout.days, days);
                    ASSERT_EQ(layout.firstWeekday, first);
                    // Both stay -1 until day 1 is met: before it, blank cells are allowed, and
                    // after the last day only blanks may follow.
                    int cellOfFirst = -1, previous = -1;
                    for (int cell = 0; cell < 6 * 7; ++cell) {
                        int d = MonthCellDay(layout, cell);
                        if (d == 0) {
                            // A blank cell is accepted only before the 1st or after the last day;
                            // a blank between two days fails here.
                            ASSERT_TRUE(previous == -1 || previous == days) << "gap at cell " << cell;
                            continue;
                        }
                        if (d == 1)
                            cellOfFirst = cell;
                        // Each drawn day is the one before plus 1, and the first drawn day is 1.
                        ASSERT_EQ(d, previous == -1 ? 1 : previous + 1) << "cell " << cell;
                        previous = d;
                    }
                    ASSERT_EQ(cellOfFirst, expected);
                    ASSERT_EQ(previous, days) << "the last day falls outside 6 x 7 cells";
                    // Cell 42 lies past the 6 x 7 grid and must come back blank.
                    ASSERT_EQ(MonthCellDay(layout, 42), 0);
                }
                for (int i = 0; i < 7; ++i)
                    ASSERT_EQ(HeaderWeekday(firstDay, i), (firstDay + i) % 7);
            }
        }
}

TEST(MonthLayout, SpotMonthsStartInTheirCells)
{
    struct Case {
        int days, firstWeekday, firstDay, cell;   // weekday 0 Sunday; first day 0 Monday
    } cases[] = {
        {31, 1, 0, 7},   // the header row stays free
        {30, 2, 0, 8},
        {31, 0, 0, 6},   // six rows: the 1st beside the weekday names
        {31, 1, 6, 8},
        {28, 1, 0, 14},  // four full weeks start in row 2
    };
    for (const Case& k : cases) {
        // A month of that length whose 1st is that weekday.
        int month = 0, year = 0;
        // Searches 2001 to 2039 for a month with the wanted length and weekday of the 1st; month 0
        // after the loop means none was found.
        for (int y = 2001; y < 2040 && !month; ++y)
            for (int m = 1; m <= 12 && !month; ++m)
                if (MonthLength(m, y) == k.days && Zeller(1, m, y) == k.firstWeekday) {
                    month = m;
                    year = y;
                }
        ASSERT_NE(month, 0);
        // Today is the 1st, so today's weekday is the 1st's weekday itself.
        MonthLayout layout = MakeMonthLayout(1, month, year, k.firstWeekday, k.firstDay);
        EXPECT_EQ(MonthCellDay(layout, k.cell), 1) << k.days << " days, weekday " << k.firstWeekday;
        // The cell just before the 1st is blank, for example cell 5 in the header row of the
        // six-row case.
        EXPECT_EQ(MonthCellDay(layout, k.cell - 1), 0);
    }
}

TEST(MonthLayout, FirstWeekdayStaysInTheWeekWhenTodayIsASaturdayOnAMultipleOfSeven)
{
    // 7 February 2026 is a Saturday and the 1st a Sunday.
    EXPECT_EQ(FirstOfMonthWeekday(7, 6), 0);
    // From Saturday the 28th, the 1st is 27 days earlier; 27 % 7 = 6, and 6 - 6 = 0 is Sunday.
    EXPECT_EQ(FirstOfMonthWeekday(28, 6), 0);
    EXPECT_EQ(FirstOfMonthWeekday(1, 0), 0);
    // From Tuesday the 31st, the 1st is 30 days earlier; 30 % 7 = 2, and 2 - 2 = 0.
    EXPECT_EQ(FirstOfMonthWeekday(31, 2), 0);   // 31 March 2026, Tuesday
}

TEST(MonthLayout, RedDays)
{
    struct Case {
        int today, month, year, weekday, region, day;
        bool red;
    } cases[] = {
        {7, 2, 2026, 6, 0, 1, true},    // Sunday 1st seen from Saturday the 7th
        {7, 2, 2026, 6, 0, 7, false},   // today is never red
        {7, 2, 2026, 6, 0, 8, true},
        {7, 2, 2026, 6, 0, 9, false},
        {1, 3, 2026, 0, 0, 1, false},   // today on a Sunday
        {1, 3, 2026, 0, 0, 7, true},
        {10, 5, 2025, 6, 0, 1, true},   // 1 May holds everywhere, region 0 included
        {10, 5, 2025, 6, 18, 1, false}, // but not in Switzerland
        {10, 4, 2026, 5, 0, 6, true},   // Easter Monday
        {10, 4, 2026, 5, 2, 6, true},
        {10, 4, 2026, 5, 0, 7, false},
        {3, 12, 2025, 3, 0, 25, true},
    };
    for (const Case& k : cases) {
        // Confirms each case's weekday with Zeller before the layout relies on it.
        ASSERT_EQ(Zeller(k.today, k.month, k.year), k.weekday);
        MonthLayout layout = MakeMonthLayout(k.today, k.month, k.year, k.weekday, 0);
        EXPECT_EQ(MonthDayIsRed(layout, k.day, k.region), k.red)
            << k.day << "." << k.month << "." << k.year << " region " << k.region << " today " << k.today;
    }
    MonthLayout christmas = MakeMonthLayout(3, 12, 2025, 3, 0);
    // The 25th of December 2025 must be red in every region from 0 to 18.
    for (int region = 0; region <= 18; ++region)
        EXPECT_TRUE(MonthDayIsRed(christmas, 25, region)) << region;
}

TEST(MonthLayout, HeaderFontIsHalvedBeyondEighteen)
{
    struct Case {
        long height, header;
    } cases[] = {{-40, -20}, {-19, -9}, {-18, -18}, {18, 18}, {19, 9}, {40, 20}, {0, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(HeaderFontHeight(k.height), k.header) << k.height;
}

}  // namespace
