/*
 * Writes a weekday's short name, looked up under ALARM in the language texts, into a header cell
 * in white through a memory DC. The cell size parameters go unused.
 */
#include "overlay/calendar_overlay.h"

#include <cstdio>

#include "settings/lang_files.h"

void DrawWeekdayHeader(HBITMAP cell, int weekday, int x, int y, int, int, HFONT font)
{
    static const char* const kKeys[7] = {"MO", "DI", "MI", "DO", "FR", "SA", "SO"};
    static const char* const kDefaults[7] = {"Mo ", "Di ", "Mi ", "Do ", "Fr ", "Sa ", "So "};
    if (!cell || weekday < 0 || weekday > 6)
        return;
    char name[8];
    lstrcpynA(name, GetLangText("ALARM", kKeys[weekday], kDefaults[weekday]), sizeof(name));
    if (!name[0])
        return;
    char text[16];
    snprintf(text, sizeof(text), " %s ", name);

    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ oldBitmap = SelectObject(dc, cell);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CALENDAR_HEADER);
    RECT box = {x, y, x, y};
    const UINT format = DT_SINGLELINE | DT_NOPREFIX;
    // DT_CALCRECT first grows the box from (x, y) to the text's size, so the right-aligned draw
    // fills exactly that box.
    DrawTextA(dc, text, -1, &box, format | DT_CALCRECT);
    DrawTextA(dc, text, -1, &box, format | DT_RIGHT);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
}
