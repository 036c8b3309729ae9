// Appointments and alarms: the appointment file, the due check on the main
// dialog's timer, the actions, the notice (dialog 102) and the editor (dialog 103).
#pragma once

#include <windows.h>

#define WM_APP_ALARMREFRESH 0x844F

// Drops off appointments dated before today at the next load; set by the
// "Wecker" page for this run only (not stored), off at start.
extern int gAlarmAutoDelete;

// Reads the appointment file; NULL means the setting `AlarmFile`. A file that
// cannot be opened leaves no appointments.
void LoadAlarmFile(const char* path);
// Writes the appointments sorted by name; a failure is shown and keeps the old file.
bool SaveAlarmFile(HWND owner);
// The due check of the main dialog's timer: at most once a minute.
void CheckAlarmsDue(HWND owner);
// Runs the action of appointment `index`; a test changes nothing lasting.
int RunAlarmAction(HWND owner, int index, int test);

INT_PTR CALLBACK AlarmNoticeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AlarmEditorDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
