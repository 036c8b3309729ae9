/*
 * Checks both grid rules on plain structs, with no window needed. One test ticks and then unticks
 * the calendar on a grid. The other walks a table of calendar and random-flag combinations through
 * GetSaverEnabling.
 */
#include "options/saver_page_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(SaverCalendarTick, FixesAMonthGridAndClearsTheRandomFlags)
{
    // Starts from a 3-by-12 grid with both random flags set, so every field the tick touches is
    // seen to change.
    SaverGrid grid = {0, 3, 12, 1, 1};
    TickSaverCalendar(&grid, true);
    EXPECT_EQ(grid.calendar, 1);
    EXPECT_EQ(grid.rows, 6);
    EXPECT_EQ(grid.columns, 7);
    EXPECT_EQ(grid.rowsRandom, 0);
    EXPECT_EQ(grid.columnsRandom, 0);
    // Unticking keeps the month grid: only the calendar flag goes back to 0.
    TickSaverCalendar(&grid, false);
    EXPECT_EQ(grid.calendar, 0);
    EXPECT_EQ(grid.rows, 6);
    EXPECT_EQ(grid.columns, 7);
}

TEST(SaverEnabling, FollowsCalendarAndRandomFlags)
{
    struct Case {
        SaverGrid grid;
        bool columnsRandom, rowsRandom, columns, rows, font, columnsShown, rowsShown;
    } cases[] = {
        {{0, 4, 4, 0, 0}, true, true, true, true, false, true, true},
        {{0, 4, 4, 0, 1}, true, true, false, true, false, false, true},
        {{0, 4, 4, 1, 0}, true, true, true, false, false, true, false},
        {{0, 4, 4, 1, 1}, true, true, false, false, false, false, false},
        {{1, 6, 7, 0, 0}, false, false, false, false, true, true, true},
        // Stored random flags beside the calendar: the values still shown.
        {{1, 6, 7, 1, 1}, false, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SaverEnabling e = GetSaverEnabling(c.grid);
        // Labels a failing case with its calendar, rows-random and columns-random digits run
        // together, e.g. "011" for the fourth case.
        SCOPED_TRACE(::testing::Message() << c.grid.calendar << c.grid.rowsRandom << c.grid.columnsRandom);
        EXPECT_EQ(e.columnsRandom, c.columnsRandom);
        EXPECT_EQ(e.rowsRandom, c.rowsRandom);
        EXPECT_EQ(e.columns, c.columns);
        EXPECT_EQ(e.rows, c.rows);
        EXPECT_EQ(e.font, c.font);
        EXPECT_EQ(e.columnsValueShown, c.columnsShown);
        EXPECT_EQ(e.rowsValueShown, c.rowsShown);
    }
}

}  // namespace
