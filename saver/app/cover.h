// The black cover over every monitor when there is more than one: a popup of
// class "HG" sized to their union, kept black by a thread of its own.
#pragma once

#include <windows.h>

// 1 when the cover window and its thread exist.
int CreateCoverWindow();
void CoverAllMonitors(HWND cover);
BOOL CALLBACK MonitorUnionProc(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM all);
DWORD WINAPI CoverThreadProc(void* unused);
LRESULT CALLBACK CoverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The cover thread (NULL when none) and the cover window, for the saver's end.
HANDLE GetCoverThread();
HWND GetCoverWindow();
// Closes the ended thread's handle.
void CloseCoverThread();
