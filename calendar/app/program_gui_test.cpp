// The test build of the program as a person meets it: started, handed over to
// by a second start, ended by "EXIT", and driven through its window's messages.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/resource.h"
#include "base/app.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

using vt::WindowsPath;
using vt::ReadText;

// Each test gets its own message-box and call-log files, named with this process's id, and starts
// from a settings key that holds only AutoStart set to 0; TearDown ends every program a test left
// running and removes the key and both files.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe_ = WindowsPath(vt::BuildPath("bin/vesko_test.exe"));
        // The build path is checked here so that a missing build fails in SetUp, before any test
        // starts a process.
        ASSERT_NE(GetFileAttributesA(exe_.c_str()), INVALID_FILE_ATTRIBUTES) << "no test build of the program";
        std::string id = std::to_string(GetCurrentProcessId());
        msgBoxFile_ = WindowsPath(vt::BuildPath("calendar_program_boxes_" + id + ".txt"));
        callLogFile_ = WindowsPath(vt::BuildPath("calendar_program_calls_" + id + ".txt"));
        DeleteFileA(msgBoxFile_.c_str());
        DeleteFileA(callLogFile_.c_str());
        // Deleting the whole tree makes every test start from an empty settings key, so values
        // left behind by an earlier test cannot change where the window is placed.
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        // No installer: nothing else should start with Windows in the shared prefix.
        SetDword("AutoStart", 0);
    }

    void TearDown() override
    {
        for (PROCESS_INFORMATION& pi : started_) {
            // Only processes that are still running are ended, with code 99; processes that exited
            // on their own keep their real exit code, and their handles are closed all the same.
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        DeleteFileA(msgBoxFile_.c_str());
        DeleteFileA(callLogFile_.c_str());
    }

    void SetDword(const char* name, DWORD value) { vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, name, value); }

    void DeleteValue(const char* name)
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, name);
            RegCloseKey(key);
        }
    }

    // Returns "(none)" when the value is missing, is not a string, or does not fit in MAX_PATH
    // bytes.
    std::string GetText(const char* name)
    {
        char value[MAX_PATH] = "";
        DWORD size = sizeof(value);
        if (RegGetValueA(HKEY_CURRENT_USER, SETTINGS_KEY, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
            return "(none)";
        return value;
    }

    DWORD GetDword(const char* name)
    {
        // If the read fails, the starting value is returned unchanged, so a missing value never
        // compares equal to the small numbers the tests expect.
        DWORD value = 0xDEADBEEF, size = sizeof(value);
        RegGetValueA(HKEY_CURRENT_USER, SETTINGS_KEY, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    }

    // Starts the program (or a copy of it) with the test seams set; returns its index.
    size_t Start(const std::string& args, const std::string& exe = "")
    {
        // The variables are set in this process, and CreateProcessA is given a null environment,
        // so the child inherits them; they stay set for every later start in the same test.
        SetEnvironmentVariableA("VESKO_TEST_TIMESCALE", "0.2");
        SetEnvironmentVariableA("VESKO_TEST_MSGBOX", msgBoxFile_.c_str());
        SetEnvironmentVariableA("VESKO_TEST_CALLLOG", callLogFile_.c_str());
        std::string program = exe.empty() ? exe_ : exe;
        std::string line = "\"" + program + "\"" + (args.empty() ? "" : " " + args);
        // CreateProcessA may write into its command line, so the quoted line is copied into a
        // writable, zero-ended buffer.
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        // The handles are stored even if the start failed, and the returned index is how ExitCode
        // and TearDown find this process.
        started_.push_back(pi);
        return started_.size() - 1;
    }

    // Exit code after at most ms, or -1 while it still runs.
    int ExitCode(size_t index, DWORD ms)
    {
        // A timeout or a failed wait both give -1, so a caller cannot tell a running process from
        // a bad handle.
        if (WaitForSingleObject(started_[index].hProcess, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(started_[index].hProcess, &code);
        return (int)code;
    }

    HWND WaitForMainWindow(DWORD ms)
    {
        // Polls every 50 ms, so 15000 ms allows about 300 tries; FindWindowA matches any top-level
        // window with this title, whichever process owns it.
        for (DWORD waited = 0; waited < ms; waited += 50) {
            if (HWND w = FindWindowA(nullptr, MAIN_WINDOW_TITLE))
                return w;
            Sleep(50);
        }
        return nullptr;
    }

    static bool WaitFor(const std::function<bool()>& condition, DWORD ms)
    {
        for (DWORD waited = 0; waited < ms; waited += 50) {
            if (condition())
                return true;
            Sleep(50);
        }
        // The condition is checked once more after the last sleep, so a condition that became true
        // during that sleep still counts as met.
        return condition();
    }

    // Runs the control helper and returns what it printed.
    std::string RunCtl(const std::string& args)
    {
        std::string tool = WindowsPath(vt::BuildPath("bin/veskoctltool.exe"));
        SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        if (!CreatePipe(&read, &write, &sa, 0))
            return "no pipe";
        // Only the write end is inherited by the helper; once the helper exits and this process
        // closes its own copy of the write end, ReadFile fails and the read loop ends.
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write;
        si.hStdError = write;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        std::string line = "\"" + tool + "\" " + args;
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back(0);
        PROCESS_INFORMATION pi{};
        bool started = CreateProcessA(tool.c_str(), buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
        // Closing the parent's write end here is what lets the read loop below end; if this handle
        // stayed open, ReadFile would block after the helper exits.
        CloseHandle(write);
        std::string out;
        if (started) {
            char chunk[256];
            DWORD n;
            while (ReadFile(read, chunk, sizeof(chunk), &n, nullptr) && n > 0)
                out.append(chunk, n);
            WaitForSingleObject(pi.hProcess, 10000);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        CloseHandle(read);
        // Both "no pipe" and "not started" are written so they cannot match an expected output
        // such as "0\r\n" or "".
        return started ? out : "not started";
    }

    std::string exe_, msgBoxFile_, callLogFile_;
    std::vector<PROCESS_INFORMATION> started_;
};

TEST_F(Program, SecondStartShowsTheFirstAndExitEndsItWithoutSaving)
{
    // The stored position is 123,45, so the rect checks below show that the window was placed from
    // these values.
    SetDword("x", 123);
    SetDword("y", 45);
    size_t first = Start("");
    HWND window = WaitForMainWindow(15000);
    ASSERT_NE(window, nullptr);
    // Shown but parked off-screen until the first tick, which hides it.
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return ReadText(callLogFile_).find("CheckAlarmsDue") != std::string::npos; }, 10000));
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 45);

    // A second start exits with code 1 and makes the running window visible again.
    size_t second = Start("");
    EXPECT_EQ(ExitCode(second, 10000), 1);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }, 5000));
    vt::Pnm shot;
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/calendar_main_dialog.png"), &shot));

    // The mixed-case "eXiT" shows that the argument is accepted whatever its case; the first
    // process must then end with code 1 as well.
    size_t exit = Start("eXiT");
    EXPECT_EQ(ExitCode(exit, 10000), 1);
    EXPECT_EQ(ExitCode(first, 5000), 1);
    // x and y are still 123 and 45, which shows that ending by "EXIT" wrote no position back.
    EXPECT_EQ(GetDword("x"), 123u);
    EXPECT_EQ(GetDword("y"), 45u);
    // An empty message-box file means the program recorded no message box during the whole run.
    EXPECT_EQ(ReadText(msgBoxFile_), "");
}

TEST_F(Program, TrayClicksButtonsAndHotkeysReachTheMainDialog)
{
    SetDword("x", 0);
    SetDword("y", 0);
    SetDword("Mondphasen", 0);
    size_t program = Start("");
    HWND window = WaitForMainWindow(15000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 10000));
    // The first tick ends with the alarm check; until then its desktop-picture
    // pass could hide the dialog again while a click is being handled.
    ASSERT_TRUE(WaitFor([&] { return ReadText(callLogFile_).find("CheckAlarmsDue") != std::string::npos; }, 10000));

    // The first click through the control helper, as a script would do it.
    EXPECT_EQ(RunCtl("send 0x844C 0 0x201"), "0\r\n");   // a dialog answers 0
    RECT work, client, outer;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    // This is the height of the caption plus the top and bottom frames, added to the client height
    // to get the window's full height.
    int frameExtra = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
    char expected[160];
    // For example, with a 1024×768 work area, a 300×200 client area, an 18-pixel caption and a
    // 4-pixel frame, frameExtra is 26, and the expected window sits at x = 1024−300−50 = 674 and y
    // = 768−26−200 = 542.
    snprintf(expected, sizeof(expected), "visible=1 x=%ld y=%ld width=%ld height=%ld topmost=1\r\n",
             (long)(work.right - client.right - 50), (long)(work.bottom - frameExtra - client.bottom),
             (long)(outer.right - outer.left), (long)(outer.bottom - outer.top));
    EXPECT_EQ(RunCtl("state"), expected);

    // The left click arrives while the dialog is shown after the helper's click, so it hides the
    // dialog again; SendMessageA returns only after the click has been handled, so the check can
    // follow at once.
    SendMessageA(window, WM_APP_TRAYNOTIFY, 0, WM_LBUTTONDOWN);
    EXPECT_FALSE(IsWindowVisible(window));

    // Each right click flips Mondphasen, from 0 to 1 and then back to 0.
    SendMessageA(window, WM_APP_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(GetDword("Mondphasen"), 1u);
    SendMessageA(window, WM_APP_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(GetDword("Mondphasen"), 0u);

    SendMessageA(window, WM_APP_TRAYNOTIFY, 0, WM_LBUTTONDOWN);
    ASSERT_TRUE(IsWindowVisible(window));
    // Command 1006 hides the dialog and writes its current top-left corner to x and y.
    SendMessageA(window, WM_COMMAND, 1006, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetDword("x"), (DWORD)outer.left);
    EXPECT_EQ(GetDword("y"), (DWORD)outer.top);

    // The button and the hotkey each build a new desktop picture at once.
    char appData[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData), S_OK);
    const std::string wallpaper = std::string(appData) + "\\Brantlow\\Raridavezazezud\\wallpaper.bmp";
    for (int hotkey = 0; hotkey < 2; hotkey++) {
        SCOPED_TRACE(hotkey ? "hotkey" : "button");
        // The picture file and OldPic are removed before each pass, so both checks below can only
        // pass if this pass wrote them.
        DeleteFileA(wallpaper.c_str());
        DeleteValue("OldPic");
        if (hotkey)
            SendMessageA(window, WM_HOTKEY, 200, 0);
        else
            SendMessageA(window, WM_COMMAND, 1024, 0);
        EXPECT_NE(GetFileAttributesA(wallpaper.c_str()), INVALID_FILE_ATTRIBUTES);
        std::string picture = GetText("OldPic");
        // OldPic must be four characters long, starting with 'C' and ending with 'X'; the streamed
        // text shows the actual value when the check fails.
        EXPECT_TRUE(picture.size() == 4 && picture[0] == 'C' && picture[3] == 'X') << picture;
    }

    // 777 differs from the dialog's position, so x returning to outer.left below proves the
    // position was saved on exit.
    SetDword("x", 777);
    // PostMessageA returns without waiting for the window to handle the command, and the exit is
    // then seen through the exit code.
    PostMessageA(window, WM_COMMAND, 1005, 0);
    EXPECT_EQ(ExitCode(program, 10000), 1);
    EXPECT_EQ(GetDword("x"), (DWORD)outer.left);   // saved on the way out
    EXPECT_EQ(ReadText(msgBoxFile_), "");
}

// Every value under the program's key and the Run value, and the data folder's files.
std::string SettingsAndDataFolder()
{
    std::string all;
    // The walk is a std::function so that it can call itself for each subkey.
    std::function<void(const std::string&)> walk = [&](const std::string& path) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return;
        for (DWORD i = 0;; i++) {
            char name[256];
            BYTE data[1024];
            DWORD nameSize = sizeof(name), dataSize = sizeof(data), type = 0;
            // Enumeration ends at the first failure, so a value whose name or data does not fit in
            // these buffers also ends the listing at that value.
            if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
                break;
            // The value's type and raw bytes are both part of the line, so a change of type alone
            // also changes the snapshot.
            all += path + "\\" + name + "=" + std::to_string(type) + ":" + std::string((char*)data, dataSize) + "\n";
        }
        std::vector<std::string> subkeys;
        for (DWORD i = 0;; i++) {
            char name[256];
            DWORD size = sizeof(name);
            if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            subkeys.push_back(name);
        }
        // Subkey names are collected and the key is closed before the recursion, so no more than
        // one key is open at a time.
        RegCloseKey(key);
        for (const std::string& sub : subkeys)
            walk(path + "\\" + sub);
    };
    walk(SETTINGS_KEY);
    char run[MAX_PATH] = "";
    DWORD size = sizeof(run);
    // If there is no Run value, the buffer stays empty and the line reads just "Run=".
    RegGetValueA(HKEY_CURRENT_USER, RUN_KEY, RUN_VALUE, RRF_RT_REG_SZ, nullptr, run, &size);
    all += std::string("Run=") + run + "\n";
    char appData[MAX_PATH];
    SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
    for (const char* folder : {"KV840", "840 by Brantlow"}) {
        std::string data = std::string(appData) + "\\Brantlow\\Raridavezazezud\\" + folder + "\\";
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((data + "*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                all += data + found.cFileName + " " + std::to_string(found.nFileSizeLow) + " " +
                       std::to_string(found.ftLastWriteTime.dwLowDateTime) + "\n";
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    return all;
}

TEST_F(Program, OptionsButtonShowsTheSheetAndCancelChangesNothing)
{
    SetDword("x", 0);
    SetDword("y", 0);
    size_t program = Start("");
    HWND window = WaitForMainWindow(15000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return ReadText(callLogFile_).find("CheckAlarmsDue") != std::string::npos; }, 10000));
    SendMessageA(window, WM_APP_TRAYNOTIFY, 0, WM_LBUTTONDOWN);
    ASSERT_TRUE(IsWindowVisible(window));

    // The snapshot is taken before the sheet opens; the same snapshot after Cancel must match it
    // exactly.
    std::string before = SettingsAndDataFolder();
    // 0x111 is WM_COMMAND; the helper posts command 1018 and prints nothing for a post.
    EXPECT_EQ(RunCtl("post 0x111 1018"), "");
    HWND sheet = nullptr;
    // The title is matched with its leading space, and the sheet must also be visible, not just
    // created.
    ASSERT_TRUE(WaitFor([&] { return (sheet = FindWindowA(nullptr, " Optionen")) != nullptr && IsWindowVisible(sheet); },
                        10000));
    EXPECT_TRUE(GetWindowLongA(sheet, GWL_STYLE) & WS_SYSMENU);
    EXPECT_FALSE(IsWindowVisible(window));
    // Whole on the screen, though the main dialog sat in the corner.
    RECT r, work;
    GetWindowRect(sheet, &r);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
        << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    vt::Pnm shot;
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/calendar_options_sheet.png"), &shot));

    // The Cancel press is posted rather than sent, because the sheet runs in the program's own
    // message loop; the waits below then see the sheet destroyed and the main dialog shown again.
    PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(sheet); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(window) != 0; }, 5000));
    EXPECT_EQ(SettingsAndDataFolder(), before);

    PostMessageA(window, WM_COMMAND, 1005, 0);
    EXPECT_EQ(ExitCode(program, 10000), 1);
    EXPECT_EQ(ReadText(msgBoxFile_), "");
}

// Sound is ready while the program runs: its audio DLL is written out to the
// data folder as "~D3.m" and loaded, and the file goes when the program ends.
TEST_F(Program, TheAudioLibraryIsWrittenOutWhileItRunsAndRemovedAtTheEnd)
{
    char appData[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData), S_OK);
    std::string base = std::string(appData) + "\\Brantlow\\Raridavezazezud\\";
    // Looks in both data-folder names and returns the first path where ~D3.m exists, or an empty
    // string if neither has it.
    auto written = [&] {
        for (const char* folder : {"KV840", "840 by Brantlow"}) {
            std::string path = base + folder + "\\~D3.m";
            if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
                return path;
        }
        return std::string();
    };
    size_t program = Start("");
    ASSERT_NE(WaitForMainWindow(15000), nullptr);
    // The call log is waited on for up to 20 seconds, because the library is expected to be
    // written out by the time the first alarm check is logged.
    ASSERT_TRUE(WaitFor([&] { return ReadText(callLogFile_).find("CheckAlarmsDue") != std::string::npos; }, 20000));
    std::string path = written();
    ASSERT_NE(path, "") << "no ~D3.m in the data folder";
    std::vector<uint8_t> file, built;
    EXPECT_TRUE(vt::ReadFileBytes(path, &file));
    EXPECT_TRUE(vt::ReadFileBytes(vt::BuildPath("bin/veskoaudio.dll"), &built));
    // The file written out must be byte-for-byte the same as the built audio library.
    EXPECT_TRUE(file == built);
    EXPECT_EQ(ExitCode(Start("EXIT"), 10000), 1);
    EXPECT_EQ(ExitCode(program, 10000), 1);
    EXPECT_EQ(written(), "");
}

// The regional settings follow the locale Wine takes them from: the runner
// starts the tests under the German one, and starts this test once more under
// the C locale, which Wine takes for English (United States). The main
// dialog's date line on 2026-12-10 is in their order; the desktop grids start
// on their first weekday.
TEST_F(Program, DateLineAndFirstWeekdayFollowTheLocale)
{
    const struct {
        const char* locale;
        const char* dateLine;
        const char* firstWeekday;   // 0 Monday .. 6 Sunday
    } kRegions[] = {{"de-DE", "Donnerstag 10.12.2026", "0"}, {"en-US", "Donnerstag 12/10/2026", "6"}};
    wchar_t wide[LOCALE_NAME_MAX_LENGTH] = L"";
    ASSERT_GT(GetUserDefaultLocaleName(wide, LOCALE_NAME_MAX_LENGTH), 0);
    // Each UTF-16 unit is narrowed to one char, which keeps ASCII locale names such as "de-DE"
    // unchanged.
    std::string locale(wide, wide + wcslen(wide));
    const char *expected = nullptr, *firstWeekday = nullptr;
    for (const auto& region : kRegions)
        if (locale == region.locale) {
            expected = region.dateLine;
            firstWeekday = region.firstWeekday;
        }
    // Any other locale fails here, before the program is started.
    ASSERT_NE(expected, nullptr) << "no regional settings known for the locale " << locale;
    char text[128] = "";
    DWORD size = sizeof(text);
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\International", "iFirstDayOfWeek", RRF_RT_REG_SZ,
                           nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(text, firstWeekday) << "under the locale " << locale;

    // The clock variable is cleared again right after the start, so later starts in this process
    // inherit no fixed date.
    SetEnvironmentVariableA("VESKO_TEST_CLOCK", "2026-12-10 10:00:00");
    size_t program = Start("");
    SetEnvironmentVariableA("VESKO_TEST_CLOCK", nullptr);
    HWND window = WaitForMainWindow(15000);
    ASSERT_NE(window, nullptr);
    HWND date = GetDlgItem(window, IDC_MAIN_DATE);
    // Read while the dialog starts up, the line may not hold its text yet.
    WaitFor([&] { return GetWindowTextA(date, text, sizeof(text)) > 0 && strcmp(text, expected) == 0; }, 10000);
    EXPECT_STREQ(text, expected) << "under the locale " << locale;

    size_t exit = Start("EXIT");
    EXPECT_EQ(ExitCode(exit, 10000), 1);
    EXPECT_EQ(ExitCode(program, 10000), 1);
    EXPECT_EQ(ReadText(msgBoxFile_), "");
}

// A copy of the program whose month-picture table is renamed "C00Y" in the
// resource directory (a counted UTF-16 name), so "C00X" is missing.
std::string CopyWithoutMonthTable(const std::string& exe, const std::string& copy)
{
    std::vector<uint8_t> bytes;
    if (!vt::ReadFileBytes(exe, &bytes))
        return "cannot read the program";
    // The name is a 16-bit length of 4 followed by four UTF-16 units; byte 8 is the low byte of
    // the last unit, 'X', and it is changed to 'Y'.
    const uint8_t name[] = {4, 0, 'C', 0, '0', 0, '0', 0, 'X', 0};
    int renamed = 0;
    for (size_t i = 0; i + sizeof(name) <= bytes.size(); i++)
        if (std::equal(name, name + sizeof(name), bytes.begin() + i)) {
            bytes[i + 8] = 'Y';
            renamed++;
        }
    // The renaming must happen exactly once: no match, or more than one, leaves the copy unwritten
    // and returns the count.
    if (renamed != 1)
        return "found the name " + std::to_string(renamed) + " times";
    if (!vt::WriteFileBytes(copy, bytes))
        return "cannot write the copy";
    // The copy is loaded as data to confirm that "C00X" is gone and "C00Y" is present; an empty
    // string is returned only then.
    HMODULE module = LoadLibraryExA(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    bool still = module && FindResourceA(module, "C00X", "KALENDER");
    bool renamedFound = module && FindResourceA(module, "C00Y", "KALENDER");
    if (module)
        FreeLibrary(module);
    if (still || !renamedFound)
        return "the copy's resources are not as expected";
    return "";
}

TEST_F(Program, WithoutMonthPicturesItEndsWithoutAWindow)
{
    std::string copy = WindowsPath(vt::BuildPath("bin/vesko_test_nopics_" + std::to_string(GetCurrentProcessId()) +
                                                 ".exe"));
    ASSERT_EQ(CopyWithoutMonthTable(exe_, copy), "");
    size_t program = Start("", copy);
    int code = -1;
    bool windowSeen = false;
    // Up to 300 waits of 50 ms, about 15 seconds, and the window is looked for on each round, so
    // even a window that appears only briefly is caught.
    for (int i = 0; i < 300 && code < 0; i++) {
        windowSeen = windowSeen || FindWindowA(nullptr, MAIN_WINDOW_TITLE) != nullptr;
        code = ExitCode(program, 50);
    }
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(windowSeen);
    std::string calls = ReadText(callLogFile_);
    // None of these three calls may appear in the log, which shows the program ended before it
    // created its windows or loaded sound.
    EXPECT_EQ(calls.find("CreateNotesWindow"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("CreateMonthCalendarWindow"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("LoadSoundLibrary"), std::string::npos) << calls;
    DeleteFileA(copy.c_str());
}

}  // namespace
