// The month calendar drawn over the action thread's cell bitmaps.
#pragma once

#include <windows.h>

// Softens a cell bitmap of width x height under the calendar (mode 0 or 1).
int SoftenCellBitmap(HBITMAP cell, int width, int height, int mode);
// Draws the month calendar into the action thread's cell bitmaps; 1 when it drew.
int DrawCalendarOverlay();
