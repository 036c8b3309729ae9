// The configuration mode: the property sheet with its two pages, and help.
#pragma once

#include <windows.h>

// The sheet owned by owner (may be NULL); a message box instead when the
// common controls are older than 5.80.
void RunConfiguration(HWND owner);
// The sheet itself, modal; dialogs and icon from gSaverInstance.
void ShowOptionsSheet(HWND owner);
// Fills the two page records ShowOptionsSheet hands to the sheet.
void InitPropertyPages();
int CALLBACK OptionsSheetCallback(HWND sheet, UINT message, LPARAM lParam);
INT_PTR CALLBACK GeneralPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SaverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Help kinds: 0 the main page, 1 the start page, 2 the settings page.
// "<help folder>\<help file><topic>", cut to size.
void BuildHelpPath(int kind, char* path, int size);
// Opens the topic of kind in HTML Help; a box owned by window when it fails.
void ShowHelp(HWND window, void* info, int kind);
