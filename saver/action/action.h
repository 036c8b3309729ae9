// The action thread: it draws the pictures in the action window, a popup
// owned by the saver window, and ends within one step of `closing`.
#pragma once

#include <windows.h>

// Makes the action window over the saver window's client area (W x H) and
// starts the thread above normal priority. Non-zero when it runs; logs
// "ActionThread gestartet", or why not.
int StartActionThread(HWND saverWindow, HBRUSH background);
// The running thread's handle, NULL when none was started; the UI thread
// waits on it before the imaging library shuts down.
HANDLE GetActionThread();

// The thread's body: set-up, the steps until `closing`, the end.
void DoMainThread();
// The grid, the action window's place and the cell bitmaps; 0 when a cell
// bitmap cannot be made.
int InitMain();
// Runs on the UI thread: keys and mouse moves go to the saver's input.
LRESULT CALLBACK ActionWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
