/*
 * Keeps a black popup over the union of all monitors. CreateCoverWindow registers the class,
 * creates the window and starts a below-normal-priority thread. About every ten seconds that
 * thread measures the monitors again, moves the window over them and paints it black. When the
 * saver is closing and running, the thread posts WM_CLOSE so the window's own thread destroys it.
 * WM_DESTROY then waits briefly for the thread and clears gCover.
 */
#include "app/cover.h"

#include "app/saver_rules.h"
#include "base/app.h"
#include "base/ui_state.h"

namespace {

HWND gCover = nullptr;
HANDLE gCoverThread = nullptr;
// Loop passes until the next repaint; starting at 0 makes the thread cover at once.
int gCoverTicks = 0;

}  // namespace

HANDLE GetCoverThread()
{
    return gCoverThread;
}

void CloseCoverThread()
{
    if (gCoverThread)
        CloseHandle(gCoverThread);
    gCoverThread = nullptr;
}

HWND GetCoverWindow()
{
    return IsWindow(gCover) ? gCover : nullptr;
}

BOOL CALLBACK MonitorUnionProc(HMONITOR monitor, HDC, LPRECT, LPARAM all)
{
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& m = info.rcMonitor;
        AddMonitorToUnion((SaverRect*)all, SaverRect{m.left, m.top, m.right, m.bottom});
    }
    // TRUE continues the enumeration; a monitor whose info can't be read is skipped.
    return TRUE;
}

void CoverAllMonitors(HWND cover)
{
    SaverRect all = {0, 0, 0, 0};
    EnumDisplayMonitors(nullptr, nullptr, MonitorUnionProc, (LPARAM)&all);
    int x, y, width, height;
    CoverWindowPlace(all, &x, &y, &width, &height);
    SetWindowPos(cover, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(cover, SW_SHOWNA);
    if (HDC dc = GetDC(cover)) {
        RECT r = {0, 0, width, height};
        // Paints at once, without waiting for WM_PAINT, over the whole client area from (0, 0).
        FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        ReleaseDC(cover, dc);
    }
}

DWORD WINAPI CoverThreadProc(void*)
{
    HWND cover = gCover;
    while (!(gSaverUi.closing && gSaverUi.state >= STATE_RUNNING)) {
        // 100 passes with a 100 ms sleep each give about ten seconds between repaints.
        if (--gCoverTicks < 1) {
            CoverAllMonitors(cover);
            gCoverTicks = 100;
        }
        Sleep(100);
    }
    // The window belongs to the UI thread: it destroys it on this request.
    PostMessageA(cover, WM_CLOSE, 0, 0);
    return 0;
}

LRESULT CALLBACK CoverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && gCoverThread) {
        // Waits at most 100 ms, so a thread that has not yet returned doesn't hold up the
        // destruction.
        WaitForSingleObject(gCoverThread, 100);
        gCover = nullptr;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int CreateCoverWindow()
{
    HINSTANCE instance = gSaverInstance ? gSaverInstance : GetModuleHandleA(nullptr);
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_SAVEBITS | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = CoverWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "HG";
    // An existing class is reused, so a second call still succeeds.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    gCover = CreateWindowExA(0, "HG", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!gCover)
        return 0;
    gCoverTicks = 0;
    gCoverThread = CreateThread(nullptr, 0, CoverThreadProc, nullptr, 0, nullptr);
    if (!gCoverThread) {
        // Without its thread no WM_CLOSE would come for the window, so it is destroyed here.
        DestroyWindow(gCover);
        gCover = nullptr;
        return 0;
    }
    ShowWindow(gCover, SW_SHOWNA);
    SetThreadPriority(gCoverThread, THREAD_PRIORITY_BELOW_NORMAL);
    return 1;
}
