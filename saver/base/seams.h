// Replaceable edges of the screen saver: message boxes, the shell, HTML Help,
// the common controls' version, the clock, the random seed and two pixel conversions. veskosaver leaves them at their
// defaults; tests point them elsewhere and put them back with ResetSaverSeams.
#pragma once

#include <windows.h>

#include <cstdint>

struct SaverSeams {
    int (*messageBox)(HWND owner, const char* text, const char* caption, UINT flags);   // MessageBoxA
    // ShellExecuteA with no parameters, no folder and SW_SHOWNORMAL; its result.
    INT_PTR (*shellOpen)(HWND owner, const char* verb, const char* file);
    HWND (*htmlHelp)(HWND caller, const char* file, UINT command, DWORD_PTR data);       // CallHtmlHelp
    DWORD (*comctlVersion)();   // GetDllVersion("comctl32.dll")
    void (*localTime)(SYSTEMTIME* now);   // GetLocalTime
    // The seed of a thread's random numbers: (weekday + 1) x milliseconds of the clock.
    unsigned (*randomSeed)();
    // The conversions of a calendar cell's softening.
    BOOL (*hbitmapToRgb)(HBITMAP bitmap, HDC dc, HPALETTE palette, void* target);   // is5_HBITMAPToRGB
    HBITMAP (*rgbToHbitmap)(const void* pixels, uint32_t width, uint32_t height, uint32_t stride, HPALETTE palette,
                            HDC dc);                                                 // is5_RGBToHBITMAP
};

extern SaverSeams gSaverSeams;
// Puts the program's own edges back.
void ResetSaverSeams();

// The test build's edges from its environment: VESKO_TEST_CLOCK ("YYYY-MM-DD
// hh:mm:ss", then running), VESKO_TEST_MSGBOX (a file that gets one line per
// box) and VESKO_TEST_SEED (the seed of every thread).
void SetUpSaverTestSeams();
