// The "Bildschirmschoner" page: the screen saver's values under "SCR", as
// read when the sheet opened. Nothing is stored before apply.
#include "options/options.h"

#include <commctrl.h>
#include <cstdio>

#include "base/app.h"
#include "base/seams.h"
#include "common/settings/saver_rules.h"
#include "options/desktop_page_rules.h"
#include "options/options_res.h"
#include "options/page_helpers.h"
#include "options/saver_page_res.h"
#include "options/saver_page_rules.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

// The one help topic that both WM_HELP and PSN_HELP pass to ShowHelp.
const int kHelpTopic = 13;

// Held at file scope from WM_INITDIALOG, where ShowPageDayIcon receives its address, until
// WM_DESTROY, where it is destroyed and cleared.
HICON gDayIcon = nullptr;

// Copies the five grid fields out of gSaverSettings so the portable rules can work on them;
// GridToSettings writes the same five back.
SaverGrid GridFromSettings()
{
    SaverGrid g;
    g.calendar = gSaverSettings.Calendar;
    g.rows = gSaverSettings.Rows;
    g.columns = gSaverSettings.Columns;
    g.rowsRandom = gSaverSettings.RowsRandom;
    g.columnsRandom = gSaverSettings.ColumnsRandom;
    return g;
}

void GridToSettings(const SaverGrid& g)
{
    gSaverSettings.Calendar = g.calendar;
    gSaverSettings.Rows = g.rows;
    gSaverSettings.Columns = g.columns;
    gSaverSettings.RowsRandom = g.rowsRandom;
    gSaverSettings.ColumnsRandom = g.columnsRandom;
}

// The trackbar's current position; OnApply and OnScroll take values from the controls through it,
// not from gSaverSettings.
int Position(HWND page, int id)
{
    return (int)SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0);
}

// Shows the stored counts, not the trackbar positions, so callers store a new position before
// calling it. Sixteen bytes hold any int written with %d.
void ShowGridValues(HWND page)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", gSaverSettings.Columns);
    SetDlgItemTextA(page, IDC_SCR_COLUMNSVALUE, text);
    snprintf(text, sizeof(text), "%d", gSaverSettings.Rows);
    SetDlgItemTextA(page, IDC_SCR_ROWSVALUE, text);
}

// Works from gSaverSettings, not from the check boxes, so every caller stores a changed flag
// first. The columns flag enables both the trackbar and its label, and the rows flag does the same
// for its pair.
void RefreshEnabling(HWND page)
{
    SaverEnabling e = GetSaverEnabling(GridFromSettings());
    EnableWindow(GetDlgItem(page, IDC_SCR_COLUMNSRANDOM), e.columnsRandom);
    EnableWindow(GetDlgItem(page, IDC_SCR_ROWSRANDOM), e.rowsRandom);
    EnableWindow(GetDlgItem(page, IDC_SCR_COLUMNS), e.columns);
    EnableWindow(GetDlgItem(page, IDC_SCR_COLUMNSLABEL), e.columns);
    EnableWindow(GetDlgItem(page, IDC_SCR_ROWS), e.rows);
    EnableWindow(GetDlgItem(page, IDC_SCR_ROWSLABEL), e.rows);
    EnableWindow(GetDlgItem(page, IDC_SCR_FONT), e.font);
    ShowWindow(GetDlgItem(page, IDC_SCR_COLUMNSVALUE), e.columnsValueShown ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(page, IDC_SCR_ROWSVALUE), e.rowsValueShown ? SW_SHOW : SW_HIDE);
}

// Runs each time the page becomes active: it reloads the captions, refills every control from
// gSaverSettings and then recomputes enabling.
void OnSetActive(HWND page)
{
    SetPageText(page, IDC_SCR_CALENDAR, "SCR", "SHOWKALEND", "Monats-&Kalender");
    SetPageText(page, IDC_SCR_SPEEDLABEL, "SCR", "SPEED_H", "&Animation:");
    SetPageText(page, IDC_SCR_PAUSELABEL, "SCR", "SPEED_H3", "&Pause zwischen Animationen:");
    SetPageText(page, IDC_SCR_SPEEDSLOW, "SCR", "SPEED_L", "langsam");
    SetPageText(page, IDC_SCR_PAUSESHORT, "SCR", "SPEED_L3", "kurz");
    SetPageText(page, IDC_SCR_SPEEDFAST, "SCR", "SPEED_S", "schnell");
    SetPageText(page, IDC_SCR_PAUSELONG, "SCR", "SPEED_S3", "lang");
    SetPageText(page, IDC_SCR_COLUMNSLABEL, "SCR", "RASTERHOR", "Rasterelemente &horizontal");
    SetPageText(page, IDC_SCR_ROWSLABEL, "SCR", "RASTERVER", "Rasterelemente &vertikal");
    SetPageText(page, IDC_SCR_COLUMNSRANDOM, "SCR", "RASTERZUFALL", "per &Zufall");
    SetPageText(page, IDC_SCR_ROWSRANDOM, "SCR", "RASTERZUFALL", "per &Zufall");
    SetPageText(page, IDC_SCR_FONT, "SCR", "KALENDFONT", "Schriftart");

    // A stored calendar flag overrides the stored counts, so the trackbars open at 6 rows and 7
    // columns whatever counts were saved.
    if (gSaverSettings.Calendar) {
        gSaverSettings.Rows = SAVER_CALENDAR_ROWS;
        gSaverSettings.Columns = SAVER_CALENDAR_COLUMNS;
    }
    // Stored values pass through the clamp helpers before they become positions; the grid
    // trackbars span 1 to 24.
    SetUpTrackbar(GetDlgItem(page, IDC_SCR_SPEED), 10, 80, 8, ClampSpeedAnimation(gSaverSettings.SpeedAnimation), 10);
    SetUpTrackbar(GetDlgItem(page, IDC_SCR_PAUSE), 80, 3000, 300, ClampPause(gSaverSettings.Pause), 500);
    SetUpTrackbar(GetDlgItem(page, IDC_SCR_COLUMNS), 1, 24, 3, ClampGridCount(gSaverSettings.Columns), 3);
    SetUpTrackbar(GetDlgItem(page, IDC_SCR_ROWS), 1, 24, 3, ClampGridCount(gSaverSettings.Rows), 3);
    ShowGridValues(page);
    // The boxes mirror the stored flags; RefreshEnabling then greys out whatever those flags lock.
    CheckDlgButton(page, IDC_SCR_CALENDAR, gSaverSettings.Calendar ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_SCR_COLUMNSRANDOM, gSaverSettings.ColumnsRandom ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_SCR_ROWSRANDOM, gSaverSettings.RowsRandom ? BST_CHECKED : BST_UNCHECKED);
    RefreshEnabling(page);
}

// Applies the calendar rule to the stored grid. When ticked, both trackbars move to 7 and 6 and
// both random boxes are cleared, so the controls match gSaverSettings. When unticked, the counts
// stay and only the enabling changes.
void OnCalendarClicked(HWND page)
{
    SaverGrid grid = GridFromSettings();
    TickSaverCalendar(&grid, IsDlgButtonChecked(page, IDC_SCR_CALENDAR) == BST_CHECKED);
    GridToSettings(grid);
    if (grid.calendar) {
        // TRUE makes the trackbar redraw at the new position.
        SendDlgItemMessageA(page, IDC_SCR_ROWS, TBM_SETPOS, TRUE, grid.rows);
        SendDlgItemMessageA(page, IDC_SCR_COLUMNS, TBM_SETPOS, TRUE, grid.columns);
        CheckDlgButton(page, IDC_SCR_COLUMNSRANDOM, BST_UNCHECKED);
        CheckDlgButton(page, IDC_SCR_ROWSRANDOM, BST_UNCHECKED);
        ShowGridValues(page);
    }
    RefreshEnabling(page);
}

void ChooseSaverFont(HWND page)
{
    // Only heights both programs take back when they read the key.
    int low = 12, high = 96;
    // low and high start at the same 12 and 96 that are passed in; FontSizeLimits gets the lowest
    // saver height and the screen DPI to narrow them.
    FontSizeLimits(12, 96, SAVER_LOWEST_FONT_HEIGHT, -11, ScreenDpi(), &low, &high);
    LOGFONTA font = gSaverSettings.font;
    // When ChooseFontFor returns false, neither the stored font nor the page's changed state is
    // touched.
    if (!ChooseFontFor(page, &font, low, high))
        return;
    gSaverSettings.font = font;
    MarkPageChanged(page);
}

// Reads every value back from the controls into gSaverSettings and then saves. The calendar's
// forced counts already sit in the trackbars, because OnSetActive and OnCalendarClicked put them
// there.
void OnApply(HWND page)
{
    gSaverSettings.Calendar = IsDlgButtonChecked(page, IDC_SCR_CALENDAR) == BST_CHECKED;
    gSaverSettings.SpeedAnimation = Position(page, IDC_SCR_SPEED);
    gSaverSettings.Pause = Position(page, IDC_SCR_PAUSE);
    gSaverSettings.Columns = Position(page, IDC_SCR_COLUMNS);
    gSaverSettings.Rows = Position(page, IDC_SCR_ROWS);
    gSaverSettings.ColumnsRandom = IsDlgButtonChecked(page, IDC_SCR_COLUMNSRANDOM) == BST_CHECKED;
    gSaverSettings.RowsRandom = IsDlgButtonChecked(page, IDC_SCR_ROWSRANDOM) == BST_CHECKED;
    SaveSaverSettings();
}

// Speed, column and row changes are stored at once. Pause changes only mark the page; its value is
// read on apply. Any other trackbar is ignored without marking anything.
void OnScroll(HWND page, HWND trackbar)
{
    int id = GetDlgCtrlID(trackbar);
    switch (id) {
    case IDC_SCR_SPEED:
        gSaverSettings.SpeedAnimation = Position(page, id);
        break;
    case IDC_SCR_COLUMNS:
        gSaverSettings.Columns = Position(page, id);
        break;
    case IDC_SCR_ROWS:
        gSaverSettings.Rows = Position(page, id);
        break;
    // Stores nothing here; it still falls through to mark the page changed.
    case IDC_SCR_PAUSE:
        break;
    default:
        return;
    }
    ShowGridValues(page);
    MarkPageChanged(page);
}

// Only button clicks count. The font button returns at once because ChooseSaverFont marks the page
// itself, and only after a font was chosen.
void OnCommand(HWND page, int id, int code)
{
    if (code != BN_CLICKED)
        return;
    switch (id) {
    case IDC_SCR_CALENDAR:
        OnCalendarClicked(page);
        break;
    case IDC_SCR_COLUMNSRANDOM:
        gSaverSettings.ColumnsRandom = IsDlgButtonChecked(page, id) == BST_CHECKED;
        RefreshEnabling(page);
        break;
    case IDC_SCR_ROWSRANDOM:
        gSaverSettings.RowsRandom = IsDlgButtonChecked(page, id) == BST_CHECKED;
        RefreshEnabling(page);
        break;
    case IDC_SCR_FONT:
        ChooseSaverFont(page);
        return;
    default:
        return;
    }
    MarkPageChanged(page);
}

}  // namespace

// The page's dialog procedure. PSN_SETACTIVE refills the controls every time the page is shown,
// and PSN_APPLY is the only path to SaveSaverSettings. Kill-active and reset answer "no error"
// without any check or undo.
INT_PTR CALLBACK SaverPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        ShowPageDayIcon(page, &gDayIcon);
        return TRUE;
    case WM_COMMAND:
        OnCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        OnScroll(page, (HWND)lParam);
        return TRUE;
    case WM_HELP:
        ShowHelp(page, nullptr, kHelpTopic);
        return TRUE;
    case WM_NOTIFY:
        // For WM_NOTIFY, lParam points at the NMHDR that names the property-sheet notification.
        switch (((const NMHDR*)lParam)->code) {
        case PSN_SETACTIVE:
            OnSetActive(page);
            return NotifyResult(page, 0);
        case PSN_APPLY:
            OnApply(page);
            return NotifyResult(page, PSNRET_NOERROR);
        case PSN_KILLACTIVE:
            return NotifyResult(page, PSNRET_NOERROR);
        case PSN_RESET:
            return NotifyResult(page, PSNRET_NOERROR);
        case PSN_HELP:
            ShowHelp(page, nullptr, kHelpTopic);
            return NotifyResult(page, 0);
        }
        return FALSE;
    case WM_DESTROY:
        // Clearing the handle after destroying it lets a later WM_INITDIALOG start from null.
        if (gDayIcon)
            DestroyIcon(gDayIcon);
        gDayIcon = nullptr;
        return FALSE;
    }
    return FALSE;
}
