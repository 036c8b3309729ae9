// A program's property page in a modeless sheet of its own, with an empty
// second page to switch to and back, for the page tests.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

namespace vt {

inline INT_PTR CALLBACK EmptyPageProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// A page template with no controls, DWORD-aligned as the sheet wants it.
struct alignas(4) EmptyTemplate {
    DLGTEMPLATE dialog;
    WORD menu, windowClass, title;
};

// Dispatches what the thread's queue holds, in three rounds 10 ms apart.
inline void PumpMessages()
{
    for (int round = 0; round < 3; round++) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

// The sheet, caption " Optionen", its first page made from `dialog` of `instance`.
inline HWND OpenPageSheet(HINSTANCE instance, int dialog, DLGPROC procedure, const char* title)
{
    static EmptyTemplate empty = {{WS_CHILD | WS_DISABLED | WS_CAPTION, 0, 0, 0, 0, 276, 218}, 0, 0, 0};
    PROPSHEETPAGEA pages[2] = {};
    pages[0].dwSize = sizeof(pages[0]);
    pages[0].dwFlags = PSP_USETITLE;
    pages[0].hInstance = instance;
    pages[0].pszTemplate = MAKEINTRESOURCEA(dialog);
    pages[0].pfnDlgProc = procedure;
    pages[0].pszTitle = title;
    pages[1].dwSize = sizeof(pages[1]);
    pages[1].dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    pages[1].pResource = &empty.dialog;
    pages[1].pfnDlgProc = EmptyPageProc;
    pages[1].pszTitle = "Leer";
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOCONTEXTHELP;
    header.pszCaption = " Optionen";
    header.nPages = 2;
    header.ppsp = pages;
    return (HWND)PropertySheetA(&header);
}

}  // namespace vt
