// The "Notizen" page: the notes folder, the note font, topmost, a new note on
// show, and the transparency of the notes window and the month calendar.
#include "options/options.h"

#include <commctrl.h>

#include "base/app.h"
#include "base/seams.h"
#include "monthcal/monthcal.h"
#include "notes/notes.h"
#include "options/option_rules.h"
#include "options/options_res.h"
#include "options/page_helpers.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

// Topic 4, which the sheet test checks when Help is pressed on this page.
const int kHelpTopic = 4;

HICON gDayIcon = nullptr;
// Both icons are made at init and destroyed by OnDestroy.
HICON gNoteIcon = nullptr;
// The transparencies the page opened with, for a cancel.
int gOpenedNoteAlpha = 0;
int gOpenedMonthAlpha = 0;

// Both windows take the new values at once.
void ApplyAlphaToWindows()
{
    // Each window gets the message only if it exists. The messages carry no value, so the new
    // alpha has to be in gSettings before this is called.
    if (gNotesDialog)
        SendMessageA(gNotesDialog, WM_APP_NOTEALPHA, 0, 0);
    if (gMonthCalendarDialog)
        SendMessageA(gMonthCalendarDialog, WM_APP_MONTHALPHA, 0, 0);
}

// One slider drives both settings. The note and month transparencies get the same position, so
// after apply both store the same value.
void TakeTrackbar(HWND page)
{
    int position = (int)SendDlgItemMessageA(page, IDC_OPTNOTES_ALPHA, TBM_GETPOS, 0, 0);
    gSettings.TransparenzNotiz = position;
    gSettings.TransparenzMonat = position;
}

void OnInitDialog(HWND page)
{
    gOpenedNoteAlpha = gSettings.TransparenzNotiz;
    gOpenedMonthAlpha = gSettings.TransparenzMonat;
    // The slider starts at the note value only. The month value is replaced by the slider on the
    // first move or at apply.
    SetUpTrackbar(GetDlgItem(page, IDC_OPTNOTES_ALPHA), 20, 100, 20, gSettings.TransparenzNotiz, 20);
    // The edit accepts at most MAX_PATH characters.
    SendDlgItemMessageA(page, IDC_OPTNOTES_PATH, EM_LIMITTEXT, MAX_PATH, 0);
    SetDlgItemTextA(page, IDC_OPTNOTES_PATH, gSettings.NotePath);
    int width, height;
    PageSize(page, &width, &height);
    // Placed at (width − 37, height − 2); a 300×200 page puts the icon at (263, 198).
    gNoteIcon = ShowPageIcon(page, IDC_OPTNOTES_ICON, "ZETTEL", width - 32 - 5, height - 32 + 30);
    ShowPageDayIcon(page, &gDayIcon);
}

void OnSetActive(HWND page)
{
    SetPageText(page, IDC_OPTNOTES_PATHLABEL, "NOTES", "LBLNOTEPATH", "&Ordner f\xfcr Notizen:");
    SetPageText(page, IDC_OPTNOTES_FONT, "NOTES", "NOTEFONT", "Schri&ftart");
    SetPageText(page, IDC_OPTNOTES_TOP, "NOTES", "NOTETOP", "Immer im &Vordergrund");
    SetPageText(page, IDC_OPTNOTES_ALPHALABEL, "NOTES", "TRANSPARENZ", "&Transparenz:");
    // The boxes are refreshed from gSettings on each activation. The click handlers write
    // gSettings at once, so the boxes and the settings stay in step.
    CheckDlgButton(page, IDC_OPTNOTES_TOP, gSettings.NoteTop ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_OPTNOTES_STARTNEW, gSettings.NoteStartNew ? BST_CHECKED : BST_UNCHECKED);
}

void BrowseNotesFolder(HWND page)
{
    char title[256], folder[MAX_PATH];
    lstrcpynA(title, GetLangText("NOTES", "BRSNOTEPATH", "Verzeichnis f\xfcr Ihre Notizen"), sizeof(title));
    // Cancel or an empty choice changes nothing; the test checks that the field keeps its text.
    if (!BrowseForFolder(page, title, folder, MAX_PATH) || !folder[0])
        return;
    // "C:\\windows" shows as "C:\\windows\\", and "C:\\" keeps its one backslash.
    EndFolderWithBackslash(folder, sizeof(folder));
    SetDlgItemTextA(page, IDC_OPTNOTES_PATH, folder);
    MarkPageChanged(page);
}

void ChooseNoteFont(HWND page)
{
    LoadNoteFont();
    // The page is marked changed only when ChooseFontFor reports a choice within sizes 6 to 18.
    // The font is stored only by SaveNoteFont at apply.
    if (ChooseFontFor(page, &gSettings.noteFont, 6, 18))
        MarkPageChanged(page);
}

void OnApply(HWND page)
{
    char folder[MAX_PATH];
    GetDlgItemTextA(page, IDC_OPTNOTES_PATH, folder, MAX_PATH);
    // "D:\\N" becomes "D:\\N\\". "C:" becomes "C:\\" and, at three characters, is kept. "" or "\\"
    // is too short and falls back to DataFolder.
    EndFolderWithBackslash(folder, sizeof(folder));
    // As at start: a folder too short to be one is the data folder.
    lstrcpynA(gSettings.NotePath, lstrlenA(folder) < 3 ? gSettings.DataFolder : folder, MAX_PATH);
    // The cleaned path is written back, so the field shows what was stored.
    SetDlgItemTextA(page, IDC_OPTNOTES_PATH, gSettings.NotePath);
    // The transparency is taken from the slider at apply as well as on each move.
    TakeTrackbar(page);
    SaveSettings();
    SaveNoteFont();
    // The opening values move up to the applied ones, so a later cancel returns to this apply and
    // not to the page's opening.
    gOpenedNoteAlpha = gSettings.TransparenzNotiz;
    gOpenedMonthAlpha = gSettings.TransparenzMonat;
}

void OnCommand(HWND page, int id, int code)
{
    switch (id) {
    case IDC_OPTNOTES_BROWSE:
        if (code == BN_CLICKED)
            BrowseNotesFolder(page);
        break;
    case IDC_OPTNOTES_FONT:
        if (code == BN_CLICKED)
            ChooseNoteFont(page);
        break;
    case IDC_OPTNOTES_TOP:
        if (code == BN_CLICKED) {
            // Topmost and start-new are written to gSettings at the click. SaveSettings stores
            // them at apply.
            gSettings.NoteTop = IsDlgButtonChecked(page, id) == BST_CHECKED;
            MarkPageChanged(page);
        }
        break;
    case IDC_OPTNOTES_STARTNEW:
        if (code == BN_CLICKED) {
            gSettings.NoteStartNew = IsDlgButtonChecked(page, id) == BST_CHECKED;
            MarkPageChanged(page);
        }
        break;
    case IDC_OPTNOTES_PATH:
        // Only changes that set the edit's modify flag mark the page changed.
        if (code == EN_CHANGE && SendDlgItemMessageA(page, id, EM_GETMODIFY, 0, 0))
            MarkPageChanged(page);
        break;
    }
}

void OnDestroy()
{
    if (gNoteIcon)
        DestroyIcon(gNoteIcon);
    if (gDayIcon)
        DestroyIcon(gDayIcon);
    gNoteIcon = gDayIcon = nullptr;
}

}  // namespace

INT_PTR CALLBACK NotesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(page);
        return TRUE;
    case WM_COMMAND:
        OnCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        // Each slider move is previewed at once: the settings change, both windows are told, and
        // the page is marked changed. Nothing is stored until apply.
        if ((HWND)lParam == GetDlgItem(page, IDC_OPTNOTES_ALPHA)) {
            TakeTrackbar(page);
            ApplyAlphaToWindows();
            MarkPageChanged(page);
        }
        return TRUE;
    case WM_HELP:
        ShowHelp(page, nullptr, kHelpTopic);
        return TRUE;
    case WM_NOTIFY:
        switch (((const NMHDR*)lParam)->code) {
        case PSN_SETACTIVE: OnSetActive(page); return NotifyResult(page, 0);
        case PSN_APPLY: OnApply(page); return NotifyResult(page, PSNRET_NOERROR);
        case PSN_KILLACTIVE: return NotifyResult(page, PSNRET_NOERROR);
        case PSN_RESET:
            // Cancel puts back the values of the last apply, or of opening, and updates both
            // windows, so previewed moves disappear.
            gSettings.TransparenzNotiz = gOpenedNoteAlpha;
            gSettings.TransparenzMonat = gOpenedMonthAlpha;
            ApplyAlphaToWindows();
            return NotifyResult(page, PSNRET_NOERROR);
        case PSN_HELP: ShowHelp(page, nullptr, kHelpTopic); return NotifyResult(page, 0);
        }
        return FALSE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    }
    return FALSE;
}
