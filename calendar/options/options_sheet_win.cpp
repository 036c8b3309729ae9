/*
 * Builds and runs the modal options property sheet. OpenOptions registers the tab controls,
 * reloads the settings and then calls ShowOptionsSheet. ShowOptionsSheet fills one page descriptor
 * per kPages entry, each with a localized tab title, and runs PropertySheetA. While the sheet
 * exists, OptionsSheetCallback stores its handle in gOptionsSheet, keeps it on the work area and
 * adds a system menu to its template.
 */
#include "options/options.h"

#include <commctrl.h>

#include <cstring>

#include "base/app.h"
#include "common/win/work_area.h"
#include "desktop/desktop.h"
#include "online/online.h"
#include "options/options_res.h"
#include "options/pictures_page.h"
#include "options/pictures_page_res.h"
#include "settings/settings.h"
#include "text/text.h"

// Non-null only from the sheet's PSCB_INITIALIZED callback until PropertySheetA returns.
HWND gOptionsSheet = nullptr;

namespace {

// Longer localized tab titles are cut to this many characters; each buffer has one more slot for
// the terminator.
const int kTitleChars = 39;

struct PageEntry {
    int dialog;
    DLGPROC procedure;
    const char* key;
    const char* title;
};

// Tab order of the sheet; the titles come from the user-text section "TABS".
const PageEntry kPages[OPTIONS_PAGE_COUNT] = {
    {IDD_GENERAL_PAGE, GeneralPageProc, "CONFIG", "Allgemein "},
    {IDD_DESKTOP_PAGE, DesktopPageProc, "DESKTOP", "Desktop "},
    {IDD_PICTURES_PAGE, PicturesPageProc, "PICS", "Bilder "},
    {IDD_ONLINE_PAGE, OnlinePicturesPageProc, "ONLINEPICS", "Bilder online "},
    {IDD_ALARM_PAGE, AlarmPageProc, "ALARM", "Wecker "},
    {IDD_NOTES_PAGE, NotesPageProc, "NOTES", "Notizen "},
    {IDD_HOTKEYS_PAGE, HotkeysPageProc, "HOTKEYS", "Hotkeys "},
    {IDD_SAVER_PAGE, SaverPageProc, "SCR", "Bildschirmschoner "},
};

// Each page's pszTitle points at its row here, which InitPropertyPages fills.
char gTitles[OPTIONS_PAGE_COUNT][kTitleChars + 1];
char gCaption[256];

}  // namespace

void InitPropertyPages(PROPSHEETPAGEA* pages)
{
    for (int i = 0; i < OPTIONS_PAGE_COUNT; i++) {
        // lstrcpynA copies at most kTitleChars characters plus the terminator, so a 50-character
        // title keeps its first 39.
        lstrcpynA(gTitles[i], GetLangText("TABS", kPages[i].key, kPages[i].title), kTitleChars + 1);
        PROPSHEETPAGEA& p = pages[i];
        memset(&p, 0, sizeof(p));
        p.dwSize = sizeof(p);
        // PSP_USETITLE makes pszTitle the tab text instead of the dialog template's caption.
        p.dwFlags = PSP_USETITLE | PSP_HASHELP;
        p.hInstance = gInstance;
        p.pszTemplate = MAKEINTRESOURCEA(kPages[i].dialog);
        p.pfnDlgProc = kPages[i].procedure;
        p.pszTitle = gTitles[i];
    }
}

int CALLBACK OptionsSheetCallback(HWND sheet, UINT message, LPARAM lParam)
{
    switch (message) {
    case PSCB_INITIALIZED:
        gOptionsSheet = sheet;
        // It opens at its owner's corner and grows to fit its pages; an owner
        // near the screen's edge would leave part of it off the screen.
        KeepOnWorkArea(sheet);
        break;
    case PSCB_PRECREATE:
        if (lParam) {
            // An extended template starts with version 1 and 0xFFFF; its style
            // is at offset 12. A plain one starts with the style.
            WORD* words = (WORD*)lParam;
            DWORD* style = words[1] == 0xFFFF ? (DWORD*)(words + 6) : (DWORD*)words;
            if (!(*style & WS_SYSMENU))
                *style |= WS_SYSMENU;
        }
        break;
    }
    return 0;
}

void ShowOptionsSheet(HWND parent)
{
    static PROPSHEETPAGEA pages[OPTIONS_PAGE_COUNT];
    // The pages are rebuilt on every call, so the current language text is used each time the
    // sheet opens.
    InitPropertyPages(pages);
    lstrcpynA(gCaption, GetLangText("CONFIG", "CAPTION", " Optionen"), sizeof(gCaption));
    PROPSHEETHEADERA header;
    memset(&header, 0, sizeof(header));
    header.dwSize = sizeof(header);
    // PSH_USEICONID makes pszIcon an icon resource name in gInstance, and PSH_NOCONTEXTHELP drops
    // the title bar's question-mark button even though the pages set PSP_HASHELP.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_USECALLBACK | PSH_NOCONTEXTHELP;
    header.hwndParent = parent;
    header.hInstance = gInstance;
    header.pszIcon = "CONFIG";
    header.pszCaption = gCaption;
    header.nPages = OPTIONS_PAGE_COUNT;
    header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = OptionsSheetCallback;
    // Blocks until the user closes the sheet.
    PropertySheetA(&header);
    gOptionsSheet = nullptr;
}

int OpenOptions(HWND parent)
{
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES};
    // Returns 0 without opening anything if the tab control classes cannot be registered.
    if (!InitCommonControlsEx(&init))
        return 0;
    // Only LoadSettings runs while the desktop settings are locked; the saver settings load after
    // the lock is released.
    LockDesktopSettings();
    LoadSettings();
    UnlockDesktopSettings();
    LoadSaverSettings();
    ShowOptionsSheet(parent);
    return 1;
}
