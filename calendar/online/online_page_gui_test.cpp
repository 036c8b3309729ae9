// The "Bilder online" page in a modeless property sheet of the test's own,
// with a second, empty page: dialogs 132 and 133 and the bitmaps come from
// bin/vesko.exe loaded as a data file, the data folder and the registry are
// the test's own, and the server is the loopback web server.
#include "online/online_test_support.h"

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app.h"
#include "common/picturedb/picture_record.h"
#include "online/online_page.h"
#include "online/online_page_res.h"
#include "options/pictures_page.h"
#include "tests/support/page_sheet.h"
#include "tests/support/test_support.h"
#include "text/text.h"

namespace {

using namespace onlinetest;

// The status text the page shows after any failed download: the default that ShowRecord, Preview,
// Install and UpdateNow pass for the FEHLERDOWNLOAD key.
const char kFehler[] = "Fehler beim Runterladen!";
// Five records over two themes.
const std::vector<std::string> kFive = {"20100601,1,a1.jpg", "20100602,2,b2.jpg", "20100603,1,c3.jpg",
                                        "20100604,1,d4.jpg", "20100605,2,e5.jpg"};

// The topics the test's help sink has received since SetUp. It is a function-local static because
// the sink is a lambda without captures.
std::vector<int>& HelpTopics()
{
    static std::vector<int> topics;
    return topics;
}

// Every text the status line was given, in order.
std::vector<std::string>& StatusTexts()
{
    static std::vector<std::string> texts;
    return texts;
}
// The status control's own window procedure, saved by OpenSheet when it subclasses the control.
// RecordStatus passes every message on to it, so the control still shows its text.
WNDPROC gStatusProc;
// Logs each WM_SETTEXT before the control handles it. A text that a later step overwrites within
// the same click can therefore still be checked, such as Install's "Bild wurde hinzugefügt" before
// the refresh's "Bereits installiert". A null text is logged as empty.
LRESULT CALLBACK RecordStatus(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        StatusTexts().push_back(lParam ? (const char*)lParam : "");
    return CallWindowProcA(gStatusProc, window, message, wParam, lParam);
}

class OnlinePage : public OnlineTest {
protected:
    // Runs once for the suite. It registers the common control classes that the sheet's tab and
    // the progress bar need, and loads the program file only for its resources. A failed load
    // leaves gProgram null, which each SetUp then reports.
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&init);
        gProgram = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }

    // gOnlinePage outlives the page, so it is set back to the program's own starting values.
    // firstActivation is cleared so that Install setting it can be seen, and help requests are
    // recorded through gHelpSink.
    void SetUp() override
    {
        OnlineTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(gProgram, nullptr) << "bin/vesko.exe cannot be loaded as a data file";
        // The page loads dialogs 132 and 133 and the "NOUPDATE" and "ONLINEBANNER" bitmaps from
        // gInstance.
        gInstance = gProgram;
        gOnlinePage = OnlinePageState{0, 0, 1, 0, 0, 0, 0, nullptr, nullptr, ""};
        gPicturesPage.firstActivation = 0;
        HelpTopics().clear();
        gHelpSink = [](HWND, int topic) { HelpTopics().push_back(topic); };
        thumb_ = ReadAll(vt::FixturePath("online_thumb.jpg"));
        preview_ = ReadAll(vt::FixturePath("online_preview.jpg"));
        ASSERT_FALSE(thumb_.empty());
        ASSERT_FALSE(preview_.empty());
    }

    // Destroying the sheet and pumping first lets the page's WM_DESTROY run its cleanup before the
    // base fixture's TearDown: the preview window and file, the progress bar and the bitmaps.
    void TearDown() override
    {
        if (sheet_)
            DestroyWindow(sheet_);
        Pump();
        gHelpSink = nullptr;
        OnlineTest::TearDown();
    }

    // Every URL the page builds through ServerUrl then points at this loopback server.
    void StartServer()
    {
        server_.reset(new vt::WebServer());
        ASSERT_TRUE(server_->Started());
        SetServerBase(server_->Base().c_str());
    }

    // The catalogue in the data folder, each id's thumbnail served.
    void Catalogue(const std::vector<std::string>& lines)
    {
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", Encode(lines)));
        // The served key joins the thumbnail query's A=1 with the id after the last comma.
        // "20100601,1,a1.jpg" is served under "A1\a1.jpg", the key the tests pair with the query
        // "A=1&B=a1.jpg".
        for (const std::string& line : lines)
            Serve(*server_, "A1\\" + line.substr(line.rfind(',') + 1), thumb_);
    }

    // The theme list that FillThemes reads when the page gets WM_APP_ONLINETHEMES.
    void Themes(const std::string& text) { ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinethemen.dat", Bytes(text))); }

    static void Pump() { vt::PumpMessages(); }

    // Pumping lets WM_INITDIALOG and PSN_SETACTIVE run, so the first record is already shown. Only
    // then is the status log cleared and the control subclassed, so StatusTexts holds just what
    // later steps set.
    void OpenSheet()
    {
        sheet_ = vt::OpenPageSheet(gInstance, IDD_ONLINE_PAGE, OnlinePicturesPageProc, "Bilder online");
        ASSERT_NE(sheet_, nullptr);
        Pump();
        // The page under test is the sheet's first page; index 1 is the empty second page.
        page_ = PropSheet_IndexToHwnd(sheet_, 0);
        ASSERT_NE(page_, nullptr);
        StatusTexts().clear();
        gStatusProc = (WNDPROC)SetWindowLongPtrA(GetDlgItem(page_, IDC_ONLINE_STATUS), GWLP_WNDPROC, (LONG_PTR)RecordStatus);
    }

    // Sends the click straight to the page rather than to the button, so it works on a disabled
    // button too. The second Install in InstallAddsOneRecordOnceAndShowsItInstalled relies on
    // that.
    void Click(int id)
    {
        SendMessageA(page_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(page_, id));
        Pump();
    }

    // BM_CLICK goes through the real checkbox, so its check mark flips and the page gets the
    // notification that marks the sheet changed.
    void Toggle(int id)
    {
        SendDlgItemMessageA(page_, id, BM_CLICK, 0, 0);
        Pump();
    }

    // Selects the combo item whose data is theme, as the user does.
    void ChooseTheme(int theme)
    {
        // FillThemes skips themes without a name, so an item's index and its theme number can
        // differ. The item is therefore found by its data.
        HWND combo = GetDlgItem(page_, IDC_ONLINE_THEME);
        const int items = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
        int item = -1;
        for (int i = 0; i < items; ++i)
            if ((int)SendMessageA(combo, CB_GETITEMDATA, i, 0) == theme)
                item = i;
        ASSERT_GE(item, 0) << "no item for theme " << theme;
        SendMessageA(combo, CB_SETCURSEL, item, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification that the user's choice would
        // give is sent by hand.
        SendMessageA(page_, WM_COMMAND, MAKEWPARAM(IDC_ONLINE_THEME, CBN_SELCHANGE), (LPARAM)combo);
        Pump();
    }

    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(page_, id)) != 0; }

    std::string Text(int id) const
    {
        char text[512] = "";
        GetDlgItemTextA(page_, id, text, sizeof(text));
        return text;
    }

    // Width and height of the picture in 1684, 0 x 0 for none.
    SIZE Thumbnail() const
    {
        HBITMAP bitmap = (HBITMAP)SendDlgItemMessageA(page_, IDC_ONLINE_THUMBNAIL, STM_GETIMAGE, IMAGE_BITMAP, 0);
        BITMAP info = {};
        // No bitmap, or one that GetObjectA cannot describe, counts as 0 x 0.
        if (!bitmap || !GetObjectA(bitmap, sizeof(info), &info))
            return SIZE{0, 0};
        return SIZE{info.bmWidth, info.bmHeight};
    }

    // Whether 1684 shows the program's "NOUPDATE" picture: its top-left pixel row equals the resource's.
    bool ShowsNoUpdate() const
    {
        // GetObjectA returns a full DIBSECTION only for a DIB section, so both images must be DIB
        // sections of one size before their bits are compared. The comparison covers bmWidthBytes
        // times bmHeight bytes of the program's copy, which is deleted again afterwards.
        HBITMAP shown = (HBITMAP)SendDlgItemMessageA(page_, IDC_ONLINE_THUMBNAIL, STM_GETIMAGE, IMAGE_BITMAP, 0);
        HBITMAP own = (HBITMAP)LoadImageA(gInstance, "NOUPDATE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        bool same = false;
        DIBSECTION a = {}, b = {};
        if (shown && own && GetObjectA(shown, sizeof(a), &a) == sizeof(a) && GetObjectA(own, sizeof(b), &b) == sizeof(b))
            same = a.dsBm.bmWidth == b.dsBm.bmWidth && a.dsBm.bmHeight == b.dsBm.bmHeight &&
                   memcmp(a.dsBm.bmBits, b.dsBm.bmBits, (size_t)b.dsBm.bmWidthBytes * b.dsBm.bmHeight) == 0;
        if (own)
            DeleteObject(own);
        return same;
    }

    // First, back, next, last.
    std::vector<bool> Arrows() const
    {
        return {Enabled(IDC_ONLINE_FIRST), Enabled(IDC_ONLINE_BACK), Enabled(IDC_ONLINE_NEXT), Enabled(IDC_ONLINE_LAST)};
    }

    // Counts the logged request lines that begin with start. The callers end start with a space,
    // so a query that goes on after the id is not counted with it.
    size_t CountAsked(const std::string& start) const
    {
        size_t n = 0;
        for (const std::string& line : Asked(*server_))
            n += line.compare(0, start.size(), start) == 0;
        return n;
    }

    // Writes bilder.dat with built-in pictures 1 to records, each encoded to PICTURE_RECORD_SIZE
    // bytes. The file size then tells how many records Install added: 2 records give 2 *
    // PICTURE_RECORD_SIZE bytes, and one install makes it 3.
    void PictureDb(int records)
    {
        std::vector<uint8_t> bytes;
        for (int i = 1; i <= records; ++i) {
            PictureRecord r;
            MakeBuiltinPictureRecord(i, &r);
            uint8_t b[PICTURE_RECORD_SIZE];
            EncodePictureRecord(&r, b);
            bytes.insert(bytes.end(), b, b + PICTURE_RECORD_SIZE);
        }
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "bilder.dat", bytes));
    }

    // Loaded once by SetUpTestSuite and shared by every test of the suite.
    static HMODULE gProgram;
    std::unique_ptr<vt::WebServer> server_;
    std::vector<uint8_t> thumb_, preview_;
    HWND sheet_ = nullptr, page_ = nullptr;
};
HMODULE OnlinePage::gProgram;

TEST_F(OnlinePage, BrowsesRecordsWithThumbnailsAndArrowsThatFollow)
{
    StartServer();
    Catalogue(kFive);
    Themes("[Deutsch]\r\nT=3\r\n0=Alle Themen\r\n1=Natur\r\n2=Tiere\r\n");
    // Folders deleted while the program ran are made again.
    ASSERT_TRUE(RemoveDirectoryA((data_ + "online\\thumbs").c_str()));
    ASSERT_TRUE(RemoveDirectoryA((data_ + "online").c_str()));
    OpenSheet();
    SIZE size = Thumbnail();
    // LoadFromFile is asked for 150 x 112, so every shown thumbnail has that size.
    EXPECT_EQ(150, size.cx);
    EXPECT_EQ(112, size.cy);
    EXPECT_TRUE(Enabled(IDC_ONLINE_PREVIEWBUTTON));
    EXPECT_TRUE(Enabled(IDC_ONLINE_INSTALL));
    EXPECT_EQ("", Text(IDC_ONLINE_STATUS));
    EXPECT_EQ(0, gOnlinePage.current);
    // With current 0 equal to first 0 and five records, First and Back are off and Next and Last
    // are on.
    EXPECT_EQ((std::vector<bool>{false, false, true, true}), Arrows());
    // The first record's thumbnail was downloaded into the online\thumbs folder that was made
    // again.
    EXPECT_TRUE(ReadAll(data_ + "online\\thumbs\\a1.jpg") == thumb_);

    // Each step gives the expected record and arrows. Last goes to count - 1 = 4, and Back at the
    // first record leaves current at 0.
    const struct {
        int click;
        int current;
        std::vector<bool> arrows;
    } steps[] = {
        {IDC_ONLINE_NEXT, 1, {true, true, true, true}},
        {IDC_ONLINE_LAST, 4, {true, true, false, false}},
        {IDC_ONLINE_BACK, 3, {true, true, true, true}},
        {IDC_ONLINE_FIRST, 0, {false, false, true, true}},
        {IDC_ONLINE_BACK, 0, {false, false, true, true}},   // nothing before the first
    };
    for (const auto& s : steps) {
        Click(s.click);
        EXPECT_EQ(s.current, gOnlinePage.current) << s.click;
        EXPECT_EQ(s.arrows, Arrows()) << s.click;
        EXPECT_EQ(150, Thumbnail().cx) << s.click;
    }
    // Each thumbnail was fetched once, when its record first showed.
    EXPECT_EQ(1u, CountAsked("GET /foto/raridavezazezud.php?A=1&B=a1.jpg "));
    EXPECT_EQ(1u, CountAsked("GET /foto/raridavezazezud.php?A=1&B=e5.jpg "));
    // Back from 4 stopped at 3 (d4.jpg), so c3.jpg's record never showed and its thumbnail was
    // never requested.
    EXPECT_EQ(0u, CountAsked("GET /foto/raridavezazezud.php?A=1&B=c3.jpg "));

    // Theme 2 skips the records of theme 1 and turns at both ends.
    ChooseTheme(2);
    // Records 1 and 4 are the theme-2 ones. The shown record 0 is theme 1, so the page walks
    // forward to 1.
    EXPECT_EQ(1, gOnlinePage.current);
    // Next from 1 passes the theme-1 records 2 and 3 to reach 4. Back goes down to 1. A second
    // Back finds no theme-2 record before 1 and stays there.
    const struct {
        int click;
        int current;
    } themed[] = {{IDC_ONLINE_NEXT, 4}, {IDC_ONLINE_BACK, 1}, {IDC_ONLINE_BACK, 1}, {IDC_ONLINE_LAST, 4}};
    for (const auto& s : themed) {
        Click(s.click);
        EXPECT_EQ(s.current, gOnlinePage.current) << s.click;
        EXPECT_EQ(150, Thumbnail().cx);
    }
    // Filter 0 shows every theme again, so Back from 4 reaches 3.
    ChooseTheme(0);
    Click(IDC_ONLINE_BACK);
    EXPECT_EQ(3, gOnlinePage.current);
}

TEST_F(OnlinePage, TheFilterIsTheThemeNumberEvenWithAKeyMissing)
{
    StartServer();
    Catalogue(kFive);
    // Key 1 is missing, so the list holds two items: theme 0 at index 0 and theme 2 at index 1.
    Themes("[Deutsch]\r\nT=3\r\n0=Alle Themen\r\n2=Tiere\r\n");
    OpenSheet();
    EXPECT_EQ(2, (int)SendDlgItemMessageA(page_, IDC_ONLINE_THEME, CB_GETCOUNT, 0, 0));
    ChooseTheme(2);
    // The filter takes the item's data, 2, not its index, 1.
    EXPECT_EQ(2, gOnlinePage.filter);
    EXPECT_EQ(1, gOnlinePage.current);
    Click(IDC_ONLINE_NEXT);
    EXPECT_EQ(4, gOnlinePage.current);
    // The list again selects the item of the filter, not its index.
    SendMessageA(page_, WM_APP_ONLINETHEMES, 0, 0);
    HWND combo = GetDlgItem(page_, IDC_ONLINE_THEME);
    const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    ASSERT_GE(item, 0);
    EXPECT_EQ(2, (int)SendMessageA(combo, CB_GETITEMDATA, item, 0));
}

TEST_F(OnlinePage, ApplyStoresTheMarkAndTheSettingAndHelpAsksForItsTopic)
{
    StartServer();
    Catalogue(kFive);
    // Auto-update starts off, so the checkbox must flip for Apply to store 1.
    gSettings.AutoUpdateOP = 0;
    OpenSheet();
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page_, IDC_ONLINE_AUTOUPDATE));
    Toggle(IDC_ONLINE_AUTOUPDATE);
    PropSheet_PressButton(sheet_, PSBTN_APPLYNOW);
    Pump();
    // Apply stores the catalogue file's time in minutes as LastPO. It must be a real stamp, above
    // 0.
    const int stamp = GetFileTimeMinutes((data_ + "onlinefotos.dat").c_str());
    EXPECT_GT(stamp, 0);
    EXPECT_EQ((DWORD)stamp, Get(kSettingsKey, "LastPO").Dword());
    EXPECT_EQ(1u, Get(kSettingsKey, "AutoUpdateOP").Dword());
    // PSN_HELP is sent as the sheet would send it. The page asks for ONLINE_HELP_TOPIC, fixed here
    // at 14.
    NMHDR help = {sheet_, 0, (UINT)PSN_HELP};
    SendMessageA(page_, WM_NOTIFY, 0, (LPARAM)&help);
    EXPECT_EQ(std::vector<int>{ONLINE_HELP_TOPIC}, HelpTopics());
    EXPECT_EQ(14, ONLINE_HELP_TOPIC);
}

TEST_F(OnlinePage, InstallAddsOneRecordOnceAndShowsItInstalled)
{
    StartServer();
    Catalogue(kFive);
    Serve(*server_, "A3\\a1.jpg", preview_);
    // Two records exist already, so the install must append a third whose number is the count
    // before it, 2.
    PictureDb(2);
    OpenSheet();
    Click(IDC_ONLINE_INSTALL);
    const std::string target = data_ + "online\\a1.jpg";
    EXPECT_TRUE(ReadAll(target) == preview_);
    // The full picture's query carries A=3 and P=KV840 and is asked exactly once.
    EXPECT_EQ(1u, CountAsked("GET /foto/raridavezazezud.php?A=3&B=a1.jpg&P=KV840 "));
    const std::vector<uint8_t> db = ReadAll(data_ + "bilder.dat");
    ASSERT_EQ(3u * PICTURE_RECORD_SIZE, db.size());
    PictureRecord r;
    // The appended record is the third, at offset 2 * PICTURE_RECORD_SIZE. Its fields are those
    // MakeAddedPictureRecord gives an added picture, with picture and thumbnail both set to the
    // downloaded file.
    DecodePictureRecord(db.data() + 2 * PICTURE_RECORD_SIZE, &r);
    EXPECT_EQ(2, r.state);
    EXPECT_EQ(127, r.weekdayMask);
    EXPECT_EQ(0, r.hourFrom);
    EXPECT_EQ(24, r.hourTo);
    EXPECT_EQ(1, r.monthFrom);
    EXPECT_EQ(12, r.monthTo);
    EXPECT_EQ(1, r.cropToFill);
    EXPECT_EQ(5, r.saturationStep);
    EXPECT_EQ(0, r.sharpness);
    EXPECT_EQ(0, r.brightness);
    EXPECT_EQ(0, r.contrast);
    EXPECT_EQ(2, r.number);
    EXPECT_EQ(target, r.picture);
    EXPECT_EQ(target, r.thumbnail);
    // The added text must come first, then the refresh's "Bereits installiert", which stays shown
    // with Install disabled.
    const std::vector<std::string>& texts = StatusTexts();
    auto added = std::find(texts.begin(), texts.end(), "Bild wurde hinzugef\xfcgt");
    ASSERT_NE(texts.end(), added);
    EXPECT_NE(texts.end(), std::find(added, texts.end(), "Bereits installiert"));
    EXPECT_EQ("Bereits installiert", Text(IDC_ONLINE_STATUS));
    EXPECT_FALSE(Enabled(IDC_ONLINE_INSTALL));
    EXPECT_EQ(1, gPicturesPage.firstActivation);
    // A second install (the button made to work) adds nothing.
    Click(IDC_ONLINE_INSTALL);
    // The count is unchanged because FindPictureRecord already finds the target.
    EXPECT_EQ(3u * PICTURE_RECORD_SIZE, ReadAll(data_ + "bilder.dat").size());
    // No "~KV" work file of either download is left in the online folder.
    EXPECT_TRUE(FilesLike(data_ + "online", "~KV").empty());
}

TEST_F(OnlinePage, PreviewOpensAtThePicturesSizeAndItsFileGoesWithIt)
{
    StartServer();
    Catalogue(kFive);
    // Only the preview query, A=2 for a1.jpg, is served.
    Serve(*server_, "A2\\a1.jpg", preview_);
    OpenSheet();
    Click(IDC_ONLINE_PREVIEWBUTTON);
    HWND preview = gOnlinePage.preview;
    ASSERT_NE(nullptr, preview);
    // The dialog shows itself only after its picture loaded, so a visible window means the preview
    // worked.
    ASSERT_TRUE(IsWindowVisible(preview));
    RECT client, window;
    GetClientRect(preview, &client);
    GetWindowRect(preview, &window);
    // The client area is checked at 640 x 480, and the window at least a caption taller.
    EXPECT_EQ(640, client.right);
    EXPECT_EQ(480, client.bottom);
    EXPECT_GE(window.bottom - window.top, 480 + GetSystemMetrics(SM_CYCAPTION));
    char button[64] = "";
    GetDlgItemTextA(preview, IDOK, button, sizeof(button));
    EXPECT_STREQ("Schlie\xdf" "en", button);
    // previewFile holds the downloaded preview while the dialog is open. Closing with OK must
    // remove both the window and the file.
    const std::string file = gOnlinePage.previewFile;
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(ReadAll(file) == preview_);
    EXPECT_EQ("", Text(IDC_ONLINE_STATUS));
    SendMessageA(preview, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Pump();
    EXPECT_FALSE(IsWindow(preview));
    EXPECT_FALSE(Exists(file));
}

TEST_F(OnlinePage, AFailedPreviewLeavesNoFileBehind)
{
    StartServer();
    Catalogue(kFive);
    Serve(*server_, "A2\\b2.jpg", ReadAll(vt::FixturePath("online_thumb.bmp")));
    // These bytes start like a JPEG, so this case reaches the dialog, which then cannot show the
    // picture.
    std::vector<uint8_t> broken = {0xFF, 0xD8, 0xFF};
    const std::vector<uint8_t> noise = vt::RandomBytes(3000, 11);
    broken.insert(broken.end(), noise.begin(), noise.end());
    Serve(*server_, "A2\\c3.jpg", broken);
    OpenSheet();
    // a1.jpg has no preview on the server (404), b2.jpg's is a bitmap, c3.jpg's
    // starts like a JPEG but cannot be read: no window that never shows.
    for (int i = 0; i < 3; ++i) {
        // i = 0 is a1.jpg; Next then moves to b2.jpg and c3.jpg. Each failure clears the handle
        // and the file name and leaves no temporary file.
        if (i)
            Click(IDC_ONLINE_NEXT);
        Click(IDC_ONLINE_PREVIEWBUTTON);
        EXPECT_EQ(kFehler, Text(IDC_ONLINE_STATUS)) << i;
        EXPECT_EQ(nullptr, gOnlinePage.preview) << i;
        EXPECT_STREQ("", gOnlinePage.previewFile) << i;
        ExpectNoTemporaryFiles("preview " + std::to_string(i));
    }
}

TEST_F(OnlinePage, AnswersThatAreNoJpegAreDeletedAndReported)
{
    StartServer();
    const std::vector<std::string> lines = {"20100601,1,emf.jpg", "20100602,1,bmp.jpg", "20100603,1,rnd.jpg"};
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", Encode(lines)));
    // An enhanced metafile header: record type 1, size 0x6C and the signature " EMF" at offset 40,
    // padded with zeros to 200 bytes.
    std::vector<uint8_t> emf = {1, 0, 0, 0, 0x6C, 0, 0, 0};
    emf.resize(200, 0);
    emf[40] = ' ', emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    Serve(*server_, "A1\\emf.jpg", emf);
    Serve(*server_, "A1\\bmp.jpg", ReadAll(vt::FixturePath("online_thumb.bmp")));
    // Three thumbnail answers, none of them a JPEG; each one must be deleted.
    Serve(*server_, "A1\\rnd.jpg", vt::RandomBytes(3000, 7));
    OpenSheet();
    for (int i = 0; i < 3; ++i) {
        if (i)
            Click(IDC_ONLINE_NEXT);
        // With every thumbnail refused, Next still moves one record at a time.
        EXPECT_EQ(i, gOnlinePage.current);
        EXPECT_EQ(kFehler, Text(IDC_ONLINE_STATUS)) << lines[i];
        EXPECT_TRUE(ShowsNoUpdate()) << lines[i];
        EXPECT_FALSE(Enabled(IDC_ONLINE_PREVIEWBUTTON));
        EXPECT_FALSE(Enabled(IDC_ONLINE_INSTALL));
    }
    // Every non-JPEG answer was deleted as a work file, so the thumbs folder holds nothing.
    EXPECT_TRUE(FilesLike(data_ + "online\\thumbs", "").empty());

    // A full picture that is a bitmap: no file, no record.
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "online\\thumbs\\bmp.jpg", thumb_));
    // With a valid thumbnail written locally, record 1 shows and Install is enabled, so only the
    // full picture's answer, a bitmap, is wrong.
    Serve(*server_, "A3\\bmp.jpg", ReadAll(vt::FixturePath("online_thumb.bmp")));
    PictureDb(1);
    Click(IDC_ONLINE_BACK);
    EXPECT_EQ(1, gOnlinePage.current);
    ASSERT_TRUE(Enabled(IDC_ONLINE_INSTALL));
    Click(IDC_ONLINE_INSTALL);
    EXPECT_EQ(kFehler, Text(IDC_ONLINE_STATUS));
    EXPECT_FALSE(Exists(data_ + "online\\bmp.jpg"));
    // The database keeps its single record.
    EXPECT_EQ((size_t)PICTURE_RECORD_SIZE, ReadAll(data_ + "bilder.dat").size());
    EXPECT_TRUE(FilesLike(data_ + "online", "").empty());
}

TEST_F(OnlinePage, ThemeListsAreBounded)
{
    // T is far above the cap: FillThemes reads only keys 0 to 999 of the 1200, and does so
    // quickly.
    std::string many = "[Deutsch]\r\nT=2000000000\r\n";
    for (int i = 0; i < 1200; ++i)
        many += std::to_string(i) + "=Thema " + std::to_string(i) + "\r\n";
    Themes(many);
    OpenSheet();
    const ULONGLONG start = GetTickCount64();
    SendMessageA(page_, WM_APP_ONLINETHEMES, 0, 0);
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_EQ(1000, (int)SendDlgItemMessageA(page_, IDC_ONLINE_THEME, CB_GETCOUNT, 0, 0));
    // A negative count gives an empty list even though key 0 exists.
    Themes("[Deutsch]\r\nT=-5\r\n0=Alle\r\n");
    SendMessageA(page_, WM_APP_ONLINETHEMES, 0, 0);
    EXPECT_EQ(0, (int)SendDlgItemMessageA(page_, IDC_ONLINE_THEME, CB_GETCOUNT, 0, 0));
}

TEST_F(OnlinePage, NothingToShowGivesTheNoUpdatePicture)
{
    StartServer();
    Catalogue(kFive);
    // LastPO is set to a minute newer than every catalogue entry, so "neue" finds none. first and
    // current become 5, the record count, and nothing is shown.
    SetDword(kSettingsKey, "LastPO", (DWORD)MinuteStamp(2011, 1, 1, 0, 0));
    OpenSheet();
    Click(IDC_ONLINE_SHOWNEW);
    EXPECT_EQ(5, gOnlinePage.first);
    EXPECT_TRUE(ShowsNoUpdate());
    EXPECT_FALSE(Enabled(IDC_ONLINE_PREVIEWBUTTON));
    EXPECT_FALSE(Enabled(IDC_ONLINE_INSTALL));
    Click(IDC_ONLINE_SHOWALL);
    EXPECT_FALSE(ShowsNoUpdate());

    // With an empty catalogue, Navigate sets current to CountRecords() - 1, here -1. Nothing can
    // be shown and every arrow stays off.
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", {}));
    Click(IDC_ONLINE_LAST);
    EXPECT_TRUE(ShowsNoUpdate());
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), Arrows());
    Click(IDC_ONLINE_SHOWNEW);
    EXPECT_TRUE(ShowsNoUpdate());
}

TEST_F(OnlinePage, ControlTextsAreTheGermanDefaults)
{
    OpenSheet();
    // Moving to the second page and back makes the page handle PSN_SETACTIVE again, which sets its
    // texts anew.
    PropSheet_SetCurSel(sheet_, nullptr, 1);
    Pump();
    PropSheet_SetCurSel(sheet_, nullptr, 0);
    Pump();
    const struct {
        int id;
        const char* text;
    } texts[] = {
        {IDC_ONLINE_PREVIEWBUTTON, "&Vorschau"}, {IDC_ONLINE_INSTALL, "Bild &hinzuf\xfcgen"},
        {IDC_ONLINE_UPDATE, "Jetzt &aktualisieren"}, {IDC_ONLINE_SHOWLABEL, "Anzeigen"},
        {IDC_ONLINE_SHOWALL, "alle"}, {IDC_ONLINE_SHOWNEW, "neue"}, {IDC_ONLINE_THEMELABEL, "Thema:"},
        {IDC_ONLINE_AUTOUPDATE, "automatisch aktualisieren"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.text, Text(t.id)) << t.id;
    // newOnly is 0 after SetUp, so "alle" is checked.
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page_, IDC_ONLINE_SHOWALL));
}

TEST_F(OnlinePage, UpdateNowKeepsWhatAFailedDownloadWouldHaveReplaced)
{
    StartServer();
    // Each case starts from one old catalogue and old themes. It states which of the two files
    // must be new afterwards.
    const std::vector<uint8_t> oldCatalogue = Encode({"20090101,1,old.jpg"});
    const std::string oldThemes = "[Deutsch]\r\nT=1\r\n0=Alt\r\n", newThemes = "[Deutsch]\r\nT=2\r\n0=Alle\r\n1=Neu\r\n";
    Serve(*server_, "catalogue", Bytes(Join(kFive)));
    Serve(*server_, "themes", Bytes(newThemes));
    gHttpSeams.timeouts = {2000, 2000, 2000, 5000};
    const struct {
        const char* name;
        const char* control;
        bool themesNew, catalogueNew;
    } cases[] = {
        {"not newer", R"([{"prefix": "/foto/raridavezazezud.fotos", "last_modified": "Mon, 01 Jan 2001 00:00:00 GMT"}])",
         false, false},
        {"themes 404", R"([{"prefix": "/foto/raridavezazezud.themen", "status": 404}])", false, true},
        {"themes 302", R"([{"prefix": "/foto/raridavezazezud.themen", "status": 302}])", false, true},
        {"themes cut", R"([{"prefix": "/foto/raridavezazezud.themen", "content_length": 5000}])", false, true},
        {"catalogue 404", R"([{"prefix": "/foto/raridavezazezud.fotos", "count": 1},
                              {"prefix": "/foto/raridavezazezud.fotos", "status": 404}])", true, false},
        {"catalogue cut", R"([{"prefix": "/foto/raridavezazezud.fotos", "count": 1},
                              {"prefix": "/foto/raridavezazezud.fotos", "content_length": 60000}])", true, false},
        {"all well", "[]", true, true},
    };
    OpenSheet();
    for (const auto& c : cases) {
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", oldCatalogue));
        // The catalogue's write time is the same moment as the "not newer" case's Last-Modified,
        // so in that case UpdateNow finds the server's file not newer.
        ASSERT_TRUE(SetWriteTimeUtc(data_ + "onlinefotos.dat", SYSTEMTIME{2001, 1, 0, 1, 0, 0, 0, 0}));
        Themes(oldThemes);
        ASSERT_TRUE(server_->Control(c.control));
        // Boxes collects the message boxes; only "not newer" should show one.
        Boxes().clear();
        Click(IDC_ONLINE_UPDATE);
        EXPECT_EQ(c.themesNew ? newThemes : oldThemes, vt::ReadText(data_ + "onlinethemen.dat")) << c.name;
        EXPECT_TRUE(ReadAll(data_ + "onlinefotos.dat") == (c.catalogueNew ? Encode(kFive) : oldCatalogue)) << c.name;
        // When a file stayed old, the case checks why: the message box for "not newer", the error
        // status for a failed download.
        if (!c.themesNew || !c.catalogueNew) {
            if (std::string(c.name) == "not newer") {
                ASSERT_EQ(1u, Boxes().size());
                EXPECT_EQ("Keine neuen Bilder gefunden.", Boxes()[0].text);
            } else {
                const std::vector<std::string>& texts = StatusTexts();
                EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), kFehler)) << c.name;
            }
        }
        StatusTexts().clear();
        // No case may leave a temporary file.
        ExpectNoTemporaryFiles(c.name);
    }
    // The last case loaded the new themes, which have two named entries.
    EXPECT_EQ(2, (int)SendDlgItemMessageA(page_, IDC_ONLINE_THEME, CB_GETCOUNT, 0, 0));
}

// The controls stay inside the page and apart from one another; the
// screenshots are for a look by eye.
TEST_F(OnlinePage, LooksRightOnScreen)
{
    StartServer();
    Catalogue(kFive);
    Themes("[Deutsch]\r\nT=3\r\n0=Alle Themen\r\n1=Natur\r\n2=Tiere\r\n");
    Serve(*server_, "A2\\a1.jpg", preview_);
    OpenSheet();
    SetForegroundWindow(sheet_);
    RECT pageRect;
    GetClientRect(page_, &pageRect);
    std::vector<std::pair<int, RECT>> controls;
    for (HWND child = GetWindow(page_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        // InitPage creates the progress bar on the placeholder's own rectangle, so the two would
        // overlap; both are left out.
        if (!IsWindowVisible(child) || id == IDC_ONLINE_PROGRESS || child == gOnlineProgress)
            continue;
        RECT r;
        GetWindowRect(child, &r);
        // Maps the screen rectangle into the page's client coordinates so it can be compared with
        // pageRect.
        MapWindowPoints(nullptr, page_, (POINT*)&r, 2);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= pageRect.right && r.bottom <= pageRect.bottom) << id;
        controls.push_back({id, r});
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            RECT both;
            // No two visible controls may share any pixel.
            EXPECT_FALSE(IntersectRect(&both, &controls[i].second, &controls[j].second))
                << controls[i].first << " overlaps " << controls[j].first;
        }
    CreateDirectoryA(vt::BuildPath("screenshots").c_str(), nullptr);
    vt::Pnm shot;
    Pump();
    // The first screenshot shows the page with a thumbnail; the second shows the preview over it.
    ASSERT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/online_page.png"), &shot));
    Click(IDC_ONLINE_PREVIEWBUTTON);
    ASSERT_NE(nullptr, gOnlinePage.preview);
    Pump();
    ASSERT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/online_preview.png"), &shot));
    // A wParam of IDOK alone has a zero high word, the same as BN_CLICKED.
    SendMessageA(gOnlinePage.preview, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(nullptr, gOnlinePage.preview) << "the closed preview's handle stayed";
    // An empty catalogue, a long status and the bar at 60 give the third screenshot: the NOUPDATE
    // picture during an update.
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", {}));
    Click(IDC_ONLINE_FIRST);
    SetDlgItemTextA(page_, IDC_ONLINE_STATUS,
                    "Thumbnails werden aktualisiert...\r\n\r\nBitte warten, dieser Vorgang kann einige Minuten dauern.");
    SendMessageA(gOnlineProgress, PBM_SETPOS, 60, 0);
    Pump();
    ASSERT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/online_page_noupdate.png"), &shot));
}

}  // namespace
