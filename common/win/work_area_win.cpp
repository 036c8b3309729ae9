/*
 * Shifts a window back into its nearest monitor's work area without resizing it. Overhang on the
 * right or bottom is removed first, and only then are the left and top clamped, so an oversized
 * window ends up with its top-left corner visible.
 */
#include "common/win/work_area.h"

void KeepOnWorkArea(HWND window)
{
    RECT r;
    MONITORINFO monitor = {sizeof(monitor)};
    if (!GetWindowRect(window, &r) ||
        !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& work = monitor.rcWork;
    int x = r.left, y = r.top;
    if (r.right > work.right)
        x -= r.right - work.right;
    if (r.bottom > work.bottom)
        y -= r.bottom - work.bottom;
    if (x < work.left)
        x = work.left;
    if (y < work.top)
        y = work.top;
    if (x != r.left || y != r.top)
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
