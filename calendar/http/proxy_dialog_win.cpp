// Dialog 119: the proxy's user name and password, kept in memory for the
// session's requests and saved only when the user asks for it.
#include "http/http.h"

#include "http/proxy_dialog_res.h"
#include "settings/settings.h"

// Session copy of the proxy login, each a NUL-terminated string of at most 255 characters; in this
// file it is read and written only while CredentialsLock is held.
char gProxyUser[256];
char gProxyPassword[256];

namespace {

// The lock is made on the first call: the static initializer runs InitializeCriticalSection
// exactly once, and C++11 makes that first initialization thread-safe even when two threads call
// at once.
CRITICAL_SECTION* CredentialsLock()
{
    static CRITICAL_SECTION lock;
    static const bool ready = (InitializeCriticalSection(&lock), true);
    (void)ready;
    return &lock;
}

}  // namespace

// Both strings are copied under one lock, so a reader never gets the user of one login with the
// password of another; lstrcpynA truncates to 255 characters and always terminates.
void CopyProxyCredentials(char user[256], char password[256])
{
    EnterCriticalSection(CredentialsLock());
    lstrcpynA(user, gProxyUser, sizeof(gProxyUser));
    lstrcpynA(password, gProxyPassword, sizeof(gProxyPassword));
    LeaveCriticalSection(CredentialsLock());
}

INT_PTR CALLBACK ProxyPasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Caps the edit boxes at 255 characters so the typed text and its terminator fit the
        // 256-byte globals.
        SendDlgItemMessageA(dialog, IDC_PROXY_USER, EM_LIMITTEXT, sizeof(gProxyUser) - 1, 0);
        SendDlgItemMessageA(dialog, IDC_PROXY_PASSWORD, EM_LIMITTEXT, sizeof(gProxyPassword) - 1, 0);
        char user[256], password[256];
        CopyProxyCredentials(user, password);
        SetDlgItemTextA(dialog, IDC_PROXY_USER, user);
        // The stored password is never shown: the field stays empty and the stack copy is wiped.
        SecureZeroMemory(password, sizeof(password));
        SetDlgItemTextA(dialog, IDC_PROXY_PASSWORD, "");
        CheckDlgButton(dialog, IDC_PROXY_SAVE, BST_UNCHECKED);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            char user[256], password[256];
            GetDlgItemTextA(dialog, IDC_PROXY_USER, user, sizeof(user));
            GetDlgItemTextA(dialog, IDC_PROXY_PASSWORD, password, sizeof(password));
            EnterCriticalSection(CredentialsLock());
            lstrcpynA(gProxyUser, user, sizeof(gProxyUser));
            lstrcpynA(gProxyPassword, password, sizeof(gProxyPassword));
            LeaveCriticalSection(CredentialsLock());
            // The globals are replaced on every OK, but the login is saved only when the Save box
            // is checked.
            if (IsDlgButtonChecked(dialog, IDC_PROXY_SAVE) == BST_CHECKED)
                SaveProxyCredentials(user, password);
            SecureZeroMemory(password, sizeof(password));
            // 10 is this dialog's result for OK; Cancel ends with 0 and leaves the globals as they
            // were.
            EndDialog(dialog, 10);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
