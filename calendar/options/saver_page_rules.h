// Portable rules of the "Bildschirmschoner" page: the calendar tick that fixes
// the grid at a month's 6 rows and 7 columns, and which controls are enabled
// or shown.
#pragma once

#define SAVER_CALENDAR_ROWS 6
#define SAVER_CALENDAR_COLUMNS 7

struct SaverGrid {
    int calendar;
    int rows, columns;
    int rowsRandom, columnsRandom;
};

// Ticked: calendar on, 6 rows, 7 columns, both random flags cleared.
// Unticked: calendar off, the rest as it was.
void TickSaverCalendar(SaverGrid* grid, bool ticked);

struct SaverEnabling {
    bool columnsRandom;      // 1217
    bool rowsRandom;         // 1218
    bool columns;            // trackbar 1209 and its label 1208
    bool rows;               // trackbar 1212 and its label 1211
    bool font;               // 1215
    bool columnsValueShown;  // 1210
    bool rowsValueShown;     // 1213
};

SaverEnabling GetSaverEnabling(const SaverGrid& grid);
