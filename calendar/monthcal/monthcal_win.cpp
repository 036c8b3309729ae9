// The month-calendar popup: dialog 125, a sizable tool window around the
// common controls' month calendar, modeless and owned by a hidden window of
// its own. Weekends and the region's holidays are bold.
#include "monthcal/monthcal.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "base/app.h"
#include "base/idle_owner.h"
#include "base/seams.h"
#include "base/test_call_log.h"
#include "base/window_alpha.h"
#include "desktop/desktop.h"
#include "monthcal/day_states.h"
#include "monthcal/monthcal_res.h"
#include "settings/settings.h"
#include "text/text.h"
#include "tray/tray.h"

namespace {

// The default target of gMonthSetDayState; tests put a recorder in its place that forwards the
// same message.
LRESULT SendSetDayState(HWND control, int count, MONTHDAYSTATE* states)
{
    return SendMessageA(control, MCM_SETDAYSTATE, (WPARAM)count, (LPARAM)states);
}

}  // namespace

// Set to 1 only by the owner's WM_APP_SHOWMONTH; the hide, close, create and destroy paths set it
// back to 0.
volatile int gMonthCalendarVisible = 0;
// Set by CreateMonthCalendarWindow and cleared by this window's own WM_DESTROY.
HWND gMonthCalendarOwner = nullptr;
// Set in OnInitDialog and cleared in the dialog's WM_DESTROY, so it is null whenever no dialog
// exists.
HWND gMonthCalendarDialog = nullptr;
// Every day-state push goes through this pointer.
MonthSetDayStateFn gMonthSetDayState = SendSetDayState;

namespace {

const char kMonthClass[] = "Monatskalender";

// Waited on for at most 300 ms and closed in the owner's WM_DESTROY.
HANDLE gIdleThread = nullptr;
// The control's own procedure, saved when OnInitDialog subclasses it; keys that MonthKeyActionFor
// passes go on to it.
WNDPROC gControlProc = nullptr;
// Replaced icons are destroyed after the new one is set, and WM_DESTROY frees the last one.
HICON gDayIcon = nullptr;
int gFrameWidth = 0, gFrameHeight = 0;   // window size minus client size
int gMinWidth = 0, gMinHeight = 0;       // one month of the control
// It must outlive the notification, since the control reads prgDayState after the handler returns;
// each request refills it, so only the latest pointer stays valid.
std::vector<MONTHDAYSTATE> gAnswered;    // the states handed back with MCN_GETDAYSTATE

// The bold days of `count` months from (month, year), as the control takes them.
void MonthStates(int month, int year, int count, std::vector<MONTHDAYSTATE>* out)
{
    // Bits are worked out as uint32_t and then copied one by one into MONTHDAYSTATE; a count of 0
    // gives an empty vector.
    std::vector<uint32_t> bits((size_t)count);
    ComputeMonthDayStates(month, year, count, gSettings.Feiertage, bits.data());
    out->assign(bits.begin(), bits.end());
}

HWND Control(HWND dialog)
{
    return GetDlgItem(dialog, IDC_MONTHCAL);
}

// The control asks for day states only when it is navigated (under Wine), so
// they are also pushed for the months it shows after it was made, sized or
// moved to today.
void PushDayStates(HWND dialog)
{
    HWND control = Control(dialog);
    SYSTEMTIME range[2] = {};
    // Example: a view showing the end of November, December and the start of January gives count 3
    // and range[0] in November, so states for November through January are pushed.
    int count = (int)SendMessageA(control, MCM_GETMONTHRANGE, GMR_DAYSTATE, (LPARAM)range);
    // A count outside 1..120 pushes nothing and sizes no vector.
    if (count <= 0 || count > 120)
        return;
    std::vector<MONTHDAYSTATE> states;
    MonthStates(range[0].wMonth, range[0].wYear, count, &states);
    gMonthSetDayState(control, count, states.data());
}

void ApplyAlpha(HWND window)
{
    // SetLayeredWindowAttributes needs WS_EX_LAYERED set first; WM_APP_MONTHALPHA calls this again
    // so that a new TransparenzMonat reaches the open dialog.
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, (BYTE)WindowAlphaFromPercent(gSettings.TransparenzMonat), LWA_ALPHA);
}

void FillClient(HWND dialog)
{
    RECT client;
    GetClientRect(dialog, &client);
    // The client rectangle starts at 0,0, so right and bottom are its width and height.
    MoveWindow(Control(dialog), 0, 0, client.right, client.bottom, TRUE);
}

// The window rectangle into the settings, grown to show one month; true when it grew.
bool StoreRect(HWND dialog)
{
    RECT r;
    // If the rectangle cannot be read, the settings keep their old values.
    if (!GetWindowRect(dialog, &r))
        return false;
    gSettings.xMonatPos = r.left;
    gSettings.yMonatPos = r.top;
    gSettings.wMonatPos = r.right - r.left;
    gSettings.hMonatPos = r.bottom - r.top;
    return ApplyMonthCalendarMinimum(&gSettings.wMonatPos, &gSettings.hMonatPos, gFrameWidth, gFrameHeight,
                                     gMinWidth, gMinHeight);
}

void PlaceFromSettings(HWND dialog)
{
    SetWindowPos(dialog, nullptr, gSettings.xMonatPos, gSettings.yMonatPos, gSettings.wMonatPos,
                 gSettings.hMonatPos, SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnInitDialog(HWND dialog)
{
    gMonthCalendarDialog = dialog;
    // Settings are loaded under the desktop lock before anything below reads gSettings.
    LockDesktopSettings();
    LoadSettings();
    UnlockDesktopSettings();

    SYSTEMTIME now;
    GetClockTime(&now);
    // wDayOfWeek 0 and 6 are Sunday and Saturday; a weekend passes a different value to
    // CreateDayIcon.
    bool weekend = now.wDayOfWeek == 0 || now.wDayOfWeek == 6;
    if (HICON icon = CreateDayIcon(now.wDay, weekend ? 255 : 0)) {
        SendMessageA(dialog, WM_SETICON, ICON_BIG, (LPARAM)icon);
        // The old icon is freed only after the dialog holds the new one.
        if (gDayIcon)
            DestroyIcon(gDayIcon);
        gDayIcon = icon;
    }
    ApplyAlpha(dialog);

    // The stored place is used only when all four values pass (positive position, both sizes over
    // 130); otherwise the template's place stays for now.
    if (gSettings.xMonatPos > 0 && gSettings.yMonatPos > 0 && gSettings.wMonatPos > 130 && gSettings.hMonatPos > 130)
        PlaceFromSettings(dialog);

    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // Measured after the first placement as outer size minus client size; both feed
    // ApplyMonthCalendarMinimum here and in StoreRect.
    gFrameWidth = (window.right - window.left) - client.right;
    gFrameHeight = (window.bottom - window.top) - client.bottom;
    HWND control = Control(dialog);
    // Subclassing makes every key reach MonthCalendarKeyProc before the control sees it.
    gControlProc = (WNDPROC)SetWindowLongPtrA(control, GWLP_WNDPROC, (LONG_PTR)MonthCalendarKeyProc);
    RECT minimum = {};
    SendMessageA(control, MCM_GETMINREQRECT, 0, (LPARAM)&minimum);
    gMinWidth = minimum.right - minimum.left;
    gMinHeight = minimum.bottom - minimum.top;

    // A size too small for one month is grown and placed again even when the first check skipped
    // placement, so a stored 100x100 ends at its stored x,y with the minimum size.
    if (ApplyMonthCalendarMinimum(&gSettings.wMonatPos, &gSettings.hMonatPos, gFrameWidth, gFrameHeight, gMinWidth,
                                  gMinHeight))
        PlaceFromSettings(dialog);
    // Fitted after the last placement, so the control fills the final client area.
    FillClient(dialog);

    SendMessageA(control, MCM_SETFIRSTDAYOFWEEK, 0, (LPARAM)gSettings.iFirstDayOfWeek);
    SendMessageA(control, MCM_SETCOLOR, MCSC_BACKGROUND, (LPARAM)0xFFFFFF);
    SendMessageA(control, MCM_SETCOLOR, MCSC_MONTHBK, (LPARAM)0xFFFFFF);
    SendMessageA(control, MCM_SETCOLOR, MCSC_TITLEBK, (LPARAM)0xC08000);
    SendMessageA(control, MCM_SETCOLOR, MCSC_TRAILINGTEXT, (LPARAM)0x808080);
    // Pushed last, once size and first weekday are set, so the range matches what the control
    // shows.
    PushDayStates(dialog);
}

void Close(HWND dialog)
{
    // Unlike the key-driven hide, closing stores the rectangle and saves it.
    StoreRect(dialog);
    SaveMonthCalendarRect();
    gMonthCalendarVisible = 0;
    // The owner hides the dialog through the same message the key path uses.
    SendMessageA(GetWindow(dialog, GW_OWNER), WM_APP_HIDEMONTH, 0, 0);
}

}  // namespace

void SetMonthDayStates(NMDAYSTATE* request)
{
    // A negative count is treated as zero. Example: stStart in December 2026 with cDayState 3
    // answers for December, January and February.
    int count = request->cDayState > 0 ? request->cDayState : 0;
    MonthStates(request->stStart.wMonth, request->stStart.wYear, count, &gAnswered);
    request->prgDayState = gAnswered.data();
}

LRESULT CALLBACK MonthCalendarKeyProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (MonthKeyActionFor(message, (unsigned)wParam)) {
    case kMonthKeyPass: break;
    // Returning 0 keeps the message from the control entirely.
    case kMonthKeySwallow: return 0;
    case kMonthKeyHide: {
        HWND dialog = GetParent(control);
        // The control's parent is the dialog, whose owner hides it; nothing is stored on this
        // path.
        SendMessageA(GetWindow(dialog, GW_OWNER), WM_APP_HIDEMONTH, 0, 0);
        return 0;
    }
    case kMonthKeyToday: {
        SYSTEMTIME now;
        GetClockTime(&now);
        // Today and the selection take the same GetClockTime reading.
        SendMessageA(control, MCM_SETTODAY, 0, (LPARAM)&now);
        SendMessageA(control, MCM_SETCURSEL, 0, (LPARAM)&now);
        // The view was moved without the control asking for states, so they are pushed for the new
        // range.
        PushDayStates(GetParent(control));
        return 0;
    }
    }
    return CallWindowProcA(gControlProc, control, message, wParam, lParam);
}

INT_PTR CALLBACK MonthCalendarDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // TRUE lets the dialog manager set the default focus.
    case WM_INITDIALOG: OnInitDialog(dialog); return TRUE;
    case WM_NOTIFY: {
        NMHDR* header = (NMHDR*)lParam;
        // Other notifications return FALSE and get the default handling.
        if (header->idFrom != IDC_MONTHCAL || header->code != MCN_GETDAYSTATE)
            return FALSE;
        // The control reads the filled structure after this handler returns.
        SetMonthDayStates((NMDAYSTATE*)lParam);
        return TRUE;
    }
    case WM_SIZE:
        // Every size change, including this file's own SetWindowPos calls, refits the control and
        // pushes states for the months it now shows.
        FillClient(dialog);
        PushDayStates(dialog);
        return TRUE;
    case WM_EXITSIZEMOVE:
        // When the user ends a drag or resize, the rectangle is stored; a window too small for one
        // month is placed again at the grown size before the save.
        if (StoreRect(dialog))
            PlaceFromSettings(dialog);
        SaveMonthCalendarRect();
        return TRUE;
    case WM_COMMAND:
        // IDCANCEL also arrives from WM_CLOSE, which the default dialog handling turns into that
        // command; every command returns TRUE.
        if (LOWORD(wParam) == IDCANCEL)
            Close(dialog);
        return TRUE;
    case WM_APP_MONTHALPHA: ApplyAlpha(dialog); return TRUE;
    case WM_HELP: ShowHelp(dialog, nullptr, 1); return TRUE;
    case WM_DESTROY:
        gMonthCalendarVisible = 0;
        // Cleared so that the owner's destroy, hide and show handling do not use a destroyed
        // dialog.
        gMonthCalendarDialog = nullptr;
        if (gDayIcon) {
            DestroyIcon(gDayIcon);
            gDayIcon = nullptr;
        }
        return TRUE;
    default: return FALSE;
    }
}

LRESULT CALLBACK MonthOwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The dialog is owned by this window and built from gInstance's template; WM_INITDIALOG
        // runs inside this call, so gMonthCalendarDialog is set when it returns.
        if (HWND dialog =
                CreateDialogParamA(gInstance, MAKEINTRESOURCEA(IDD_MONTHCAL), window, MonthCalendarDialogProc, 0))
            ShowWindow(dialog, SW_HIDE);
        gMonthCalendarVisible = 0;
        return 0;
    case WM_DESTROY:
        // The dialog is destroyed first; then the idle thread gets at most 300 ms to end before
        // its handle is closed.
        if (gMonthCalendarDialog)
            DestroyWindow(gMonthCalendarDialog);
        if (gIdleThread) {
            WaitForSingleObject(gIdleThread, 300);
            CloseHandle(gIdleThread);
            gIdleThread = nullptr;
        }
        gMonthCalendarVisible = 0;
        // Only this window's own handle is cleared, so a newer owner stays recorded.
        if (gMonthCalendarOwner == window)
            gMonthCalendarOwner = nullptr;
        return 0;
    case WM_APP_HIDEMONTH:
        gMonthCalendarVisible = 0;
        if (gMonthCalendarDialog)
            ShowWindow(gMonthCalendarDialog, SW_HIDE);
        return 0;
    case WM_APP_SHOWMONTH:
        gMonthCalendarVisible = 1;
        // SW_SHOWNA shows the zero-size owner without activating it; the dialog is then raised and
        // brought to the foreground.
        ShowWindow(window, SW_SHOWNA);
        if (gMonthCalendarDialog) {
            SetWindowPos(gMonthCalendarDialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            SetForegroundWindow(gMonthCalendarDialog);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int CreateMonthCalendarWindow()
{
    LogStandInCall("CreateMonthCalendarWindow");
    gMonthCalendarVisible = 0;
    WNDCLASSA wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = MonthOwnerWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kMonthClass;
    // A class left registered by an earlier call is accepted, so the popup can be made again in
    // the same process.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    // WM_CREATE runs inside this call and builds the hidden dialog before the handle is stored
    // here.
    gMonthCalendarOwner = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_LAYERED, kMonthClass, "", WS_POPUP, 0, 0, 0, 0,
                                          nullptr, nullptr, wc.hInstance, nullptr);
    if (!gMonthCalendarOwner)
        return 0;
    DWORD id;
    // The idle thread starts once owner and dialog exist and runs below normal priority; 1 is
    // returned only after all three were made.
    gIdleThread = CreateThread(nullptr, 0, IdleOwnerThread, nullptr, 0, &id);
    if (!gIdleThread)
        return 0;
    SetThreadPriority(gIdleThread, THREAD_PRIORITY_BELOW_NORMAL);
    return 1;
}
