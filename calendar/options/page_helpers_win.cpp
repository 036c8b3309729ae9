/*
 * Implements the small routines the options pages share: the day icon and the program icons in
 * static controls, the page's client size, notify results, control texts from the language table,
 * trackbar set-up, the screen's DPI and the font chooser. Each routine works only through the
 * page's window handle and its controls, and none keeps state of its own. The two icon routines
 * pass ownership of the icon they create to the caller, ShowPageDayIcon through the slot and
 * ShowPageIcon through its return value.
 */
#include "options/page_helpers.h"

#include <commctrl.h>
#include <prsht.h>

#include "base/app.h"
#include "base/seams.h"
#include "options/options_res.h"
#include "text/text.h"
#include "tray/tray.h"

void ShowPageDayIcon(HWND page, HICON* slot)
{
    SYSTEMTIME now;
    GetClockTime(&now);
    // wDayOfWeek 0 is Sunday and 6 is Saturday, so weekend days pass 255 to CreateDayIcon and
    // weekdays pass 0.
    bool weekend = now.wDayOfWeek == 0 || now.wDayOfWeek == 6;
    if (HICON icon = CreateDayIcon(now.wDay, weekend ? 255 : 0)) {
        SendDlgItemMessageA(page, IDC_OPT_DAYICON, STM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
        // The old icon is destroyed only after the control holds the new one. When CreateDayIcon
        // fails, both the control and the slot keep the previous icon.
        if (*slot)
            DestroyIcon(*slot);
        *slot = icon;
    }
}

void PageSize(HWND page, int* width, int* height)
{
    RECT r;
    GetClientRect(page, &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
}

HICON ShowPageIcon(HWND page, int id, const char* name, int x, int y)
{
    HICON icon = (HICON)LoadImageA(gInstance, name, IMAGE_ICON, 32, 32, 0);
    HWND control = GetDlgItem(page, id);
    // A failed load or a missing control still returns the icon, which may be null, so the caller
    // can destroy whatever was loaded.
    if (!icon || !control)
        return icon;
    SendMessageA(control, STM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
    // The corner rules can put the icon past the page's edge: keep it whole.
    int width, height;
    PageSize(page, &width, &height);
    // The limit leaves room for the 32-pixel icon and a 4-pixel margin: on a page 200 wide, any x
    // above 164 becomes 164. A page narrower than 36 gives a negative limit, which the clamp to 0
    // below catches.
    if (x > width - 32 - 4)
        x = width - 32 - 4;
    if (y > height - 32 - 4)
        y = height - 32 - 4;
    SetWindowPos(control, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 32, 32, SWP_NOZORDER | SWP_NOACTIVATE);
    return icon;
}

void MarkPageChanged(HWND page)
{
    PropSheet_Changed(GetParent(page), page);
}

INT_PTR NotifyResult(HWND page, LRESULT result)
{
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

void SetPageText(HWND page, int id, const char* section, const char* key, const char* def)
{
    SetDlgItemTextA(page, id, GetLangText(section, key, def));
}

void SetUpTrackbar(HWND trackbar, int minimum, int maximum, int pageSize, int position, int tick)
{
    SendMessageA(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
    SendMessageA(trackbar, TBM_SETPAGESIZE, 0, pageSize);
    SendMessageA(trackbar, TBM_CLEARTICS, FALSE, 0);
    // Ticks start at the first multiple of tick above minimum and stop before maximum, so neither
    // end gets one. For example, minimum 0, maximum 100 and tick 25 give ticks at 25, 50 and 75.
    for (int t = (minimum / tick + 1) * tick; t < maximum; t += tick)
        SendMessageA(trackbar, TBM_SETTIC, 0, t);
    SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
}

int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    // A zero or negative reading falls back to 96, just as a missing screen DC does.
    return dpi > 0 ? dpi : 96;
}

bool ChooseFontFor(HWND page, LOGFONTA* font, int minPoints, int maxPoints)
{
    // This copy lets a cancel restore the four fields the callers use. Any other LOGFONT field is
    // left as the chooser left it.
    LOGFONTA before = *font;
    CHOOSEFONTA request = {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = page;
    request.lpLogFont = font;
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    request.nSizeMin = minPoints;
    request.nSizeMax = maxPoints;
    if (AppChooseFont(&request))
        return true;
    font->lfHeight = before.lfHeight;
    font->lfWeight = before.lfWeight;
    font->lfItalic = before.lfItalic;
    lstrcpynA(font->lfFaceName, before.lfFaceName, LF_FACESIZE);
    return false;
}
