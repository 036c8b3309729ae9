// The action thread: it draws the pictures in the action window, a hidden
// popup owned by the saver window, and ends within one step of `closing`.
#pragma once

#include <windows.h>

// Makes the action window over the saver window's client area (W x H) and
// starts the thread above normal priority. Non-zero when it runs; logs
// "ActionThread gestartet", or why not.
int StartActionThread(HWND saverWindow, HBRUSH background);
// The running thread's handle, NULL when none was started; the UI thread
// waits on it before the imaging library shuts down.
HANDLE GetActionThread();
