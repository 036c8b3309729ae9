/*
 * Runs the general page of the options sheet. Its web button opens the address from
 * BuildWebPageUrl through the shell seam, help requests go to ShowHelp, and each activation writes
 * the fixed version text. The page keeps no settings.
 */
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include "base/seams.h"
#include "config/config.h"
#include "config/config_res.h"
#include "config/web_page.h"
#include "settings/settings.h"

INT_PTR CALLBACK GeneralPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_GEN_WEB && HIWORD(wParam) == BN_CLICKED) {
            char url[300];
            BuildWebPageUrl(gLanguage, url, sizeof(url));
            gSaverSeams.shellOpen(page, "open", url);
            return TRUE;
        }
        break;
    case WM_HELP:
        ShowHelp(page, nullptr, 0);
        return TRUE;
    // Activation answers 0 to accept the page. Leaving or cancelling answers FALSE, so the sheet
    // never holds this page back.
    case WM_NOTIFY: {
        const NMHDR* n = (const NMHDR*)lParam;
        switch (n->code) {
        case PSN_SETACTIVE:
            SetDlgItemTextA(page, IDC_GEN_VERSION, "KV840\r\nVersion 3.3.0");
            SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
            return TRUE;
        case PSN_HELP:
            ShowHelp(page, nullptr, 1);
            return TRUE;
        case PSN_KILLACTIVE:
        case PSN_RESET:
            SetWindowLongPtrA(page, DWLP_MSGRESULT, FALSE);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}
