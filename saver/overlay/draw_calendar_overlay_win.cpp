/*
 * Draws the month calendar into the action thread's current cell table. It uses the local date
 * from GetLocalTimeFields and the settings' font, first day of week and holiday region, and
 * returns the 1 or 0 from DrawCalendarIntoCells.
 */
#include "overlay/overlay.h"

#include "action/action_draw.h"
#include "common/dates/dates.h"
#include "overlay/calendar_overlay.h"
#include "settings/settings.h"

static_assert(CALENDAR_GRID_MAX == TILE_GRID_MAX, "the calendar draws into the action thread's cell table");

int DrawCalendarOverlay()
{
    const TileGrid& grid = gActionCells.grid;
    CalendarCells cells = {gActionCells.cells, grid.rows, grid.columns, grid.cellWidth, grid.cellHeight};
    int day, month, year, hour, minute, second, weekday;
    GetLocalTimeFields(&day, &month, &year, &hour, &minute, &second, &weekday);
    return DrawCalendarIntoCells(cells, gSaverSettings.font, gFirstDayOfWeek, gHolidayRegion, day, month, year,
                                 weekday);
}
