// Stands in for the action thread until the tiles draw: the window is made and
// kept hidden, the thread waits for `closing` and ends.
#include "action/action.h"

#include "base/ui_state.h"
#include "settings/log.h"

namespace {

// Handle of the waiting thread, handed out by GetActionThread; it stays null when any start step
// fails, and nothing here closes it.
HANDLE gActionThread = nullptr;

LRESULT CALLBACK ActionWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every message gets the default handling, so the hidden window behaves as a plain popup.
    return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI ActionThread(void*)
{
    // Checks the shared flag every 20 ms, does nothing else, and returns 0 once `closing` is set.
    while (!gSaverUi.closing)
        Sleep(20);
    return 0;
}

}  // namespace

int StartActionThread(HWND saverWindow, HBRUSH background)
{
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(saverWindow, GWLP_HINSTANCE);
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.lpfnWndProc = ActionWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = background;
    wc.lpszClassName = "ActionWindowClass";
    // A class already registered by an earlier start counts as success, so a later call does not
    // fail here.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        WriteLog("+++ ActionThread NICHT gestartet (1)");
        return 0;
    }
    RECT client;
    GetClientRect(saverWindow, &client);
    HWND window = CreateWindowExA(0, "ActionWindowClass", "", WS_POPUP, 0, 0, client.right, client.bottom,
                                  saverWindow, nullptr, instance, nullptr);
    if (!window) {
        WriteLog("+++ ActionThread NICHT gestartet (2)");
        return 0;
    }
    ShowWindow(window, SW_HIDE);
    UpdateWindow(window);
    gActionThread = CreateThread(nullptr, 0, ActionThread, nullptr, 0, nullptr);
    if (!gActionThread) {
        WriteLog("+++ ActionThread NICHT gestartet (3)");
        // The window goes when the thread cannot be made, so a failed start leaves no window;
        // every failure returns 0, success 1.
        DestroyWindow(window);
        return 0;
    }
    SetThreadPriority(gActionThread, THREAD_PRIORITY_ABOVE_NORMAL);
    WriteLog("ActionThread gestartet");
    return 1;
}

HANDLE GetActionThread()
{
    return gActionThread;
}
