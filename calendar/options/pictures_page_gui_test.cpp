// The picture list page in a modeless property sheet of the test's own, with
// a second, empty page to leave it for: dialog 116 and the built-in previews
// come from bin/vesko.exe loaded as a data file, and the data folder with
// "bilder.dat" lies in a folder of each test. Common dialogs, message boxes
// and the desktop call go through the program's seams.
#include "options/pictures_page.h"

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/app.h"
#include "base/seams.h"
#include "common/picturedb/picture_record.h"
#include "options/pictures_page_res.h"
#include "settings/settings.h"
#include "tests/support/page_sheet.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"
#include "text/text.h"
#include "wallpaper/change_wallpaper.h"
#include "wallpaper/wallpaper.h"

namespace {

using vt::WindowsPath;
typedef std::vector<uint8_t> Bytes;

const int kApplyButton = 0x3021;   // the sheet's "Apply" button

// One recorded message box. Text and caption are copied into strings, with null becoming empty, so
// tests can compare them after the call has returned.
struct Box {
    std::string text, caption;
    UINT flags;
};
std::vector<Box> gBoxes;
// The button every box "returns". SetUp resets it to IDNO, so a test must set IDYES itself.
int gBoxAnswer = IDNO;

// Put in gMessageBoxSink in place of a real box: it records the call and answers at once, so
// nothing waits for a user.
int AnswerBox(HWND, const char* text, const char* caption, UINT flags)
{
    gBoxes.push_back({text ? text : "", caption ? caption : "", flags});
    return gBoxAnswer;
}

// What the open-file dialog "returns": the buffer's contents with their zeros.
std::string gOpenResult;
// A copy of the request as the page filled it, so tests can check the flags, filter and buffer
// size after the dialog has returned.
OPENFILENAMEA gOpenRequest;

// A result longer than the page's buffer makes the dialog report failure. Otherwise the bytes,
// with their inner zeros and the closing double zero, are copied into lpstrFile as a multi-select
// result.
BOOL AnswerOpenFile(OPENFILENAMEA* request)
{
    gOpenRequest = *request;
    if (gOpenResult.size() > request->nMaxFile)
        return FALSE;
    memcpy(request->lpstrFile, gOpenResult.data(), gOpenResult.size());
    return TRUE;
}

COLORREF gColourAnswer = 0;
CHOOSECOLORA gColourRequest;

// The request is copied before rgbResult is set, so gColourRequest.rgbResult keeps the colour the
// page offered as the starting value.
BOOL AnswerColour(CHOOSECOLORA* request)
{
    gColourRequest = *request;
    request->rgbResult = gColourAnswer;
    return TRUE;
}

std::vector<std::string> gRendered;
std::vector<std::string> gDesktopCalls;

// Records the picture name, then still renders through RenderFileWallpaper, so the desktop call
// receives a real bitmap file.
int RecordRender(const char* name, const char* outPath, int width, int height, int unused,
                 const PictureRecord* record)
{
    gRendered.push_back(name);
    return RenderFileWallpaper(name, outPath, width, height, unused, record);
}

// Only SPI_SETDESKWALLPAPER is recorded. Every other action reports success and has no effect.
BOOL WINAPI RecordDesktop(UINT action, UINT, PVOID value, UINT)
{
    if (action == SPI_SETDESKWALLPAPER)
        gDesktopCalls.push_back((const char*)value);
    return TRUE;
}

// A 64 by 48 screen keeps the rendered bitmap small. ShowNow expects 54 header bytes plus 64 * 48
// * 3 = 9216 pixel bytes.
void SmallScreen(int* width, int* height)
{
    *width = 64;
    *height = 48;
}

PictureRecord Builtin(int n)
{
    PictureRecord r;
    MakeBuiltinPictureRecord(n, &r);
    return r;
}

// Starts from built-in record 1 for every other field and replaces only the two paths. lstrcpynA
// cuts a path that is longer than its field.
PictureRecord User(const std::string& picture, const std::string& thumbnail)
{
    PictureRecord r;
    MakeBuiltinPictureRecord(1, &r);
    lstrcpynA(r.picture, picture.c_str(), sizeof(r.picture));
    lstrcpynA(r.thumbnail, thumbnail.c_str(), sizeof(r.thumbnail));
    return r;
}

// bilder.dat is these fixed-size encodings placed end to end, so record i starts at byte i *
// PICTURE_RECORD_SIZE.
Bytes Encoded(const std::vector<PictureRecord>& records)
{
    Bytes all;
    for (const PictureRecord& r : records) {
        uint8_t b[PICTURE_RECORD_SIZE];
        EncodePictureRecord(&r, b);
        all.insert(all.end(), b, b + PICTURE_RECORD_SIZE);
    }
    return all;
}

class PicturesPage : public ::testing::Test {
protected:
    // Runs once for the suite. It registers the tab and trackbar classes the sheet needs, loads
    // the program as data for dialog 116 and the previews, and loads the day and month names the
    // lists show.
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&init);
        gProgram = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        LoadDayMonthNames();
    }

    void SetUp() override
    {
        ASSERT_NE(gProgram, nullptr) << "bin/vesko.exe cannot be loaded as a data file";
        // The page's dialog and previews are read from gInstance, so gInstance must point at the
        // loaded program before any sheet is created.
        gInstance = gProgram;
        // The test name and process id keep every test's folder apart. A tree left by an earlier
        // failed run is deleted before the folders are made again.
        work_ = WindowsPath(vt::BuildPath("pictures_page_" + vt::TestName() + "_" +
                                          std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(work_);
        data_ = work_ + "\\data\\";
        pictures_ = work_ + "\\pictures\\";
        ASSERT_TRUE(CreateDirectoryA(work_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(data_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(pictures_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((data_ + "online").c_str(), nullptr));
        lstrcpynA(gSettings.DataFolder, data_.c_str(), MAX_PATH);
        lstrcpynA(gSettings.PictureDbPath, Db().c_str(), MAX_PATH);
        // An empty OldPic and a deleted settings key mean the registry check in ShowNow sees only
        // what that test wrote.
        gSettings.OldPic[0] = 0;
        gSettings.BuiltinPictureCount = 12;
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        // gPicturesPage is global and outlives each sheet, so every test resets it to begin with a
        // first activation.
        gPicturesPage.firstActivation = 1;

        gBoxes.clear();
        gBoxAnswer = IDNO;
        // Every seam points at a recorder before any sheet exists, so no real dialog, box or
        // desktop change can happen during a test.
        gMessageBoxSink = AnswerBox;
        gOpenResult.clear();
        gOpenFileNameSink = AnswerOpenFile;
        gChooseColorSink = AnswerColour;
        gRendered.clear();
        gDesktopCalls.clear();
        ResetWallpaperSeams();
        gWallpaperSeams.renderFile = RecordRender;
        gWallpaperSeams.systemParametersInfo = RecordDesktop;
        gWallpaperSeams.screenSize = SmallScreen;
    }

    void TearDown() override
    {
        // A sheet a test left open is destroyed, and its messages are pumped before the seams are
        // cleared. The work folder is kept after a failure so it can be inspected.
        if (sheet_)
            DestroyWindow(sheet_);
        Pump();
        gMessageBoxSink = nullptr;
        gOpenFileNameSink = nullptr;
        gChooseColorSink = nullptr;
        ResetWallpaperSeams();
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        if (!HasFailure())
            vt::DeleteFolderTree(work_);
    }

    std::string Db() const { return data_ + "bilder.dat"; }

    // A copy of the cjpeg fixture under `path`.
    void Picture(const std::string& path)
    {
        // FALSE lets the copy overwrite a file that already exists at the target.
        ASSERT_TRUE(CopyFileA(vt::FixturePath("pics_sonne.jpg").c_str(), path.c_str(), FALSE)) << path;
    }

    void WriteDb(const std::vector<PictureRecord>& records) { ASSERT_TRUE(vt::WriteFileBytes(Db(), Encoded(records))); }

    Bytes DbBytes() const
    {
        Bytes b;
        vt::ReadFileBytes(Db(), &b);
        return b;
    }

    std::vector<PictureRecord> Records() const
    {
        Bytes b = DbBytes();
        // Integer division drops any partial record at the end of the file.
        std::vector<PictureRecord> records(b.size() / PICTURE_RECORD_SIZE);
        for (size_t i = 0; i < records.size(); i++)
            DecodePictureRecord(b.data() + i * PICTURE_RECORD_SIZE, &records[i]);
        return records;
    }

    static void Pump() { vt::PumpMessages(); }

    void OpenSheet()
    {
        // The sheet holds the picture page at index 0 and an empty page at index 1. Pumping lets
        // the page finish its set-up and first activation before its handle is read.
        sheet_ = vt::OpenPageSheet(gInstance, IDD_PICTURES_PAGE, PicturesPageProc, "Bilder ");
        ASSERT_NE(sheet_, nullptr);
        Pump();
        page_ = PropSheet_IndexToHwnd(sheet_, 0);
        ASSERT_NE(page_, nullptr);
    }

    void Click(int id)
    {
        // BN_CLICKED is sent straight to the page. An auto check box therefore keeps its state,
        // and a disabled button still reaches the page, so the page's own checks must refuse it.
        SendMessageA(page_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(page_, id));
        Pump();
    }

    // A click as the user makes it: an auto check box changes its state too.
    void Toggle(int id)
    {
        SendDlgItemMessageA(page_, id, BM_CLICK, 0, 0);
        Pump();
    }

    void LeavePage()
    {
        // Changing the selection to index 1 sends the picture page its leave notification.
        PropSheet_SetCurSel(sheet_, nullptr, 1);
        Pump();
    }

    void BackToPage()
    {
        PropSheet_SetCurSel(sheet_, nullptr, 0);
        Pump();
    }

    void Apply()
    {
        PropSheet_PressButton(sheet_, PSBTN_APPLYNOW);
        Pump();
    }

    // OK or Cancel, and the sheet's end as a modeless sheet's owner ends it.
    void Close(int button)
    {
        PropSheet_PressButton(sheet_, button);
        Pump();
        // Once OK or Cancel has gone through, a modeless sheet reports no current page, and its
        // owner must then destroy the window.
        EXPECT_EQ(PropSheet_GetCurrentPageHwnd(sheet_), nullptr) << "the sheet did not end";
        DestroyWindow(sheet_);
        sheet_ = nullptr;
        page_ = nullptr;
        Pump();
    }

    void AddThroughDialog(const std::string& result)
    {
        gOpenResult = result;
        Click(IDC_PICS_ADD);
    }

    // A null handle means the preview shows no bitmap.
    HBITMAP Preview() const { return (HBITMAP)SendDlgItemMessageA(page_, IDC_PICS_PREVIEW, STM_GETIMAGE, IMAGE_BITMAP, 0); }

    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(page_, id)) != 0; }

    std::string Text(int id) const
    {
        char text[256] = "";
        GetDlgItemTextA(page_, id, text, sizeof(text));
        return text;
    }

    static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    static Bytes FileBytes(const std::string& path)
    {
        Bytes b;
        vt::ReadFileBytes(path, &b);
        return b;
    }

    static HMODULE gProgram;
    std::string work_, data_, pictures_;
    HWND sheet_ = nullptr;
    HWND page_ = nullptr;
};

HMODULE PicturesPage::gProgram = nullptr;

// djpeg's reading of a JPEG the page wrote; Wine does not wait for Unix
// children, so the result appears whole by a rename.
bool DecodeWithDjpeg(const std::string& jpeg, vt::Pnm* picture)
{
    // djpeg writes to the .tmp file and the mv renames it to the .ppm, so ReadPnm never sees a
    // file that is only half written.
    std::string ppm = jpeg + ".ppm", tmp = jpeg + ".tmp";
    vt::RunHost("/bin/sh", {"-c", "\"djpeg -pnm '" + vt::UnixPath(jpeg) + "' > '" + vt::UnixPath(tmp) + "' && mv '" +
                                      vt::UnixPath(tmp) + "' '" + vt::UnixPath(ppm) + "'\""});
    // Polls 200 times at 50 ms, 10 seconds in all, and deletes the .ppm once it has been read.
    for (int i = 0; i < 200; i++) {
        if (vt::ReadPnm(ppm, picture)) {
            DeleteFileA(ppm.c_str());
            return true;
        }
        Sleep(50);
    }
    return false;
}

TEST_F(PicturesPage, AnAddedPictureGetsTheNextFreeThumbnailNameInTheDataFolder)
{
    WriteDb({Builtin(1), Builtin(2)});
    const Bytes taken = {1, 2, 3};
    // Sonne.JPG and Sonne_1.JPG are already taken in the data folder, so the new thumbnail must be
    // named Sonne_2.JPG. The two three-byte files must come through unchanged.
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "Sonne.JPG", taken));
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "Sonne_1.JPG", taken));
    const std::string picture = pictures_ + "Sonne.jpg";
    Picture(picture);
    const Bytes pictureBytes = FileBytes(picture);
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());

    // A single selection is the path, its terminator and the list's closing zero.
    AddThroughDialog(picture + std::string(2, '\0'));
    EXPECT_EQ(gOpenRequest.nMaxFile, 8000u);
    EXPECT_EQ(gOpenRequest.Flags, (DWORD)(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT |
                                          OFN_SHOWHELP | OFN_HIDEREADONLY));
    EXPECT_STREQ(gOpenRequest.lpstrFilter, "Bitmaps");
    // The description "Bitmaps" is 7 characters plus its zero, so the pattern list starts at
    // offset 8.
    EXPECT_STREQ(gOpenRequest.lpstrFilter + 8, "*.jpg;*.jpeg;*.bmp;*.gif;*.psd;*.png;*.pcx;*.tif;*.tiff;*.wmf");

    std::vector<PictureRecord> records = Records();
    // The file now holds the two built-ins and the new record, and the page has moved to the new
    // record at index 2.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(gPicturesPage.currentIndex, 2);
    EXPECT_STREQ(records[2].picture, picture.c_str());
    EXPECT_STREQ(records[2].thumbnail, (data_ + "Sonne_2.JPG").c_str());
    EXPECT_NE(Preview(), nullptr);
    vt::Pnm thumbnail;
    ASSERT_TRUE(DecodeWithDjpeg(data_ + "Sonne_2.JPG", &thumbnail));
    // The thumbnail must be a JPEG that djpeg can decode at 150 by 112. The original picture must
    // not have been touched.
    EXPECT_EQ(thumbnail.width, 150);
    EXPECT_EQ(thumbnail.height, 112);
    EXPECT_EQ(FileBytes(picture), pictureBytes);
    EXPECT_EQ(FileBytes(data_ + "Sonne.JPG"), taken);
    EXPECT_EQ(FileBytes(data_ + "Sonne_1.JPG"), taken);
}

TEST_F(PicturesPage, AThumbnailOutsideTheDataFolderIsNeverOverwritten)
{
    const std::string picture = pictures_ + "Sonne.jpg", foreign = pictures_ + "Vorschau.jpg";
    Picture(picture);
    const Bytes foreignBytes = {'n', 'o', 't', ' ', 'm', 'i', 'n', 'e'};
    ASSERT_TRUE(vt::WriteFileBytes(foreign, foreignBytes));
    // The foreign file is a day older than the picture.
    HANDLE file = CreateFileA(foreign.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME old;
    GetSystemTimeAsFileTime(&old);
    ULARGE_INTEGER t = {{old.dwLowDateTime, old.dwHighDateTime}};
    // 864000000000 is one day in FILETIME's 100-nanosecond units: 86400 seconds times 10^7.
    t.QuadPart -= 864000000000ULL;
    old = {t.LowPart, t.HighPart};
    SetFileTime(file, nullptr, nullptr, &old);
    CloseHandle(file);
    // Record 0 names the foreign file as its thumbnail. Showing that record must write a new
    // thumbnail in the data folder rather than overwrite the foreign file.
    WriteDb({User(picture, foreign), Builtin(1)});

    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(FileBytes(foreign), foreignBytes);
    EXPECT_STREQ(Records()[0].thumbnail, (data_ + "Sonne.JPG").c_str());
    vt::Pnm thumbnail;
    ASSERT_TRUE(DecodeWithDjpeg(data_ + "Sonne.JPG", &thumbnail));
    EXPECT_EQ(thumbnail.width, 150);
    EXPECT_NE(Preview(), nullptr);
}

TEST_F(PicturesPage, AddAppendsOneRecordPerFileAndShowsTheFirst)
{
    WriteDb({Builtin(1), Builtin(2)});
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        Picture(pictures_ + name);
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    const size_t before = DbBytes().size();

    std::string folder = work_ + "\\pictures";
    std::string tooLong(300 - folder.size() - 1, 'x');
    ASSERT_EQ((folder + "\\" + tooLong).size(), 300u);
    // The multi-select result is the folder and then each name, every one ending in a zero, with
    // an extra zero at the end. The folder joined to the middle name is exactly 300 characters
    // long.
    std::string multi = folder + '\0' + "a.jpg" + '\0' + tooLong + '\0' + "b.jpg" + '\0' + "c.jpg" + '\0' + '\0';
    AddThroughDialog(multi);
    // The long path is skipped. a, b and c bring the count from 2 to 5, and the page shows a, the
    // first record added, at index 2.
    EXPECT_EQ(gPicturesPage.currentIndex, 2);
    EXPECT_EQ(gPicturesPage.recordCount, 5);
    AddThroughDialog(pictures_ + "d.jpg" + std::string(2, '\0'));
    EXPECT_EQ(gPicturesPage.currentIndex, 5);

    std::vector<PictureRecord> records = Records();
    ASSERT_EQ(records.size(), 6u);
    // Exactly four records are appended in all, none of them for the 300-character path.
    EXPECT_EQ(DbBytes().size(), before + 4 * PICTURE_RECORD_SIZE);
    const char* names[] = {"a", "b", "c", "d"};
    for (int k = 0; k < 4; k++) {
        const PictureRecord& r = records[2 + k];
        std::string path = pictures_ + names[k] + ".jpg";
        // The defaults every new record gets: state 2, all seven weekdays, 0 to 24 hours, January
        // to December, crop on and saturation step 5.
        EXPECT_EQ(r.state, 2) << k;
        EXPECT_EQ(r.weekdayMask, 127) << k;
        EXPECT_EQ(r.hourFrom, 0) << k;
        EXPECT_EQ(r.hourTo, 24) << k;
        EXPECT_EQ(r.monthFrom, 1) << k;
        EXPECT_EQ(r.monthTo, 12) << k;
        EXPECT_EQ(r.cropToFill, 1) << k;
        EXPECT_EQ(r.saturationStep, 5) << k;
        EXPECT_EQ(r.brightness | r.contrast | r.sharpness | (int)r.background, 0) << k;
        EXPECT_EQ(r.version, 0) << k;
        EXPECT_STREQ(r.picture, path.c_str()) << k;
        // Shown records (the first of each Add) have their thumbnail now.
        std::string thumbnail = (k == 0 || k == 3) ? data_ + names[k] + ".JPG" : path;
        EXPECT_STREQ(r.thumbnail, thumbnail.c_str()) << k;
    }

    // Back to the first added record, then Last reaches the fourth.
    Click(IDC_PICS_FIRST);
    // Starting from index 0, two Nexts reach index 2, the first record added.
    for (int i = 0; i < 2; i++)
        Click(IDC_PICS_NEXT);
    EXPECT_EQ(gPicturesPage.currentIndex, 2);
    Click(IDC_PICS_LAST);
    EXPECT_EQ(gPicturesPage.currentIndex, 5);
    // On the last record both Last and Next are disabled.
    EXPECT_FALSE(Enabled(IDC_PICS_LAST));
    EXPECT_FALSE(Enabled(IDC_PICS_NEXT));

    // A selection that does not fit the buffer adds nothing.
    AddThroughDialog(folder + '\0' + std::string(8000, 'y') + '\0' + '\0');
    // The 8000-character name does not fit the page's 8000-byte buffer, so AnswerOpenFile fails
    // and no record is added.
    EXPECT_EQ(Records().size(), 6u);
}

TEST_F(PicturesPage, BackAtTheFirstAndNextAtTheLastRecordChangeNothing)
{
    WriteDb({Builtin(1), Builtin(2), Builtin(3)});
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    const Bytes before = DbBytes();
    // At index 0 Back and First are disabled. Click still sends the command, so the index stays at
    // 0 only because the page checks its bounds.
    EXPECT_FALSE(Enabled(IDC_PICS_BACK));
    EXPECT_FALSE(Enabled(IDC_PICS_FIRST));
    Click(IDC_PICS_BACK);
    EXPECT_EQ(gPicturesPage.currentIndex, 0);
    Click(IDC_PICS_LAST);
    EXPECT_EQ(gPicturesPage.currentIndex, 2);
    EXPECT_TRUE(Enabled(IDC_PICS_BACK));
    EXPECT_FALSE(Enabled(IDC_PICS_NEXT));
    Click(IDC_PICS_NEXT);
    EXPECT_EQ(gPicturesPage.currentIndex, 2);
    Click(IDC_PICS_BACK);
    EXPECT_EQ(gPicturesPage.currentIndex, 1);
    // Moving between records writes nothing, and the file stays the same byte for byte.
    EXPECT_EQ(DbBytes(), before);
}

TEST_F(PicturesPage, ADatabaseOfRemovedRecordsShowsAtOnceAndWritesNothing)
{
    std::vector<PictureRecord> records;
    for (int n = 1; n <= 12; n++) {
        records.push_back(Builtin(n));
        // Every record has state 0, so there is nothing to show.
        records.back().state = 0;
    }
    WriteDb(records);
    const Bytes before = DbBytes();
    DWORD start = GetTickCount();
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    // Opening must not spend a second searching through the twelve records.
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_FALSE(Enabled(IDC_PICS_REMOVE));
    EXPECT_FALSE(Enabled(IDC_PICS_NEXT));
    EXPECT_FALSE(Enabled(IDC_PICS_BRIGHTNESS));
    EXPECT_TRUE(Enabled(IDC_PICS_ADD));
    // These commands reach the page even though the buttons are disabled, and none of them, nor
    // Apply, may write to the file.
    Click(IDC_PICS_NEXT);
    Click(IDC_PICS_LAST);
    Click(IDC_PICS_REMOVE);
    Apply();
    EXPECT_EQ(DbBytes(), before);
    Close(PSBTN_CANCEL);
    EXPECT_EQ(DbBytes(), before);
}

TEST_F(PicturesPage, CancelBringsBackTheDatabaseAndEveryFile)
{
    const std::string user = pictures_ + "Haus.jpg", online = data_ + "online\\Baum.jpg";
    const std::string added = pictures_ + "Neu.jpg";
    for (const std::string& p : {user, online, added})
        Picture(p);
    WriteDb({Builtin(1), Builtin(2), User(user, user), User(online, online)});
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    const Bytes opened = DbBytes();

    // The user picture and the online picture get their thumbnails when shown.
    Click(IDC_PICS_LAST);
    // Last shows the online record at index 3, and Back shows the user record at index 2. Each
    // record gets its data-folder thumbnail when it is shown.
    Click(IDC_PICS_BACK);
    ASSERT_STREQ(Records()[2].thumbnail, (data_ + "Haus.JPG").c_str());
    ASSERT_STREQ(Records()[3].thumbnail, (data_ + "Baum.JPG").c_str());
    std::vector<std::string> files = {user, online, added, data_ + "Haus.JPG", data_ + "Baum.JPG"};

    // The added picture becomes index 4. First, Next and Next then lead back to the user picture
    // at index 2.
    AddThroughDialog(added + std::string(2, '\0'));
    Click(IDC_PICS_FIRST);
    Click(IDC_PICS_NEXT);
    Click(IDC_PICS_NEXT);
    Click(IDC_PICS_REMOVE);   // the user picture
    Click(IDC_PICS_LAST);
    Click(IDC_PICS_BACK);
    // Before the online record is removed, its path confirms that Back really reached it.
    ASSERT_STREQ(Records()[gPicturesPage.currentIndex].picture, online.c_str());
    Click(IDC_PICS_REMOVE);   // the online picture
    Click(IDC_PICS_FIRST);
    Toggle(IDC_PICS_SUNDAY);   // a built-in changed
    // Leaving the record stores the changed weekday, so the file now differs from the copy taken
    // at opening.
    Click(IDC_PICS_NEXT);
    ASSERT_NE(DbBytes(), opened);

    Close(PSBTN_CANCEL);
    // Cancel restores the exact bytes, and every file stays, including the thumbnails made while
    // the sheet was open.
    EXPECT_EQ(DbBytes(), opened);
    for (const std::string& f : files)
        EXPECT_TRUE(Exists(f)) << f;
}

TEST_F(PicturesPage, CancelWithoutACopyOfItsOwnPutsBackNoOlderCopy)
{
    // No database when the page opens, but a copy left from some earlier time.
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "bilder.temp", Encoded({Builtin(1), Builtin(2), Builtin(3)})));
    // The page opened with no database, so Cancel must keep the one record just added and not put
    // back the three records of the old bilder.temp.
    const std::string picture = pictures_ + "Sonne.jpg";
    Picture(picture);
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    // Without a database there is no record to preview.
    EXPECT_EQ(Preview(), nullptr);
    AddThroughDialog(picture + std::string(2, '\0'));
    ASSERT_EQ(Records().size(), 1u);
    Close(PSBTN_CANCEL);
    std::vector<PictureRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].picture, picture.c_str());
}

TEST_F(PicturesPage, ApplyThenLeavingThePageCompactsAndOkDeletesTheOnlinePicture)
{
    const std::string user = pictures_ + "Haus.jpg", online = data_ + "online\\Baum.jpg";
    const std::string kept = pictures_ + "Berg.jpg";
    for (const std::string& p : {user, online, kept})
        Picture(p);
    Picture(data_ + "Haus.JPG");
    Picture(data_ + "Baum.JPG");
    Picture(data_ + "Berg.JPG");
    WriteDb({Builtin(1), Builtin(2), User(user, data_ + "Haus.JPG"), User(online, data_ + "Baum.JPG"),
             User(kept, data_ + "Berg.JPG")});
    const Bytes original = DbBytes();
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());

    Click(IDC_PICS_REMOVE);   // built-in 1: only its weekdays go
    Click(IDC_PICS_NEXT);
    Click(IDC_PICS_NEXT);
    ASSERT_STREQ(Records()[gPicturesPage.currentIndex].picture, user.c_str());
    Click(IDC_PICS_REMOVE);
    Click(IDC_PICS_NEXT);
    ASSERT_STREQ(Records()[gPicturesPage.currentIndex].picture, online.c_str());
    Click(IDC_PICS_REMOVE);
    Click(IDC_PICS_LAST);
    Apply();
    // Apply writes the removal states but keeps all 5 records in the file. Only leaving the page
    // drops them.
    EXPECT_EQ(DbBytes().size(), 5u * PICTURE_RECORD_SIZE) << "compacted before the page was left";

    // After compaction two built-ins and the kept record remain. The removed user record's
    // thumbnail is gone, its original stays, and the online picture waits for OK.
    LeavePage();
    std::vector<PictureRecord> records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[2].picture, kept.c_str());
    EXPECT_FALSE(Exists(data_ + "Haus.JPG"));
    EXPECT_TRUE(Exists(user));
    EXPECT_TRUE(Exists(online)) << "deleted before OK";
    EXPECT_TRUE(Exists(data_ + "Berg.JPG"));

    // The built-in record differs only in its weekday mask.
    const Bytes now = DbBytes();
    // PRO_WEEKDAYS and the byte after it hold the weekday mask. Every other byte of record 0 must
    // match the original file.
    for (size_t i = 0; i < PICTURE_RECORD_SIZE; i++) {
        if (i != PRO_WEEKDAYS && i != PRO_WEEKDAYS + 1) {
            ASSERT_EQ(now[i], original[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(records[0].weekdayMask, 0);

    BackToPage();
    // Compaction can move the current record, so the test only checks that the index lies inside
    // the three records.
    EXPECT_GE(gPicturesPage.currentIndex, 0);
    EXPECT_LT(gPicturesPage.currentIndex, 3);
    EXPECT_EQ(gPicturesPage.recordCount, 3);
    // Sunday is bit 0, so 127 with it cleared is 126. The toggle is stored when First leaves the
    // record, and it lands on record 2.
    Toggle(IDC_PICS_SUNDAY);
    Click(IDC_PICS_FIRST);
    EXPECT_EQ(Records()[2].weekdayMask, 126);
    EXPECT_EQ(DbBytes().size(), 3u * PICTURE_RECORD_SIZE);

    Close(PSBTN_OK);
    // OK deletes the online picture, because no record names it any more.
    EXPECT_FALSE(Exists(online));
    EXPECT_EQ(Records().size(), 3u);
}

TEST_F(PicturesPage, AnOnlinePictureStillNamedByARecordIsKept)
{
    const std::string online = data_ + "online\\Baum.jpg";
    Picture(online);
    // Both records name the same online file. After one is removed, the remaining record still
    // names it, so OK keeps the file.
    WriteDb({User(online, online), User(online, online)});
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    Click(IDC_PICS_REMOVE);
    Close(PSBTN_OK);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_TRUE(Exists(online));
}

TEST_F(PicturesPage, TrackbarsLabelsAndListsFollowTheRecord)
{
    PictureRecord late = Builtin(2);
    late.hourFrom = 22;
    late.hourTo = 24;
    WriteDb({Builtin(1), late});
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    // A freshly opened page has not marked the sheet changed, so the sheet's Apply button is
    // disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet_, kApplyButton)));

    HWND brightness = GetDlgItem(page_, IDC_PICS_BRIGHTNESS);
    // The position is set first, and then the scroll message a trackbar sends is delivered. The
    // label and the Apply button follow that message.
    SendMessageA(brightness, TBM_SETPOS, TRUE, 20);
    SendMessageA(page_, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 20), (LPARAM)brightness);
    Pump();
    EXPECT_EQ(Text(IDC_PICS_BRIGHTNESSLABEL), "Helligkeit (+20%):");
    // Saturation is shown as the step minus 5, with step 5 as "normal". Step 9 therefore shows +4
    // below, and step 0 shows -5 in a later test.
    EXPECT_EQ(Text(IDC_PICS_SATURATIONLABEL), "S\xE4ttigung (normal):");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet_, kApplyButton)));
    Click(IDC_PICS_NEXT);
    // Next stores the brightness on the record being left.
    EXPECT_EQ(Records()[0].brightness, 20);

    // The late record: 22:00 to the end of the day.
    EXPECT_EQ(SendDlgItemMessageA(page_, IDC_PICS_HOURTO, CB_GETCURSEL, 0, 0), 23);
    // An hourTo of 24 selects the list's last entry, index 23, which reads "23:59".
    EXPECT_EQ(Text(IDC_PICS_HOURTO), "23:59");
    EXPECT_EQ(Text(IDC_PICS_HOURFROM), "22:00");

    // TB_ENDTRACK in wParam marks the end of a drag, and the labels are updated for it as well.
    SendDlgItemMessageA(page_, IDC_PICS_SHARPNESS, TBM_SETPOS, TRUE, -2);
    SendMessageA(page_, WM_HSCROLL, TB_ENDTRACK, (LPARAM)GetDlgItem(page_, IDC_PICS_SHARPNESS));
    SendDlgItemMessageA(page_, IDC_PICS_SATURATION, TBM_SETPOS, TRUE, 9);
    SendMessageA(page_, WM_HSCROLL, TB_ENDTRACK, (LPARAM)GetDlgItem(page_, IDC_PICS_SATURATION));
    EXPECT_EQ(Text(IDC_PICS_SHARPNESSLABEL), "Sch\xE4rfe (-2):");
    EXPECT_EQ(Text(IDC_PICS_SATURATIONLABEL), "S\xE4ttigung (+4):");
    // Standard resets brightness, contrast and sharpness to 0 and saturation to step 5.
    Click(IDC_PICS_STANDARD);
    for (int id : {IDC_PICS_BRIGHTNESS, IDC_PICS_CONTRAST, IDC_PICS_SHARPNESS})
        EXPECT_EQ(SendDlgItemMessageA(page_, id, TBM_GETPOS, 0, 0), 0) << id;
    EXPECT_EQ(SendDlgItemMessageA(page_, IDC_PICS_SATURATION, TBM_GETPOS, 0, 0), 5);
    EXPECT_EQ(Text(IDC_PICS_SHARPNESSLABEL), "Sch\xE4rfe (normal):");

    // The background colour through the colour dialog.
    Click(IDC_PICS_NOCROP);
    // Turning cropping off enables the background colour button.
    EXPECT_TRUE(Enabled(IDC_PICS_BACKGROUND));
    gColourAnswer = RGB(10, 120, 230);
    Click(IDC_PICS_BACKGROUND);
    // The colour dialog is opened with the record's stored background of 0 as its starting colour.
    EXPECT_EQ(gColourRequest.rgbResult, 0u);
    EXPECT_EQ(gColourRequest.Flags, (DWORD)(CC_RGBINIT | CC_FULLOPEN | CC_SOLIDCOLOR));
    EXPECT_NE(gColourRequest.lpCustColors, nullptr);
    Click(IDC_PICS_FIRST);
    PictureRecord stored = Records()[1];
    EXPECT_EQ(stored.brightness, 0);
    EXPECT_EQ(stored.contrast, 0);
    EXPECT_EQ(stored.saturationStep, 5);
    EXPECT_EQ(stored.sharpness, 0);
    // The values are stored when First leaves record 1, together with crop off.
    EXPECT_EQ(stored.background, (uint32_t)RGB(10, 120, 230));
    EXPECT_EQ(stored.cropToFill, 0);
    EXPECT_EQ(stored.hourTo, 24) << "an untouched list keeps the stored end of the day";
}

TEST_F(PicturesPage, TheColourDialogMarksThePageChanged)
{
    WriteDb({Builtin(1)});
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(IsWindowEnabled(GetDlgItem(sheet_, kApplyButton)));
    gColourAnswer = RGB(1, 2, 3);
    Click(IDC_PICS_BACKGROUND);
    // The colour dialog alone must enable Apply, and Apply then writes the colour to record 0.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet_, kApplyButton)));
    Apply();
    EXPECT_EQ(Records()[0].background, (uint32_t)RGB(1, 2, 3));
}

TEST_F(PicturesPage, AMissingOriginalAsksBeforeItIsRemoved)
{
    const std::string gone = pictures_ + "Weg.jpg";
    WriteDb({Builtin(1), User(gone, gone), Builtin(2)});
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    Click(IDC_PICS_NEXT);
    ASSERT_EQ(gPicturesPage.currentIndex, 1);

    gBoxAnswer = IDNO;
    Click(IDC_PICS_SHOWNOW);
    // The picture file was never created, so Show now asks with a single yes/no question box.
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "Die Originaldatei wurde nicht gefunden. M\xF6"
                              "chten Sie das Bild entfernen?");
    EXPECT_EQ(gBoxes[0].caption, "KV840");
    EXPECT_EQ(gBoxes[0].flags, (UINT)(MB_ICONQUESTION | MB_YESNO));
    // With No the record keeps state 2 and no wallpaper is set.
    EXPECT_EQ(Records()[1].state, 2);
    EXPECT_TRUE(gDesktopCalls.empty());

    gBoxAnswer = IDYES;
    Click(IDC_PICS_SHOWNOW);
    EXPECT_EQ(gBoxes.size(), 2u);
    // Yes sets the record's state to 0 and moves the page to index 0, still without touching the
    // desktop.
    EXPECT_EQ(Records()[1].state, 0);
    EXPECT_EQ(gPicturesPage.currentIndex, 0);
    EXPECT_TRUE(gDesktopCalls.empty());
}

TEST_F(PicturesPage, ShowNowSetsThePictureOnTheDesktop)
{
    const std::string picture = pictures_ + "Sonne.jpg";
    Picture(picture);
    WriteDb({User(picture, picture), Builtin(1)});
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    Click(IDC_PICS_SHOWNOW);
    EXPECT_TRUE(gBoxes.empty());
    char value[MAX_PATH] = "";
    DWORD size = sizeof(value);
    // Show now stores the shown picture's path as the OldPic value under the settings key.
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, SETTINGS_KEY, "OldPic", RRF_RT_REG_SZ, nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, picture.c_str());
    ASSERT_EQ(gRendered.size(), 1u);
    EXPECT_EQ(gRendered[0], picture);
    ASSERT_EQ(gDesktopCalls.size(), 1u);
    const std::string& path = gDesktopCalls[0];
    // The desktop receives a file ending in wallpaper.bmp, 54 + 64 * 48 * 3 = 9270 bytes at
    // SmallScreen's size.
    EXPECT_EQ(path.substr(path.size() - 13), "wallpaper.bmp");
    EXPECT_EQ(FileBytes(path).size(), 54u + 64 * 48 * 3);

    // A click on the preview makes the thumbnail again and shows the picture once more.
    const std::string thumbnail = data_ + "Sonne.JPG";
    ASSERT_STREQ(Records()[0].thumbnail, thumbnail.c_str());
    ASSERT_TRUE(DeleteFileA(thumbnail.c_str()));
    // The preview click must recreate the deleted thumbnail under the same name and set the
    // wallpaper a second time.
    Click(IDC_PICS_PREVIEW);
    EXPECT_TRUE(Exists(thumbnail));
    EXPECT_STREQ(Records()[0].thumbnail, thumbnail.c_str());
    EXPECT_EQ(gDesktopCalls.size(), 2u);
}

TEST_F(PicturesPage, ShowsTheRecordAsANewUserSeesIt)
{
    const std::string picture = pictures_ + "Sonne.jpg";
    Picture(picture);
    PictureRecord grey = User(picture, picture);
    grey.saturationStep = 0;
    grey.weekdayMask = 0x3E;   // Monday to Friday
    grey.monthFrom = 3;
    grey.monthTo = 9;
    grey.hourFrom = 6;
    grey.hourTo = 20;
    WriteDb({grey, Builtin(1)});
    OpenSheet();
    ASSERT_FALSE(HasFatalFailure());
    // The sheet is raised at 40,40 and given 300 ms to paint before the screenshot is taken.
    SetWindowPos(sheet_, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump();
    Sleep(300);
    Pump();

    // Check box IDC_PICS_SUNDAY + day for days 0 to 6. 0x3E sets bits 1 to 5, so day 0 and day 6
    // stay unchecked.
    for (int day = 0; day < 7; day++)
        EXPECT_EQ(IsDlgButtonChecked(page_, IDC_PICS_SUNDAY + day), (0x3E >> day) & 1 ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(Text(IDC_PICS_MONTHFROM), "M\xE4rz");
    EXPECT_EQ(Text(IDC_PICS_MONTHTO), "September");
    EXPECT_EQ(Text(IDC_PICS_HOURFROM), "06:00");
    EXPECT_EQ(Text(IDC_PICS_HOURTO), "20:59");
    EXPECT_EQ(Text(IDC_PICS_SATURATIONLABEL), "S\xE4ttigung (-5):");

    vt::Pnm shot;
    ASSERT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/pictures_page.png"), &shot));
    RECT preview;
    GetWindowRect(GetDlgItem(page_, IDC_PICS_PREVIEW), &preview);
    // The preview must lie inside the screenshot before its pixels are read.
    ASSERT_GE(preview.left, 0);
    ASSERT_LE(preview.right, shot.width);
    ASSERT_LE(preview.bottom, shot.height);
    // Inside the frame: grey pixels of several shades (the picture, not a blank).
    int notGrey = 0, lightest = 0, darkest = 255;
    for (int y = preview.top + 4; y < preview.bottom - 4; y++)
        for (int x = preview.left + 4; x < preview.right - 4; x++) {
            const uint8_t* p = &shot.pixels[((size_t)y * shot.width + x) * 3];
            if (std::max({abs(p[0] - p[1]), abs(p[1] - p[2]), abs(p[0] - p[2])}) > 6)
                notGrey++;
            lightest = std::max<int>(lightest, p[0]);
            darkest = std::min<int>(darkest, p[0]);
        }
    // Saturation step 0 must leave no coloured pixel, and a spread of more than 60 in the first
    // channel rules out a blank preview.
    EXPECT_EQ(notGrey, 0);
    EXPECT_GT(lightest - darkest, 60);
    // The preview control is at least as large as the 150 by 112 thumbnail.
    EXPECT_GE(preview.right - preview.left, 150);
    EXPECT_GE(preview.bottom - preview.top, 112);
}

}  // namespace
