// Dialog 119: the proxy's user name and password, kept in memory for the
// session's requests and saved only when the user asks for it.
#include "http/http.h"

#include "http/proxy_dialog_res.h"
#include "settings/settings.h"

char gProxyUser[256];
char gProxyPassword[256];

INT_PTR CALLBACK ProxyPasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_PROXY_USER, EM_LIMITTEXT, sizeof(gProxyUser) - 1, 0);
        SendDlgItemMessageA(dialog, IDC_PROXY_PASSWORD, EM_LIMITTEXT, sizeof(gProxyPassword) - 1, 0);
        SetDlgItemTextA(dialog, IDC_PROXY_USER, gProxyUser);
        SetDlgItemTextA(dialog, IDC_PROXY_PASSWORD, "");
        CheckDlgButton(dialog, IDC_PROXY_SAVE, BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            GetDlgItemTextA(dialog, IDC_PROXY_USER, gProxyUser, sizeof(gProxyUser));
            GetDlgItemTextA(dialog, IDC_PROXY_PASSWORD, gProxyPassword, sizeof(gProxyPassword));
            if (IsDlgButtonChecked(dialog, IDC_PROXY_SAVE) == BST_CHECKED)
                SaveProxyCredentials(gProxyUser, gProxyPassword);
            EndDialog(dialog, 10);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
