/*
 * Fills the cell bitmaps with a month calendar. Row 0 gets weekday names in a header font. Then
 * each cell whose index maps to a day of the month gets that day's number in the given font.
 * Returns 0 when the table, the grid or a font is missing, else 1.
 */
#include "overlay/calendar_overlay.h"

#include "overlay/month_layout.h"
#include "settings/log.h"

int DrawCalendarIntoCells(const CalendarCells& cells, const LOGFONTA& font, int firstDayOfWeek, int region,
                          int today, int month, int year, int weekday)
{
    WriteLog("Kalender - Font: %s / Height = %ld", font.lfFaceName, static_cast<long>(font.lfHeight));
    // Never past the table, whatever grid the caller has.
    int rows = cells.rows < CALENDAR_GRID_MAX ? cells.rows : CALENDAR_GRID_MAX;
    int columns = cells.columns < CALENDAR_GRID_MAX ? cells.columns : CALENDAR_GRID_MAX;
    if (!cells.cells || rows < 1 || columns < 1)
        return 0;
    const int cellW = cells.cellWidth, cellH = cells.cellHeight;

    LOGFONTA headerFont = font;
    // Fonts taller than 18 units in either sign are halved for the header, so -40 becomes -20;
    // smaller ones stay as they are.
    headerFont.lfHeight = HeaderFontHeight(font.lfHeight);
    HFONT header = CreateFontIndirectA(&headerFont);
    if (!header) {
        WriteLog("FEHLER: Kalender - CreateFontIndirect()");
        return 0;
    }
    for (int i = 0; i < columns; i++)
        DrawWeekdayHeader(cells.cells[0][i], HeaderWeekday(firstDayOfWeek, i), cellW / 24, cellH / 24, cellW, cellH,
                          header);
    DeleteObject(header);

    HFONT dayFont = CreateFontIndirectA(&font);
    if (!dayFont) {
        WriteLog("FEHLER: Kalender - CreateFontIndirect()");
        return 0;
    }
    MonthLayout layout = MakeMonthLayout(today, month, year, weekday, firstDayOfWeek);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            // Cells are counted row by row across the whole grid, header row included, so with 7
            // columns the cell at row 1, column 2 is index 9.
            int day = MonthCellDay(layout, r * columns + c);
            if (day)
                DrawDayNumber(cells.cells[r][c], day, cellW / 24, cellH / 16, MonthDayIsRed(layout, day, region),
                              day == today, cellW, cellH, dayFont);
        }
    DeleteObject(dayFont);
    return 1;
}
