// Stands in for the calendar overlay until it draws: the cells stay as they
// are, nothing is drawn, and each call is logged.
#include "overlay/overlay.h"

#include "settings/log.h"

int SoftenCellBitmap(HBITMAP, int width, int height, int mode)
{
    WriteLog("SoftenCellBitmap %d %d %d (nicht gebaut)", width, height, mode);
    return 0;
}

int DrawCalendarOverlay()
{
    WriteLog("DrawCalendarOverlay (nicht gebaut)");
    return 0;
}
