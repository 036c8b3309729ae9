// Online picture catalogue and version check.
#pragma once

#include <windows.h>

// The automatic checks at start-up and in the daily work: at most once a day
// the catalogue, at most every three days the program version.
void UpdateOnlineCatalog();
void CheckForNewVersion();

// The downloaded catalogue text in place of "onlinefotos.dat" (the page's
// status shows it when page is given); non-zero when the file was written whole.
int ConvertOnlineCatalog(HWND page, const char* textPath);

// The shared roads of the automatic update and the page's "update now":
// the theme list into "onlinethemen.dat", and the catalogue through a "~KV"
// file in the temporary folder (always deleted) converted into place.
int FetchOnlineThemes(HWND progress);
int FetchOnlineCatalog(HWND progress, HWND page);

// The options page "Bilder online" (dialog 132) and its preview (dialog 133).
INT_PTR CALLBACK OnlinePicturesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OnlinePreviewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The page's progress bar while the page exists, else NULL.
extern HWND gOnlineProgress;

#define WM_APP_ONLINESHOW 0x8467
#define WM_APP_ONLINETHEMES 0x8468
