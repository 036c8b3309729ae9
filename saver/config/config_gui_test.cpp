// The configuration sheet driven in-process: RunConfiguration runs on a
// thread of its own, the test finds the sheet and works it through messages.
// Dialogs and icon come from saver_res.dll; boxes, the shell and HTML Help go
// through the saver's seams; the registry is a private one.
#include "config/config.h"

#include <windows.h>

#include <commctrl.h>
#include <htmlhelp.h>
#include <prsht.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/seams.h"
#include "common/settings/registry.h"
#include "config/config_res.h"
#include "config/web_page.h"
#include "settings/lang_files.h"
#include "settings/settings.h"
#include "tests/support/private_registry.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

// kMain is the settings root; kScr is its SCR subkey, where the settings page stores its values.
const std::string kMain = SETTINGS_KEY;
const std::string kScr = kMain + "\\SCR";
// Control ids looked up on the sheet window itself, by TabText and by ApplyEnabled.
const int kTabControl = 0x3020;
const int kApplyButton = 0x3021;
// A made-up non-null handle that RecordHelp returns for HH_DISPLAY_TOPIC, so a topic call looks
// successful to its caller.
const HWND kFakeHelpWindow = (HWND)(INT_PTR)0x4711;

// One recorded message box, with its texts copied out of the call.
struct Box {
    HWND owner;
    std::string text, caption;
    UINT flags;
};
struct HelpCall {
    UINT command;
    std::string file;
};
struct ShellCall {
    std::string verb, file;
};

// Written by the sheet's thread, read by the test's after it joined or waited.
std::vector<Box> gBoxes;
// Each help and shell call in order; the tests filter these by command or compare them whole.
std::vector<HelpCall> gHelpCalls;
std::vector<ShellCall> gShellCalls;
DWORD gComctlVersion = 0;   // 0: the system's

// Null texts are stored as empty strings so the tests never compare against a null pointer; IDOK
// answers the box.
int RecordBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    gBoxes.push_back({owner, text ? text : "", caption ? caption : "", flags});
    return IDOK;
}

HWND RecordHelp(HWND, const char* file, UINT command, DWORD_PTR)
{
    gHelpCalls.push_back({command, file ? file : ""});
    // Only a topic display gets a window; initialize, close-all and uninitialize get null.
    return command == HH_DISPLAY_TOPIC ? kFakeHelpWindow : nullptr;
}

INT_PTR RecordShell(HWND, const char* verb, const char* file)
{
    gShellCalls.push_back({verb ? verb : "", file ? file : ""});
    // 42 is above 32, which ShellExecuteA callers take as success.
    return 42;
}

DWORD ReportedVersion()
{
    return gComctlVersion;
}

// RunConfiguration is modal, so this thread ends only when the sheet closes; Close waits on
// exactly that.
DWORD WINAPI RunSheet(void* owner)
{
    RunConfiguration((HWND)owner);
    return 0;
}

struct Found {
    DWORD thread;
    const char* part;
    HWND owner;
    HWND window;
};

// Skips hidden windows, titles without f->part and, when an owner is given, windows with any other
// owner. Returning FALSE stops the enumeration at the first match. An empty part matches every
// title.
BOOL CALLBACK FindOnThread(HWND w, LPARAM lParam)
{
    Found* f = (Found*)lParam;
    if (!IsWindowVisible(w))
        return TRUE;
    char title[256] = "";
    GetWindowTextA(w, title, sizeof(title));
    if (std::string(title).find(f->part) == std::string::npos)
        return TRUE;
    if (f->owner && GetWindow(w, GW_OWNER) != f->owner)
        return TRUE;
    f->window = w;
    return FALSE;
}

// A visible top-level window of the thread whose title holds `part`.
HWND WaitForThreadWindow(DWORD thread, const char* part, HWND owner = nullptr, DWORD ms = 10000)
{
    Found f = {thread, part, owner, nullptr};
    // f.window is cleared on each poll because the callback sets it only on a match; after a
    // timeout the function returns null.
    vt::WaitFor([&] {
        f.window = nullptr;
        EnumThreadWindows(thread, FindOnThread, (LPARAM)&f);
        return f.window != nullptr;
    }, ms);
    return f.window;
}

std::string Text(HWND w)
{
    char text[512] = "";
    GetWindowTextA(w, text, sizeof(text));
    return text;
}

// Reads a tab's caption with TCM_GETITEMA through a 128-byte buffer on the sheet's tab control.
std::string TabText(HWND sheet, int index)
{
    char text[128] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(GetDlgItem(sheet, kTabControl), TCM_GETITEMA, index, (LPARAM)&item);
    return text;
}

// Each key's value in a language file, read without the saver's code.
std::string ProfileText(const std::string& file, const char* section, const char* key)
{
    // The empty default makes a missing key yield an empty string, which the language test rejects
    // before comparing.
    char text[4000] = "";
    GetPrivateProfileStringA(section, key, "", text, sizeof(text), file.c_str());
    return text;
}

class ConfigurationSheet : public vt::PrivateRegistry {
protected:
    // The resource DLL is loaded once for the whole suite and never freed; SetUp fails every test
    // if the load failed.
    static void SetUpTestSuite()
    {
        gResources = LoadLibraryA(vt::FixturePath("saver_res.dll").c_str());
    }

    void SetUp() override
    {
        vt::PrivateRegistry::SetUp();
        ASSERT_NE(gResources, nullptr) << "saver_res.dll missing";
        // The sheet takes its dialogs, icon and texts from gSaverInstance, so it must point at the
        // resource DLL before Open.
        gSaverInstance = gResources;
        folder_ = appData_ + "\\program";
        // The directory must not exist yet, and the Path value makes it the saver's program
        // folder, where language and help files are copied.
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        SetText(kMain, "Path", folder_);
        gBoxes.clear();
        gHelpCalls.clear();
        gShellCalls.clear();
        gComctlVersion = 0;
        // The table is reset before patching, so an entry a previous test changed, such as
        // comctlVersion, does not leak in. Only boxes, help and shell calls are recorded by
        // default.
        ResetSaverSeams();
        gSaverSeams.messageBox = RecordBox;
        gSaverSeams.htmlHelp = RecordHelp;
        gSaverSeams.shellOpen = RecordShell;
    }

    void TearDown() override
    {
        // A test that stopped before Close leaves its sheet running. Cancel is posted and the
        // thread awaited, so the next test cannot find this sheet.
        if (thread_) {
            if (sheet_ && IsWindow(sheet_))
                PostMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            WaitForSingleObject(thread_, 10000);
            CloseHandle(thread_);
        }
        ResetSaverSeams();
        // Empties the current language file's name, so the next test does not start with this
        // one's.
        gLanguageFiles.current[0] = 0;
        vt::PrivateRegistry::TearDown();
    }

    void UseVersion(DWORD version)
    {
        gComctlVersion = version;
        // The version seam is switched only here; other tests keep the system's comctl32 version.
        gSaverSeams.comctlVersion = ReportedVersion;
    }

    void Open(HWND owner = nullptr)
    {
        // The sheet runs on its own thread because RunConfiguration blocks, and it is found by
        // "KV840" in the caption of that thread's windows.
        thread_ = CreateThread(nullptr, 0, RunSheet, owner, 0, &threadId_);
        ASSERT_NE(thread_, nullptr);
        sheet_ = WaitForThreadWindow(threadId_, "KV840");
        ASSERT_NE(sheet_, nullptr) << "no sheet with KV840 in its caption";
    }

    // Presses a sheet button and waits for RunConfiguration to return.
    void Close(int button)
    {
        // Posted, as a user's click is: the sheet's loop looks for its end
        // after each posted message, never after a sent one.
        PostMessageA(sheet_, PSM_PRESSBUTTON, button, 0);
        // Ten seconds bound the wait; a sheet that ignores the button fails the test here instead
        // of hanging it.
        ASSERT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0) << "the sheet stayed open";
        CloseHandle(thread_);
        thread_ = nullptr;
        sheet_ = nullptr;
    }

    HWND Page(int index)
    {
        // Switching the tab creates a page on its first visit, so Page(1) is what makes the
        // settings page exist at all.
        SendMessageA(sheet_, PSM_SETCURSEL, index, 0);
        return (HWND)SendMessageA(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0);
    }

    HWND Item(int id) { return GetDlgItem(page_, id); }
    int Pos(int id) { return (int)SendMessageA(Item(id), TBM_GETPOS, 0, 0); }
    bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
    // Reads WS_VISIBLE from the style rather than calling IsWindowVisible, so the answer does not
    // depend on whether the page itself is the tab on show.
    bool Shown(int id) { return (GetWindowLongA(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Checked(int id) { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool ApplyEnabled() { return IsWindowEnabled(GetDlgItem(sheet_, kApplyButton)) != FALSE; }

    // A click as the user makes it; the Apply button shows the change.
    void Click(int id)
    {
        // Apply is first disabled for this page, so an enabled Apply afterwards can come only from
        // this click.
        SendMessageA(sheet_, PSM_UNCHANGED, (WPARAM)page_, 0);
        ASSERT_FALSE(ApplyEnabled());
        SendMessageA(Item(id), BM_CLICK, 0, 0);
        EXPECT_TRUE(ApplyEnabled()) << "a click on " << id << " is no change";
    }

    void Slide(int id, int pos)
    {
        // TBM_SETPOS only moves the thumb. The WM_HSCROLL a drag would send is sent by hand, with
        // the final position, so the page reacts.
        SendMessageA(Item(id), TBM_SETPOS, TRUE, pos);
        SendMessageA(page_, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), (LPARAM)Item(id));
    }

    void CopyShippedLanguageFiles()
    {
        // Copies the shipped German and English language files from the build's bin folder into
        // the program folder, overwriting any there.
        for (const char* name : {"deutsch.lng", "english.lng"})
            ASSERT_TRUE(CopyFileA(vt::WindowsPath(vt::BuildPath(std::string("bin/") + name)).c_str(),
                                  (folder_ + "\\" + name).c_str(), FALSE))
                << name;
    }

    static HMODULE gResources;
    std::string folder_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND sheet_ = nullptr;
    // The page that Item and the helpers built on it act on; each test sets it from Page.
    HWND page_ = nullptr;
};

HMODULE ConfigurationSheet::gResources = nullptr;

TEST_F(ConfigurationSheet, OpensWithGermanTabsAndTheVersion)
{
    Open();
    // With no language chosen, the tabs carry German captions from the resource DLL.
    EXPECT_EQ(TabText(sheet_, 0), "Allgemein");
    EXPECT_EQ(TabText(sheet_, 1), "Einstellungen");
    page_ = Page(0);
    ASSERT_NE(page_, nullptr);
    std::string version = Text(Item(IDC_GEN_VERSION));
    EXPECT_NE(version.find("KV840"), std::string::npos) << version;
    EXPECT_NE(version.find("Version 3.3.0"), std::string::npos) << version;
    Close(PSBTN_CANCEL);
    // HTML Help is started before the sheet and ended after it.
    std::vector<UINT> commands;
    for (const HelpCall& c : gHelpCalls)
        commands.push_back(c.command);
    // Exactly these three commands, in this order, mean that no topic was shown and help was shut
    // down after the sheet.
    EXPECT_EQ(commands, (std::vector<UINT>{HH_INITIALIZE, HH_CLOSE_ALL, HH_UNINITIALIZE}));
    EXPECT_TRUE(gBoxes.empty());
}

// An owner window near a corner of the work area, on a thread of its own that
// answers the messages the sheet sends it while it runs.
class CornerOwner {
public:
    explicit CornerOwner(POINT corner) : corner_(corner)
    {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, &threadId_);
        WaitForSingleObject(ready_, 10000);
    }
    ~CornerOwner()
    {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
        CloseHandle(ready_);
    }
    HWND window() const { return window_; }

private:
    static DWORD WINAPI Run(void* self)
    {
        CornerOwner* o = (CornerOwner*)self;
        o->window_ = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "owner", WS_POPUP | WS_VISIBLE, o->corner_.x,
                                     o->corner_.y, 40, 40, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetEvent(o->ready_);
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0)
            DispatchMessageA(&m);
        DestroyWindow(o->window_);
        return 0;
    }
    POINT corner_;
    HANDLE ready_ = nullptr, thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

// Checks that the sheet opens fully inside the work area, both without an owner and with one.
TEST_F(ConfigurationSheet, OpensWhollyOnTheWorkArea)
{
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // Without an owner the system places it; with one, it opens at the owner's corner.
    for (const POINT corner : {POINT{-1, -1}, POINT{work.right - 50, work.bottom - 50}}) {
        SCOPED_TRACE(corner.x);
        std::unique_ptr<CornerOwner> owner;
        if (corner.x >= 0)
            owner.reset(new CornerOwner(corner));
        Open(owner ? owner->window() : nullptr);
        RECT r;
        GetWindowRect(sheet_, &r);
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
        Close(PSBTN_CANCEL);
    }
}

TEST_F(ConfigurationSheet, TakesItsTextsFromTheChosenLanguageFile)
{
    CopyShippedLanguageFiles();
    // Language 2 chooses english.lng among the copied files, since every expected text below is
    // read from it.
    SetDword(kMain, "Language", 2);
    const std::string english = folder_ + "\\english.lng";
    Open();
    EXPECT_EQ(TabText(sheet_, 0), ProfileText(english, "TABS", "SCRCONFIG"));
    EXPECT_EQ(TabText(sheet_, 1), ProfileText(english, "TABS", "SCRSETTINGS"));
    // This guards against the English caption being, by chance, the German default.
    EXPECT_NE(TabText(sheet_, 1), "Einstellungen");
    page_ = Page(1);
    const struct {
        int id;
        const char* key;
    } texts[] = {{IDC_SCR_CALENDAR, "SHOWKALEND"}, {IDC_SCR_SPEEDLABEL, "SPEED_H"},
                 {IDC_SCR_COLUMNSLABEL, "RASTERHOR"}, {IDC_SCR_FONT, "KALENDFONT"}};
    for (const auto& t : texts) {
        std::string expected = ProfileText(english, "SCR", t.key);
        EXPECT_FALSE(expected.empty()) << t.key;
        EXPECT_EQ(Text(Item(t.id)), expected) << t.key;
    }
    Close(PSBTN_CANCEL);
}

TEST_F(ConfigurationSheet, TheSettingsPageShowsTheDefaultsAndOkStoresThem)
{
    Open();
    page_ = Page(1);
    const struct {
        int id, low, high, page, pos;
    } tracks[] = {{IDC_SCR_SPEED, 10, 80, 8, 70}, {IDC_SCR_PAUSE, 80, 3000, 300, 160},
                  {IDC_SCR_COLUMNS, 1, 24, 3, 7}, {IDC_SCR_ROWS, 1, 24, 3, 6}};
    for (const auto& t : tracks) {
        EXPECT_EQ(SendMessageA(Item(t.id), TBM_GETRANGEMIN, 0, 0), t.low) << t.id;
        EXPECT_EQ(SendMessageA(Item(t.id), TBM_GETRANGEMAX, 0, 0), t.high) << t.id;
        EXPECT_EQ(SendMessageA(Item(t.id), TBM_GETPAGESIZE, 0, 0), t.page) << t.id;
        EXPECT_EQ(Pos(t.id), t.pos) << t.id;
    }
    EXPECT_EQ(Text(Item(IDC_SCR_COLUMNSNUMBER)), "7");
    EXPECT_EQ(Text(Item(IDC_SCR_ROWSNUMBER)), "6");
    EXPECT_TRUE(Checked(IDC_SCR_CALENDAR));
    for (int id : {IDC_SCR_COLUMNSRANDOM, IDC_SCR_ROWSRANDOM, IDC_SCR_COLUMNS, IDC_SCR_COLUMNSLABEL, IDC_SCR_ROWS,
                   IDC_SCR_ROWSLABEL})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_SCR_FONT));
    EXPECT_FALSE(Shown(IDC_SCR_BUTTON1));
    EXPECT_FALSE(Shown(IDC_SCR_BUTTON2));
    EXPECT_TRUE(Shown(IDC_SCR_COLUMNSNUMBER));
    EXPECT_TRUE(Shown(IDC_SCR_ROWSNUMBER));
    EXPECT_EQ(Text(Item(IDC_SCR_CALENDAR)), "Monats-&Kalender");
    vt::Pnm shot;
    // Both pages are captured for visual checks; each capture must succeed.
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/saver_config_settings.png"), &shot));
    page_ = Page(0);
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/saver_config_general.png"), &shot));
    Close(PSBTN_OK);

    const struct {
        const char* name;
        DWORD value;
    } stored[] = {{"Calendar", 1}, {"Rows", 6},  {"Columns", 7},        {"RowsRandom", 0},
                  {"ColumnsRandom", 0}, {"SpeedAnimation", 70}, {"Pause", 160}, {"CloseOnActivate", 0}};
    for (const auto& s : stored) {
        Value v = Get(kScr, s.name);
        EXPECT_EQ(v.type, (DWORD)REG_DWORD) << s.name;
        EXPECT_EQ(v.Dword(), s.value) << s.name;
    }
    Value face = Get(kScr, "FName");
    EXPECT_EQ(face.type, (DWORD)REG_SZ);
    // The stored REG_SZ includes its terminating zero.
    EXPECT_EQ(std::string(face.data.begin(), face.data.end()), std::string("Times New Roman") + '\0');
    // Get reports REG_NONE for these names, so OK does not write the debug values.
    EXPECT_EQ(Get(kScr, "DebugOn").type, (DWORD)REG_NONE);
    EXPECT_EQ(Get(kScr, "DebugFileName").type, (DWORD)REG_NONE);
}

TEST_F(ConfigurationSheet, TheBoxesEnableTheGridAndEachClickIsAChange)
{
    Open();
    page_ = Page(1);
    // With the calendar off, the grid's random boxes and the columns trackbar become usable and
    // the font button does not.
    Click(IDC_SCR_CALENDAR);   // off
    EXPECT_TRUE(Enabled(IDC_SCR_COLUMNSRANDOM));
    EXPECT_TRUE(Enabled(IDC_SCR_ROWSRANDOM));
    EXPECT_TRUE(Enabled(IDC_SCR_COLUMNS));
    EXPECT_FALSE(Enabled(IDC_SCR_FONT));

    Click(IDC_SCR_COLUMNSRANDOM);
    EXPECT_FALSE(Enabled(IDC_SCR_COLUMNS));
    EXPECT_FALSE(Enabled(IDC_SCR_COLUMNSLABEL));
    EXPECT_FALSE(Shown(IDC_SCR_COLUMNSNUMBER));
    EXPECT_TRUE(Enabled(IDC_SCR_ROWS));
    EXPECT_TRUE(Shown(IDC_SCR_ROWSNUMBER));
    // Rows are moved to 11 before the random box is ticked, so switching the calendar back on must
    // restore 6 rather than keep 11.
    Slide(IDC_SCR_ROWS, 11);
    Click(IDC_SCR_ROWSRANDOM);
    EXPECT_FALSE(Enabled(IDC_SCR_ROWS));
    EXPECT_FALSE(Shown(IDC_SCR_ROWSNUMBER));

    Click(IDC_SCR_CALENDAR);   // on again
    // Switching the calendar on again puts the grid back to its defaults of 7 by 6 and clears both
    // random boxes, and OK stores those values.
    EXPECT_EQ(Pos(IDC_SCR_COLUMNS), 7);
    EXPECT_EQ(Pos(IDC_SCR_ROWS), 6);
    EXPECT_FALSE(Checked(IDC_SCR_COLUMNSRANDOM));
    EXPECT_FALSE(Checked(IDC_SCR_ROWSRANDOM));
    EXPECT_FALSE(Enabled(IDC_SCR_COLUMNSRANDOM));
    EXPECT_FALSE(Enabled(IDC_SCR_ROWSRANDOM));
    EXPECT_TRUE(Shown(IDC_SCR_COLUMNSNUMBER));
    EXPECT_TRUE(Shown(IDC_SCR_ROWSNUMBER));
    EXPECT_EQ(Text(Item(IDC_SCR_ROWSNUMBER)), "6");
    EXPECT_TRUE(Enabled(IDC_SCR_FONT));
    Close(PSBTN_OK);
    EXPECT_EQ(Get(kScr, "Rows").Dword(), 6u);
    EXPECT_EQ(Get(kScr, "RowsRandom").Dword(), 0u);
}

TEST_F(ConfigurationSheet, WithoutTheCalendarTheColumnsTrackbarSetsTheColumns)
{
    // A stored calendar off and 3 columns make the columns trackbar usable from the start.
    SetDword(kScr, "Calendar", 0);
    SetDword(kScr, "Columns", 3);
    Open();
    page_ = Page(1);
    EXPECT_FALSE(Checked(IDC_SCR_CALENDAR));
    EXPECT_TRUE(Enabled(IDC_SCR_COLUMNS));
    Slide(IDC_SCR_COLUMNS, 12);
    // Sliding updates the number beside it and counts as a change.
    EXPECT_EQ(Text(Item(IDC_SCR_COLUMNSNUMBER)), "12");
    EXPECT_TRUE(ApplyEnabled());
    Close(PSBTN_OK);
    EXPECT_EQ(Get(kScr, "Columns").Dword(), 12u);
    EXPECT_EQ(Get(kScr, "Calendar").Dword(), 0u);
}

TEST_F(ConfigurationSheet, TheTrackbarsKeepTheirPlaceAcrossTheTabs)
{
    Open();
    page_ = Page(1);
    Slide(IDC_SCR_PAUSE, 1000);
    Slide(IDC_SCR_SPEED, 30);
    // Leaving the page and coming back must not reload the trackbars from the registry.
    Page(0);
    page_ = Page(1);
    EXPECT_EQ(Pos(IDC_SCR_PAUSE), 1000);
    EXPECT_EQ(Pos(IDC_SCR_SPEED), 30);
    Close(PSBTN_OK);
    EXPECT_EQ(Get(kScr, "Pause").Dword(), 1000u);
    EXPECT_EQ(Get(kScr, "SpeedAnimation").Dword(), 30u);
}

TEST_F(ConfigurationSheet, CancelAndAnUnopenedSettingsPageWriteNothing)
{
    // No key before: none after, whether the sheet is cancelled after changes
    // or confirmed without the settings page ever shown.
    for (int button : {PSBTN_CANCEL, PSBTN_OK}) {
        Open();
        if (button == PSBTN_CANCEL) {
            page_ = Page(1);
            Click(IDC_SCR_CALENDAR);
            Slide(IDC_SCR_SPEED, 20);
        }
        Close(button);
        HKEY key;
        // root_ is the fixture's private registry root; the SCR key must still not exist after
        // either pass.
        EXPECT_NE(RegOpenKeyExA(root_, kScr.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << button;
    }

    // A key of odd values keeps them, types included.
    SetText(kScr, "Rows", "5");
    SetDword(kScr, "SpeedAnimation", 200);
    SetDword(kScr, "Calendar", 0);
    std::vector<std::pair<std::string, Value>> before;
    for (const std::string& name : ValueNames(kScr))
        before.push_back({name, Get(kScr, name.c_str())});
    Open();
    page_ = Page(1);
    Click(IDC_SCR_COLUMNSRANDOM);
    Slide(IDC_SCR_COLUMNS, 20);
    Close(PSBTN_CANCEL);
    // After Cancel, the number of values and each value's type and bytes are as before.
    ASSERT_EQ(ValueNames(kScr).size(), before.size());
    for (const auto& [name, value] : before) {
        Value now = Get(kScr, name.c_str());
        EXPECT_EQ(now.type, value.type) << name;
        EXPECT_EQ(now.data, value.data) << name;
    }
}

TEST_F(ConfigurationSheet, HelpOpensTheTopicOfThePage)
{
    // The help file need not exist, because RecordHelp checks no files.
    const std::string chm = folder_ + "\\840D.chm";
    Open();
    page_ = Page(1);
    SendMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_HELP, 0);
    HELPINFO info{};
    info.cbSize = sizeof(info);
    SendMessageA(page_, WM_HELP, 0, (LPARAM)&info);
    page_ = Page(0);
    SendMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_HELP, 0);
    SendMessageA(page_, WM_HELP, 0, (LPARAM)&info);
    Close(PSBTN_CANCEL);
    std::vector<std::string> shown;
    for (const HelpCall& c : gHelpCalls)
        if (c.command == HH_DISPLAY_TOPIC)
            shown.push_back(c.file);
    // Only the Help button on the settings page opens screensaver.html; WM_HELP there, and both
    // ways on the general page, open index.html.
    EXPECT_EQ(shown, (std::vector<std::string>{chm + "::html/de/screensaver.html>main", chm + "::html/de/index.html>main",
                                               chm + "::html/de/index.html>main",
                                               chm + "::html/de/index.html>main"}));
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(ConfigurationSheet, TheLanguageFilesHelpKeysReplaceTheDefaults)
{
    // A language file with its own help file name and HLP_CONFIG topic; Language 1 selects it as
    // the only language file in the folder.
    std::string file = "[LANGUAGE]\r\nNAME=Probe\r\n[HELP]\r\nFILENAME=840E.chm\r\nHLP_CONFIG=::html/en/saver.html>main\r\n";
    ASSERT_TRUE(vt::WriteFileBytes(folder_ + "\\probe.lng", std::vector<uint8_t>(file.begin(), file.end())));
    SetDword(kMain, "Language", 1);
    Open();
    page_ = Page(1);
    SendMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_HELP, 0);
    HELPINFO info{};
    info.cbSize = sizeof(info);
    SendMessageA(page_, WM_HELP, 0, (LPARAM)&info);
    Close(PSBTN_CANCEL);
    std::vector<std::string> shown;
    for (const HelpCall& c : gHelpCalls)
        if (c.command == HH_DISPLAY_TOPIC)
            shown.push_back(c.file);
    // The Help button on the settings page takes both the file and the topic from the language
    // file; WM_HELP keeps its default topic, but in the new file.
    EXPECT_EQ(shown, (std::vector<std::string>{folder_ + "\\840E.chm::html/en/saver.html>main",
                                               folder_ + "\\840E.chm::html/de/index.html>main"}));
}

TEST_F(ConfigurationSheet, TheRealHelpOpensItsWindowOrOneBox)
{
    const std::string fixture = vt::WindowsPath(vt::FixturePath("calendar_help")) + "\\840D.chm";
    ASSERT_TRUE(CopyFileA(fixture.c_str(), (folder_ + "\\840D.chm").c_str(), FALSE));
    // The real HTML Help seam is put back while message boxes are still recorded.
    ResetSaverSeams();
    gSaverSeams.messageBox = RecordBox;
    Open();
    page_ = Page(1);
    SendMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_HELP, 0);
    // A real help file opens a window titled "KV840 Hilfe" and no box.
    EXPECT_TRUE(vt::WaitFor([] { return FindWindowA(nullptr, "KV840 Hilfe") != nullptr; }, 10000))
        << "no help window";
    EXPECT_TRUE(gBoxes.empty());
    Close(PSBTN_CANCEL);
    // The sheet's end closes every help window.
    EXPECT_TRUE(vt::WaitFor([] { return FindWindowA(nullptr, "KV840 Hilfe") == nullptr; }, 5000));

    // With the help file renamed away, the Help button must give exactly one error box, owned by
    // the settings page.
    ASSERT_TRUE(MoveFileA((folder_ + "\\840D.chm").c_str(), (folder_ + "\\840D.old").c_str()));
    Open();
    page_ = Page(1);
    SendMessageA(sheet_, PSM_PRESSBUTTON, PSBTN_HELP, 0);
    // The page handle is kept so the box owner can be compared once the sheet is gone.
    HWND page = page_;
    Close(PSBTN_CANCEL);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "Hilfedatei nicht gefunden!");
    EXPECT_EQ(gBoxes[0].caption, "");
    EXPECT_EQ(gBoxes[0].flags, (UINT)MB_ICONERROR);
    EXPECT_EQ(gBoxes[0].owner, page);
}

TEST_F(ConfigurationSheet, TheWebButtonOpensTheMakersPageInTheLanguage)
{
    CopyShippedLanguageFiles();
    // The shell call is made once for each language setting: 0 gives L=2 and 2 gives L=1.
    const std::string base = std::string(kWebServerBase) + "/r/goto.php?P=KV840&V=3.3.0&";
    for (DWORD language : {0u, 2u}) {
        SetDword(kMain, "Language", language);
        gShellCalls.clear();
        Open();
        page_ = Page(0);
        SendMessageA(Item(IDC_GEN_WEB), BM_CLICK, 0, 0);
        Close(PSBTN_CANCEL);
        ASSERT_EQ(gShellCalls.size(), 1u) << language;
        EXPECT_EQ(gShellCalls[0].verb, "open");
        EXPECT_EQ(gShellCalls[0].file, base + (language == 0 ? "L=2" : "L=1"));
    }
}

TEST_F(ConfigurationSheet, OldCommonControlsGiveOneGermanBoxAndNoSheet)
{
    CopyShippedLanguageFiles();
    // 0x50000 is 5.0, below the 5.80 that the configuration needs; 0x50050, with 5 in the high
    // word and 0x50 = 80 in the low, is 5.80 and must open the sheet.
    UseVersion(0x50000);
    for (DWORD language : {0u, 2u}) {
        SetDword(kMain, "Language", language);
        gBoxes.clear();
        // The thread is started directly, not through Open, because no sheet window appears to
        // wait for.
        thread_ = CreateThread(nullptr, 0, RunSheet, nullptr, 0, &threadId_);
        ASSERT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
        CloseHandle(thread_);
        thread_ = nullptr;
        ASSERT_EQ(gBoxes.size(), 1u) << language;
        // The box stays German even with English chosen.
        EXPECT_EQ(gBoxes[0].text,
                  "Dieses Programm funktioniert nur, wenn Microsoft Internet Explorer ab Version 5.0 installiert ist.");
        EXPECT_EQ(gBoxes[0].caption, "FEHLER!");
        EXPECT_EQ(gBoxes[0].flags, (UINT)(MB_TOPMOST | MB_ICONERROR));
        // No help calls means the sheet was never set up.
        EXPECT_TRUE(gHelpCalls.empty()) << "the sheet was set up";
    }
    UseVersion(0x50050);
    Open();
    Close(PSBTN_CANCEL);
}

TEST_F(ConfigurationSheet, ACancelledFontDialogChangesNoFont)
{
    // Non-default font values, so an unwanted write would show up as a change.
    SetDword(kScr, "FHeight", (DWORD)-60);
    SetDword(kScr, "FWeight", 400);
    SetDword(kScr, "FItalic", 1);
    SetText(kScr, "FName", "Courier New");
    const std::vector<std::string> names = {"FHeight", "FWeight", "FItalic", "FName"};
    std::vector<Value> before;
    for (const std::string& n : names)
        before.push_back(Get(kScr, n.c_str()));
    Open();
    page_ = Page(1);
    // Posted rather than sent, because the font dialog is modal and a sent click would block the
    // test thread until it closed.
    PostMessageA(page_, WM_COMMAND, MAKEWPARAM(IDC_SCR_FONT, BN_CLICKED), (LPARAM)Item(IDC_SCR_FONT));
    // The empty title part matches any visible window, so the owner check alone finds the dialog.
    HWND font = WaitForThreadWindow(threadId_, "", sheet_);
    ASSERT_NE(font, nullptr) << "no font dialog owned by the sheet";
    PostMessageA(font, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(vt::WaitFor([&] { return !IsWindow(font); }, 5000));
    // OK after the cancelled dialog must leave all four font values, types included, as they were.
    Close(PSBTN_OK);
    for (size_t i = 0; i < names.size(); i++) {
        Value v = Get(kScr, names[i].c_str());
        EXPECT_EQ(v.type, before[i].type) << names[i];
        EXPECT_EQ(v.data, before[i].data) << names[i];
    }
}

}  // namespace
