// The automatic catalogue update and the version check against the loopback
// web server: when they ask, what they ask, what they write, and what a
// failed download leaves behind. Under Xvfb for the thumbnail worker's window.
#include "online/online_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace onlinetest;

// The time check and the catalogue download ask for the same path, so kCheck and kCatalogue are
// the same line.
const char kCheck[] = "GET /foto/raridavezazezud.fotos HTTP/1.0";
const char kThemes[] = "GET /foto/raridavezazezud.themen HTTP/1.0";
const char kCatalogue[] = "GET /foto/raridavezazezud.fotos HTTP/1.0";
// Three served lines in the "yyyymmdd,theme,id" form that Encode parses.
const std::vector<std::string> kLines = {"20100607,1,abc.jpg", "20100608,2,def.jpg", "20100609,1,ghi.jpg"};
// The theme list is served as is and expected back byte for byte.
const char kThemeList[] = "[Deutsch]\r\nT=2\r\n0=Natur\r\n1=Tiere\r\n";

class Update : public OnlineTest {};

TEST_F(Update, AsksNothingBeforeADayHasPassed)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    Serve(server, "catalogue", Bytes(Join(kLines)));
    const int now = SetNow(2026, 12, 10, 10, 0);
    // The update is skipped while LastUpdatePO + 1440 >= now. So now - 1440 is still skipped, and
    // only now - 1441 goes ahead.
    for (int last : {now, now - 1000, now - 1440}) {
        SetDword(kSettingsKey, "LastUpdatePO", (DWORD)last);
        UpdateOnlineCatalog();
        // A skipped update leaves the stamp unchanged.
        EXPECT_EQ((DWORD)last, Get(kSettingsKey, "LastUpdatePO").Dword());
    }
    // The pause gives any request that was sent time to reach the server before its log is
    // checked.
    Sleep(300);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Update, AnOldCatalogueOnTheServerCostsOneRequestAndTheStamp)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    Serve(server, "catalogue", Bytes(Join(kLines)));
    // Every response under /foto/ claims a 2001 modification time, older than the local catalogue
    // written just below.
    ASSERT_TRUE(server.Control(R"([{"prefix": "/foto/", "last_modified": "Mon, 01 Jan 2001 00:00:00 GMT"}])"));
    const std::vector<uint8_t> old = Encode({"20090101,1,old.jpg"});
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", old));
    const int now = SetNow(2026, 12, 10, 10, 0);
    // One minute past the one-day limit, so the update goes ahead.
    SetDword(kSettingsKey, "LastUpdatePO", (DWORD)(now - 1441));
    UpdateOnlineCatalog();
    std::vector<vt::WebRequest> requests = server.Requests(1);
    Sleep(300);
    requests = server.Requests();
    // Only the time check is asked. The served catalogue is not newer, so neither the themes nor
    // the catalogue follow.
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(kCheck, requests[0].request);
    EXPECT_EQ("-", requests[0].userAgent);
    // The stamp advances although nothing was downloaded, because it is saved before the check.
    EXPECT_EQ((DWORD)now, Get(kSettingsKey, "LastUpdatePO").Dword());
    // The local catalogue keeps its bytes, and no theme list is created.
    EXPECT_TRUE(ReadAll(data_ + "onlinefotos.dat") == old);
    EXPECT_FALSE(Exists(data_ + "onlinethemen.dat"));
}

TEST_F(Update, ANewerCatalogueBringsThemesRecordsAndThenThumbnails)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    std::vector<std::string> served = kLines;
    // Month 13 makes the date invalid, and the two ids with dots and separators fail the id rule.
    // None of these three lines may reach the records.
    served.push_back("20101301,1,bad.jpg");
    served.push_back("20100610,1,..\\..\\x.jpg");
    served.push_back("20100610,1,../x");
    // The last line has no newline and must still be kept.
    Serve(server, "catalogue", Bytes(Join(served) + "20100611,3,last.jpg"));
    Serve(server, "themes", Bytes(kThemeList));
    for (const char* id : {"abc.jpg", "def.jpg", "ghi.jpg", "last.jpg"})
        Serve(server, std::string("A1\\") + id, Bytes(std::string("\xFF\xD8\xFF thumbnail of ") + id));
    const int now = SetNow(2026, 12, 10, 10, 0);
    UpdateOnlineCatalog();
    std::vector<std::string> expectedLines = kLines;
    expectedLines.push_back("20100611,3,last.jpg");
    // The written catalogue holds only the four valid lines, in the order they were served.
    EXPECT_TRUE(ReadAll(data_ + "onlinefotos.dat") == Encode(expectedLines));
    EXPECT_EQ(kThemeList, vt::ReadText(data_ + "onlinethemen.dat"));
    EXPECT_EQ((DWORD)now, Get(kSettingsKey, "LastUpdatePO").Dword());
    // Seven requests are expected: the time check, the theme list and the catalogue, then one
    // thumbnail per valid id in catalogue order.
    const std::vector<std::string> asked = Asked(server, 7);
    const std::vector<std::string> expected = {
        kCheck, kThemes, kCatalogue,
        "GET /foto/raridavezazezud.php?A=1&B=abc.jpg HTTP/1.0",
        "GET /foto/raridavezazezud.php?A=1&B=def.jpg HTTP/1.0",
        "GET /foto/raridavezazezud.php?A=1&B=ghi.jpg HTTP/1.0",
        "GET /foto/raridavezazezud.php?A=1&B=last.jpg HTTP/1.0",
    };
    EXPECT_EQ(expected, asked);
    // The worker fetches thumbnails after UpdateOnlineCatalog returns, so the test waits up to
    // five seconds for the last one.
    EXPECT_TRUE(vt::WaitFor([&] { return Exists(data_ + "online\\thumbs\\last.jpg"); }, 5000));
    // None of the refused ids created a file outside the thumbs folder.
    EXPECT_FALSE(Exists(work_ + "\\x.jpg"));
    EXPECT_FALSE(Exists(data_ + "online\\x"));
    EXPECT_TRUE(FilesLike(data_ + "online", "").empty()) << "only the thumbnails' folder";
    ExpectNoTemporaryFiles("after the update");
}

TEST_F(Update, AFailedDownloadKeepsTheFilesItWouldHaveReplaced)
{
    // Each case breaks one download through a server rule. themesKept tells whether the theme list
    // must stay as it was, or was already replaced by the time the catalogue failed.
    const struct {
        const char* name;
        const char* control;
        bool themesKept;
    } cases[] = {
        {"themes 404", R"([{"prefix": "/foto/raridavezazezud.themen", "status": 404}])", true},
        {"themes 302 to itself", R"([{"prefix": "/foto/raridavezazezud.themen", "status": 302}])", true},
        {"themes cut short", R"([{"prefix": "/foto/raridavezazezud.themen", "content_length": 5000}])", true},
        // The first rule serves the time check; the catalogue itself fails.
        {"catalogue 404", R"([{"prefix": "/foto/raridavezazezud.fotos", "count": 1},
                              {"prefix": "/foto/raridavezazezud.fotos", "status": 404}])", false},
        {"catalogue 302 to itself", R"([{"prefix": "/foto/raridavezazezud.fotos", "count": 1},
                                        {"prefix": "/foto/raridavezazezud.fotos", "status": 302}])", false},
        {"catalogue cut short", R"([{"prefix": "/foto/raridavezazezud.fotos", "count": 1},
                                    {"prefix": "/foto/raridavezazezud.fotos", "content_length": 60000}])", false},
    };
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    // Short timeouts keep the cut-short cases, where the server promises more bytes than it sends,
    // from waiting long.
    gHttpSeams.timeouts = {2000, 2000, 2000, 5000};
    Serve(server, "catalogue", Bytes(Join(kLines)));
    Serve(server, "themes", Bytes(kThemeList));
    // Old versions of both files differ from what the server serves, so any replacement shows.
    const std::vector<uint8_t> oldCatalogue = Encode({"20090101,1,old.jpg"}), oldThemes = Bytes("[Deutsch]\r\nT=1\r\n0=Alt\r\n");
    const int now = SetNow(2026, 12, 10, 10, 0);
    for (const auto& c : cases) {
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", oldCatalogue));
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinethemen.dat", oldThemes));
        // Older than the served catalogue, so that the time check lets the update go on.
        ASSERT_TRUE(SetWriteTimeUtc(data_ + "onlinefotos.dat", SYSTEMTIME{2001, 1, 0, 1, 0, 0, 0, 0}));
        // Stamp 0 lies more than a day before now, so each case runs the update.
        SetDword(kSettingsKey, "LastUpdatePO", 0);
        ASSERT_TRUE(server.Control(c.control));
        UpdateOnlineCatalog();
        // The stamp is saved before any download, so it reaches now even when a download fails.
        EXPECT_EQ((DWORD)now, Get(kSettingsKey, "LastUpdatePO").Dword()) << c.name;
        // Every case fails before a catalogue is converted, so the old catalogue bytes remain.
        EXPECT_TRUE(ReadAll(data_ + "onlinefotos.dat") == oldCatalogue) << c.name;
        if (c.themesKept)
            EXPECT_TRUE(ReadAll(data_ + "onlinethemen.dat") == oldThemes) << c.name;
        else
            EXPECT_EQ(kThemeList, vt::ReadText(data_ + "onlinethemen.dat")) << c.name;
        ExpectNoTemporaryFiles(c.name);
    }
    // Thumbnails start only after a catalogue has been converted, so no case leaves a worker
    // window.
    EXPECT_EQ(nullptr, FindWindowA("DownThumbsThread", nullptr)) << "no worker after a failed update";

    // Offline: nothing is asked, nothing changes, the stamp stays.
    const size_t before = server.Requests().size();
    // An empty rule list lets the server answer normally, so only the offline report can stop the
    // update.
    ASSERT_TRUE(server.Control("[]"));
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", oldCatalogue));
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinethemen.dat", oldThemes));
    ASSERT_TRUE(SetWriteTimeUtc(data_ + "onlinefotos.dat", SYSTEMTIME{2001, 1, 0, 1, 0, 0, 0, 0}));
    SetDword(kSettingsKey, "LastUpdatePO", 0);
    // The connection-state seam reports offline, and Online() treats that as no connection.
    gHttpSeams.connectedState = [](DWORD* flags) {
        *flags = INTERNET_CONNECTION_OFFLINE;
        return TRUE;
    };
    UpdateOnlineCatalog();
    Sleep(300);
    EXPECT_EQ(before, server.Requests().size());
    // Online() is checked before the stamp is written, so offline the stamp stays 0.
    EXPECT_EQ(0u, Get(kSettingsKey, "LastUpdatePO").Dword());
    EXPECT_TRUE(ReadAll(data_ + "onlinefotos.dat") == oldCatalogue);
    EXPECT_TRUE(ReadAll(data_ + "onlinethemen.dat") == oldThemes);
}

class Version : public OnlineTest {};

// The button the recording message box returns for the current case.
int gAnswer;
int AnswerBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    RecordBox(owner, text, caption, flags);
    return gAnswer;
}

TEST_F(Version, AsksOnlyForNewsAndOpensThePageOnYes)
{
    // asks tells whether a question box must appear; opens tells whether the download page must be
    // opened.
    const struct {
        const char* answer;
        int button;
        bool asks;
        bool opens;
    } cases[] = {
        {"NEU", IDYES, true, true}, {"neu", IDNO, true, false}, {"NeU", IDYES, true, true},
        {"NEU\n", IDYES, false, false}, {"NEUX", IDYES, false, false}, {"OK", IDYES, false, false},
        {"", IDYES, false, false},
    };
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    gMessageBoxSink = AnswerBox;
    const int now = SetNow(2026, 12, 10, 10, 0);
    for (const auto& c : cases) {
        Serve(server, "version", Bytes(c.answer));
        // now - 4321 + 4320 is one minute before now, so the check goes ahead.
        SetDword(kSettingsKey, "LastUpdate", (DWORD)(now - 4321));
        Boxes().clear();
        OpenedUrls().clear();
        gAnswer = c.button;
        const size_t before = server.Requests().size();
        CheckForNewVersion();
        const std::vector<vt::WebRequest> requests = server.Requests(before + 1);
        // Each case makes exactly one new request, whatever the answer.
        ASSERT_EQ(before + 1, requests.size()) << c.answer;
        EXPECT_EQ("GET /version/ver.php?P=KV840&V=3.3.0&L=2&A=1&B=1 HTTP/1.0", requests.back().request);
        // Any successful download sets the stamp, whether or not it reports news.
        EXPECT_EQ((DWORD)now, Get(kSettingsKey, "LastUpdate").Dword()) << c.answer;
        ASSERT_EQ(c.asks ? 1u : 0u, Boxes().size()) << c.answer;
        if (c.asks) {
            EXPECT_EQ("Neue Programmversion gefunden. Jetzt herunterladen?", Boxes()[0].text);
            EXPECT_EQ("KV840", Boxes()[0].caption);
            EXPECT_EQ((UINT)(MB_ICONQUESTION | MB_YESNO), Boxes()[0].flags);
        }
        if (c.opens) {
            ASSERT_EQ(1u, OpenedUrls().size()) << c.answer;
            // The page opened is goto.php under the server base, with the shorter query rather
            // than the version query.
            EXPECT_EQ(server.Base() + "/r/goto.php?P=KV840&V=3.3.0&L=2", OpenedUrls()[0]);
        } else {
            EXPECT_TRUE(OpenedUrls().empty()) << c.answer;
        }
    }

    // Within three days nothing is asked; a 404 leaves the stamp as it was.
    const size_t before = server.Requests().size();
    // now - 4320 + 4320 equals now, and the check is skipped while that sum is >= now.
    SetDword(kSettingsKey, "LastUpdate", (DWORD)(now - 4320));
    CheckForNewVersion();
    Sleep(300);
    EXPECT_EQ(before, server.Requests().size());
    ASSERT_TRUE(server.Control(R"([{"prefix": "/version/", "status": 404}])"));
    SetDword(kSettingsKey, "LastUpdate", 1234);
    Boxes().clear();
    CheckForNewVersion();
    EXPECT_EQ(before + 1, server.Requests(before + 1).size());
    // A failed download returns before the stamp is saved, and no box appears.
    EXPECT_EQ(1234u, Get(kSettingsKey, "LastUpdate").Dword());
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
