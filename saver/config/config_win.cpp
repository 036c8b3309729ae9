#include <windows.h>

#include <commctrl.h>
#include <htmlhelp.h>
#include <objbase.h>
#include <prsht.h>

#include "base/app.h"
#include "base/seams.h"
#include "base/ui_state.h"
#include "common/win/work_area.h"
#include "config/config.h"
#include "config/config_res.h"
#include "settings/lang_files.h"
#include "settings/settings.h"

namespace {

PROPSHEETPAGEA gPages[2];
char gPageTitles[2][40];

}  // namespace

int CALLBACK OptionsSheetCallback(HWND sheet, UINT message, LPARAM)
{
    // Without an owner the sheet opens where the system puts new windows,
    // which on a small screen leaves its buttons below the edge.
    if (message == PSCB_INITIALIZED)
        KeepOnWorkArea(sheet);
    return 0;
}

void InitPropertyPages()
{
    lstrcpynA(gPageTitles[0], GetLangText("TABS", "SCRCONFIG", "Allgemein "), sizeof(gPageTitles[0]));
    lstrcpynA(gPageTitles[1], GetLangText("TABS", "SCRSETTINGS", "Einstellungen "), sizeof(gPageTitles[1]));
    const struct {
        int dialog;
        DLGPROC proc;
    } pages[2] = {{IDD_GENERAL_PAGE, GeneralPageProc}, {IDD_SAVER_PAGE, SaverPageProc}};
    for (int i = 0; i < 2; i++) {
        PROPSHEETPAGEA& p = gPages[i];
        ZeroMemory(&p, sizeof(p));
        p.dwSize = sizeof(p);
        p.dwFlags = PSP_USETITLE | PSP_HASHELP;
        p.hInstance = gSaverInstance;
        p.pszTemplate = MAKEINTRESOURCEA(pages[i].dialog);
        p.pfnDlgProc = pages[i].proc;
        p.pszTitle = gPageTitles[i];
    }
}

void ShowOptionsSheet(HWND owner)
{
    InitPropertyPages();
    PROPSHEETHEADERA header;
    ZeroMemory(&header, sizeof(header));
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPTITLE | PSH_USEICONID | PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_NOCONTEXTHELP;
    header.hwndParent = owner;
    header.hInstance = gSaverInstance;
    header.pszIcon = MAKEINTRESOURCEA(IDI_SAVER);
    header.pszCaption = "KV840";
    header.nPages = 2;
    header.nStartPage = 0;
    header.ppsp = gPages;
    header.pfnCallback = OptionsSheetCallback;
    PropertySheetA(&header);
}

void RunConfiguration(HWND owner)
{
    gSaverUi.state = 0;
    if (gSaverSeams.comctlVersion() < 0x50050) {
        // Before the settings: the language file is not chosen yet, so the
        // texts are the German ones. The lookup's buffer holds one text at a time.
        char text[512], caption[128];
        lstrcpynA(text,
                  GetLangText("ERR", "IE500",
                              "Dieses Programm funktioniert nur, wenn Microsoft Internet Explorer ab Version 5.0 "
                              "installiert ist."),
                  sizeof(text));
        lstrcpynA(caption, GetLangText("ERR", "ERR", "FEHLER!"), sizeof(caption));
        gSaverSeams.messageBox(owner, text, caption, MB_TOPMOST | MB_ICONERROR);
        return;
    }
    HRESULT com = CoInitialize(nullptr);
    // The trackbars are bar classes: without them the settings page has none.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    if (InitCommonControlsEx(&init) != TRUE) {
        if (SUCCEEDED(com))
            CoUninitialize();
        return;
    }
    DWORD_PTR cookie = 0;
    gSaverSeams.htmlHelp(nullptr, nullptr, HH_INITIALIZE, (DWORD_PTR)&cookie);
    LoadSettings();
    ShowOptionsSheet(owner);
    gSaverSeams.htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    gSaverSeams.htmlHelp(nullptr, nullptr, HH_UNINITIALIZE, cookie);
    if (SUCCEEDED(com))
        CoUninitialize();
}
