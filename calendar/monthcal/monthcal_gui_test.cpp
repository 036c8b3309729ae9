// The month-calendar popup in the test process: dialog 125 comes from
// bin/vesko.exe loaded as a data file, the settings from a private registry,
// and MCM_SETDAYSTATE goes through a recorder that passes it on.
#include "monthcal/monthcal.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/app.h"
#include "base/seams.h"
#include "monthcal/day_states.h"
#include "monthcal/monthcal_res.h"
#include "settings/settings.h"
#include "tests/support/private_registry.h"
#include "tests/support/test_support.h"

namespace {

// One recorded day-state push: the month count and a copy of the bits, taken before the real
// control gets them.
struct DayStateCall {
    int count;
    std::vector<uint32_t> states;
};
// Cleared in SetUp; every push made through gMonthSetDayState is appended, so back() is the latest
// one.
std::vector<DayStateCall> gCalls;

LRESULT RecordDayState(HWND control, int count, MONTHDAYSTATE* states)
{
    // A copy is kept because the popup hands over the data of a local vector; a negative count
    // records an empty vector instead of building a bad range. The message still reaches the
    // control, so it draws as it would without the recorder.
    gCalls.push_back({count, std::vector<uint32_t>(states, states + (count > 0 ? count : 0))});
    return SendMessageA(control, MCM_SETDAYSTATE, (WPARAM)count, (LPARAM)states);
}

void Pump()
{
    // Three rounds of draining with a 10 ms sleep let posted follow-ups, such as the IDCANCEL a
    // WM_CLOSE leads to or messages from a resize, be handled before a test looks.
    for (int round = 0; round < 3; round++) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

SYSTEMTIME Day(int year, int month, int day)
{
    // Every other field stays zero, including wDayOfWeek and the time.
    SYSTEMTIME t = {};
    t.wYear = (WORD)year;
    t.wMonth = (WORD)month;
    t.wDay = (WORD)day;
    return t;
}

class MonthPopup : public vt::PrivateRegistry {
protected:
    static void SetUpTestSuite()
    {
        // The month calendar class must be registered before dialog 125 can create its control.
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_DATE_CLASSES};
        InitCommonControlsEx(&init);
        // Loaded once for the suite as a data file: only its resources are used, through
        // gInstance.
        gProgram = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }

    void SetUp() override
    {
        PrivateRegistry::SetUp();
        // An ASSERT in SetUp stops the test before any window work when the program's resources
        // are not available.
        ASSERT_NE(gProgram, nullptr) << "bin/vesko.exe cannot be loaded as a data file";
        // The owner's WM_CREATE takes the dialog template from gInstance.
        gInstance = gProgram;
        gCalls.clear();
        // saved_ was filled from gMonthSetDayState when the fixture was built, before this swap,
        // so TearDown can put the previous function back.
        gMonthSetDayState = RecordDayState;
        SetDword(SETTINGS_KEY, "AutoStart", 0);
        // A default place of 50,40 and 600x700 that passes the popup's checks; tests that need
        // another one write it before Create.
        Stored(50, 40, 600, 700);
    }

    void TearDown() override
    {
        Destroy();
        gMonthSetDayState = saved_;
        SetClockStart(nullptr);
        PrivateRegistry::TearDown();
    }

    void Stored(DWORD x, DWORD y, DWORD w, DWORD h)
    {
        SetDword(SETTINGS_KEY, "xMonatPos", x);
        SetDword(SETTINGS_KEY, "yMonatPos", y);
        SetDword(SETTINGS_KEY, "wMonatPos", w);
        SetDword(SETTINGS_KEY, "hMonatPos", h);
    }
    std::vector<DWORD> StoredNow()
    {
        return {Get(SETTINGS_KEY, "xMonatPos").Dword(), Get(SETTINGS_KEY, "yMonatPos").Dword(),
                Get(SETTINGS_KEY, "wMonatPos").Dword(), Get(SETTINGS_KEY, "hMonatPos").Dword()};
    }

    void Create()
    {
        ASSERT_EQ(CreateMonthCalendarWindow(), 1);
        ASSERT_NE(gMonthCalendarOwner, nullptr);
        ASSERT_NE(gMonthCalendarDialog, nullptr);
        dialog_ = gMonthCalendarDialog;
        control_ = GetDlgItem(dialog_, IDC_MONTHCAL);
        ASSERT_NE(control_, nullptr);
        // The owner's WM_CREATE hides the dialog right after making it.
        EXPECT_FALSE(IsWindowVisible(dialog_));
    }
    void Destroy()
    {
        // The owner's WM_DESTROY clears gMonthCalendarOwner, so a second Destroy, such as the
        // TearDown after a test already destroyed the popup, skips this block.
        if (gMonthCalendarOwner) {
            SetShutdown(1);
            DestroyWindow(gMonthCalendarOwner);
            SetShutdown(0);
        }
        Pump();
        dialog_ = control_ = nullptr;
    }
    void Show()
    {
        // WM_APP_SHOWMONTH sets gMonthCalendarVisible to 1 and raises the dialog with
        // SWP_SHOWWINDOW; SendMessage runs it at once, so the checks below see the result.
        SendMessageA(gMonthCalendarOwner, WM_APP_SHOWMONTH, 0, 0);
        EXPECT_TRUE(IsWindowVisible(dialog_));
        EXPECT_EQ(gMonthCalendarVisible, 1);
    }

    // The months the control shows, partly shown ones included.
    int ShownMonths(SYSTEMTIME* first)
    {
        SYSTEMTIME range[2] = {};
        // GMR_DAYSTATE counts the same span PushDayStates asks for, so this count and first month
        // are what a correct push must cover.
        int count = (int)SendMessageA(control_, MCM_GETMONTHRANGE, GMR_DAYSTATE, (LPARAM)range);
        *first = range[0];
        return count;
    }
    void ExpectLastPushCoversTheShownMonths()
    {
        SYSTEMTIME first;
        int count = ShownMonths(&first);
        ASSERT_GT(count, 0);
        ASSERT_FALSE(gCalls.empty());
        EXPECT_EQ(gCalls.back().count, count);
        std::vector<uint32_t> want((size_t)count);
        // Expected bits come from the same ComputeMonthDayStates with the region setting the popup
        // loaded; e.g. a view from November 2026 over three months expects bits for November,
        // December and January.
        ComputeMonthDayStates(first.wMonth, first.wYear, count, gSettings.Feiertage, want.data());
        EXPECT_EQ(gCalls.back().states, want);
    }

    RECT WindowRect() const
    {
        RECT r;
        GetWindowRect(dialog_, &r);
        return r;
    }
    void ExpectControlFillsTheClientArea()
    {
        RECT client, control;
        GetClientRect(dialog_, &client);
        GetWindowRect(control_, &control);
        // A RECT is two POINTs, so mapping two points turns the control's screen corners into
        // dialog client coordinates.
        MapWindowPoints(nullptr, dialog_, (POINT*)&control, 2);
        EXPECT_EQ(control.left, 0);
        EXPECT_EQ(control.top, 0);
        EXPECT_EQ(control.right, client.right);
        EXPECT_EQ(control.bottom, client.bottom);
    }

    static HMODULE gProgram;
    // Initialised at fixture construction, before SetUp replaces gMonthSetDayState.
    MonthSetDayStateFn saved_ = gMonthSetDayState;
    HWND dialog_ = nullptr, control_ = nullptr;
};

HMODULE MonthPopup::gProgram = nullptr;

TEST_F(MonthPopup, DayStatesArePushedForEveryShownMonthAtStartAndAfterAResize)
{
    Create();
    ExpectLastPushCoversTheShownMonths();
    SYSTEMTIME first;
    int before = ShownMonths(&first);
    size_t calls = gCalls.size();
    // 900x720 is wider than the 600x700 from SetUp, so WM_SIZE must lay out more months, refit the
    // control and push states for the larger range.
    SetWindowPos(dialog_, nullptr, 0, 0, 900, 720, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    EXPECT_GT(gCalls.size(), calls);
    EXPECT_GT(ShownMonths(&first), before);
    ExpectLastPushCoversTheShownMonths();
    ExpectControlFillsTheClientArea();
}

TEST_F(MonthPopup, ColoursFirstWeekdayAndOpacity)
{
    // The regional first-day value in the private registry; the popup loads it into its settings
    // and passes it on with MCM_SETFIRSTDAYOFWEEK.
    SetText("Control Panel\\International", "iFirstDayOfWeek", "6");
    SetDword(SETTINGS_KEY, "TransparenzMonat", 80);
    Create();
    const struct {
        int part;
        COLORREF colour;
    } kColours[] = {{MCSC_BACKGROUND, 0xFFFFFF}, {MCSC_MONTHBK, 0xFFFFFF}, {MCSC_TITLEBK, 0xC08000},
                    {MCSC_TRAILINGTEXT, 0x808080}};
    for (const auto& c : kColours)
        EXPECT_EQ((COLORREF)SendMessageA(control_, MCM_GETCOLOR, c.part, 0), c.colour) << c.part;
    // The high word of the reply is a flag, so only the low word holds the day.
    EXPECT_EQ(LOWORD(SendMessageA(control_, MCM_GETFIRSTDAYOFWEEK, 0, 0)), 6);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(dialog_, nullptr, &alpha, &flags));
    // 80 percent of 255 is 204.
    EXPECT_EQ(alpha, 204);
    EXPECT_TRUE(flags & LWA_ALPHA);
    EXPECT_TRUE(GetWindowLongA(dialog_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

TEST_F(MonthPopup, StoredPlaceAndSizeOrOneMonthAtLeast)
{
    const struct {
        DWORD w, h;
        bool minimum;
    } kCases[] = {{600, 700, false}, {140, 135, true}, {100, 100, true}};
    for (const auto& c : kCases) {
        // 600x700 is kept as stored; 140x135 passes the popup's over-130 check but is below one
        // month plus frame and is grown; 100x100 fails that check, so the first placement is
        // skipped, yet growing it still places the window at the stored 50,40.
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Stored(50, 40, c.w, c.h);
        Create();
        RECT r = WindowRect(), client;
        GetClientRect(dialog_, &client);
        RECT minimum = {};
        SendMessageA(control_, MCM_GETMINREQRECT, 0, (LPARAM)&minimum);
        EXPECT_EQ(r.left, 50);
        EXPECT_EQ(r.top, 40);
        if (c.minimum) {
            // The frame is measured on the window itself, as OnInitDialog does, so the expected
            // outer size is the control's minimum plus the frame.
            int frameW = (r.right - r.left) - client.right, frameH = (r.bottom - r.top) - client.bottom;
            EXPECT_EQ(r.right - r.left, minimum.right - minimum.left + frameW);
            EXPECT_EQ(r.bottom - r.top, minimum.bottom - minimum.top + frameH);
        } else {
            EXPECT_EQ(r.right - r.left, (LONG)c.w);
            EXPECT_EQ(r.bottom - r.top, (LONG)c.h);
        }
        ExpectControlFillsTheClientArea();
        // Destroying at each case makes the next Create read the newly stored values.
        Destroy();
    }
}

TEST_F(MonthPopup, EscHidesWithoutStoringAndTheCloseBoxStores)
{
    Create();
    Show();
    // SetWindowPos runs no modal move loop, so no WM_EXITSIZEMOVE is sent and the registry still
    // holds 50,40 when stored is taken.
    SetWindowPos(dialog_, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<DWORD> stored = StoredNow();
    // The key-down alone must leave the popup shown; hiding comes with the key-up.
    SendMessageA(control_, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(IsWindowVisible(dialog_));
    SendMessageA(control_, WM_KEYUP, VK_ESCAPE, 1);
    // This path goes straight to the owner's WM_APP_HIDEMONTH, which hides without StoreRect, so
    // the moved place is not saved.
    EXPECT_FALSE(IsWindowVisible(dialog_));
    EXPECT_EQ(gMonthCalendarVisible, 0);
    EXPECT_EQ(StoredNow(), stored);

    Show();
    // An Escape character must hide the popup as well, again without storing.
    SendMessageA(control_, WM_CHAR, 27, 1);
    EXPECT_FALSE(IsWindowVisible(dialog_));
    EXPECT_EQ(StoredNow(), stored);

    Show();
    RECT r = WindowRect();
    SendMessageA(dialog_, WM_CLOSE, 0, 0);   // the dialog posts itself IDCANCEL
    // The posted IDCANCEL is handled only when the queue is pumped; Close then stores the moved
    // place with the current size and saves it.
    Pump();
    EXPECT_FALSE(IsWindowVisible(dialog_));
    EXPECT_EQ(gMonthCalendarVisible, 0);
    EXPECT_EQ(StoredNow(), (std::vector<DWORD>{70, 80, DWORD(r.right - r.left), DWORD(r.bottom - r.top)}));
}

TEST_F(MonthPopup, HomeSelectsTodayOfTheClock)
{
    SYSTEMTIME start = Day(2026, 12, 10);
    start.wHour = 10;
    start.wMinute = 5;
    SetClockStart(&start);
    Create();
    Show();
    SYSTEMTIME march = Day(2027, 3, 1);
    // March 2027 lies away from the clock's December 2026, so a later selection of 10 December
    // shows that Home took effect.
    ASSERT_TRUE(SendMessageA(control_, MCM_SETCURSEL, 0, (LPARAM)&march));
    // Character 36 is '$', not Home.
    SendMessageA(control_, WM_CHAR, 36, 1);
    SYSTEMTIME selected = {};
    SendMessageA(control_, MCM_GETCURSEL, 0, (LPARAM)&selected);
    // 36 is also the value of VK_HOME; a selection still in March shows the character was not
    // taken for Home.
    EXPECT_EQ(selected.wMonth, 3);
    size_t calls = gCalls.size();
    // The key-up of Home sets today and the selection from the clock and pushes day states for the
    // view it moved to.
    SendMessageA(control_, WM_KEYUP, VK_HOME, 1);
    SendMessageA(control_, MCM_GETCURSEL, 0, (LPARAM)&selected);
    EXPECT_EQ(selected.wYear, 2026);
    EXPECT_EQ(selected.wMonth, 12);
    EXPECT_EQ(selected.wDay, 10);
    SYSTEMTIME today = {};
    SendMessageA(control_, MCM_GETTODAY, 0, (LPARAM)&today);
    EXPECT_EQ(today.wYear, 2026);
    EXPECT_EQ(today.wMonth, 12);
    EXPECT_EQ(today.wDay, 10);
    EXPECT_GT(gCalls.size(), calls);
    ExpectLastPushCoversTheShownMonths();
}

TEST_F(MonthPopup, AnsweredDayStatesMarkTheRegionsHolidays)
{
    SetDword(SETTINGS_KEY, "Feiertage", 2);
    Create();
    NMDAYSTATE request = {};
    request.nmhdr.hwndFrom = control_;
    request.nmhdr.idFrom = IDC_MONTHCAL;
    request.nmhdr.code = MCN_GETDAYSTATE;
    request.stStart = Day(2026, 12, 1);
    // From December 2026 over three months: December, January and February, one MONTHDAYSTATE
    // each, where bit n stands for day n + 1.
    request.cDayState = 3;
    // Sent straight to the dialog procedure, which fills prgDayState in place with a pointer into
    // the popup's own buffer.
    SendMessageA(dialog_, WM_NOTIFY, IDC_MONTHCAL, (LPARAM)&request);
    ASSERT_NE(request.prgDayState, nullptr);
    // 6 January 2027, Epiphany in Bavaria, a Wednesday.
    EXPECT_TRUE(request.prgDayState[1] & (1u << 5));
    EXPECT_TRUE(request.prgDayState[0] & (1u << 24));   // Christmas Day
    EXPECT_EQ(request.prgDayState[2] >> 28, 0u);        // February 2027 has 28 days
}

}  // namespace
