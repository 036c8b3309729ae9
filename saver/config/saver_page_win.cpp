/*
 * Runs the settings page of the options sheet. Each activation fills the texts, the four trackbars
 * and the check boxes from gSaverSettings. After that, clicks and trackbar moves write straight
 * back into gSaverSettings and mark the sheet changed, so a reactivated page shows the latest
 * state. OnApply reads every control once more and saves. ApplyEnabling runs after each flag
 * changes and enables or shows controls by SaverPageEnablingFor.
 */
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <prsht.h>

#include <cstdio>

#include "config/config.h"
#include "config/config_res.h"
#include "config/page_rules.h"
#include "settings/lang_files.h"
#include "settings/settings.h"

namespace {

// A control, the key of its text in the language file's SCR section, and the text used when the
// file has none.
struct PageText {
    int control;
    const char* key;
    const char* def;
};

const PageText kPageTexts[] = {
    {IDC_SCR_CALENDAR, "SHOWKALEND", "Monats-&Kalender"},
    {IDC_SCR_SPEEDLABEL, "SPEED_H", "&Geschwindigkeit:"},
    {IDC_SCR_PAUSELABEL, "SPEED_H3", "&Pause zwischen Animationen:"},
    {IDC_SCR_SLOW, "SPEED_L", "langsam"},
    {IDC_SCR_SHORT, "SPEED_L3", "kurz"},
    {IDC_SCR_FAST, "SPEED_S", "schnell"},
    {IDC_SCR_LONG, "SPEED_S3", "lang"},
    {IDC_SCR_COLUMNSLABEL, "RASTERHOR", "Rasterelemente &horizontal"},
    {IDC_SCR_ROWSLABEL, "RASTERVER", "Rasterelemente &vertikal"},
    {IDC_SCR_COLUMNSRANDOM, "RASTERZUFALL", "per &Zufall"},
    {IDC_SCR_ROWSRANDOM, "RASTERZUFALL", "per &Zufall"},
    {IDC_SCR_FONT, "KALENDFONT", "Schriftart"},
};

void Changed(HWND page)
{
    // Tells the sheet that this page has a change, which enables its apply button.
    SendMessageA(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
}

int TrackPos(HWND page, int control)
{
    return (int)SendDlgItemMessageA(page, control, TBM_GETPOS, 0, 0);
}

void SetTrack(HWND page, int control, int low, int high, int pageSize, int pos)
{
    SendDlgItemMessageA(page, control, TBM_SETRANGE, FALSE, MAKELPARAM(low, high));
    SendDlgItemMessageA(page, control, TBM_SETPAGESIZE, 0, pageSize);
    // The ticks sit one page apart: every 300 on the pause bar from 80 to 3000, every 8 on the
    // speed bar.
    SendDlgItemMessageA(page, control, TBM_SETTICFREQ, pageSize, 0);
    SendDlgItemMessageA(page, control, TBM_SETPOS, TRUE, pos);
}

void ShowNumber(HWND page, int control, int value)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    SetDlgItemTextA(page, control, text);
}

void ShowGrid(HWND page)
{
    const SaverSettings& s = gSaverSettings;
    // Sets only positions and numbers; the ranges stay as OnSetActive set them.
    SendDlgItemMessageA(page, IDC_SCR_COLUMNS, TBM_SETPOS, TRUE, s.Columns);
    SendDlgItemMessageA(page, IDC_SCR_ROWS, TBM_SETPOS, TRUE, s.Rows);
    ShowNumber(page, IDC_SCR_COLUMNSNUMBER, s.Columns);
    ShowNumber(page, IDC_SCR_ROWSNUMBER, s.Rows);
}

void ApplyEnabling(HWND page)
{
    const SaverSettings& s = gSaverSettings;
    SaverPageEnabling e = SaverPageEnablingFor(s.Calendar, s.ColumnsRandom, s.RowsRandom);
    const struct {
        int control;
        bool on;
    } enabled[] = {
        {IDC_SCR_COLUMNSRANDOM, e.columnsRandomBox}, {IDC_SCR_ROWSRANDOM, e.rowsRandomBox},
        {IDC_SCR_COLUMNS, e.columnsTrack},           {IDC_SCR_COLUMNSLABEL, e.columnsLabel},
        {IDC_SCR_ROWS, e.rowsTrack},                 {IDC_SCR_ROWSLABEL, e.rowsLabel},
        {IDC_SCR_FONT, e.fontButton},
    };
    for (const auto& c : enabled)
        EnableWindow(GetDlgItem(page, c.control), c.on);
    ShowWindow(GetDlgItem(page, IDC_SCR_COLUMNSNUMBER), e.columnsNumberShown ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(page, IDC_SCR_ROWSNUMBER), e.rowsNumberShown ? SW_SHOW : SW_HIDE);
}

void OnSetActive(HWND page)
{
    ShowWindow(GetDlgItem(page, IDC_SCR_BUTTON1), SW_HIDE);
    ShowWindow(GetDlgItem(page, IDC_SCR_BUTTON2), SW_HIDE);
    for (const PageText& t : kPageTexts)
        SetDlgItemTextA(page, t.control, GetLangText("SCR", t.key, t.def));

    SaverSettings& s = gSaverSettings;
    SetTrack(page, IDC_SCR_SPEED, 10, 80, 8, s.SpeedAnimation);
    SetTrack(page, IDC_SCR_PAUSE, 80, 3000, 300, s.Pause);
    // With the calendar on, the grid is forced to 7 by 6 before the trackbars take their
    // positions, so the bars show it.
    if (s.Calendar) {
        s.Rows = 6;
        s.Columns = 7;
    }
    SetTrack(page, IDC_SCR_COLUMNS, 1, 24, 3, s.Columns);
    SetTrack(page, IDC_SCR_ROWS, 1, 24, 3, s.Rows);
    ShowGrid(page);

    CheckDlgButton(page, IDC_SCR_CALENDAR, s.Calendar ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_SCR_COLUMNSRANDOM, s.ColumnsRandom ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_SCR_ROWSRANDOM, s.RowsRandom ? BST_CHECKED : BST_UNCHECKED);
    ApplyEnabling(page);
}

void OnCalendarBox(HWND page)
{
    SaverSettings& s = gSaverSettings;
    // Turning the calendar on forces the 7 by 6 grid and clears both random flags, which
    // SaverPageEnablingFor relies on. Turning it off keeps the grid and the flags as they are.
    if (IsDlgButtonChecked(page, IDC_SCR_CALENDAR) == BST_CHECKED) {
        s.Calendar = 1;
        s.Rows = 6;
        s.Columns = 7;
        s.RowsRandom = 0;
        s.ColumnsRandom = 0;
        CheckDlgButton(page, IDC_SCR_COLUMNSRANDOM, BST_UNCHECKED);
        CheckDlgButton(page, IDC_SCR_ROWSRANDOM, BST_UNCHECKED);
        ShowGrid(page);
    } else {
        s.Calendar = 0;
    }
    ApplyEnabling(page);
    Changed(page);
}

void OnChooseFont(HWND page)
{
    // A copy: a cancelled dialog leaves the settings' font as it was.
    LOGFONTA font = gSaverSettings.font;
    CHOOSEFONTA request;
    ZeroMemory(&request, sizeof(request));
    request.lStructSize = sizeof(request);
    request.hwndOwner = GetParent(page);
    request.lpLogFont = &font;
    // Offers screen fonts only, opens at the current font and limits sizes to 12..96 points.
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY | CF_LIMITSIZE;
    request.nSizeMin = 12;
    request.nSizeMax = 96;
    if (ChooseFontA(&request)) {
        gSaverSettings.font = font;
        Changed(page);
    }
}

void OnApply(HWND page)
{
    SaverSettings& s = gSaverSettings;
    // Every control is read again rather than relying on the live copies, then everything is
    // saved.
    s.Calendar = IsDlgButtonChecked(page, IDC_SCR_CALENDAR) == BST_CHECKED;
    s.SpeedAnimation = TrackPos(page, IDC_SCR_SPEED);
    s.Pause = TrackPos(page, IDC_SCR_PAUSE);
    s.Columns = TrackPos(page, IDC_SCR_COLUMNS);
    s.Rows = TrackPos(page, IDC_SCR_ROWS);
    s.ColumnsRandom = IsDlgButtonChecked(page, IDC_SCR_COLUMNSRANDOM) == BST_CHECKED;
    s.RowsRandom = IsDlgButtonChecked(page, IDC_SCR_ROWSRANDOM) == BST_CHECKED;
    SaveSaverSettings();
}

}  // namespace

INT_PTR CALLBACK SaverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // Only button clicks are handled; other notifications fall through to FALSE.
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        switch (LOWORD(wParam)) {
        case IDC_SCR_CALENDAR:
            OnCalendarBox(page);
            return TRUE;
        case IDC_SCR_COLUMNSRANDOM:
            // The flag goes into the settings at once, because ApplyEnabling reads the settings
            // rather than the boxes.
            gSaverSettings.ColumnsRandom = IsDlgButtonChecked(page, IDC_SCR_COLUMNSRANDOM) == BST_CHECKED;
            ApplyEnabling(page);
            Changed(page);
            return TRUE;
        case IDC_SCR_ROWSRANDOM:
            gSaverSettings.RowsRandom = IsDlgButtonChecked(page, IDC_SCR_ROWSRANDOM) == BST_CHECKED;
            ApplyEnabling(page);
            Changed(page);
            return TRUE;
        case IDC_SCR_FONT:
            OnChooseFont(page);
            return TRUE;
        // A command with id 1 and both hidden buttons only mark a change.
        case 1:
        case IDC_SCR_BUTTON1:
        case IDC_SCR_BUTTON2:
            Changed(page);
            return TRUE;
        }
        break;
    case WM_HSCROLL:
        // Every trackbar move lands here. The message's source is not checked, so all four
        // positions are read at once. Only the grid numbers are redrawn.
        Changed(page);
        gSaverSettings.SpeedAnimation = TrackPos(page, IDC_SCR_SPEED);
        // The pause too: the page reads the settings again when it is shown anew.
        gSaverSettings.Pause = TrackPos(page, IDC_SCR_PAUSE);
        gSaverSettings.Columns = TrackPos(page, IDC_SCR_COLUMNS);
        gSaverSettings.Rows = TrackPos(page, IDC_SCR_ROWS);
        ShowNumber(page, IDC_SCR_COLUMNSNUMBER, gSaverSettings.Columns);
        ShowNumber(page, IDC_SCR_ROWSNUMBER, gSaverSettings.Rows);
        return TRUE;
    case WM_HELP:
        ShowHelp(page, nullptr, 0);
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* n = (const NMHDR*)lParam;
        switch (n->code) {
        case PSN_SETACTIVE:
            OnSetActive(page);
            // 0 accepts the activation.
            SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
            return TRUE;
        case PSN_APPLY:
            OnApply(page);
            // PSNRET_NOERROR lets the sheet finish applying. FALSE on leaving or cancel lets the
            // page go.
            SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        case PSN_HELP:
            ShowHelp(page, nullptr, 2);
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
