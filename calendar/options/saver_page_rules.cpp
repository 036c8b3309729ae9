/*
 * Keeps the screen-saver grid rules apart from the window code. Ticking the calendar forces the
 * month grid, and the enabling struct is derived only from the calendar flag and the two random
 * flags.
 */
#include "options/saver_page_rules.h"

void TickSaverCalendar(SaverGrid* grid, bool ticked)
{
    grid->calendar = ticked ? 1 : 0;
    if (!ticked)
        return;
    grid->rows = SAVER_CALENDAR_ROWS;
    grid->columns = SAVER_CALENDAR_COLUMNS;
    grid->rowsRandom = 0;
    grid->columnsRandom = 0;
}

SaverEnabling GetSaverEnabling(const SaverGrid& grid)
{
    SaverEnabling e;
    bool calendar = grid.calendar != 0;
    e.columnsRandom = !calendar;
    e.rowsRandom = !calendar;
    e.columns = !calendar && !grid.columnsRandom;
    e.rows = !calendar && !grid.rowsRandom;
    e.font = calendar;
    e.columnsValueShown = calendar || !grid.columnsRandom;
    e.rowsValueShown = calendar || !grid.rowsRandom;
    return e;
}
