// The month calendar over the action thread's cell bitmaps: what the
// transitions call.
#pragma once

#include <windows.h>

// Gamma 1.5 and a wide box blur mixed half and half (three blurs with
// threeTimes), so that the calendar's text stands out. 1 when it softened;
// on any failure the cell stays as it was.
int SoftenCellBitmap(HBITMAP cell, int width, int height, int threeTimes);
// The current month over the action thread's cells, with the settings' font,
// first day of the week and holiday region; 1 when it drew, 0 without a font.
int DrawCalendarOverlay();
