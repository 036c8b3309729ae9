// The month-calendar popup and its hidden owner.
#pragma once

#include <windows.h>

#include <commctrl.h>

#define WM_APP_HIDEMONTH 0x84B0
#define WM_APP_SHOWMONTH 0x84B1
#define WM_APP_MONTHALPHA 0x8475

extern volatile int gMonthCalendarVisible;
extern HWND gMonthCalendarOwner;
// Dialog 125 while it exists (the options page sends it WM_APP_MONTHALPHA).
extern HWND gMonthCalendarDialog;

int CreateMonthCalendarWindow();
LRESULT CALLBACK MonthOwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MonthCalendarDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MonthCalendarKeyProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// Answers MCN_GETDAYSTATE: Saturdays, Sundays and the region's holidays bold.
void SetMonthDayStates(NMDAYSTATE* request);

// MCM_SETDAYSTATE to the control; tests count the calls through it.
typedef LRESULT (*MonthSetDayStateFn)(HWND control, int count, MONTHDAYSTATE* states);
extern MonthSetDayStateFn gMonthSetDayState;
