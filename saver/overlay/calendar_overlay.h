// The month calendar drawn over the saver's cell bitmaps: weekday names in
// the first row, the day numbers below, each cell softened beforehand.
#pragma once

#include <windows.h>

#include <cstdint>

#include "overlay/overlay.h"

#define CALENDAR_GRID_MAX 24

// Text colours (COLORREF) of the calendar.
#define CALENDAR_TODAY_BACK 0x40FAFA
#define CALENDAR_FACE 0x808080
#define CALENDAR_RED 0x0000FF
#define CALENDAR_LIGHT 0xFFFFFF
#define CALENDAR_DARK 0x000000
#define CALENDAR_HEADER 0xFFFFFF

// The cells to draw into: a rows x columns part of a 24 x 24 table.
struct CalendarCells {
    HBITMAP (*cells)[CALENDAR_GRID_MAX];
    int rows, columns;
    int cellWidth, cellHeight;
};

// The weekday name (0 Monday .. 6 Sunday) as " %s " in white, right-aligned in
// its own DT_CALCRECT box at (x, y). An empty name draws nothing.
void DrawWeekdayHeader(HBITMAP cell, int weekday, int x, int y, int cellWidth, int cellHeight, HFONT font);
// The day number with a light and a dark shadow, right-aligned in a box of
// the size of "88 " grown by x and y; today on a yellow cell in grey, a red
// day in red. Days outside 1..31 draw nothing.
void DrawDayNumber(HBITMAP cell, int day, int x, int y, bool red, bool today, int cellWidth, int cellHeight,
                   HFONT font);

// The calendar of the month of (today, month, year, weekday 0 Sunday) into
// the cells with the settings' font; 1 when it drew, 0 without a font.
int DrawCalendarIntoCells(const CalendarCells& cells, const LOGFONTA& font, int firstDayOfWeek, int region,
                          int today, int month, int year, int weekday);
