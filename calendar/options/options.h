// The options sheet, its page table and the global hotkeys.
#pragma once

#include <windows.h>

#include <prsht.h>

#define OPTIONS_PAGE_COUNT 8

// The sheet's window while it is shown, else NULL.
extern HWND gOptionsSheet;

// Loads the settings and shows the sheet; 0 when the common controls fail.
int OpenOptions(HWND parent);
// The modal sheet; returns when it closes.
void ShowOptionsSheet(HWND parent);
int CALLBACK OptionsSheetCallback(HWND sheet, UINT message, LPARAM lParam);
// Fills pages[OPTIONS_PAGE_COUNT] with the eight pages in tab order.
void InitPropertyPages(PROPSHEETPAGEA* pages);

// on: each usable entry of gHotkeys registered for gMainWindow, each id
// unregistered first; off: all five ids unregistered.
void RegisterHotkeys(int on);
// The folder chosen into result (empty when cancelled); 0 when cancelled.
int BrowseForFolder(HWND owner, const char* title, char* result, int capacity);

// The pages of this folder (the picture list page is in pictures_page.h).
INT_PTR CALLBACK GeneralPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AlarmPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NotesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HotkeysPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The "Desktop" and "Bildschirmschoner" pages (desktop_page_win.cpp,
// saver_page_win.cpp).
INT_PTR CALLBACK DesktopPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SaverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// A page with a file of its own elsewhere in this folder; a stand-in until it
// is built (pages_standin_win.cpp).
INT_PTR CALLBACK OnlinePicturesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
