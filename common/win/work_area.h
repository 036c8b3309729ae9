// Keeping a window on the screen.
#pragma once

#include <windows.h>

// Moves a top-level window that reaches past its monitor's work area back
// onto it (its size kept; the top-left corner wins when it is larger).
void KeepOnWorkArea(HWND window);
