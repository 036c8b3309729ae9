/*
 * Draws one day number into a cell bitmap through a memory DC. For today the whole cell is filled
 * first; then the number is written three times, offset, to give a raised look.
 */
#include "overlay/calendar_overlay.h"

#include <cstdio>

void DrawDayNumber(HBITMAP cell, int day, int x, int y, bool red, bool today, int cellWidth, int cellHeight,
                   HFONT font)
{
    if (!cell || day < 1 || day > 31)
        return;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ oldBitmap = SelectObject(dc, cell);
    HGDIOBJ oldFont = SelectObject(dc, font);
    if (today) {
        RECT whole = {0, 0, cellWidth, cellHeight};
        HBRUSH brush = CreateSolidBrush(CALENDAR_TODAY_BACK);
        if (brush) {
            FillRect(dc, &whole, brush);
            DeleteObject(brush);
        }
    }
    const UINT format = DT_SINGLELINE | DT_NOPREFIX;
    // Every number gets the box of the widest two digits, so they line up.
    RECT measure = {x, y, x, y};
    DrawTextA(dc, "88 ", -1, &measure, format | DT_CALCRECT);
    int w = measure.right - measure.left, h = measure.bottom - measure.top;
    char text[16];
    snprintf(text, sizeof(text), "%d ", day);
    SetBkMode(dc, TRANSPARENT);
    struct Layer {
        int dx, dy;
        COLORREF colour;
    } layers[3] = {{-1, -1, CALENDAR_LIGHT}, {1, 1, CALENDAR_DARK}, {0, 0, static_cast<COLORREF>(red && !today ? CALENDAR_RED : CALENDAR_FACE)}};
    for (const Layer& layer : layers) {
        // The box runs from x to 2x plus the measured width. With x = 5 and "88 " 30 wide, the
        // right-aligned text ends at 40.
        RECT box = {x + layer.dx, y + layer.dy, 2 * x + w + layer.dx, 2 * y + h + layer.dy};
        SetTextColor(dc, layer.colour);
        DrawTextA(dc, text, -1, &box, format | DT_RIGHT);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
}
