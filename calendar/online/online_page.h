// The "Bilder online" page's state, which lives as long as the program so
// that "neue" holds when the page opens again.
#pragma once

#include <windows.h>

struct OnlinePageState {
    int current;        // record shown
    int first;          // 0, or the first new record
    int direction;      // +1 or -1
    int filter;         // theme number; below 1: every theme
    int newOnly;
    int count;
    DWORD lastPO;
    HBITMAP thumbnail;  // shown in 1684, the page's to delete
    HWND preview;       // dialog 133 while open
    char previewFile[MAX_PATH];
};
extern OnlinePageState gOnlinePage;
