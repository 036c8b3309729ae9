// Replaceable edges of the screen saver: message boxes, the shell, HTML Help
// and the common controls' version. veskosaver leaves them at their
// defaults; tests point them elsewhere and put them back with ResetSaverSeams.
#pragma once

#include <windows.h>

struct SaverSeams {
    int (*messageBox)(HWND owner, const char* text, const char* caption, UINT flags);   // MessageBoxA
    // ShellExecuteA with no parameters, no folder and SW_SHOWNORMAL; its result.
    INT_PTR (*shellOpen)(HWND owner, const char* verb, const char* file);
    HWND (*htmlHelp)(HWND caller, const char* file, UINT command, DWORD_PTR data);       // CallHtmlHelp
    DWORD (*comctlVersion)();   // GetDllVersion("comctl32.dll")
};

extern SaverSeams gSaverSeams;
// Puts the program's own edges back.
void ResetSaverSeams();
