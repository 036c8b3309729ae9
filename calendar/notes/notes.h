// The notes window and its hidden owner.
#pragma once

#include <windows.h>

#define WM_APP_HIDENOTES 0x84B2
#define WM_APP_SHOWNOTES 0x84B3

// Private messages of the notes dialog.
#define WM_APP_NOTELOAD 0x8450
#define WM_APP_NOTESAVE 0x8451
#define WM_APP_NOTECLOSE 0x8452
#define WM_APP_NOTEDELETE 0x8453
#define WM_APP_NOTEREADONLY 0x8454
#define WM_APP_NOTESCAN 0x8456
#define WM_APP_NOTEPREV 0x8457
#define WM_APP_NOTENEXT 0x8458
#define WM_APP_NOTEFOCUS 0x8460
#define WM_APP_NOTEALPHA 0x8474

#define IDT_NOTEFOCUS 203
#define IDT_NOTEAUTOSAVE 204

extern volatile int gNotesVisible;
extern HWND gNotesOwner;
// Dialog 120 while it exists (the options page sends it WM_APP_NOTEALPHA).
extern HWND gNotesDialog;

int CreateNotesWindow();
LRESULT CALLBACK NotesOwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NotesDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK NoteEditKeyProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
// Saves the current note with `text` (NULL: the text control's); 1 when a file
// was written. A note dropped for its empty text gives way in the window to the
// note the list then stands at.
int SaveNoteFile(HWND window, const char* text);
// Reads the current note's file into buffer (NOTE_TEXT_LIMIT + 1 bytes); 1 when it was read whole.
int ReadNoteFile(HWND window, char* buffer);
