// What the general pages of the options sheet share.
#pragma once

#include <windows.h>

// The main dialog's day icon in control 1001; the icon goes into *slot (the
// old one there is destroyed).
void ShowPageDayIcon(HWND page, HICON* slot);
// Icon `name` of the program in the static control `id`, moved to (x, y) in
// pixels of the page, kept inside the page; returns the icon to destroy.
HICON ShowPageIcon(HWND page, int id, const char* name, int x, int y);
// Page size in pixels and the program's icon size.
void PageSize(HWND page, int* width, int* height);
// PSM_CHANGED to the sheet.
void MarkPageChanged(HWND page);
// Ends a WM_NOTIFY: the result in DWLP_MSGRESULT, TRUE.
INT_PTR NotifyResult(HWND page, LRESULT result);
// Sets a control's text from a user text.
void SetPageText(HWND page, int id, const char* section, const char* key, const char* def);
// Trackbar set-up: range, page size, position and ticks every `tick` between the ends.
void SetUpTrackbar(HWND trackbar, int minimum, int maximum, int pageSize, int position, int tick);
// The screen's dots per inch, 96 when it cannot be read.
int ScreenDpi();
// The font chooser on `font` with the given point sizes; a cancel gives the
// height, weight, italic and face back. True when a font was chosen.
bool ChooseFontFor(HWND page, LOGFONTA* font, int minPoints, int maxPoints);
