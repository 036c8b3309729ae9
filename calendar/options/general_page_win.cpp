// The "Allgemein" page: start and exit with Windows, the version check, the
// maker's pages and the reset of all settings.
#include "options/options.h"

#include <cstdio>
#include <cstring>

#include "base/app.h"
#include "base/seams.h"
#include "desktop/desktop.h"
#include "http/http.h"
#include "options/options_res.h"
#include "options/page_helpers.h"
#include "options/pictures_page.h"
#include "picturedb/picturedb.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

// Help topic that ShowHelp gets both for F1 (WM_HELP) and for the sheet's Help button (PSN_HELP);
// the sheet test expects topic 2 for this page.
const int kHelpTopic = 2;
// The query is shared by the update and homepage buttons. DB_VERSION_TEXT is joined as an adjacent
// string literal, so the whole query is one constant string.
const char kServerQuery[] = "P=KV840&V=" DB_VERSION_TEXT "&L=2";

// ShowPageDayIcon stores the page's day icon here on init. WM_DESTROY destroys it and clears the
// pointer.
HICON gDayIcon = nullptr;

// Copies the three flags of gSettings into their boxes. It runs on init and again after a reset,
// so the page shows the reset values without being reopened.
void ShowChecks(HWND page)
{
    CheckDlgButton(page, IDC_OPTGEN_AUTOSTART, gSettings.AutoStart ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_OPTGEN_AUTOEXIT, gSettings.AutoExit ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_OPTGEN_AUTOUPDATE, gSettings.AutoUpdate ? BST_CHECKED : BST_UNCHECKED);
}

// Compares the last four characters without regard to case: "A.JPG" matches and "x.jpgx" does not.
// Names shorter than four characters never match, which keeps the pointer arithmetic inside the
// string.
bool EndsWithJpg(const char* name)
{
    size_t length = strlen(name);
    return length >= 4 && lstrcmpiA(name + length - 4, ".jpg") == 0;
}

// The thumbnails ("*.jpg") and "bilder.temp" of the data folder; the folder
// "online" keeps its files.
void DeleteDataFolderThumbnails()
{
    // One MAX_PATH buffer serves the temp file, the pattern and each file to delete. Each snprintf
    // result is checked against the size because snprintf returns the length it would have
    // written.
    char path[MAX_PATH];
    // A cut path would name another file.
    if (snprintf(path, sizeof(path), "%sbilder.temp", gSettings.DataFolder) < (int)sizeof(path))
        DeleteFileA(path);
    // A cut pattern would search the wrong place, so the whole sweep is skipped.
    if (snprintf(path, sizeof(path), "%s*.jpg", gSettings.DataFolder) >= (int)sizeof(path))
        return;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // The pattern also matches short names: "x.jpgx" is "X~1.JPG".
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !EndsWithJpg(found.cFileName))
            continue;
        // The 8.3 name is used when there is one. It names the same file and is shorter, so the
        // joined path is less likely to exceed MAX_PATH.
        const char* name = found.cAlternateFileName[0] ? found.cAlternateFileName : found.cFileName;
        if (snprintf(path, sizeof(path), "%s%s", gSettings.DataFolder, name) < (int)sizeof(path))
            DeleteFileA(path);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

void ResetAll(HWND page)
{
    // The question comes from the language text, with the German text as fallback. It is copied
    // into a 1024-byte local buffer and cut there if it is longer.
    const char* question = GetLangText(
        "CONFIG", "FRAGE_RESET",
        "M\xf6" "chten Sie alle Einstellungen auf den Grundzustand zur\xfc" "cksetzen?\n"
        "Ihre eigenen Bilder werden entfernt, die Originaldateien werden aber nicht gel\xf6scht!");
    char text[1024];
    lstrcpynA(text, question, sizeof(text));
    // Only Yes goes on. No, or closing the box, leaves files and settings untouched; the
    // NoChangesNothing test checks this against a snapshot.
    if (AppMessageBox(page, text, MAIN_WINDOW_TITLE, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // A wait cursor covers the file and registry work. The previous cursor comes back at the end,
    // or the arrow when there was none.
    HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    RestorePictureDatabase();
    DeleteDataFolderThumbnails();
    // bilder.dat stays until the rewrite below replaces it whole.
    LockDesktopSettings();
    ResetSettings();
    LoadSettings();
    UnlockDesktopSettings();
    // Writes a new bilder.dat. The reset test compares it byte for byte with one made in an empty
    // folder: 12 × 622 bytes.
    CreateDefaultPictureDatabase();
    ShowChecks(page);
    // The Run value follows the reset AutoStart at once, without waiting for Apply; a later Cancel
    // does not undo it.
    SetAutoStart(gSettings.AutoStart);
    // Set to 1 so that the pictures page handles its next activation as a first one.
    gPicturesPage.firstActivation = 1;
    SetCursor(old ? old : LoadCursorA(nullptr, IDC_ARROW));
}

void OnInitDialog(HWND page)
{
    ShowChecks(page);
    // The Run value is written or removed from the stored setting as soon as the page opens; the
    // auto-start test expects it to be there right after opening.
    SetAutoStart(gSettings.AutoStart);
    // The two controls stay in the dialog but are never shown.
    ShowWindow(GetDlgItem(page, IDC_OPTGEN_HIDDEN1), SW_HIDE);
    ShowWindow(GetDlgItem(page, IDC_OPTGEN_HIDDEN2), SW_HIDE);
    ShowPageDayIcon(page, &gDayIcon);
}

void OnSetActive(HWND page)
{
    // The texts are set on every activation, not only at init, from language keys with German
    // fallbacks.
    SetPageText(page, IDC_OPTGEN_RESET, "CONFIG", "RESET", "Reset");
    SetPageText(page, IDC_OPTGEN_AUTOUPDATE, "CONFIG", "AUTOUPDATE", "automatisch nach neuer Version suchen");
    SetPageText(page, IDC_OPTGEN_UPDATE, "CONFIG", "UPDATE", "Update vorhanden?");
    // The update button is shown again on every activation.
    ShowWindow(GetDlgItem(page, IDC_OPTGEN_UPDATE), SW_SHOW);
    SetPageText(page, IDC_OPTGEN_AUTOSTART, "MAIN", "AUTOSTART", "automatisch &starten");
    SetPageText(page, IDC_OPTGEN_AUTOEXIT, "MAIN", "AUTOEXIT", "automatisch &beenden");
}

void OnApply(HWND page)
{
    // Reads all three boxes back. AutoStart is applied to the Run value before SaveSettings stores
    // the settings.
    gSettings.AutoStart = IsDlgButtonChecked(page, IDC_OPTGEN_AUTOSTART) == BST_CHECKED;
    SetAutoStart(gSettings.AutoStart);
    gSettings.AutoUpdate = IsDlgButtonChecked(page, IDC_OPTGEN_AUTOUPDATE) == BST_CHECKED;
    gSettings.AutoExit = IsDlgButtonChecked(page, IDC_OPTGEN_AUTOEXIT) == BST_CHECKED;
    SaveSettings();
}

void OnCommand(HWND page, int id)
{
    // Clicks on the three boxes only mark the page changed; their state is read at apply. Any
    // other id is ignored.
    switch (id) {
    case IDC_OPTGEN_UPDATE: OpenServerPage("/version/ver.php", kServerQuery); break;
    case IDC_OPTGEN_HOMEPAGE: OpenServerPage("/r/goto.php", kServerQuery); break;
    case IDC_OPTGEN_RESET: ResetAll(page); break;
    case IDC_OPTGEN_AUTOSTART:
    case IDC_OPTGEN_AUTOEXIT:
    case IDC_OPTGEN_AUTOUPDATE: MarkPageChanged(page); break;
    }
}

}  // namespace

INT_PTR CALLBACK GeneralPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(page);
        return TRUE;
    case WM_COMMAND:
        // Only BN_CLICKED reaches OnCommand, yet TRUE is returned for every WM_COMMAND.
        if (HIWORD(wParam) == BN_CLICKED)
            OnCommand(page, LOWORD(wParam));
        return TRUE;
    case WM_HELP:
        ShowHelp(page, nullptr, kHelpTopic);
        return TRUE;
    case WM_NOTIFY:
        // PSN_RESET does no work here: the boxes are written only at apply, and the reset button
        // stores its changes itself.
        switch (((const NMHDR*)lParam)->code) {
        case PSN_SETACTIVE: OnSetActive(page); return NotifyResult(page, 0);
        case PSN_APPLY: OnApply(page); return NotifyResult(page, PSNRET_NOERROR);
        case PSN_KILLACTIVE:
        case PSN_RESET: return NotifyResult(page, PSNRET_NOERROR);
        case PSN_HELP: ShowHelp(page, nullptr, kHelpTopic); return NotifyResult(page, 0);
        }
        return FALSE;
    case WM_DESTROY:
        // The icon is freed and the pointer cleared, so the next page init starts without one.
        if (gDayIcon)
            DestroyIcon(gDayIcon);
        gDayIcon = nullptr;
        return FALSE;
    }
    return FALSE;
}
