// The options sheet as the program shows it: OpenOptions runs on a thread of
// the test (the sheet is modal) whose hidden window stands for the main
// dialog, and the test drives the sheet from its own thread. Dialogs and
// icons come from bin/vesko.exe loaded as a data file; HKEY_CURRENT_USER and
// the application-data folder are the test's own. Message boxes, help, the
// browser, the folder and font choices and, where a test says so, the
// hotkeys go through the program's seams.
#include "options/options.h"

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "alarms/alarm_state.h"
#include "alarms/alarms.h"
#include "base/app.h"
#include "base/seams.h"
#include "http/http_url.h"
#include "options/options_res.h"
#include "options/pictures_page.h"
#include "monthcal/monthcal.h"
#include "notes/notes.h"
#include "picturedb/picturedb.h"
#include "sound/sound.h"
#include "settings/settings.h"
#include "tests/support/private_registry.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"
#include "text/text.h"

namespace {

// Paths under the private HKEY_CURRENT_USER that PrivateRegistry sets up. SetHotkey and Hotkey
// build value names under kHotkeysKey.
const char kMain[] = SETTINGS_KEY;
const char kHotkeysKey[] = SETTINGS_KEY "\\Hotkeys";
// Base address given to SetServerBase. The buttons' URLs reach the recording sink and are not
// fetched.
const char kServer[] = "http://127.0.0.1:9";
// Tab indices in sheet order; the tab test checks this order against the titles.
enum { kGeneral = 0, kDesktop, kPictures, kOnline, kAlarm, kNotes, kHotkeys, kSaver };

// Guards the records below, which the sheet thread fills through the sinks.
std::mutex gLock;
std::vector<int> gHelpTopics;
std::vector<std::string> gUrls;
struct Box {
    std::string text, caption;
    UINT flags;
};
std::vector<Box> gBoxes;
// What every message box returns. SetUp resets it to IDNO, so a reset happens only when a test
// sets IDYES.
int gBoxAnswer = IDNO;
// The folder the browse sink returns; empty stands for a cancelled dialog.
std::string gBrowseAnswer;
// The WM_HOTKEY ids the hidden main window receives, in order of arrival.
std::vector<int> gHotkeyMessages;

void RecordHelp(HWND, int topic)
{
    std::lock_guard<std::mutex> hold(gLock);
    gHelpTopics.push_back(topic);
}

void RecordUrl(const char* url)
{
    std::lock_guard<std::mutex> hold(gLock);
    gUrls.push_back(url);
}

int AnswerBox(HWND, const char* text, const char* caption, UINT flags)
{
    std::lock_guard<std::mutex> hold(gLock);
    gBoxes.push_back({text, caption, flags});
    return gBoxAnswer;
}

PIDLIST_ABSOLUTE AnswerBrowse(BROWSEINFOA*)
{
    // ILCreateFromPathA builds the item list that the folder dialog would return; null means
    // cancel.
    return gBrowseAnswer.empty() ? nullptr : ILCreateFromPathA(gBrowseAnswer.c_str());
}

// Keeps Windows' rule that Wine does not: a combination stays registered
// until its id is unregistered, and a second registration of an id fails.
struct FakeHotkey {
    UINT modifiers, key;
};
// Registered combinations keyed by id alone; the window argument is ignored.
std::map<int, FakeHotkey> gFakeHotkeys;

BOOL FakeRegister(HWND, int id, UINT modifiers, UINT key)
{
    std::lock_guard<std::mutex> hold(gLock);
    // A second registration of a live id fails. For the new combination to take, RegisterHotkeys
    // has to unregister first.
    if (gFakeHotkeys.count(id))
        return FALSE;
    gFakeHotkeys[id] = {modifiers, key};
    return TRUE;
}

BOOL FakeUnregister(HWND, int id)
{
    std::lock_guard<std::mutex> hold(gLock);
    // True only when the id was registered.
    return gFakeHotkeys.erase(id) != 0;
}

// The hidden main window records the wParam of each WM_HOTKEY and passes every other message to
// DefWindowProcA.
LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HOTKEY) {
        std::lock_guard<std::mutex> hold(gLock);
        gHotkeyMessages.push_back((int)wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class OptionsSheet : public vt::PrivateRegistry {
protected:
    // Runs once for the suite: it starts the tab and bar common controls, loads the executable as
    // a resource module that all tests share, and registers the main window's class. A failed load
    // is reported by each SetUp.
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&init);
        gProgram = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        WNDCLASSA c = {};
        c.lpfnWndProc = MainProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "OptionsTestMain";
        RegisterClassA(&c);
    }

    void SetUp() override
    {
        // The private registry comes first, so LoadSettings below reads the test's own
        // HKEY_CURRENT_USER.
        vt::PrivateRegistry::SetUp();
        ASSERT_NE(gProgram, nullptr) << "bin/vesko.exe cannot be loaded as a data file";
        // Dialogs and icons are taken from the loaded executable.
        gInstance = gProgram;
        LoadSettings();
        ASSERT_TRUE(gSettings.DataFolder[0]);
        data_ = gSettings.DataFolder;
        // AutoStart is stored as off and applied, which removes any Run value. The settings are
        // then loaded again so that gSettings matches the registry.
        SetDword(kMain, "AutoStart", 0);   // the test program never starts with Windows
        SetAutoStart(0);
        LoadSettings();
        LoadHotkeys();
        // No sound library by default; only the device test loads one.
        gSoundLoaded = 0;
        gHelpTopics.clear();
        gUrls.clear();
        gBoxes.clear();
        gBoxAnswer = IDNO;
        gBrowseAnswer.clear();
        gHotkeyMessages.clear();
        gFakeHotkeys.clear();
        // Help, URLs, message boxes and the folder dialog go to the recorders in every test. The
        // font, file and hotkey sinks are set only where a test needs them.
        gHelpSink = RecordHelp;
        gOpenUrlSink = RecordUrl;
        gMessageBoxSink = AnswerBox;
        gBrowseForFolderSink = AnswerBrowse;
        // The pictures page starts out as not yet activated in each test.
        gPicturesPage.firstActivation = 1;
        SetServerBase(kServer);
    }

    void TearDown() override
    {
        // A sheet still open after a failed test is closed, and its thread is waited for for up to
        // 10 s. That way the sheet thread has finished before the sinks it calls are cleared.
        if (thread_) {
            if (gOptionsSheet)
                PostMessageA(gOptionsSheet, WM_CLOSE, 0, 0);
            WaitForSingleObject(thread_, 10000);
            CloseHandle(thread_);
        }
        gHelpSink = nullptr;
        gOpenUrlSink = nullptr;
        gMessageBoxSink = nullptr;
        gBrowseForFolderSink = nullptr;
        gChooseFontSink = nullptr;
        gRegisterHotKeySink = nullptr;
        gUnregisterHotKeySink = nullptr;
        SetServerBase(nullptr);
        gMainWindow = nullptr;
        vt::PrivateRegistry::TearDown();
    }

    static DWORD WINAPI SheetThread(LPVOID)
    {
        HWND main = CreateWindowExA(0, "OptionsTestMain", "KV840", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        // gMainWindow is set before OpenOptions, so the hotkeys register against this window and
        // their WM_HOTKEY reaches MainProc.
        gMainWindow = main;
        int result = OpenOptions(main);
        // Hotkey messages that came while the sheet closed.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // Cleared before the window is destroyed.
        gMainWindow = nullptr;
        DestroyWindow(main);
        return result;
    }

    void Open()
    {
        // The sheet is known only through gOptionsSheet, so the test polls until that is set and
        // visible, for up to 10 s.
        thread_ = CreateThread(nullptr, 0, SheetThread, nullptr, 0, nullptr);
        ASSERT_TRUE(vt::WaitFor([] { return gOptionsSheet != nullptr && IsWindowVisible(gOptionsSheet); }, 10000));
        sheet_ = gOptionsSheet;
    }

    // Ends the sheet with OK or Cancel and waits for OpenOptions to return.
    void Close(int button)
    {
        PropSheet_PressButton(sheet_, button);
        // The sheet may send to windows of this thread (the notes) on its way out.
        DWORD start = GetTickCount();
        // The wait goes in 100 ms steps, and this thread's messages are dispatched in between.
        // Without that, a SendMessage from the sheet thread to a window of this thread would never
        // return, and neither would the thread.
        while (MsgWaitForMultipleObjects(1, &thread_, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            // The GetTickCount difference is unsigned, so it stays correct across the counter's
            // wraparound.
            ASSERT_LT(GetTickCount() - start, 10000u) << "the sheet did not close";
        }
        DWORD result = 0;
        GetExitCodeThread(thread_, &result);
        // Close expects OpenOptions to have returned 1.
        EXPECT_EQ(result, 1u);
        CloseHandle(thread_);
        thread_ = nullptr;
    }

    HWND Select(int index)
    {
        // Activating a page by index creates it the first time, so PSN_SETACTIVE has set its texts
        // before a test reads them.
        PropSheet_SetCurSel(sheet_, nullptr, index);
        HWND page = PropSheet_IndexToHwnd(sheet_, index);
        EXPECT_NE(page, nullptr) << index;
        return page;
    }

    // The sheet posts PSM_PRESSBUTTON's work; its buttons' commands run at once.
    void Apply() { SendMessageA(sheet_, WM_COMMAND, MAKEWPARAM(0x3021, BN_CLICKED), (LPARAM)GetDlgItem(sheet_, 0x3021)); }
    void Help() { SendMessageA(sheet_, WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), (LPARAM)GetDlgItem(sheet_, IDHELP)); }

    // Shows whether an edit marked a page changed.
    bool ApplyEnabled() { return IsWindowEnabled(GetDlgItem(sheet_, 0x3021)); }

    static std::string Text(HWND page, int id)
    {
        char text[512] = "";
        GetWindowTextA(GetDlgItem(page, id), text, sizeof(text));
        return text;
    }

    static bool Checked(HWND page, int id)
    {
        return SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    // Sends the BN_CLICKED a real click would produce. It does not change the box, so SetCheck
    // sets the state first; the page handlers read the box.
    static void Click(HWND page, int id) { SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(page, id)); }

    static void SetCheck(HWND page, int id, bool on)
    {
        SendDlgItemMessageA(page, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        Click(page, id);
    }

    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent by hand, as a user's choice
    // would produce it.
    static void Choose(HWND page, int id, int index)
    {
        SendDlgItemMessageA(page, id, CB_SETCURSEL, index, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(page, id));
    }

    // CB_ERR (-1) when nothing is selected.
    static int Selection(HWND page, int id) { return (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0); }

    static void Slide(HWND page, int id, int position)
    {
        HWND trackbar = GetDlgItem(page, id);
        // TBM_SETPOS does not notify the parent, so the trackbar's WM_HSCROLL is sent to reach the
        // page's handler.
        SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
        SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), (LPARAM)trackbar);
    }

    static int Position(HWND page, int id) { return (int)SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0); }

    // A row is stored as hkNNm, hkNNv and hkNNa; row 4 writes hk04m, hk04v and hk04a. gHotkeys
    // sees them only after LoadHotkeys.
    void SetHotkey(int row, DWORD modifier, DWORD key, DWORD active)
    {
        char name[16];
        snprintf(name, sizeof(name), "hk%02dm", row);
        SetDword(kHotkeysKey, name, modifier);
        snprintf(name, sizeof(name), "hk%02dv", row);
        SetDword(kHotkeysKey, name, key);
        snprintf(name, sizeof(name), "hk%02da", row);
        SetDword(kHotkeysKey, name, active);
    }

    // kind is 'm' for the modifier index, 'v' for the key index or 'a' for the active flag.
    DWORD Hotkey(int row, char kind)
    {
        char name[16];
        snprintf(name, sizeof(name), "hk%02d%c", row, kind);
        return Get(kHotkeysKey, name).Dword();
    }

    // Every value under the settings key and the Run key, and the data folder's files.
    std::string Snapshot()
    {
        // Each value is written as key\\name=type:raw bytes, and each file at the data folder's
        // top level with its text. Subfolders such as online are skipped, so two snapshots are
        // equal only when nothing in these keys or top-level files changed.
        std::string all;
        for (const char* key : {kMain, kHotkeysKey, SETTINGS_KEY "\\Notiz", SETTINGS_KEY "\\SCR", RUN_KEY})
            for (const std::string& name : ValueNames(key)) {
                Value v = Get(key, name.c_str());
                all += std::string(key) + "\\" + name + "=" + std::to_string(v.type) + ":" +
                       std::string(v.data.begin(), v.data.end()) + "\n";
            }
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((data_ + "*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                all += "file " + name + " " + vt::ReadText(data_ + name) + "\n";
            } while (FindNextFileA(find, &found));
            FindClose(find);
        }
        return all;
    }

    std::vector<int> HotkeyMessages()
    {
        std::lock_guard<std::mutex> hold(gLock);
        return gHotkeyMessages;
    }

    // Loaded once for the suite and set as gInstance in each SetUp.
    static HMODULE gProgram;
    HANDLE thread_ = nullptr;
    HWND sheet_ = nullptr;
    std::string data_;
};

HMODULE OptionsSheet::gProgram = nullptr;

TEST_F(OptionsSheet, HasEightTabsInOrderWithASystemMenuAndTheHelpTopicsOfItsPages)
{
    Open();
    char caption[64] = "";
    GetWindowTextA(sheet_, caption, sizeof(caption));
    EXPECT_STREQ(caption, " Optionen");
    EXPECT_TRUE(GetWindowLongA(sheet_, GWL_STYLE) & WS_SYSMENU);
    HWND tabs = PropSheet_GetTabControl(sheet_);
    // Each tab title ends with a blank.
    const char* titles[] = {"Allgemein ", "Desktop ",  "Bilder ",  "Bilder online ",
                            "Wecker ",    "Notizen ", "Hotkeys ", "Bildschirmschoner "};
    ASSERT_EQ(TabCtrl_GetItemCount(tabs), 8);
    for (int i = 0; i < 8; i++) {
        char text[64] = "";
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        SendMessageA(tabs, TCM_GETITEMA, i, (LPARAM)&item);
        EXPECT_STREQ(text, titles[i]) << i;
    }
    struct {
        int page, topic;
    } help[] = {{kGeneral, 2}, {kAlarm, 5}, {kNotes, 4}, {kHotkeys, 6}};
    // Help is pressed on each page in turn. The sink records the topics in order, so the vector
    // also ties each topic to its page.
    for (auto h : help) {
        Select(h.page);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet_, IDHELP))) << h.page;
        Help();
    }
    EXPECT_EQ(gHelpTopics, std::vector<int>({2, 5, 4, 6}));
    Close(PSBTN_CANCEL);
}

// Each page as a new user meets it: the texts, the day icon and the page's own icon.
TEST_F(OptionsSheet, PagesShowTheirDefaultTextsAndIcons)
{
    gSoundLoaded = 0;
    Open();
    struct Expected {
        int page, id;
        const char* text;
    } texts[] = {
        {kGeneral, IDC_OPTGEN_RESET, "Reset"},
        {kGeneral, IDC_OPTGEN_AUTOUPDATE, "automatisch nach neuer Version suchen"},
        {kGeneral, IDC_OPTGEN_UPDATE, "Update vorhanden?"},
        {kGeneral, IDC_OPTGEN_AUTOSTART, "automatisch &starten"},
        {kGeneral, IDC_OPTGEN_AUTOEXIT, "automatisch &beenden"},
        {kAlarm, IDC_OPTALARM_SNOOZELABEL, "&Snooze-Zeit (2 Minuten):"},
        {kAlarm, IDC_OPTALARM_FILELABEL, "Termindatei:"},
        {kAlarm, IDC_OPTALARM_AUTODELETE, "&Alte Termine automatisch l\xf6schen"},
        {kAlarm, IDC_OPTALARM_DEVICELABEL, "Soundwiedergabe:"},
        {kAlarm, IDC_OPTALARM_VOLUMELABEL, "&Lautst\xe4rke:"},
        {kNotes, IDC_OPTNOTES_PATHLABEL, "&Ordner f\xfcr Notizen:"},
        {kNotes, IDC_OPTNOTES_FONT, "Schri&ftart"},
        {kNotes, IDC_OPTNOTES_TOP, "Immer im &Vordergrund"},
        {kNotes, IDC_OPTNOTES_ALPHALABEL, "&Transparenz:"},
        {kHotkeys, IDC_OPTHK0_LABEL, "Desktop&kalender neu aufbauen:"},
        {kHotkeys, IDC_OPTHK1_LABEL, "&Termine bearbeiten:"},
        {kHotkeys, IDC_OPTHK2_LABEL, "&Neue Notiz:"},
        {kHotkeys, IDC_OPTHK3_LABEL, "&Monatskalender:"},
        {kHotkeys, IDC_OPTHK4_LABEL, "&Rechner:"},
        {kHotkeys, IDC_OPTHK0_ACTIVE, "aktiv"},
        {kHotkeys, IDC_OPTHK4_ACTIVE, "aktiv"},
    };
    // Screenshot name per tab index. Only the pages listed in texts are visited, so the empty
    // entries are never used.
    const char* names[] = {"allgemein", "", "", "", "wecker", "notizen", "hotkeys", ""};
    int last = -1;
    for (const Expected& e : texts) {
        // Icon checks and the screenshot run once per page, on its first expected text; this
        // relies on texts being grouped by page.
        if (e.page != last) {
            HWND page = Select(e.page);
            last = e.page;
            // The day icon and, on all but "Allgemein", the page's own icon.
            EXPECT_NE(SendDlgItemMessageA(page, IDC_OPT_DAYICON, STM_GETICON, 0, 0), 0) << e.page;
            // "Allgemein" has no icon of its own, so own is 0 there and only the day icon is
            // checked.
            int own = e.page == kAlarm ? IDC_OPTALARM_ICON : e.page == kNotes ? IDC_OPTNOTES_ICON
                                                         : e.page == kHotkeys ? IDC_OPTHK_ICON : 0;
            if (own) {
                EXPECT_NE(SendDlgItemMessageA(page, own, STM_GETICON, 0, 0), 0) << e.page;
                RECT icon, client;
                GetWindowRect(GetDlgItem(page, own), &icon);
                // Converts the icon's two screen corners into page client coordinates, so the
                // check catches a position computed from PageSize that falls off the page.
                MapWindowPoints(nullptr, page, (POINT*)&icon, 2);
                GetClientRect(page, &client);
                EXPECT_TRUE(icon.left >= 0 && icon.top >= 0 && icon.right <= client.right &&
                            icon.bottom <= client.bottom) << "icon outside page " << e.page;
            }
            // A short pause before the screenshot, so the page has been painted.
            Sleep(300);
            vt::Pnm shot;
            EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath(std::string("screenshots/calendar_options_") +
                                                         names[e.page] + ".png"), &shot));
        }
        EXPECT_EQ(Text(PropSheet_IndexToHwnd(sheet_, e.page), e.id), e.text) << e.page << " " << e.id;
    }
    Close(PSBTN_CANCEL);
}

TEST_F(OptionsSheet, CancelLeavesRegistryAndDataFolderAsTheyWere)
{
    SetDword(kMain, "AutoStart", 1);
    SetHotkey(0, 1, 5, 1);
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "bilder.dat", {1, 2, 3}));
    // As the program left them at its start (the Run value is there).
    LoadSettings();
    LoadHotkeys();
    std::string before = Snapshot();
    Open();
    // Visits every page with state to apply and changes a hotkey, then cancels; the registry
    // values and files must match the earlier snapshot.
    for (int page : {kGeneral, kPictures, kAlarm, kNotes, kHotkeys})
        Select(page);
    HWND hotkeys = PropSheet_IndexToHwnd(sheet_, kHotkeys);
    Choose(hotkeys, IDC_OPTHK0_KEY, 44);
    Close(PSBTN_CANCEL);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(OptionsSheet, StoredHotkeysOutsideTheListsStayOffAndUnticked)
{
    gRegisterHotKeySink = FakeRegister;
    gUnregisterHotKeySink = FakeUnregister;
    // Stored values outside the tables: modifier 99, key 500, and a modifier stored as the DWORD
    // of −1.
    SetHotkey(0, 99, 0, 1);
    SetHotkey(1, 0, 500, 1);
    SetHotkey(2, (DWORD)-1, 3, 1);
    LoadHotkeys();
    // None of the three is registered before the sheet opens.
    RegisterHotkeys(1);
    EXPECT_TRUE(gFakeHotkeys.empty());
    Open();
    HWND page = Select(kHotkeys);
    for (int id : {IDC_OPTHK0_ACTIVE, IDC_OPTHK1_ACTIVE, IDC_OPTHK2_ACTIVE})
        EXPECT_FALSE(Checked(page, id)) << id;
    EXPECT_EQ(Selection(page, IDC_OPTHK0_MODIFIER), CB_ERR);
    // OK applies the cleared combos and unticked boxes, so still nothing is registered.
    Close(PSBTN_OK);
    EXPECT_TRUE(gFakeHotkeys.empty());
}

// One key press through the input queue; true when the main window got WM_HOTKEY `id`.
bool PressBringsHotkey(std::vector<WORD> keys, int id, const std::function<std::vector<int>()>& messages)
{
    // Only messages that arrive after this count are searched, so an earlier WM_HOTKEY with the
    // same id does not count.
    size_t before = messages().size();
    std::vector<INPUT> input;
    for (WORD k : keys) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        input.push_back(i);
    }
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        INPUT i = {};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *k;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(i);
    }
    // All key-downs in order, then the key-ups in reverse, like a person holding the modifiers.
    // They go in one SendInput, so other input does not come between them.
    SendInput((UINT)input.size(), input.data(), sizeof(INPUT));
    return vt::WaitFor([&] {
        std::vector<int> now = messages();
        for (size_t n = before; n < now.size(); n++)
            if (now[n] == id)
                return true;
        return false;
    }, 2000);
}

TEST_F(OptionsSheet, AppliedHotkeyReplacesTheOldCombinationOfItsRow)
{
    // Each poll reads a copy taken under the lock.
    auto messages = [this] { return HotkeyMessages(); };
    // The "Rechner" row is stored as modifier 2, key 7, off, so the test can show later that apply
    // leaves it alone.
    SetHotkey(4, 2, 7, 0);
    LoadHotkeys();
    Open();
    HWND page = Select(kHotkeys);
    // The registry gets the indices 4 and 44, not the modifier bits or the key code.
    Choose(page, IDC_OPTHK0_MODIFIER, 4);   // "Alt+Strg"
    Choose(page, IDC_OPTHK0_KEY, 44);       // "K "
    SetCheck(page, IDC_OPTHK0_ACTIVE, true);
    Apply();
    EXPECT_EQ(Hotkey(0, 'm'), 4u);
    EXPECT_EQ(Hotkey(0, 'v'), 44u);
    EXPECT_EQ(Hotkey(0, 'a'), 1u);
    // The real RegisterHotKey is used here, so the press goes through the system; VK_MENU is the
    // Alt key.
    EXPECT_TRUE(PressBringsHotkey({VK_CONTROL, VK_MENU, 'K'}, HK_NEWPICTURE, messages));

    Choose(page, IDC_OPTHK0_MODIFIER, 1);   // "Strg"
    Choose(page, IDC_OPTHK0_KEY, 4);        // "F5"
    Apply();
    EXPECT_TRUE(PressBringsHotkey({VK_CONTROL, VK_F5}, HK_NEWPICTURE, messages));
    // After the second apply the first combination must no longer fire, which shows
    // RegisterHotkeys unregistered it.
    EXPECT_FALSE(PressBringsHotkey({VK_CONTROL, VK_MENU, 'K'}, HK_NEWPICTURE, messages));
    // The old combination is free for others.
    HWND other = CreateWindowExA(0, "OptionsTestMain", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    // Another window can register the freed Ctrl+Alt+K only when nothing holds it any more.
    EXPECT_TRUE(RegisterHotKey(other, 1, MOD_CONTROL | MOD_ALT, 'K'));
    UnregisterHotKey(other, 1);
    DestroyWindow(other);

    // A change in the "Rechner" row marks the page changed but is not stored.
    Choose(page, IDC_OPTHK4_KEY, 30);
    // Key index 30 is the "6 " entry.
    EXPECT_TRUE(ApplyEnabled());
    Apply();
    EXPECT_EQ(Hotkey(4, 'm'), 2u);
    EXPECT_EQ(Hotkey(4, 'v'), 7u);
    EXPECT_EQ(Hotkey(4, 'a'), 0u);
    Close(PSBTN_OK);
}

TEST_F(OptionsSheet, AppliedHotkeyFreesTheOldOneUnderWindowsRules)
{
    // With the fakes, a missing unregister would make the second FakeRegister fail and leave the
    // old combination in the map.
    gRegisterHotKeySink = FakeRegister;
    gUnregisterHotKeySink = FakeUnregister;
    Open();
    HWND page = Select(kHotkeys);
    Choose(page, IDC_OPTHK0_MODIFIER, 4);
    Choose(page, IDC_OPTHK0_KEY, 44);
    SetCheck(page, IDC_OPTHK0_ACTIVE, true);
    Apply();
    ASSERT_EQ(gFakeHotkeys.size(), 1u);
    EXPECT_EQ(gFakeHotkeys[HK_NEWPICTURE].modifiers, (UINT)(MOD_ALT | MOD_CONTROL));
    EXPECT_EQ(gFakeHotkeys[HK_NEWPICTURE].key, (UINT)'K');
    Choose(page, IDC_OPTHK0_MODIFIER, 1);
    Choose(page, IDC_OPTHK0_KEY, 4);
    Apply();
    ASSERT_EQ(gFakeHotkeys.size(), 1u);
    EXPECT_EQ(gFakeHotkeys[HK_NEWPICTURE].modifiers, (UINT)MOD_CONTROL);
    EXPECT_EQ(gFakeHotkeys[HK_NEWPICTURE].key, (UINT)VK_F5);
    // While the page exists the hotkeys are off; Cancel brings the stored ones back.
    Close(PSBTN_CANCEL);
    // Cancel's LoadHotkeys reads what the last apply stored, so the F5 combination is registered
    // again.
    ASSERT_EQ(gFakeHotkeys.size(), 1u);
    EXPECT_EQ(gFakeHotkeys[HK_NEWPICTURE].key, (UINT)VK_F5);
    // RegisterHotkeys(0) must empty the map again.
    RegisterHotkeys(0);
    EXPECT_TRUE(gFakeHotkeys.empty());
}

TEST_F(OptionsSheet, SnoozeStartsAtTwoMinutesAndTheDeviceFallsBackToDefault)
{
    // A stored snooze of 0 and device 40 are outside what the page offers; the slider shows 2
    // minutes.
    SetDword(kMain, "Snooze", 0);
    SetDword(kMain, "SndDevice", 40);
    gSoundLoaded = 0;
    Open();
    HWND page = Select(kAlarm);
    EXPECT_EQ(Position(page, IDC_OPTALARM_SNOOZE), 2);
    // Without a sound library the device and volume controls and their labels are disabled.
    for (int id : {IDC_OPTALARM_DEVICE, IDC_OPTALARM_VOLUME, IDC_OPTALARM_DEVICELABEL, IDC_OPTALARM_VOLUMELABEL})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
    Slide(page, IDC_OPTALARM_SNOOZE, 7);
    EXPECT_EQ(Text(page, IDC_OPTALARM_SNOOZELABEL), "&Snooze-Zeit (7 Minuten):");
    // Moved back to 2, so the stored 2 comes from the slider and not from the stored 0.
    Slide(page, IDC_OPTALARM_SNOOZE, 2);
    Close(PSBTN_OK);
    EXPECT_EQ(Get(kMain, "Snooze").Dword(), 2u);
    // Without a sound library the stored device stays.
    EXPECT_EQ(Get(kMain, "SndDevice").Dword(), 40u);
}

TEST_F(OptionsSheet, DeviceEntriesStoreTheirNumber)
{
    ASSERT_NE(GetFileAttributesA(vt::BuildPath("bin/vesko.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    // The sound library is loaded for real here, so the device list is filled.
    gSoundLoaded = LoadSoundLibrary();
    ASSERT_TRUE(gSoundLoaded) << "the audio DLL out of vesko.exe does not load";
    // Stored 0 and stored 40 both fall back to the first entry, "Default", and store 1. Choosing
    // entry 0 also stores 1, so the stored number is the combo index plus one.
    struct Case {
        DWORD stored;
        int choose;   // -1: leave the selection
        DWORD applied;
    } cases[] = {{0, -1, 1}, {40, -1, 1}, {1, 0, 1}};
    for (const Case& c : cases) {
        SetDword(kMain, "SndDevice", c.stored);
        Open();
        HWND page = Select(kAlarm);
        EXPECT_GE(SendDlgItemMessageA(page, IDC_OPTALARM_DEVICE, CB_GETCOUNT, 0, 0), 1);
        char first[64] = "";
        SendDlgItemMessageA(page, IDC_OPTALARM_DEVICE, CB_GETLBTEXT, 0, (LPARAM)first);
        EXPECT_STREQ(first, "Default");
        if (c.choose >= 0)
            Choose(page, IDC_OPTALARM_DEVICE, c.choose);
        else
            EXPECT_EQ(Selection(page, IDC_OPTALARM_DEVICE), (int)c.applied - 1) << c.stored;
        Close(PSBTN_OK);
        EXPECT_EQ(Get(kMain, "SndDevice").Dword(), c.applied) << c.stored;
    }
    // Closed, so later tests start without the library.
    CloseSound();
    gSoundLoaded = 0;
}

// Builds a file of `records` encoded records of ALARM_RECORD_SIZE bytes each, every one named
// after its index, so the loaded count shows which file was read.
std::vector<uint8_t> AlarmFileBytes(int records)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < records; i++) {
        AlarmRecord r;
        memset(&r, 0, sizeof(r));
        r.repeatKind = 1;
        r.day = 1;
        r.month = 1;
        r.year = 2030;
        r.action = ALARM_NOTICE;
        snprintf(r.name, sizeof(r.name), "Termin %d", i);
        uint8_t b[ALARM_RECORD_SIZE];
        EncodeAlarmRecord(&r, b);
        bytes.insert(bytes.end(), b, b + ALARM_RECORD_SIZE);
    }
    return bytes;
}

void SetEditText(HWND page, int id, const std::string& text)
{
    SetDlgItemTextA(page, id, text.c_str());
}

// The first file is rewritten on disk after the load with two records, so a reload on apply would
// show up as a count of 2.
TEST_F(OptionsSheet, SameAlarmFileIsNotReloadedAndAnotherIsLoadedOnce)
{
    std::string first = data_ + "eins.kvk", second = data_ + "zwei.kvk";
    ASSERT_TRUE(vt::WriteFileBytes(first, AlarmFileBytes(1)));
    ASSERT_TRUE(vt::WriteFileBytes(second, AlarmFileBytes(3)));
    SetText(kMain, "AlarmFile", first);
    LoadSettings();
    LoadAlarmFile(nullptr);
    ASSERT_EQ(gAlarmCount, 1);
    // Changed on disk meanwhile: only a load would notice.
    ASSERT_TRUE(vt::WriteFileBytes(first, AlarmFileBytes(2)));
    // gAlarmGeneration counts loads: it must stay the same for the same path and rise by one for
    // another path.
    unsigned generation = gAlarmGeneration;
    Open();
    HWND page = Select(kAlarm);
    EXPECT_EQ(Text(page, IDC_OPTALARM_FILE), first);
    std::string upper = first;
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    // The same path in upper case, with blanks and a trailing backslash. After trimming it matches
    // the loaded file without regard to case, so nothing is reloaded; the stored text is still the
    // trimmed upper-case path.
    SetEditText(page, IDC_OPTALARM_FILE, "  " + upper + "\\ ");
    Apply();
    EXPECT_EQ(gAlarmCount, 1);
    EXPECT_EQ(gAlarmGeneration, generation);
    EXPECT_EQ(Get(kMain, "AlarmFile").Text(), upper);

    SetEditText(page, IDC_OPTALARM_FILE, second);
    Apply();
    EXPECT_EQ(gAlarmCount, 3);
    EXPECT_EQ(gAlarmGeneration, generation + 1);
    Close(PSBTN_OK);
    // OK after the apply does not load again, because the path equals the one just loaded.
    EXPECT_EQ(gAlarmGeneration, generation + 1);
    EXPECT_EQ(Get(kMain, "AlarmFile").Text(), second);
}

TEST_F(OptionsSheet, AutoStartTickAddsAndRemovesTheRunValue)
{
    SetDword(kMain, "AutoStart", 1);
    LoadSettings();
    Open();
    HWND page = Select(kGeneral);
    EXPECT_TRUE(Checked(page, IDC_OPTGEN_AUTOSTART));
    // SetUp removed the Run value. Here AutoStart 1 is stored before opening, so only the page's
    // init can have written the value back.
    EXPECT_EQ(Get(RUN_KEY, RUN_VALUE).type, (DWORD)REG_SZ) << "the page sets the Run value when it opens";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_OPTGEN_HIDDEN1)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_OPTGEN_HIDDEN2)));
    SetCheck(page, IDC_OPTGEN_AUTOSTART, false);
    EXPECT_TRUE(ApplyEnabled());
    Apply();
    EXPECT_EQ(Get(RUN_KEY, RUN_VALUE).type, (DWORD)REG_NONE);
    EXPECT_EQ(Get(kMain, "AutoStart").Dword(), 0u);
    SetCheck(page, IDC_OPTGEN_AUTOSTART, true);
    Apply();
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // The Run value is the running executable's path in quotes, which here is the test program.
    EXPECT_EQ(Get(RUN_KEY, RUN_VALUE).Text(), "\"" + std::string(exe) + "\"");
    Close(PSBTN_OK);
}

TEST_F(OptionsSheet, UpdateAndHomepageButtonsOpenTheServersPages)
{
    Open();
    HWND page = Select(kGeneral);
    Click(page, IDC_OPTGEN_UPDATE);
    Click(page, IDC_OPTGEN_HOMEPAGE);
    // Each URL is kServer, then the page path, '?', and the query.
    EXPECT_EQ(gUrls, std::vector<std::string>({std::string(kServer) + "/version/ver.php?P=KV840&V=3.3.0&L=2",
                                               std::string(kServer) + "/r/goto.php?P=KV840&V=3.3.0&L=2"}));
    Close(PSBTN_CANCEL);
}

class OptionsReset : public OptionsSheet {
protected:
    void SetUp() override
    {
        OptionsSheet::SetUp();
        // A user's database, thumbnails, an online picture and changed values.
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "bilder.dat", std::vector<uint8_t>(622 * 3, 7)));
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "bilder.temp", {1}));
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "eigenes_bild.jpg", {2}));
        // A long name with spaces and an upper-case extension; EndsWithJpg compares without regard
        // to case.
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "Zweites Bild mit langem Namen.JPG", {3}));
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "notiz.txt", {4}));
        CreateDirectoryA((data_ + "online").c_str(), nullptr);
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "online\\netz.jpg", {5}));
        SetDword(kMain, "AutoExit", 1);
        SetDword(kMain, "Snooze", 9);
        SetDword(kMain, "Feiertage", 3);
        SetDword(kMain, "AutoStart", 0);
        SetHotkey(1, 2, 3, 1);
        SetDword(SETTINGS_KEY "\\Notiz", "FHeight", 20);
        LoadSettings();
        LoadHotkeys();
    }
};

TEST_F(OptionsReset, NoChangesNothing)
{
    std::string before = Snapshot();
    Open();
    HWND page = Select(kGeneral);
    gBoxAnswer = IDNO;
    Click(page, IDC_OPTGEN_RESET);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "M\xf6" "chten Sie alle Einstellungen auf den Grundzustand zur\xfc" "cksetzen?\n"
                              "Ihre eigenen Bilder werden entfernt, die Originaldateien werden aber nicht gel\xf6scht!");
    EXPECT_EQ(gBoxes[0].caption, "KV840");
    EXPECT_EQ(gBoxes[0].flags, (UINT)(MB_ICONQUESTION | MB_YESNO));
    // No keeps AutoExit ticked.
    EXPECT_TRUE(Checked(page, IDC_OPTGEN_AUTOEXIT));
    Close(PSBTN_CANCEL);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(OptionsReset, YesRebuildsTheDatabaseWithTheBuiltInsAndDropsTheSettings)
{
    Open();
    HWND page = Select(kGeneral);
    gBoxAnswer = IDYES;
    // Cleared first, so the reset setting it back to 1 can be seen.
    gPicturesPage.firstActivation = 0;
    Click(page, IDC_OPTGEN_RESET);
    EXPECT_EQ(gPicturesPage.firstActivation, 1);
    // Unticked at once, because ShowChecks ran with the reset settings.
    EXPECT_FALSE(Checked(page, IDC_OPTGEN_AUTOEXIT));
    // Cancel after Yes: the reset was written already and stays.
    Close(PSBTN_CANCEL);

    for (const char* gone : {"bilder.temp", "eigenes_bild.jpg", "Zweites Bild mit langem Namen.JPG"})
        EXPECT_EQ(GetFileAttributesA((data_ + gone).c_str()), INVALID_FILE_ATTRIBUTES) << gone;
    // Files that are not .jpg, and the online subfolder, are kept.
    EXPECT_EQ(vt::ReadText(data_ + "notiz.txt"), "\x04");
    EXPECT_EQ(vt::ReadText(data_ + "online\\netz.jpg"), "\x05");
    // The reset values are gone from the registry, not rewritten as defaults.
    for (const char* name : {"AutoExit", "Snooze", "Feiertage"})
        EXPECT_EQ(Get(kMain, name).type, (DWORD)REG_NONE) << name;
    EXPECT_EQ(Get(kHotkeysKey, "hk01m").type, (DWORD)REG_NONE);
    EXPECT_EQ(Get(SETTINGS_KEY "\\Notiz", "FHeight").type, (DWORD)REG_NONE);

    std::vector<uint8_t> rebuilt, fresh;
    ASSERT_TRUE(vt::ReadFileBytes(data_ + "bilder.dat", &rebuilt));
    // A database made fresh in an empty folder must equal the rebuilt one byte for byte: 12 × 622
    // = 7464 bytes.
    std::string empty = data_ + "leer\\";
    ASSERT_TRUE(CreateDirectoryA(empty.c_str(), nullptr));
    // PictureDbPath is pointed into the empty folder, so CreateDefaultPictureDatabase writes
    // there.
    lstrcpynA(gSettings.PictureDbPath, (empty + "bilder.dat").c_str(), MAX_PATH);
    ASSERT_TRUE(CreateDefaultPictureDatabase());
    ASSERT_TRUE(vt::ReadFileBytes(empty + "bilder.dat", &fresh));
    EXPECT_EQ(fresh.size(), 12u * 622);
    EXPECT_EQ(rebuilt, fresh);
}

BYTE WindowAlpha(HWND window)
{
    // Returns 0 when the window has no constant alpha set.
    BYTE alpha = 0;
    COLORREF key;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, &key, &alpha, &flags) || !(flags & LWA_ALPHA))
        return 0;
    return alpha;
}

class OptionsNotes : public OptionsSheet {
protected:
    void SetUp() override
    {
        // The notes window and the month calendar are created on the test thread, so
        // ApplyAlphaToWindows has windows to message and Close has to dispatch their messages.
        OptionsSheet::SetUp();
        LoadDayMonthNames();
        ASSERT_EQ(CreateNotesWindow(), 1);
        ASSERT_EQ(CreateMonthCalendarWindow(), 1);
        ASSERT_NE(gNotesDialog, nullptr);
        ASSERT_NE(gMonthCalendarDialog, nullptr);
    }

    void TearDown() override
    {
        // The sheet closes first, while the windows it messages still exist. SetShutdown(1) is set
        // for the destroy of the owners and cleared again for the next test.
        OptionsSheet::TearDown();
        SetShutdown(1);
        for (HWND owner : {gNotesOwner, gMonthCalendarOwner})
            if (owner)
                DestroyWindow(owner);
        SetShutdown(0);
    }
};

TEST_F(OptionsNotes, TransparencyMovesBothWindowsAtOnceAndCancelPutsThemBack)
{
    // Defaults: the notes window is at alpha 229, the month calendar at 204, and the slider at 90.
    EXPECT_EQ(WindowAlpha(gNotesDialog), 229);
    EXPECT_EQ(WindowAlpha(gMonthCalendarDialog), 204);
    Open();
    HWND page = Select(kNotes);
    EXPECT_EQ(Position(page, IDC_OPTNOTES_ALPHA), 90);
    // A move to 40 sets both windows to 102 before any apply.
    Slide(page, IDC_OPTNOTES_ALPHA, 40);
    EXPECT_EQ(WindowAlpha(gNotesDialog), 102);
    EXPECT_EQ(WindowAlpha(gMonthCalendarDialog), 102);
    Close(PSBTN_CANCEL);
    // Cancel gives each window back its own earlier alpha, not a shared one, and stores nothing.
    EXPECT_EQ(WindowAlpha(gNotesDialog), 229);
    EXPECT_EQ(WindowAlpha(gMonthCalendarDialog), 204);
    EXPECT_EQ(Get(kMain, "TransparenzNotiz").type, (DWORD)REG_NONE);
}

TEST_F(OptionsNotes, ApplyStoresOneTransparencyForBoth)
{
    Open();
    HWND page = Select(kNotes);
    Slide(page, IDC_OPTNOTES_ALPHA, 40);
    Close(PSBTN_OK);
    // Both values are stored as the slider position 40, not as an alpha.
    EXPECT_EQ(Get(kMain, "TransparenzNotiz").Dword(), 40u);
    EXPECT_EQ(Get(kMain, "TransparenzMonat").Dword(), 40u);
    EXPECT_EQ(WindowAlpha(gNotesDialog), 102);
}

TEST_F(OptionsSheet, ChosenNotesFolderEndsInOneBackslash)
{
    Open();
    HWND page = Select(kNotes);
    struct Case {
        const char* answer;
        const char* shown;
    } cases[] = {{"C:\\", "C:\\"}, {"C:\\windows", "C:\\windows\\"}};
    for (const Case& c : cases) {
        gBrowseAnswer = c.answer;
        Click(page, IDC_OPTNOTES_BROWSE);
        EXPECT_EQ(Text(page, IDC_OPTNOTES_PATH), c.shown);
    }
    // Cancelled: the field keeps what it had.
    gBrowseAnswer.clear();
    Click(page, IDC_OPTNOTES_BROWSE);
    EXPECT_EQ(Text(page, IDC_OPTNOTES_PATH), "C:\\windows\\");
    // Typed without a backslash; apply appends one before storing.
    SetEditText(page, IDC_OPTNOTES_PATH, "D:\\N");
    Close(PSBTN_OK);
    EXPECT_EQ(Get(kMain, "NotePath").Text(), "D:\\N\\");
}

// Overwrites the font data and reports a cancel, so the test sees whether the page keeps its font
// after a cancel.
BOOL CancelFont(CHOOSEFONTA* request)
{
    // What a dialog may leave behind before its Cancel.
    request->lpLogFont->lfHeight = -40;
    request->lpLogFont->lfWeight = 900;
    lstrcpynA(request->lpLogFont->lfFaceName, "Wingdings", LF_FACESIZE);
    return FALSE;
}

BOOL ChooseArial(CHOOSEFONTA* request)
{
    // Accepts only a request limited to 6–18 points, so the page's size limits are checked too;
    // any other request reports a cancel.
    if (!(request->Flags & CF_LIMITSIZE) || request->nSizeMin != 6 || request->nSizeMax != 18)
        return FALSE;
    request->lpLogFont->lfHeight = -16;
    request->lpLogFont->lfWeight = 700;
    request->lpLogFont->lfItalic = 1;
    lstrcpynA(request->lpLogFont->lfFaceName, "Arial", LF_FACESIZE);
    return TRUE;
}

TEST_F(OptionsSheet, NoteFontCancelKeepsTheFontAndAChoiceIsSavedOnApply)
{
    Open();
    HWND page = Select(kNotes);
    gChooseFontSink = CancelFont;
    Click(page, IDC_OPTNOTES_FONT);
    // The default -14 Courier New font is still there after the cancel.
    EXPECT_EQ(gSettings.noteFont.lfHeight, -14);
    EXPECT_STREQ(gSettings.noteFont.lfFaceName, "Courier New");
    gChooseFontSink = ChooseArial;
    Click(page, IDC_OPTNOTES_FONT);
    EXPECT_TRUE(ApplyEnabled());
    Close(PSBTN_OK);
    // The choice reaches the registry only when OK applies.
    EXPECT_EQ(Get(SETTINGS_KEY "\\Notiz", "FName").Text(), "Arial");
    EXPECT_EQ(Get(SETTINGS_KEY "\\Notiz", "FHeight").Dword(), (DWORD)-16);
    EXPECT_EQ(Get(SETTINGS_KEY "\\Notiz", "FWeight").Dword(), 700u);
}

std::string gChosenFile;
OPENFILENAMEA gFileRequest;

BOOL AnswerFile(OPENFILENAMEA* request)
{
    // Keeps a copy of the request for the checks below and returns the preset file as the user's
    // choice.
    gFileRequest = *request;
    lstrcpynA(request->lpstrFile, gChosenFile.c_str(), request->nMaxFile);
    return TRUE;
}

TEST_F(OptionsSheet, ChosenAppointmentFileIsLoadedOnApply)
{
    std::string chosen = data_ + "andere.kvk";
    ASSERT_TRUE(vt::WriteFileBytes(chosen, AlarmFileBytes(2)));
    gChosenFile = chosen;
    gOpenFileNameSink = AnswerFile;
    Open();
    HWND page = Select(kAlarm);
    Click(page, IDC_OPTALARM_BROWSE);
    EXPECT_EQ(Text(page, IDC_OPTALARM_FILE), chosen);
    EXPECT_STREQ(gFileRequest.lpstrDefExt, "*.kvk");
    EXPECT_EQ(gFileRequest.Flags & (OFN_CREATEPROMPT | OFN_HIDEREADONLY), (DWORD)(OFN_CREATEPROMPT | OFN_HIDEREADONLY));
    // The filter holds embedded zeros, so it is compared as a std::string of explicit length 47:
    // 23 + 6 + 18 bytes for the three parts.
    EXPECT_EQ(std::string(gFileRequest.lpstrFilter, 47), std::string("Termin-Dateien (*.kvk)\0*.kvk\0Alle Dateien (*.*)", 47));
    Close(PSBTN_OK);
    // Cleared here because TearDown does not reset this sink.
    gOpenFileNameSink = nullptr;
    EXPECT_EQ(Get(kMain, "AlarmFile").Text(), chosen);
    // OK loaded the new file, so the count is its two records.
    EXPECT_EQ(gAlarmCount, 2);
}

}  // namespace
