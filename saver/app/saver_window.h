// The saver window of class "ScrClass": the preview in another program's
// window or the full-screen saver, driven by timer 16.
#pragma once

#include <windows.h>

#include "imaging/is5.h"

enum { SAVER_WINDOW_PREVIEW = 3, SAVER_WINDOW_FULL_SCREEN = 4 };

// Makes the window (mode 3: a child filling parent; mode 4: a topmost popup
// over the primary screen) and runs its message loop until it is destroyed.
void RunSaverWindow(HWND parent, int mode);
LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Input of the saver and the action window: a key that ends the saver, or a
// mouse move (client coordinates) beyond the allowed distance, sets state 17.
void OnSaverKey(WPARAM key);
void OnSaverMouseMove(LPARAM lParam);

// The imaging library's progress callback on the UI thread: stop once the
// saver is closing.
BOOL AbortCallback(int32_t done, int32_t total, void* user);

// The emblem "HG_CONFIG", centred.
void DrawPreviewPicture(HWND window);
// The client rectangle becomes the primary screen's, filled black.
void CoverPrimaryScreen(HWND window);
