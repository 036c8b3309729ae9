// The "Desktop" and "Bildschirmschoner" pages in the options sheet as the
// program shows it: OpenOptions runs on a thread of the test whose hidden
// window stands for the main dialog, and the test drives the sheet from its
// own thread. Dialogs and bitmaps come from bin/vesko.exe loaded as a data
// file; HKEY_CURRENT_USER is the test's own. Where a test says so, the
// desktop calendar and clock windows run in the test process.
#include "options/options.h"

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/seams.h"
#include "common/dates/dates.h"
#include "desktop/desktop.h"
#include "imaging/is5.h"
#include "options/desktop_page_res.h"
#include "options/options_res.h"
#include "options/saver_page_res.h"
#include "settings/settings.h"
#include "tests/support/private_registry.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"
#include "text/text.h"

namespace {

// The settings key is HKEY_CURRENT_USER-relative, and the fixture's private registry backs it, so
// writes here reach no real user settings.
const char kMain[] = SETTINGS_KEY;
// The saver page keeps its values in this subkey of the main settings key, and SaverKeySnapshot
// lists only this subkey.
const char kSaverKey[] = SETTINGS_KEY "\\SCR";
// These are zero-based page indices that Select hands to PropSheet_SetCurSel: 1 is the "Desktop"
// page and 7 is the "Bildschirmschoner" page.
enum { kDesktop = 1, kSaver = 7 };

// This guards the help and font records, which the sinks fill on the sheet thread while the test
// thread may read them.
std::mutex gLock;
std::vector<int> gHelpTopics;

// Each call to the font sink leaves one of these, so a test can check the flags and point limits
// every chooser was opened with, in order.
struct FontRequest {
    DWORD flags;
    int minPoints, maxPoints;
};
std::vector<FontRequest> gFontRequests;
// The chooser's answer: OK with this font, or a cancel after it scribbled on
// the caller's LOGFONT, as a real dialog may.
bool gFontAnswer = false;
// With gFontAnswer set, this whole LOGFONT is copied into the caller's buffer as the chosen font.
LOGFONTA gFontChosen;

// This records the rgbResult each colour chooser was opened with, so a test can check that the
// chooser starts from the stored colour.
std::vector<COLORREF> gColourStarts;
bool gColourAnswer = false;
COLORREF gColourChosen = 0;

// This stands in for the help call: it records only the topic number, for HelpTopicsOfBothPages to
// compare.
void RecordHelp(HWND, int topic)
{
    std::lock_guard<std::mutex> hold(gLock);
    gHelpTopics.push_back(topic);
}

// The request is recorded before any answer, so cancelled choosers count too;
// CancelledFontChoiceKeepsTheFont relies on two records.
BOOL AnswerFont(CHOOSEFONTA* request)
{
    {
        std::lock_guard<std::mutex> hold(gLock);
        gFontRequests.push_back({request->Flags, request->nSizeMin, request->nSizeMax});
    }
    // On OK, the whole prepared LOGFONT replaces the caller's, and the page then has to take it
    // back from its own buffer.
    if (gFontAnswer) {
        *request->lpLogFont = gFontChosen;
        return TRUE;
    }
    // On cancel, height, weight, italic and face are overwritten before FALSE is returned, so a
    // page that reads the LOGFONT after a cancel would show these values in the settings.
    request->lpLogFont->lfHeight = -1;
    request->lpLogFont->lfWeight = 900;
    request->lpLogFont->lfItalic = 1;
    lstrcpynA(request->lpLogFont->lfFaceName, "Scribbled", LF_FACESIZE);
    return FALSE;
}

// The colour sink runs inside the sheet thread's handling of a sent click, so the test thread,
// blocked in SendMessage, reads gColourStarts only after the sink has finished.
BOOL AnswerColour(CHOOSECOLORA* request)
{
    gColourStarts.push_back(request->rgbResult);
    // A cancel leaves rgbResult as the page passed it.
    if (!gColourAnswer)
        return FALSE;
    request->rgbResult = gColourChosen;
    return TRUE;
}

// 24-bit top-down pixels of a bitmap, with its size.
std::vector<BYTE> BitmapPixels(HBITMAP bitmap, int* width, int* height)
{
    // A null handle or a failed GetObjectA gives an empty vector and leaves width and height
    // untouched, so callers preset them to 0.
    BITMAP info = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof(info), &info))
        return {};
    *width = info.bmWidth;
    *height = info.bmHeight;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks GetDIBits for top-down rows, so row 0 is the top of the picture in
    // both bitmaps compared.
    bi.bmiHeader.biHeight = -info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    // Each row is padded to a multiple of 4 bytes, as DIBs need: a width of 5 gives 15 bytes,
    // (15+3)&~3 = 16; a width of 160 gives 480 with no padding.
    std::vector<BYTE> pixels((size_t)((info.bmWidth * 3 + 3) & ~3) * info.bmHeight);
    HDC dc = GetDC(nullptr);
    int rows = GetDIBits(dc, bitmap, 0, info.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // A partial copy counts as a failure, so a comparison never passes on half-filled buffers.
    if (rows != info.bmHeight)
        return {};
    return pixels;
}

// The fixture drives a real property sheet on a second thread and observes it through the
// registry, the settings globals and the sinks above.
class DesktopPages : public vt::PrivateRegistry {
protected:
    static void SetUpTestSuite()
    {
        // Tab and trackbar classes are registered once for the process before any sheet is
        // created.
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&init);
        // The program is loaded once per suite as a data file, so only its resources are usable;
        // SetUp fails every test if this load failed.
        gProgram = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        WNDCLASSA c = {};
        c.lpfnWndProc = DefWindowProcA;
        c.hInstance = GetModuleHandleA(nullptr);
        // The hidden owner window that SheetThread creates uses this class, with DefWindowProcA,
        // so it does nothing but own the sheet.
        c.lpszClassName = "DesktopPagesTestMain";
        RegisterClassA(&c);
    }

    void SetUp() override
    {
        vt::PrivateRegistry::SetUp();
        ASSERT_NE(gProgram, nullptr) << "bin/vesko.exe cannot be loaded as a data file";
        // Dialogs and bitmaps are looked up through gInstance, which therefore points at the
        // data-file module while the sheet runs.
        gInstance = gProgram;
        SetDword(kMain, "AutoStart", 0);
        SetDword(kMain, "HGwechsel", 99);  // no wallpaper build while the test runs
        // The registry values written just before are read here, so every test starts from the
        // loaded settings; tests that preset more values call LoadSettings again themselves.
        LoadSettings();
        LoadClockSettings();
        ASSERT_TRUE(gSettings.DataFolder[0]);
        gHelpTopics.clear();
        gFontRequests.clear();
        gFontAnswer = false;
        gColourStarts.clear();
        gColourAnswer = false;
        // The sinks take the place of the help, font and colour dialogs, so no modal dialog blocks
        // the sheet thread.
        gHelpSink = RecordHelp;
        gChooseFontSink = AnswerFont;
        gChooseColorSink = AnswerColour;
        SetShutdown(0);
    }

    void TearDown() override
    {
        // A test that failed before Close leaves the sheet thread running; WM_CLOSE is posted to
        // the sheet, and the test waits at most 10 s so that a hung sheet cannot stall the run.
        if (thread_) {
            if (gOptionsSheet)
                PostMessageA(gOptionsSheet, WM_CLOSE, 0, 0);
            WaitForSingleObject(thread_, 10000);
            CloseHandle(thread_);
        }
        // The desktop windows are stopped after the sheet thread has finished, and the dump folder
        // is cleared so the next test starts without old pictures.
        if (desktopWindows_) {
            SetShutdown(1);
            EndDesktopThreads();
            gStartDesktop = false;
            gDesktopDumpFolder[0] = 0;
            vt::DeleteFolderTree(dump_);
        }
        gHelpSink = nullptr;
        gChooseFontSink = nullptr;
        gChooseColorSink = nullptr;
        // The sheet thread also clears gMainWindow, but it is reset here in case that thread never
        // got that far.
        gMainWindow = nullptr;
        vt::PrivateRegistry::TearDown();
    }

    // The desktop calendar and clock of the test process, their pictures
    // dumped into a folder of the test. As in the program, the thread that
    // runs the sheet owns them; Open() starts them.
    void WithDesktopWindows()
    {
        // The process id in the folder name keeps two test processes from sharing dumped pictures.
        dump_ = vt::WindowsPath(vt::BuildPath("desktop_pages_dump_" + std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(dump_);
        CreateDirectoryA(dump_.c_str(), nullptr);
        // With this folder set, the desktop windows dump their pictures there; NewestClockPicture
        // reads from it.
        lstrcpynA(gDesktopDumpFolder, dump_.c_str(), MAX_PATH);
        LoadDayMonthNames();
        // This takes effect only in SheetThread, so it must be set before Open().
        gStartDesktop = true;
        desktopWindows_ = true;
    }

    // After Open(): the calendar window shown.
    void WaitForCalendar()
    {
        // gDesktopStarted is written by SheetThread before it opens the sheet, and Open has
        // already waited for the sheet, so the flag is final here.
        ASSERT_TRUE(gDesktopStarted) << "the desktop windows did not start";
        calendar_ = FindWindowA("Raridavezazezud", nullptr);
        ASSERT_NE(calendar_, nullptr);
        // Visibility alone is not enough; a zero width would make the later size comparison
        // meaningless.
        ASSERT_TRUE(vt::WaitFor([&] { return IsWindowVisible(calendar_) && WindowSize(calendar_).cx > 0; }, 10000))
            << "the desktop calendar never showed";
    }

    static SIZE WindowSize(HWND window)
    {
        RECT r;
        GetWindowRect(window, &r);
        return {r.right - r.left, r.bottom - r.top};
    }

    // The newest clock picture dumped, as bytes.
    std::string NewestClockPicture()
    {
        std::string newest;
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((dump_ + "\\clock-*.bmp").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return "";
        // The name that sorts last by strcmp is taken as the newest; an empty result means that no
        // picture was found.
        do
            if (newest.empty() || strcmp(found.cFileName, newest.c_str()) > 0)
                newest = found.cFileName;
        while (FindNextFileA(find, &found));
        FindClose(find);
        return vt::ReadText(dump_ + "\\" + newest);
    }

    static DWORD WINAPI SheetThread(LPVOID)
    {
        // The window is created on this thread so that it, and the sheet OpenOptions opens for it,
        // belong to the thread that pumps their messages.
        HWND main = CreateWindowExA(0, "DesktopPagesTestMain", "KV840", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        gMainWindow = main;
        if (gStartDesktop) {
            // The windows' classes belong to the test program; the drawing
            // reads its resources from the program file.
            gInstance = GetModuleHandleA(nullptr);
            gDesktopStarted = CreateCalendarWindow() == 1 && CreateClockWindow() == 1;
            gInstance = gProgram;
        }
        // OpenOptions blocks until the sheet closes, so this thread's exit is the test's signal
        // that the sheet is gone.
        int result = OpenOptions(main);
        gMainWindow = nullptr;
        DestroyWindow(main);
        return result;
    }

    void Open()
    {
        thread_ = CreateThread(nullptr, 0, SheetThread, nullptr, 0, nullptr);
        // The test waits until the sheet is visible, not just created, so pages can be selected
        // and clicked; a sheet that never shows fails the test after 10 s.
        ASSERT_TRUE(vt::WaitFor([] { return gOptionsSheet != nullptr && IsWindowVisible(gOptionsSheet); }, 10000));
        sheet_ = gOptionsSheet;
    }

    void Close(int button)
    {
        // The press is handled on the sheet thread; the wait then makes sure that all writes done
        // on OK or Cancel have finished before the test reads the registry.
        PropSheet_PressButton(sheet_, button);
        ASSERT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
        CloseHandle(thread_);
        thread_ = nullptr;
    }

    HWND Select(int index)
    {
        // Switching pages creates the page's window on first selection, which is why the handle is
        // fetched after PropSheet_SetCurSel.
        PropSheet_SetCurSel(sheet_, nullptr, index);
        HWND page = PropSheet_IndexToHwnd(sheet_, index);
        EXPECT_NE(page, nullptr) << index;
        return page;
    }

    void Apply()
    {
        // This sends the sheet a click of control 0x3021 as if pressed; SendMessageA returns only
        // after the sheet has handled it.
        SendMessageA(sheet_, WM_COMMAND, MAKEWPARAM(0x3021, BN_CLICKED), (LPARAM)GetDlgItem(sheet_, 0x3021));
    }
    void Help()
    {
        SendMessageA(sheet_, WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), (LPARAM)GetDlgItem(sheet_, IDHELP));
    }

    static std::string Text(HWND page, int id)
    {
        char text[512] = "";
        GetWindowTextA(GetDlgItem(page, id), text, sizeof(text));
        return text;
    }

    // These read control state across threads with sent messages, which wait for the sheet thread
    // to answer.
    static bool Checked(HWND page, int id) { return SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }

    static void Click(HWND page, int id)
    {
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(page, id));
    }

    // BM_SETCHECK alone sends no notification, so the click is sent after it for the page's
    // handler to see the new state.
    static void SetCheck(HWND page, int id, bool on)
    {
        SendDlgItemMessageA(page, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        Click(page, id);
    }

    // A radio of a group: the others unticked, as a click does.
    static void ChooseRadio(HWND page, const std::vector<int>& group, int id)
    {
        // BM_SETCHECK does not touch the rest of a radio group, so each member is set by hand
        // before the click.
        for (int other : group)
            SendDlgItemMessageA(page, other, BM_SETCHECK, other == id ? BST_CHECKED : BST_UNCHECKED, 0);
        Click(page, id);
    }

    static void Choose(HWND page, int id, int index)
    {
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent explicitly, as a user's
        // choice would send it.
        SendDlgItemMessageA(page, id, CB_SETCURSEL, index, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(page, id));
    }

    static void Slide(HWND page, int id, int position)
    {
        HWND trackbar = GetDlgItem(page, id);
        // TBM_SETPOS with TRUE redraws without notifying; the WM_HSCROLL that follows lets the
        // page react as at the end of a drag.
        SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
        SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), (LPARAM)trackbar);
    }

    static int Position(HWND page, int id) { return (int)SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0); }

    // The clock's stored values, name and data.
    std::string ClockValuesStored()
    {
        std::string all;
        // Each value is written as name=type:bytes, so a change of type or data in any of these
        // clock values makes two snapshots differ.
        for (const char* name : {"Uhr", "UhrXY", "UhrFarbe", "UhrFHeight", "UhrFWeight", "UhrFItalic", "UhrFName"}) {
            Value v = Get(kMain, name);
            all += std::string(name) + "=" + std::to_string(v.type) + ":" + std::string(v.data.begin(), v.data.end()) +
                   "\n";
        }
        return all;
    }

    std::string SaverKeySnapshot()
    {
        std::string all;
        // Every value under the saver key is included, so a value added there also counts as a
        // change.
        for (const std::string& name : ValueNames(kSaverKey)) {
            Value v = Get(kSaverKey, name.c_str());
            all += name + "=" + std::to_string(v.type) + ":" + std::string(v.data.begin(), v.data.end()) + "\n";
        }
        return all;
    }

    static HMODULE gProgram;
    static bool gStartDesktop;
    static bool gDesktopStarted;
    HANDLE thread_ = nullptr;
    HWND sheet_ = nullptr;
    bool desktopWindows_ = false;
    std::string dump_;
    HWND calendar_ = nullptr;
};

HMODULE DesktopPages::gProgram = nullptr;
bool DesktopPages::gStartDesktop = false;
bool DesktopPages::gDesktopStarted = false;

TEST_F(DesktopPages, RegionAndWallpaperChangeAreApplied)
{
    Open();
    HWND page = Select(kDesktop);
    // Only the hour radio is left ticked; the page stores its choice as HGwechsel 1, replacing the
    // 99 from SetUp.
    ChooseRadio(page, {IDC_DESK_CHANGE_MANUAL, IDC_DESK_CHANGE_START, IDC_DESK_CHANGE_HOUR, IDC_DESK_CHANGE_DAY},
                IDC_DESK_CHANGE_HOUR);
    // Index 17 is both the stored value and, by the list in ShowTheirDefaultTextsAndRegions, the
    // eighteenth region.
    Choose(page, IDC_DESK_REGION, 17);
    char chosen[64] = "";
    GetDlgItemTextA(page, IDC_DESK_REGION, chosen, sizeof(chosen));
    EXPECT_STREQ(chosen, "\xD6sterreich");
    Close(PSBTN_OK);
    EXPECT_EQ(Get(kMain, "HGwechsel").Dword(), 1u);
    EXPECT_EQ(Get(kMain, "Feiertage").Dword(), 17u);
}

TEST_F(DesktopPages, NextLayoutIsStoredWithItsPositionAndResizesTheCalendar)
{
    SetDword(kMain, "KalenderLayout", 1);
    // The third field of KalenderXY loads as KalenderCentered, which the assertion below checks.
    SetText(kMain, "KalenderXY", "40, 30, 1");
    LoadSettings();
    ASSERT_EQ(gSettings.KalenderCentered, 1);
    WithDesktopWindows();
    Open();
    WaitForCalendar();
    SIZE before = WindowSize(calendar_);
    HWND page = Select(kDesktop);
    // At layout 1, "<" is disabled and ">" enabled.
    EXPECT_FALSE(Enabled(page, IDC_DESK_PREVIOUS));
    EXPECT_TRUE(Enabled(page, IDC_DESK_NEXT));
    // A "<" sent anyway keeps the first layout.
    Click(page, IDC_DESK_PREVIOUS);
    // Because the earlier "<" changed nothing, one ">" moves from layout 1 to 2; the centred tick
    // is cleared for layout 2.
    Click(page, IDC_DESK_NEXT);
    EXPECT_FALSE(Checked(page, IDC_DESK_CENTRED));
    Close(PSBTN_OK);
    EXPECT_EQ(Get(kMain, "KalenderLayout").Dword(), 2u);
    std::string xy = Get(kMain, "KalenderXY").Text();
    ASSERT_GE(xy.size(), 3u);
    // Only the last field is checked, since the page may rewrite the position itself; ", 0" means
    // not centred.
    EXPECT_EQ(xy.substr(xy.size() - 3), ", 0") << xy;
    // The calendar window is resized asynchronously after OK, so the size is polled for up to 2 s.
    EXPECT_TRUE(vt::WaitFor(
        [&] {
            SIZE now = WindowSize(calendar_);
            return now.cx != before.cx || now.cy != before.cy;
        },
        2000))
        << "the calendar kept its size";
}

TEST_F(DesktopPages, UntickedCentringIsStoredWithThePosition)
{
    SetDword(kMain, "KalenderLayout", 1);
    SetText(kMain, "KalenderXY", "40, 30, 1");
    LoadSettings();
    Open();
    HWND page = Select(kDesktop);
    ASSERT_TRUE(Checked(page, IDC_DESK_CENTRED));
    SetCheck(page, IDC_DESK_CENTRED, false);
    Close(PSBTN_OK);
    // From "40, 30, 1", unticking centring keeps the position and writes 0 in the last field.
    EXPECT_EQ(Get(kMain, "KalenderXY").Text(), "40, 30, 0");
}

TEST_F(DesktopPages, PreviousStopsAtTheFirstLayout)
{
    SetDword(kMain, "KalenderLayout", 2);
    LoadSettings();
    Open();
    HWND page = Select(kDesktop);
    EXPECT_TRUE(Enabled(page, IDC_DESK_PREVIOUS));
    // One click from layout 2 reaches layout 1 and disables "<"; the second click, sent to a
    // disabled button, must not go below 1.
    Click(page, IDC_DESK_PREVIOUS);
    EXPECT_FALSE(Enabled(page, IDC_DESK_PREVIOUS));
    Click(page, IDC_DESK_PREVIOUS);
    Close(PSBTN_OK);
    EXPECT_EQ(Get(kMain, "KalenderLayout").Dword(), 1u);
}

TEST_F(DesktopPages, UntickedCalendarHidesTheWindowAndTickedShowsItAgain)
{
    WithDesktopWindows();
    Open();
    WaitForCalendar();
    HWND page = Select(kDesktop);
    // Unticking is a change the page sees through its click handler, so the enablement checks
    // below need no Apply.
    SetCheck(page, IDC_DESK_CALENDAR, false);
    // Everything of the calendar but its own tick is off.
    EXPECT_FALSE(Enabled(page, IDC_DESK_NEXT));
    EXPECT_FALSE(Enabled(page, IDC_DESK_CALFONT));
    EXPECT_FALSE(Enabled(page, IDC_DESK_REGION));
    EXPECT_TRUE(Enabled(page, IDC_DESK_CALENDAR));
    // The registry value is written on Apply; hiding the window follows asynchronously, hence the
    // polling.
    Apply();
    EXPECT_EQ(Get(kMain, "KeinKalender").Dword(), 1u);
    EXPECT_TRUE(vt::WaitFor([&] { return !IsWindowVisible(calendar_); }, 2000)) << "the calendar stayed";
    SetCheck(page, IDC_DESK_CALENDAR, true);
    Apply();
    EXPECT_EQ(Get(kMain, "KeinKalender").Dword(), 0u);
    // Showing again gets a longer wait than hiding.
    EXPECT_TRUE(vt::WaitFor([&] { return IsWindowVisible(calendar_) != FALSE; }, 4000)) << "the calendar stayed hidden";
    Close(PSBTN_CANCEL);
}

TEST_F(DesktopPages, SecondsAloneRewriteTheClockAndRedrawIt)
{
    SetDword(kMain, "Uhr", 1);
    // The fourth field of UhrXY loads as UhrSeconds, which the assertion below checks is 0.
    SetText(kMain, "UhrXY", "100, 100, 0, 0");
    LoadSettings();
    LoadClockSettings();
    ASSERT_EQ(gSettings.UhrSeconds, 0);
    WithDesktopWindows();
    Open();
    HWND page = Select(kDesktop);
    ASSERT_TRUE(Enabled(page, IDC_DESK_SECONDS));
    SetCheck(page, IDC_DESK_SECONDS, true);
    Apply();
    std::string xy = Get(kMain, "UhrXY").Text();
    ASSERT_GE(xy.size(), 3u);
    // Apply rewrites UhrXY with the seconds flag set in its last field.
    EXPECT_EQ(xy.substr(xy.size() - 3), ", 1") << xy;
    // The clock has 1.5 s to redraw with seconds; a second picture about 1.1 s later must differ,
    // which it would not if only minutes were shown.
    Sleep(1500);
    std::string first = NewestClockPicture();
    Sleep(1100);
    std::string second = NewestClockPicture();
    ASSERT_FALSE(first.empty()) << "no clock picture dumped";
    EXPECT_NE(first, second) << "the clock shows no seconds";
    Close(PSBTN_CANCEL);
}

TEST_F(DesktopPages, LayoutAloneLeavesTheClockValuesUntouched)
{
    SetDword(kMain, "Uhr", 1);
    SetText(kMain, "UhrXY", "120, 80, 0, 0");
    LoadSettings();
    LoadClockSettings();
    std::string before = ClockValuesStored();
    Open();
    HWND page = Select(kDesktop);
    Click(page, IDC_DESK_NEXT);
    Close(PSBTN_OK);
    // The layout follows ">" from whatever layout was loaded, so it is compared with gSettings,
    // which the sheet updated, rather than with a constant.
    EXPECT_EQ(Get(kMain, "KalenderLayout").Dword(), (DWORD)gSettings.KalenderLayout);
    // The page must not rewrite the clock values when only the layout changed.
    EXPECT_EQ(ClockValuesStored(), before);
}

TEST_F(DesktopPages, FontChoosersOfferOnlySizesTheSettingsTakeBack)
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The limits are in points, and the font LOGFONTs given to the chooser are in pixels, so the
    // expected numbers hold only at 96 dpi.
    if (dpi != 96)
        GTEST_SKIP() << "the sizes are typed for 96 dpi; this screen has " << dpi;
    SetDword(kMain, "KalenderLayout", 1);
    SetDword(kMain, "Uhr", 1);
    LoadSettings();
    LoadClockSettings();
    Open();
    HWND page = Select(kDesktop);
    // Requests: the calendar font at layout 1, then two ">" to layout 3, the calendar font again,
    // then the clock font; three records in that order.
    Click(page, IDC_DESK_CALFONT);
    Click(page, IDC_DESK_NEXT);
    Click(page, IDC_DESK_NEXT);
    Click(page, IDC_DESK_CALFONT);
    Click(page, IDC_DESK_CLOCKFONT);
    ASSERT_EQ(gFontRequests.size(), 3u);
    const DWORD flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    // Layout 1 limits the calendar font to 48 points; layout 3 and the clock allow up to 748.
    const int sizes[3][2] = {{8, 48}, {8, 748}, {8, 748}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(gFontRequests[i].flags & flags, flags) << i;
        EXPECT_EQ(gFontRequests[i].minPoints, sizes[i][0]) << i;
        EXPECT_EQ(gFontRequests[i].maxPoints, sizes[i][1]) << i;
    }
    Close(PSBTN_CANCEL);
}

TEST_F(DesktopPages, LargestOfferedFontsComeBackFromTheSettings)
{
    SetDword(kMain, "KalenderLayout", 3);
    SetDword(kMain, "Uhr", 1);
    LoadSettings();
    LoadClockSettings();
    Open();
    HWND page = Select(kDesktop);
    gFontAnswer = true;
    gFontChosen = gSettings.calendarFont;
    // MulDiv(748, 96, 72) rounds 997.33 to 997, so the largest allowed size is -997 pixels at 96
    // dpi.
    gFontChosen.lfHeight = -MulDiv(748, 96, 72);
    gFontChosen.lfWeight = 700;
    lstrcpynA(gFontChosen.lfFaceName, "Arial", LF_FACESIZE);
    Click(page, IDC_DESK_CALFONT);
    Click(page, IDC_DESK_CLOCKFONT);
    Close(PSBTN_OK);
    // The settings are reloaded from the registry, so the checks below see what OK stored, not
    // what was still in memory.
    LoadSettings();
    LoadClockSettings();
    EXPECT_EQ(gSettings.calendarFont.lfHeight, -997);
    EXPECT_EQ(gSettings.clockFont.lfHeight, -997);
    EXPECT_STREQ(gSettings.clockFont.lfFaceName, "Arial");
    EXPECT_EQ(gSettings.clockFont.lfWeight, 700);
}

TEST_F(DesktopPages, CancelledFontChoiceKeepsTheFont)
{
    SetDword(kMain, "Uhr", 1);
    LoadSettings();
    LoadClockSettings();
    LOGFONTA calendarBefore = gSettings.calendarFont;
    std::string clockBefore = ClockValuesStored();
    Open();
    HWND page = Select(kDesktop);
    // Both choosers are cancelled, and the sink scribbles on their LOGFONTs; neither scribble may
    // reach the settings.
    Click(page, IDC_DESK_CALFONT);
    Click(page, IDC_DESK_CLOCKFONT);
    ASSERT_EQ(gFontRequests.size(), 2u);
    // The in-memory calendar font is checked before OK, and the stored clock values after it.
    EXPECT_EQ(gSettings.calendarFont.lfHeight, calendarBefore.lfHeight);
    EXPECT_EQ(gSettings.calendarFont.lfWeight, calendarBefore.lfWeight);
    EXPECT_EQ(gSettings.calendarFont.lfItalic, calendarBefore.lfItalic);
    EXPECT_STREQ(gSettings.calendarFont.lfFaceName, calendarBefore.lfFaceName);
    Close(PSBTN_OK);
    EXPECT_EQ(ClockValuesStored(), clockBefore) << "a cancelled clock font was stored";
}

TEST_F(DesktopPages, NewClockColourIsWrittenAndTheSameOneIsNot)
{
    SetDword(kMain, "Uhr", 1);
    SetDword(kMain, "UhrFarbe", 0x00123456);
    LoadSettings();
    LoadClockSettings();
    ASSERT_EQ(gSettings.UhrFarbe, 0x00123456u);
    std::string before = ClockValuesStored();
    Open();
    HWND page = Select(kDesktop);
    gColourAnswer = true;
    // Choosing the colour that is already stored must not write the clock values on Apply.
    gColourChosen = 0x00123456;
    Click(page, IDC_DESK_CLOCKCOLOUR);
    Apply();
    EXPECT_EQ(ClockValuesStored(), before) << "the same colour saved the clock";
    gColourChosen = 0x000000FF;
    Click(page, IDC_DESK_CLOCKCOLOUR);
    Apply();
    // A different colour is written on Apply.
    EXPECT_EQ(Get(kMain, "UhrFarbe").Dword(), 0x000000FFu);
    ASSERT_EQ(gColourStarts.size(), 2u);
    // The first chooser opened with the stored colour.
    EXPECT_EQ(gColourStarts[0], 0x00123456u);
    Close(PSBTN_CANCEL);
}

TEST_F(DesktopPages, PreviewShowsTheBitmapOfEachLayout)
{
    SetDword(kMain, "KalenderLayout", 1);
    LoadSettings();
    Open();
    HWND page = Select(kDesktop);
    // For each layout, the shown preview must equal the KLAYOUT bitmap of that number pixel for
    // pixel, at 160×120, in a control of the same size.
    auto check = [&](int layout) {
        char name[16];
        snprintf(name, sizeof(name), "KLAYOUT%02d", layout);
        HBITMAP expected = is5_LoadResourceBitmap(gProgram, name, nullptr);
        ASSERT_NE(expected, nullptr) << name;
        int ew = 0, eh = 0, w = 0, h = 0;
        std::vector<BYTE> want = BitmapPixels(expected, &ew, &eh);
        DeleteObject(expected);
        // STM_GETIMAGE returns the bitmap the static shows, without copying it, so it is not
        // deleted here.
        HBITMAP shown = (HBITMAP)SendDlgItemMessageA(page, IDC_DESK_PREVIEW, STM_GETIMAGE, IMAGE_BITMAP, 0);
        std::vector<BYTE> got = BitmapPixels(shown, &w, &h);
        EXPECT_EQ(w, 160) << name;
        EXPECT_EQ(h, 120) << name;
        EXPECT_EQ(ew, 160) << name;
        EXPECT_TRUE(!got.empty() && got == want) << name << " not shown";
        SIZE control = WindowSize(GetDlgItem(page, IDC_DESK_PREVIEW));
        EXPECT_EQ(control.cx, 160) << name;
        EXPECT_EQ(control.cy, 120) << name;
    };
    check(1);
    // ">" walks through layouts 2 to 5, then "<" walks back to 1, checking the preview at each
    // step.
    for (int layout = 2; layout <= 5; layout++) {
        Click(page, IDC_DESK_NEXT);
        check(layout);
    }
    for (int layout = 4; layout >= 1; layout--) {
        Click(page, IDC_DESK_PREVIOUS);
        check(layout);
    }
    Close(PSBTN_CANCEL);
}

TEST_F(DesktopPages, SaverCalendarFixesTheGridAndIsStoredOnApply)
{
    // The stored grid is 3 rows by 4 columns, both random, with the calendar off, so ticking the
    // calendar must override each of them.
    SetDword(kSaverKey, "Calendar", 0);
    SetDword(kSaverKey, "Rows", 3);
    SetDword(kSaverKey, "Columns", 4);
    SetDword(kSaverKey, "RowsRandom", 1);
    SetDword(kSaverKey, "ColumnsRandom", 1);
    Open();
    HWND page = Select(kSaver);
    EXPECT_FALSE(Enabled(page, IDC_SCR_FONT));
    // With columns random, the value label is hidden.
    EXPECT_FALSE(Visible(page, IDC_SCR_COLUMNSVALUE));
    SetCheck(page, IDC_SCR_CALENDAR, true);
    // With the calendar ticked, the grid is fixed at 6 rows and 7 columns, and both trackbars and
    // labels show it.
    EXPECT_EQ(Position(page, IDC_SCR_ROWS), 6);
    EXPECT_EQ(Position(page, IDC_SCR_COLUMNS), 7);
    EXPECT_EQ(Text(page, IDC_SCR_ROWSVALUE), "6");
    EXPECT_EQ(Text(page, IDC_SCR_COLUMNSVALUE), "7");
    EXPECT_TRUE(Visible(page, IDC_SCR_COLUMNSVALUE));
    // Both random ticks are cleared and disabled, since the calendar grid cannot be random.
    for (int id : {IDC_SCR_COLUMNSRANDOM, IDC_SCR_ROWSRANDOM}) {
        EXPECT_FALSE(Checked(page, id)) << id;
        EXPECT_FALSE(Enabled(page, id)) << id;
    }
    EXPECT_FALSE(Enabled(page, IDC_SCR_COLUMNS));
    EXPECT_FALSE(Enabled(page, IDC_SCR_ROWS));
    EXPECT_TRUE(Enabled(page, IDC_SCR_FONT));
    // Apply writes the fixed grid and the cleared random flags to the saver key.
    Apply();
    EXPECT_EQ(Get(kSaverKey, "Calendar").Dword(), 1u);
    EXPECT_EQ(Get(kSaverKey, "Rows").Dword(), 6u);
    EXPECT_EQ(Get(kSaverKey, "Columns").Dword(), 7u);
    EXPECT_EQ(Get(kSaverKey, "RowsRandom").Dword(), 0u);
    EXPECT_EQ(Get(kSaverKey, "ColumnsRandom").Dword(), 0u);
    Close(PSBTN_CANCEL);
}

TEST_F(DesktopPages, SaverRandomColumnsDisableTheirTrackbarAndHideTheValue)
{
    SetDword(kSaverKey, "Calendar", 0);
    // Both random flags are off, so both trackbars start enabled, and the change below affects
    // columns only.
    SetDword(kSaverKey, "ColumnsRandom", 0);
    SetDword(kSaverKey, "RowsRandom", 0);
    Open();
    HWND page = Select(kSaver);
    EXPECT_TRUE(Enabled(page, IDC_SCR_COLUMNS));
    EXPECT_TRUE(Visible(page, IDC_SCR_COLUMNSVALUE));
    SetCheck(page, IDC_SCR_COLUMNSRANDOM, true);
    EXPECT_FALSE(Enabled(page, IDC_SCR_COLUMNS));
    EXPECT_FALSE(Enabled(page, IDC_SCR_COLUMNSLABEL));
    EXPECT_FALSE(Visible(page, IDC_SCR_COLUMNSVALUE));
    EXPECT_TRUE(Enabled(page, IDC_SCR_ROWS));
    EXPECT_TRUE(Visible(page, IDC_SCR_ROWSVALUE));
    Close(PSBTN_CANCEL);
}

TEST_F(DesktopPages, SaverSpeedIsTakenAtOnceAndCancelStoresNothing)
{
    SetDword(kSaverKey, "SpeedAnimation", 20);
    SetDword(kSaverKey, "Rows", 2);
    std::string before = SaverKeySnapshot();
    Open();
    HWND page = Select(kSaver);
    Slide(page, IDC_SCR_SPEED, 40);
    // The speed reaches gSaverSettings as soon as the slider moves, without Apply.
    EXPECT_EQ(gSaverSettings.SpeedAnimation, 40);
    Slide(page, IDC_SCR_ROWS, 9);
    EXPECT_EQ(Text(page, IDC_SCR_ROWSVALUE), "9");
    SetCheck(page, IDC_SCR_CALENDAR, true);
    // Speed, rows and calendar have all changed on the page, yet Cancel must leave every value
    // under the saver key as it was.
    Close(PSBTN_CANCEL);
    EXPECT_EQ(SaverKeySnapshot(), before);
}

TEST_F(DesktopPages, SaverFontChooserOffersTwelveToNinetySixPointsAndStoresTheChoice)
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpi != 96)
        GTEST_SKIP() << "the sizes are typed for 96 dpi; this screen has " << dpi;
    // With the calendar on, the font button is enabled.
    SetDword(kSaverKey, "Calendar", 1);
    Open();
    HWND page = Select(kSaver);
    gFontAnswer = true;
    gFontChosen = gSaverSettings.font;
    // -128 pixels is 96 points at 96 dpi (128 × 72 / 96), the largest size the chooser allows.
    gFontChosen.lfHeight = -128;
    lstrcpynA(gFontChosen.lfFaceName, "Arial", LF_FACESIZE);
    Click(page, IDC_SCR_FONT);
    ASSERT_EQ(gFontRequests.size(), 1u);
    EXPECT_EQ(gFontRequests[0].minPoints, 12);
    EXPECT_EQ(gFontRequests[0].maxPoints, 96);
    Close(PSBTN_OK);
    EXPECT_EQ((int)Get(kSaverKey, "FHeight").Dword(), -128);
    EXPECT_EQ(Get(kSaverKey, "FName").Text(), "Arial");
}

TEST_F(DesktopPages, HelpTopicsOfBothPages)
{
    Open();
    Select(kDesktop);
    // Each page sends its own topic when it is the current one: 3 for the desktop page, 13 for the
    // saver page.
    Help();
    Select(kSaver);
    Help();
    Close(PSBTN_CANCEL);
    // The lock orders this read after the sheet thread's last writes to gHelpTopics.
    std::lock_guard<std::mutex> hold(gLock);
    EXPECT_EQ(gHelpTopics, std::vector<int>({3, 13}));
}

TEST_F(DesktopPages, ShowTheirDefaultTextsAndRegions)
{
    SetDword(kMain, "KalenderLayout", 1);
    SetDword(kMain, "Uhr", 1);
    LoadSettings();
    LoadClockSettings();
    Open();
    struct Expected {
        int id;
        const char* text;
    } desktop[] =
        {
            {IDC_DESK_CALFONT, "&Kalender-Schriftart"},
            {IDC_DESK_CHANGELABEL, "&Wechsel des Hintergrundbildes:"},
            {IDC_DESK_CHANGE_MANUAL, "&manuell"},
            {IDC_DESK_CHANGE_START, "mit jedem &Programmstart"},
            {IDC_DESK_CHANGE_HOUR, "zu jeder vollen &Stunde"},
            {IDC_DESK_CHANGE_DAY, "einmal pro &Tag"},
            {IDC_DESK_REGIONLABEL, "&Feiertage:"},
            {IDC_DESK_CALENDAR, "&Monatskalender anzeigen"},
            {IDC_DESK_CENTRED, "Kalender auf Mittelachse"},
            {IDC_DESK_WEEKDAYS, "Wochentage"},
            {IDC_DESK_WEEKNUMBERS, "Kalenderwoche"},
            {IDC_DESK_CLOCK, "&Uhr anzeigen"},
            {IDC_DESK_SECONDS, "&Sekunden"},
            {IDC_DESK_CLOCKFONT, "Uhr-Schriftart"},
            {IDC_DESK_CLOCKCOLOUR, "Uhr-Farbe"},
        },
      saver[] = {
          {IDC_SCR_CALENDAR, "Monats-&Kalender"},
          {IDC_SCR_SPEEDLABEL, "&Animation:"},
          {IDC_SCR_PAUSELABEL, "&Pause zwischen Animationen:"},
          {IDC_SCR_SPEEDSLOW, "langsam"},
          {IDC_SCR_PAUSESHORT, "kurz"},
          {IDC_SCR_SPEEDFAST, "schnell"},
          {IDC_SCR_PAUSELONG, "lang"},
          {IDC_SCR_COLUMNSLABEL, "Rasterelemente &horizontal"},
          {IDC_SCR_ROWSLABEL, "Rasterelemente &vertikal"},
          {IDC_SCR_COLUMNSRANDOM, "per &Zufall"},
          {IDC_SCR_ROWSRANDOM, "per &Zufall"},
          {IDC_SCR_FONT, "Schriftart"},
      };
    // The combo must list these 19 entries in this order; index 17 is the one
    // RegionAndWallpaperChangeAreApplied picks.
    const char* regions[19] = {"(keine)",
                               "Deutschland (Baden-W\xfcrttemberg)",
                               "Deutschland (Bayern)",
                               "Deutschland (Berlin)",
                               "Deutschland (Brandenburg)",
                               "Deutschland (Bremen)",
                               "Deutschland (Hamburg)",
                               "Deutschland (Hessen)",
                               "Deutschland (Mecklenburg-Vorpommern)",
                               "Deutschland (Niedersachsen)",
                               "Deutschland (Nordrhein-Westfalen)",
                               "Deutschland (Rheinland-Pfalz)",
                               "Deutschland (Saarland)",
                               "Deutschland (Sachsen)",
                               "Deutschland (Sachsen-Anhalt)",
                               "Deutschland (Schleswig-Holstein)",
                               "Deutschland (Th\xfcringen)",
                               "\xd6sterreich",
                               "Schweiz"};
    HWND page = Select(kDesktop);
    for (const Expected& e : desktop)
        EXPECT_EQ(Text(page, e.id), e.text) << e.id;
    HWND combo = GetDlgItem(page, IDC_DESK_REGION);
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 19);
    for (int i = 0; i < 19; i++) {
        char text[64] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        EXPECT_STREQ(text, regions[i]) << i;
    }
    EXPECT_FALSE(Visible(page, IDC_DESK_HIDDEN));
    // Both pages show an icon in IDC_OPT_DAYICON.
    EXPECT_NE(SendDlgItemMessageA(page, IDC_OPT_DAYICON, STM_GETICON, 0, 0), 0);
    vt::Pnm shot;
    // The pause lets the page paint before each screenshot is taken.
    Sleep(300);
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/calendar_options_desktop_layout1.png"), &shot));
    // Four ">" clicks from layout 1 reach layout 5 for the second screenshot.
    for (int i = 0; i < 4; i++)
        Click(page, IDC_DESK_NEXT);
    Sleep(300);
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/calendar_options_desktop_layout5.png"), &shot));
    page = Select(kSaver);
    for (const Expected& e : saver)
        EXPECT_EQ(Text(page, e.id), e.text) << e.id;
    EXPECT_NE(SendDlgItemMessageA(page, IDC_OPT_DAYICON, STM_GETICON, 0, 0), 0);
    Sleep(300);
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/calendar_options_bildschirmschoner.png"), &shot));
    Close(PSBTN_CANCEL);
}

}  // namespace
