// The notes window and the month-calendar popup in the test build of the
// program, driven from this process: its clock starts at 2026-12-10 10:05:00
// and runs in real time, and `NotePath` is a folder of each test.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/app.h"
#include "common/settings/registry.h"
#include "notes/notes.h"
#include "notes/notes_res.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

using vt::WindowsPath;

class NotesProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Assertions in SetUp stop only SetUp. Without the test build there is nothing to start,
        // and the test body is then skipped.
        exe_ = WindowsPath(vt::BuildPath("bin/vesko_test.exe"));
        ASSERT_NE(GetFileAttributesA(exe_.c_str()), INVALID_FILE_ATTRIBUTES) << "no test build of the program";
        // Test name plus process id keeps the message-box file and note folder of each test and
        // each parallel run apart.
        std::string id = vt::TestName() + "_" + std::to_string(GetCurrentProcessId());
        boxes_ = WindowsPath(vt::BuildPath("notes_program_boxes_" + id + ".txt"));
        folder_ = WindowsPath(vt::BuildPath("notes_program_" + id));
        // Clears leftovers of an earlier run with the same id. TearDown keeps the folder of a
        // failed test.
        DeleteFileA(boxes_.c_str());
        vt::DeleteFolderTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        // The trailing backslash lets Files and Read append a bare name. TearDown strips it again
        // before deleting the folder.
        folder_ += "\\";
        // Removing the whole key gives every test the program's default settings, except for
        // AutoStart 0 and NotePath below.
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        SetDword("AutoStart", 0);
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // The byte count includes the terminating zero, as a REG_SZ value needs.
        RegSetValueExA(key, "NotePath", 0, REG_SZ, (const BYTE*)folder_.c_str(), (DWORD)folder_.size() + 1);
        RegCloseKey(key);
    }

    void TearDown() override
    {
        // A program still running here means the test stopped before Exit. It is killed with code
        // 99 so it cannot hold the folder or rewrite the settings of the next test.
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process_.hProcess, 99);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        DeleteFileA(boxes_.c_str());
        // On failure the folder and its note files stay in place. Success removes them.
        if (!HasFailure())
            vt::DeleteFolderTree(folder_.substr(0, folder_.size() - 1));
    }

    void SetDword(const char* name, DWORD value) { vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, name, value); }

    // Starts the program and waits for its main dialog and the notes owner.
    void Start()
    {
        // CreateProcessA gets no environment block, so the child inherits these variables. Exit
        // expects the file named by VESKO_TEST_MSGBOX to be empty.
        SetEnvironmentVariableA("VESKO_TEST_TIMESCALE", "1");
        SetEnvironmentVariableA("VESKO_TEST_CLOCK", "2026-12-10 10:05:00");
        SetEnvironmentVariableA("VESKO_TEST_MSGBOX", boxes_.c_str());
        // CreateProcessA may write into its command line, so it gets a writable zero-terminated
        // copy. The quotes keep a path with spaces as one argument.
        std::string line = "\"" + exe_ + "\"";
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        ASSERT_TRUE(CreateProcessA(exe_.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                   &process_));
        // main_ is assigned inside the predicate. After the wait it holds the main dialog, found
        // by title within 20 s.
        ASSERT_TRUE(vt::WaitFor([&] { return (main_ = FindWindowA(nullptr, MAIN_WINDOW_TITLE)) != nullptr; }, 20000));
        // The class name is kNotesClass of notes_win.cpp. The dialog under test is the standard
        // dialog that this hidden window owns.
        owner_ = FindWindowA("VeskoNotiz", nullptr);
        ASSERT_NE(owner_, nullptr);
        dialog_ = OwnedDialog(owner_);
        ASSERT_NE(dialog_, nullptr);
        edit_ = GetDlgItem(dialog_, IDC_NOTE_TEXT);
        ASSERT_NE(edit_, nullptr);
    }

    void Exit()
    {
        // A second instance started with EXIT must end within 15 s, and then the first one must
        // end too.
        std::string line = "\"" + exe_ + "\" EXIT";
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA(exe_.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 15000), WAIT_OBJECT_0);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        EXPECT_EQ(WaitForSingleObject(process_.hProcess, 15000), WAIT_OBJECT_0);
        // The file must be empty, so any message box the program reported during the test fails
        // it.
        EXPECT_EQ(vt::ReadText(boxes_), "");
    }

    // Walks the top-level windows and returns the first window of the standard dialog class
    // "#32770" owned by `owner`, or nullptr if there is none. Returning FALSE from the callback
    // ends the walk early.
    static HWND OwnedDialog(HWND owner)
    {
        struct Search {
            HWND owner, found;
        } search = {owner, nullptr};
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                Search* s = (Search*)p;
                char cls[32] = "";
                GetClassNameA(w, cls, sizeof(cls));
                if (GetWindow(w, GW_OWNER) == s->owner && strcmp(cls, "#32770") == 0) {
                    s->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&search);
        return search.found;
    }

    void Type(const std::string& text)
    {
        // Each byte goes as WM_CHAR with repeat count 1, so it passes the note's key subclass as
        // typed input would. The unsigned char cast keeps bytes above 127 from sign-extending.
        for (char c : text)
            SendMessageA(edit_, WM_CHAR, (WPARAM)(unsigned char)c, 1);
    }
    std::string Title() const
    {
        char text[128] = "";
        // Works across processes because the dialog is a top-level window, and its caption is what
        // is read.
        GetWindowTextA(dialog_, text, sizeof(text));
        return text;
    }
    // The text control's text (GetWindowTextA reads no control of another process).
    std::string Text() const
    {
        // If WM_GETTEXT fails the buffer is left as "?", which matches no expected text.
        char text[256] = "?";
        SendMessageA(edit_, WM_GETTEXT, sizeof(text), (LPARAM)text);
        return text;
    }
    // The title of a note of 2026-12-10 10:05 in the regional date order.
    static std::string TitleToday(char letter)
    {
        // These defaults stand if a registry value cannot be read. With order '1' and separator
        // '.' the date comes out day.month.year.
        char order[8] = "1", separator[8] = ".";
        DWORD size = sizeof(order);
        RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\International", "iDate", RRF_RT_REG_SZ, nullptr, order, &size);
        size = sizeof(separator);
        RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\International", "sDate", RRF_RT_REG_SZ, nullptr, separator,
                     &size);
        std::string s = separator;
        // iDate '0' gives month-day-year, '2' gives year-month-day, and any other value gives
        // day-month-year. The minute is fixed because each test ends well within its first minute.
        std::string date = order[0] == '0'   ? "12" + s + "10" + s + "2026"
                           : order[0] == '2' ? "2026" + s + "12" + s + "10"
                                             : "10" + s + "12" + s + "2026";
        return date + " 10:05 " + letter;
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        // folder_ already ends with a backslash, so appending "*" forms the search mask. If the
        // folder cannot be searched, the result is an empty list.
        HANDLE search = FindFirstFileA((folder_ + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        // FindFirstFileA gives no guaranteed order. Sorting makes the vector comparisons exact.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Read(const std::string& name) const { return vt::ReadText(folder_ + name); }

    std::string exe_, boxes_, folder_;
    // Zero-initialised, so TearDown can tell from hProcess whether Start created a process.
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr, owner_ = nullptr, dialog_ = nullptr, edit_ = nullptr;
};

TEST_F(NotesProgram, TypedNotesOfOneMinuteGetTheLettersAAndB)
{
    Start();
    EXPECT_FALSE(IsWindowVisible(dialog_));
    // SendMessageA returns only after the owner handled the message, so visibility can be checked
    // at once without waiting.
    SendMessageA(owner_, WM_APP_SHOWNOTES, 0, 0);
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_EQ(Title(), TitleToday('a'));
    Type("abc");
    // Closing saves the typed text and hides the dialog through its owner.
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(dialog_));
    EXPECT_EQ(Files(), std::vector<std::string>{"N_20261210_1005a.txt"});
    EXPECT_EQ(Read("N_20261210_1005a.txt"), "abc");

    // Showing the notes again in the same minute starts a second new note. Its file must not
    // overwrite the first one, so it takes the next letter.
    SendMessageA(owner_, WM_APP_SHOWNOTES, 0, 0);
    EXPECT_EQ(Title(), TitleToday('b'));
    Type("d");
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"N_20261210_1005a.txt", "N_20261210_1005b.txt"}));
    EXPECT_EQ(Read("N_20261210_1005b.txt"), "d");
    Exit();
}

TEST_F(NotesProgram, BackFromAnUntouchedNewNoteLeavesNoFile)
{
    // The name fits the program's note mask and is older than the clock's start, so it is listed
    // before any new note.
    ASSERT_TRUE(vt::WriteFileBytes(folder_ + "N_20261201_0700a.txt", {'o', 'l', 'd'}));
    Start();
    SendMessageA(owner_, WM_APP_SHOWNOTES, 0, 0);
    // Back from a new note nobody typed into moves to the stored note. Closing must then write
    // nothing, and the old file stays byte for byte.
    SendMessageA(dialog_, WM_COMMAND, IDC_NOTE_BACK, 0);
    EXPECT_EQ(Text(), "old");
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    EXPECT_EQ(Files(), std::vector<std::string>{"N_20261201_0700a.txt"});
    EXPECT_EQ(Read("N_20261201_0700a.txt"), "old");
    Exit();
}

TEST_F(NotesProgram, DeletingTheOnlyNoteEmptiesTheFolderAndBeginsANewNote)
{
    ASSERT_TRUE(vt::WriteFileBytes(folder_ + "N_20261201_0700a.txt", {'o', 'l', 'd'}));
    Start();
    SendMessageA(owner_, WM_APP_SHOWNOTES, 0, 0);
    // Moves from the new note to the stored one, so the title no longer matches a new note's
    // title.
    SendMessageA(dialog_, WM_APP_NOTEPREV, 0, 0);
    EXPECT_NE(Title(), TitleToday('a'));
    // Deleting the only note removes its file. The window then shows a fresh new note with letter
    // 'a' and empty text.
    SendMessageA(dialog_, WM_APP_NOTEDELETE, 0, 0);
    EXPECT_EQ(Files(), std::vector<std::string>{});
    EXPECT_EQ(Title(), TitleToday('a'));
    EXPECT_EQ(Text(), "");
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    EXPECT_EQ(Files(), std::vector<std::string>{});
    Exit();
}

TEST_F(NotesProgram, NoteTypedJustBeforeTheProgramEndsIsSaved)
{
    Start();
    SendMessageA(owner_, WM_APP_SHOWNOTES, 0, 0);
    Type("noch schnell");
    // Only the 60 s autosave timer or a close or exit saves, so just after typing nothing is on
    // disk yet.
    EXPECT_EQ(Files(), std::vector<std::string>{});
    Exit();
    // Ending the program through Exit must still write the typed text.
    EXPECT_EQ(Files(), std::vector<std::string>{"N_20261210_1005a.txt"});
    EXPECT_EQ(Read("N_20261210_1005a.txt"), "noch schnell");
}

// Runs the control helper as a user's script would.
std::string RunCtl(const std::string& args)
{
    std::string tool = WindowsPath(vt::BuildPath("bin/veskoctltool.exe"));
    std::string line = "\"" + tool + "\" " + args;
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // Returns "not started" if the tool cannot be launched. A tool still running after 10 s
    // reports STILL_ACTIVE as its code, and a failed query leaves 99.
    if (!CreateProcessA(tool.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "not started";
    WaitForSingleObject(pi.hProcess, 10000);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return std::to_string(code);
}

// Pixels of the shot inside a screen rectangle that pass `test`.
template <typename Test>
int CountPixels(const vt::Pnm& shot, RECT r, Test test)
{
    int n = 0;
    // The loops clamp the rectangle to the shot, so windows partly off screen never index outside
    // the pixel buffer. Pixels are three bytes each, row by row, and screen coordinates are used
    // directly as shot coordinates.
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.height); y++)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.width); x++) {
            const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + x) * 3];
            if (test(p[0], p[1], p[2]))
                n++;
        }
    return n;
}

TEST_F(NotesProgram, HotkeysShowTheNoteAndTheMonthCalendarAndHideThemAgain)
{
    // OnInitDialog reads wNotizPos and hNotizPos as right and bottom edges, so the note spans x 30
    // to 430 before WidenNoteRect adjusts it. The month popup is placed to the right of it.
    SetDword("xNotizPos", 30);
    SetDword("yNotizPos", 40);
    SetDword("wNotizPos", 430);
    SetDword("hNotizPos", 340);
    SetDword("xMonatPos", 470);
    SetDword("yMonatPos", 40);
    SetDword("wMonatPos", 330);
    SetDword("hMonatPos", 300);
    Start();
    HWND monthOwner = FindWindowA("Monatskalender", nullptr);
    ASSERT_NE(monthOwner, nullptr);
    HWND month = OwnedDialog(monthOwner);
    ASSERT_NE(month, nullptr);
    // The main dialog's first tick hides it and builds the desktop picture.
    ASSERT_TRUE(vt::WaitFor([&] { return !IsWindowVisible(main_); }, 20000));

    // The tool must exit with 0 for each of the two sends. After both, the note and the month
    // popup must both be visible.
    EXPECT_EQ(RunCtl("send 0x312 202"), "0");
    EXPECT_EQ(RunCtl("send 0x312 203"), "0");
    ASSERT_TRUE(vt::WaitFor([&] { return IsWindowVisible(dialog_) && IsWindowVisible(month); }, 5000));
    Type("Einkaufen: Milch, Brot, Kaffee\rZahnarzt Dienstag 14 Uhr");   // Enter makes CR LF
    EXPECT_EQ(Text(), "Einkaufen: Milch, Brot, Kaffee\r\nZahnarzt Dienstag 14 Uhr");
    // Gives both windows time to paint before the screenshot.
    Sleep(500);
    vt::Pnm shot;
    ASSERT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/calendar_note_and_month.png"), &shot));
    RECT text, popup;
    GetWindowRect(edit_, &text);
    GetWindowRect(month, &popup);
    // The note counts as drawn when more than 200 pixels in the text control are darker than 90 in
    // every channel.
    EXPECT_GT(CountPixels(shot, text, [](int r, int g, int b) { return r < 90 && g < 90 && b < 90; }), 200)
        << "no dark text in the note";
    // The month popup counts as drawn when more than 1000 of its pixels are exactly 0,128,192.
    EXPECT_GT(CountPixels(shot, popup, [](int r, int g, int b) { return r == 0 && g == 128 && b == 192; }), 1000)
        << "no title band in the month calendar";

    EXPECT_EQ(RunCtl("send 0x312 202"), "0");
    EXPECT_EQ(RunCtl("send 0x312 203"), "0");
    EXPECT_TRUE(vt::WaitFor([&] { return !IsWindowVisible(dialog_) && !IsWindowVisible(month); }, 5000));
    EXPECT_EQ(Read("N_20261210_1005a.txt"), "Einkaufen: Milch, Brot, Kaffee\r\nZahnarzt Dienstag 14 Uhr");
    Exit();
}

}  // namespace
