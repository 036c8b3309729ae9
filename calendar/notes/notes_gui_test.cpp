// The notes window in the test process: dialog 120 and its icons come from
// bin/vesko.exe loaded as a data file, the notes folder is a folder of each
// test, the clock is set to 2026-12-10 10:05 and message boxes go to a list.
#include "notes/notes.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/seams.h"
#include "notes/note_list.h"
#include "notes/notes_res.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

using vt::WindowsPath;
// File contents, compared byte for byte.
typedef std::vector<uint8_t> Bytes;

struct Box {
    std::string text, caption;
};
// Every message box shown through gMessageBoxSink, in order; cleared in SetUp.
std::vector<Box> gBoxes;

// Answers OK as a user would, and stores null text or caption as empty.
int RecordBox(HWND, const char* text, const char* caption, UINT)
{
    gBoxes.push_back({text ? text : "", caption ? caption : ""});
    return IDOK;
}

// Dispatches every message of the thread, timers included, for at least ms milliseconds; a zero
// still runs one round, and the unsigned subtraction stays right when the tick count wraps.
void Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

std::string Name(int month, int day, int hour, int minute, char letter)
{
    char name[64];
    snprintf(name, sizeof(name), "N_2026%02d%02d_%02d%02d%c.txt", month, day, hour, minute, letter);
    return name;
}

// The title of a note in the German date order of the tests.
std::string TitleOf(const std::string& name)
{
    // Reads the fields by position: N_20261209_0800a.txt gives "09.12.2026 08:00 a", matching
    // iDate 1 with "." set in SetUp.
    return name.substr(8, 2) + "." + name.substr(6, 2) + "." + name.substr(2, 4) + " " + name.substr(11, 2) + ":" +
           name.substr(13, 2) + " " + name.substr(15, 1);
}

class NotesWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&init);
        // Loaded once for the suite as a data file, so dialog 120 and its icons resolve from it
        // while none of its code runs.
        gProgram = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }

    void SetUp() override
    {
        ASSERT_NE(gProgram, nullptr) << "bin/vesko.exe cannot be loaded as a data file";
        gInstance = gProgram;
        // The test name and process id keep the folders of parallel runs apart; a leftover folder
        // is deleted and made anew.
        folder_ = WindowsPath(vt::BuildPath("notes_" + vt::TestName() + "_" + std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        // NotePath ends in a backslash; Path() relies on it and TearDown strips it again.
        folder_ += "\\";
        lstrcpynA(gSettings.NotePath, folder_.c_str(), MAX_PATH);
        gSettings.NoteTop = 1;
        gSettings.NoteStartNew = 1;
        gSettings.TransparenzNotiz = 90;
        // These four work as left, top, right and bottom edges: 20,20,470,320 stays a 450 by 300
        // window.
        gSettings.xNotizPos = 20;
        gSettings.yNotizPos = 20;
        gSettings.wNotizPos = 470;
        gSettings.hNotizPos = 320;
        // Date order 1 with "." gives titles as day.month.year.
        gSettings.iDate = 1;
        lstrcpynA(gSettings.sDate, ".", sizeof(gSettings.sDate));
        gBoxes.clear();
        gMessageBoxSink = RecordBox;
        SetScale(1.0);
    }

    void TearDown() override
    {
        if (gNotesOwner) {
            // The shutdown flag is set only around the owner's destruction and cleared for the
            // next test.
            SetShutdown(1);
            DestroyWindow(gNotesOwner);
            SetShutdown(0);
        }
        // Lets messages posted while the windows went away run before the globals are reset.
        Pump(20);
        gMessageBoxSink = nullptr;
        gTimeScale = 1.0;
        SetClockStart(nullptr);
        // A failed test keeps its folder for inspection.
        if (!HasFailure())
            vt::DeleteFolderTree(folder_.substr(0, folder_.size() - 1));
    }

    // The time scale, and the clock at 2026-12-10 10:05 from now on.
    static void SetScale(double scale)
    {
        // Timers run at this scale; 0.01 makes a minute of timer 204 pass in 0.6 s.
        gTimeScale = scale;
        SYSTEMTIME start = {};
        start.wYear = 2026;
        start.wMonth = 12;
        start.wDay = 10;
        start.wHour = 10;
        start.wMinute = 5;
        // From here on the clock reads 10:05 on 2026-12-10, so new notes are named N_20261210_1005
        // with a letter.
        SetClockStart(&start);
    }

    void Create()
    {
        ASSERT_EQ(CreateNotesWindow(), 1);
        ASSERT_NE(gNotesOwner, nullptr);
        ASSERT_NE(gNotesDialog, nullptr);
        dialog_ = gNotesDialog;
        // Created hidden; only WM_APP_SHOWNOTES shows it.
        EXPECT_FALSE(IsWindowVisible(dialog_));
    }
    void Show() { SendMessageA(gNotesOwner, WM_APP_SHOWNOTES, 0, 0); }
    HWND Edit() const { return GetDlgItem(dialog_, IDC_NOTE_TEXT); }
    void Type(const std::string& text)
    {
        for (char c : text)
            SendMessageA(Edit(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
    }
    // A picture click as its STN_CLICKED notification to the dialog.
    void Click(int id) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), 0); }
    std::string Title() const
    {
        char text[128] = "";
        GetWindowTextA(dialog_, text, sizeof(text));
        return text;
    }
    std::string Text() const
    {
        // Static so the large buffer is not on the stack; a note longer than NOTE_TEXT_LIMIT reads
        // back cut to that length.
        static char text[NOTE_TEXT_LIMIT + 1];
        text[0] = 0;
        GetWindowTextA(Edit(), text, sizeof(text));
        return text;
    }
    // Whether the toolbar picture `id` shows the icon `picture` (by its pixels:
    // from a data-file module each load is an icon of its own).
    bool Shows(int id, const char* picture) const
    {
        HICON wanted = LoadIconA(gInstance, picture);
        Bytes a = IconBits((HICON)SendDlgItemMessageA(dialog_, id, STM_GETICON, 0, 0)), b = IconBits(wanted);
        DestroyIcon(wanted);
        // An icon that could not be read never counts as a match, even against another unreadable
        // one.
        return !a.empty() && a == b;
    }
    // Takes the color bitmap as 32 by 32 pixels at 32 bits; any failure gives empty bytes; both
    // bitmaps GetIconInfo hands out are freed here.
    static Bytes IconBits(HICON icon)
    {
        Bytes bits;
        ICONINFO info;
        if (!icon || !GetIconInfo(icon, &info))
            return bits;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = 32;
        bi.bmiHeader.biHeight = 32;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bits.resize(32 * 32 * 4);
        HDC dc = GetDC(nullptr);
        if (!info.hbmColor || GetDIBits(dc, info.hbmColor, 0, 32, bits.data(), &bi, DIB_RGB_COLORS) != 32)
            bits.clear();
        ReleaseDC(nullptr, dc);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return bits;
    }

    std::string Path(const std::string& name) const { return folder_ + name; }
    void Write(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(vt::WriteFileBytes(Path(name), bytes)); }
    Bytes Read(const std::string& name) const
    {
        Bytes b;
        vt::ReadFileBytes(Path(name), &b);
        return b;
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder_ + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            // Skips directories, "." and ".." among them; the names come back sorted.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        std::sort(names.begin(), names.end());
        return names;
    }
    FILETIME WriteTime(const std::string& name) const
    {
        // A missing file gives an all-zero time.
        FILETIME t = {};
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExA(Path(name).c_str(), GetFileExInfoStandard, &data))
            t = data.ftLastWriteTime;
        return t;
    }
    // A stored note of long ago, with an old write time.
    void OldNote(const std::string& name, const Bytes& bytes)
    {
        Write(name, bytes);
        // Share mode 0 with only FILE_WRITE_ATTRIBUTES: the handle exists just to set the time.
        HANDLE f = CreateFileA(Path(name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        // A fixed time long past, so any later rewrite would change it.
        FILETIME old = {0x12345600u, 0x01D00000u};
        SetFileTime(f, nullptr, nullptr, &old);
        CloseHandle(f);
    }

    static HMODULE gProgram;
    std::string folder_;
    HWND dialog_ = nullptr;
};

HMODULE NotesWindow::gProgram = nullptr;

Bytes Of(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

TEST_F(NotesWindow, ShownFocusedAndClosedNoteKeepsItsBytesAndWriteTime)
{
    const std::string name = Name(12, 9, 8, 0, 'a');
    const Bytes bytes = Of("Zahnarzt\r\n\r\nDienstag 14 Uhr");
    OldNote(name, bytes);
    FILETIME before = WriteTime(name);
    Create();
    // Cleared after Create, so only later shows are affected.
    gSettings.NoteStartNew = 0;
    Show();
    EXPECT_EQ(Title(), "10.12.2026 10:05 a");   // the first show begins a new note all the same
    // From the new note back to the only stored one.
    Click(IDC_NOTE_BACK);
    EXPECT_EQ(Title(), "09.12.2026 08:00 a");
    EXPECT_EQ(Text(), "Zahnarzt\r\n\r\nDienstag 14 Uhr");
    Pump(1600);   // the five focus ticks
    EXPECT_EQ(GetFocus(), Edit());
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(dialog_));
    EXPECT_EQ(gNotesVisible, 0);
    // Shown again without a new note: the same one.
    Show();
    EXPECT_EQ(Title(), "09.12.2026 08:00 a");
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    // Nothing was written: the same single file, the same bytes and the same write time.
    EXPECT_EQ(Files(), std::vector<std::string>{name});
    EXPECT_EQ(Read(name), bytes);
    FILETIME after = WriteTime(name);
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(NotesWindow, TooLongNoteStaysByteIdenticalAfterTypingDeleteAndClose)
{
    const std::string name = Name(12, 1, 9, 30, 'a');
    Bytes bytes = vt::RandomBytes(20000, 7);
    // 20000 random bytes mapped onto 'a' to 'z', more than the text control holds.
    for (uint8_t& b : bytes)
        b = uint8_t('a' + b % 26);
    OldNote(name, bytes);
    Create();
    Show();
    Click(IDC_NOTE_BACK);
    EXPECT_EQ(Title(), "01.12.2026 09:30 a");
    EXPECT_EQ(Text().size(), (size_t)NOTE_TEXT_LIMIT);   // shown as far as the window holds it
    // Delete is off for a note that could not be shown whole.
    EXPECT_TRUE(Shows(IDC_NOTE_DELETE, "NOTE_DEL_OFF"));
    Type("xyz");
    // Typing, saving, clicking delete, the delete message and closing must all leave the file
    // untouched.
    SendMessageA(dialog_, WM_APP_NOTESAVE, 0, 0);
    Click(IDC_NOTE_DELETE);
    SendMessageA(dialog_, WM_APP_NOTEDELETE, 0, 0);
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    EXPECT_EQ(Files(), std::vector<std::string>{name});
    EXPECT_TRUE(Read(name) == bytes);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(NotesWindow, NoteHeldOpenElsewhereShowsEmptyAndIsNeitherDeletedNorChanged)
{
    const std::string name = Name(11, 30, 18, 0, 'a');
    const Bytes bytes = Of("locked away");
    OldNote(name, bytes);
    // Share mode 0 keeps the window from opening the file until the handle is closed.
    HANDLE held = CreateFileA(Path(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Create();
    Show();
    Click(IDC_NOTE_BACK);
    EXPECT_EQ(Title(), "30.11.2026 18:00 a");
    EXPECT_EQ(Text(), "");
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "Fehler beim Lesen der Notiz!");
    // The box caption is the file's full path.
    EXPECT_EQ(gBoxes[0].caption, Path(name));
    Type("overwrite?");
    SendMessageA(dialog_, WM_APP_NOTEDELETE, 0, 0);
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    CloseHandle(held);
    EXPECT_EQ(Files(), std::vector<std::string>{name});
    EXPECT_TRUE(Read(name) == bytes);
    // Typing, delete and close raise no second box.
    EXPECT_EQ(gBoxes.size(), 1u);
}

TEST_F(NotesWindow, SaveIntoAVanishedFolderReportsOnceAndSucceedsWhenItIsBack)
{
    SetScale(0.01);   // a minute of timer 204 in 0.6 s
    Create();
    Show();
    Type("nicht vergessen");
    std::string folder = folder_.substr(0, folder_.size() - 1);
    // The folder goes away while the typed note is still unsaved.
    ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
    Pump(3300);   // five minutes and a half
    // Repeated autosaves into the missing folder show a single box.
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "Fehler beim Speichern der Notiz!");
    EXPECT_NE(gBoxes[0].caption.find("N_20261210_1005a.txt"), std::string::npos) << gBoxes[0].caption;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // Once the folder is back, the autosave writes the note without another box; WaitFor polls for
    // up to 3000 ms.
    EXPECT_TRUE(vt::WaitFor(
        [&] {
            Pump(50);
            return Read("N_20261210_1005a.txt") == Of("nicht vergessen");
        },
        3000));
    EXPECT_EQ(Files(), std::vector<std::string>{"N_20261210_1005a.txt"});
    EXPECT_EQ(gBoxes.size(), 1u);
}

TEST_F(NotesWindow, WithTheListFullShowAndNewShowTheLastNote)
{
    // 2048 notes, a few more than the list holds beyond New's limit.
    std::vector<std::string> names;
    for (int i = 0; i < NOTE_LIST_SIZE; i++)
        names.push_back(Name(1 + i % 12, 1 + i / 12 % 28, i / 336, i % 60, 'a'));
    // All names share one case, so byte order here is also the window's case-insensitive order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    ASSERT_EQ(names.size(), (size_t)NOTE_LIST_SIZE);
    for (const std::string& n : names)
        Write(n, Of("x"));
    Create();
    const std::string last = TitleOf(names.back());
    Show();
    // No room for a new note, so the first show gives the last stored one with New shown off.
    EXPECT_EQ(Title(), last);
    EXPECT_EQ(Text(), "x");
    EXPECT_TRUE(Shows(IDC_NOTE_NEW, "NOTE_NEW_OFF"));
    Click(IDC_NOTE_NEW);
    EXPECT_EQ(Title(), last);
    EXPECT_TRUE(Shows(IDC_NOTE_NEW, "NOTE_NEW_OFF"));
    // Back still moves within the list: the second-to-last note.
    Click(IDC_NOTE_BACK);
    EXPECT_EQ(Title(), TitleOf(names[names.size() - 2]));
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    // No file was added.
    EXPECT_EQ(Files().size(), (size_t)NOTE_LIST_SIZE);
    EXPECT_TRUE(gBoxes.empty());
}

// An emptied note is dropped when it is saved; the window then shows the note
// the list stands at, so the next edit never lands in a note that is not in view.
TEST_F(NotesWindow, ClosingAnEmptyNoteLeavesNoOtherNoteToBeOverwrittenUnseen)
{
    const std::string kept = Name(12, 9, 8, 0, 'a');
    OldNote(kept, Of("kept"));
    Create();
    gSettings.NoteStartNew = 0;
    Show();   // the first show begins a new note
    EXPECT_EQ(Title(), "10.12.2026 10:05 a");
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);   // empty: no file
    Show();   // no new note: what the window holds now
    const std::string title = Title(), shown = Text();
    EXPECT_EQ(title, TitleOf(kept));
    EXPECT_EQ(shown, "kept");
    // Typing here changes the note that is in view.
    Type("oops ");
    const std::string typed = Text();
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    EXPECT_EQ(Files(), std::vector<std::string>{kept});
    // The kept note holds what the window showed plus the typed text.
    EXPECT_EQ(Read(kept), Of(typed));
    EXPECT_NE(typed.find("kept"), std::string::npos) << typed;
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(NotesWindow, ReadOnlyOnAnEmptiedNoteLeavesTheNextNoteAsItWas)
{
    const std::string first = Name(12, 1, 9, 0, 'a'), second = Name(12, 2, 9, 0, 'a');
    OldNote(first, Of("first"));
    OldNote(second, Of("second"));
    Create();
    Show();
    Click(IDC_NOTE_BACK);
    Click(IDC_NOTE_BACK);
    ASSERT_EQ(Title(), TitleOf(first));
    // Selecting all and clearing empties the first note in the control.
    SendMessageA(Edit(), EM_SETSEL, 0, -1);
    SendMessageA(Edit(), WM_CLEAR, 0, 0);
    // Read-only on the emptied note drops its file and moves on to the second note, which stays
    // writable.
    SendMessageA(dialog_, WM_APP_NOTEREADONLY, 0, 0);
    EXPECT_EQ(Files(), std::vector<std::string>{second});
    EXPECT_FALSE(GetFileAttributesA(Path(second).c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(Title(), TitleOf(second));
    EXPECT_EQ(Text(), "second");
    EXPECT_TRUE(Shows(IDC_NOTE_READONLY, "NOTE_RO_OFF"));
    Type("2nd ");
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    // Typed at the caret's start, so "2nd " comes before the old text.
    EXPECT_EQ(Read(second), Of("2nd second"));
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(NotesWindow, ListIsSortedWithoutCaseAndLeavesOutNamesBefore2000)
{
    // Written in a shuffled order, letters in both cases: a, B, c in one minute.
    std::vector<std::string> names;
    for (int i = 0; i < 20; i++)
        for (char letter : {'a', 'B', 'c'})
            names.push_back(Name(3 + i % 5, 1 + i, 7, i, letter));
    std::vector<std::string> written = names;
    for (size_t i = 0; i < written.size(); i++)
        std::swap(written[i], written[(i * 7919) % written.size()]);
    for (const std::string& n : written)
        Write(n, Of(n));
    // None of these three enters the list: the year is before 2000, the name runs past ".txt", or
    // it is no note name at all.
    Write("N_19991231_2359a.txt", Of("old"));
    Write("N_20261210_1005a.txt.bak", Of("copy"));
    Write("Notizen.txt", Of("other"));
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });

    Create();
    Show();
    Click(IDC_NOTE_BACK);   // from the new note to the last stored one
    std::vector<std::string> shown;
    for (size_t i = 0; i < names.size(); i++)
        SendMessageA(dialog_, WM_APP_NOTEPREV, 0, 0);
    EXPECT_TRUE(Shows(IDC_NOTE_BACK, "NOTE_BACK_OFF"));
    for (size_t i = 0; i < names.size(); i++) {
        // Each note's text is its own name, so the texts shown give the order of the list.
        shown.push_back(Text());
        SendMessageA(dialog_, WM_APP_NOTENEXT, 0, 0);
    }
    EXPECT_EQ(shown, names);
    EXPECT_TRUE(Shows(IDC_NOTE_FORWARD, "NOTE_FORW_OFF"));
}

TEST_F(NotesWindow, ScanWhileRunningKeepsTheShownNoteByItsName)
{
    Write(Name(12, 5, 9, 0, 'a'), Of("fifth"));
    Create();
    Show();
    Click(IDC_NOTE_BACK);
    EXPECT_EQ(Text(), "fifth");
    // A note that sorts before it appears in the folder.
    Write(Name(12, 1, 9, 0, 'a'), Of("first"));
    // The new note sorts first, so "fifth" moves from index 0 to 1, yet the window keeps it by
    // name.
    SendMessageA(dialog_, WM_APP_NOTESCAN, 0, 0);
    EXPECT_EQ(Title(), "05.12.2026 09:00 a");
    Type("!");
    SendMessageA(dialog_, WM_APP_NOTECLOSE, 0, 0);
    // The caret sat at the start, so "!" comes before the old text.
    EXPECT_EQ(Read(Name(12, 5, 9, 0, 'a')), Of("!fifth"));
    EXPECT_EQ(Read(Name(12, 1, 9, 0, 'a')), Of("first"));
}

TEST_F(NotesWindow, StoredWindowGrowsToTheSmallestSizeAndIsTopmost)
{
    gSettings.wNotizPos = 120;
    gSettings.hNotizPos = 70;
    Create();
    Show();
    RECT r;
    GetWindowRect(dialog_, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 20);
    // From 120 - 20 = 100 wide to the smallest width of 256; from 70 - 20 = 50 high to 200.
    EXPECT_EQ(r.right - r.left, 256);
    EXPECT_EQ(r.bottom - r.top, 200);
    EXPECT_TRUE(GetWindowLongA(dialog_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The text control fills the window below the toolbar.
    RECT client, text;
    GetClientRect(dialog_, &client);
    GetWindowRect(Edit(), &text);
    MapWindowPoints(nullptr, dialog_, (POINT*)&text, 2);
    EXPECT_EQ(text.left, 0);
    EXPECT_EQ(text.right, client.right);
    EXPECT_EQ(text.bottom, client.bottom);
    // Below the toolbar, at least 33 pixels down.
    EXPECT_GE(text.top, 33);

}

TEST_F(NotesWindow, WithoutNoteTopTheWindowIsNotTopmost)
{
    gSettings.NoteTop = 0;
    Create();
    Show();
    EXPECT_TRUE(IsWindowVisible(dialog_));
    EXPECT_FALSE(GetWindowLongA(dialog_, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(NotesWindow, OpacityFollowsTheSettingWithinItsRange)
{
    Create();
    const struct {
        int percent;
        BYTE alpha;
    } kCases[] = {{90, 229}, {0, 51}, {500, 255}};
    for (const auto& c : kCases) {
        gSettings.TransparenzNotiz = c.percent;
        SendMessageA(dialog_, WM_APP_NOTEALPHA, 0, 0);
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(dialog_, nullptr, &alpha, &flags));
        EXPECT_EQ(alpha, c.alpha) << c.percent;
        EXPECT_EQ(flags & LWA_ALPHA, (DWORD)LWA_ALPHA);
    }
}

TEST_F(NotesWindow, TabTypesFourSpacesAndEscCloses)
{
    Create();
    Show();
    SendMessageA(Edit(), WM_CHAR, 'a', 1);
    // Key down types four spaces, the tab character is swallowed and key up passes, so "a" and "b"
    // get four spaces between them.
    SendMessageA(Edit(), WM_KEYDOWN, VK_TAB, 1);
    SendMessageA(Edit(), WM_CHAR, '\t', 1);
    SendMessageA(Edit(), WM_KEYUP, VK_TAB, 1);
    SendMessageA(Edit(), WM_CHAR, 'b', 1);
    EXPECT_EQ(Text(), "a    b");
    EXPECT_TRUE(IsWindowVisible(dialog_));
    // Escape closes only on key up; key down passes to the control.
    SendMessageA(Edit(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(IsWindowVisible(dialog_));
    SendMessageA(Edit(), WM_KEYUP, VK_ESCAPE, 1);
    EXPECT_FALSE(IsWindowVisible(dialog_));
    EXPECT_EQ(gNotesVisible, 0);
    // Closing saved the typed note under the 10:05 'a' name.
    EXPECT_EQ(Read("N_20261210_1005a.txt"), Of("a    b"));
}

}  // namespace
