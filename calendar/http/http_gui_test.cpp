// The client's windows under Xvfb: the proxy password dialog as a person sees
// it, and the thumbnail worker with its hidden window against the loopback
// web server.
#include "http/http_test_support.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/app.h"
#include "http/http.h"
#include "http/proxy_dialog_res.h"
#include "online/online_record.h"
#include "tests/support/private_registry.h"

namespace {

using namespace httptest;

HMODULE ProgramResources()
{
    // Loaded once, as a static, so that gInstance can point at the program's dialog resources in
    // every test.
    static HMODULE program = LoadLibraryExA(vt::BuildPath("bin/vesko.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return program;
}

class ProxyDialog : public vt::PrivateRegistry {};

TEST_F(ProxyDialog, ShowsTheNameInMemoryAndSavesOnlyWhenTicked)
{
    ASSERT_NE(nullptr, ProgramResources()) << "bin/vesko.exe cannot be loaded as a data file";
    gInstance = ProgramResources();
    ResetHttpSeams();
    strcpy(gProxyUser, "Anna Proxy");
    strcpy(gProxyPassword, "secret");
    // First round without ticking save, second with it; the second finds "u" in the user field,
    // left in memory by the first round's OK, while the password field always starts empty.
    for (bool tick : {false, true}) {
        INT_PTR result = -1;
        // The call returns only once the dialog closes, so it runs on its own thread while this
        // one finds and drives the dialog.
        std::thread shown([&] { result = gHttpSeams.proxyDialog(nullptr); });
        HWND dialog = nullptr;
        // "#32770" is the window class of dialog boxes; this waits up to 10000 ms for the dialog
        // to appear.
        ASSERT_TRUE(vt::WaitFor([&] { return (dialog = FindWindowA("#32770", "Proxy-Anmeldung")) != nullptr; }, 10000));
        // The password buffer starts as "x", so reading "" proves that the field is empty rather
        // than that the call wrote nothing.
        char user[256] = "", password[256] = "x";
        GetDlgItemTextA(dialog, IDC_PROXY_USER, user, sizeof(user));
        GetDlgItemTextA(dialog, IDC_PROXY_PASSWORD, password, sizeof(password));
        EXPECT_STREQ(tick ? "u" : "Anna Proxy", user);
        EXPECT_STREQ("", password);
        EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(dialog, IDC_PROXY_SAVE));
        if (!tick) {
            // Gives the dialog time to paint before the screenshot is taken.
            Sleep(300);
            vt::Pnm shot;
            ASSERT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/proxy_dialog.png"), &shot));
            EXPECT_GT(shot.width, 0);
        }
        SetDlgItemTextA(dialog, IDC_PROXY_USER, "u");
        SetDlgItemTextA(dialog, IDC_PROXY_PASSWORD, "p");
        if (tick)
            SendDlgItemMessageA(dialog, IDC_PROXY_SAVE, BM_CLICK, 0, 0);
        SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
        shown.join();
        // 10 is what the dialog returns for OK; RunHttpRequest also retries only on 10.
        EXPECT_EQ(10, result);
        EXPECT_STREQ("u", gProxyUser);
        EXPECT_STREQ("p", gProxyPassword);
        const char* key = "Software\\Brantlow\\Desktop\\840";
        // Without the tick the new credentials stay in memory only, and Get reports REG_NONE for
        // both values.
        if (!tick) {
            EXPECT_EQ((DWORD)REG_NONE, Get(key, "ProxyUser").type);
            EXPECT_EQ((DWORD)REG_NONE, Get(key, "ProxyPasswort").type);
        } else {
            EXPECT_EQ("u", Get(key, "ProxyUser").Text());
            EXPECT_EQ("p", Get(key, "ProxyPasswort").Text());
        }
    }

    // Cancel keeps what was in memory.
    INT_PTR result = -1;
    std::thread shown([&] { result = gHttpSeams.proxyDialog(nullptr); });
    HWND dialog = nullptr;
    ASSERT_TRUE(vt::WaitFor([&] { return (dialog = FindWindowA("#32770", "Proxy-Anmeldung")) != nullptr; }, 10000));
    SetDlgItemTextA(dialog, IDC_PROXY_USER, "other");
    SendDlgItemMessageA(dialog, IDCANCEL, BM_CLICK, 0, 0);
    shown.join();
    // Cancel gives 0 and keeps "u" even though the field was changed to "other".
    EXPECT_EQ(0, result);
    EXPECT_STREQ("u", gProxyUser);
    // Cleared so that later tests start without proxy credentials.
    gProxyUser[0] = gProxyPassword[0] = 0;
}

class Progress : public HttpTest {};

TEST_F(Progress, FollowsTheBlocksAndEndsFull)
{
    // The progress class has to be registered before CreateWindowExA can make a PROGRESS_CLASSA
    // window.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&init);
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, bar);
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    Serve(server, "A3\\abc.jpg", vt::RandomBytes(50000, 46));
    char url[HTTP_URL_MAX + 1];
    ASSERT_TRUE(ServerUrl("/foto/raridavezazezud.php", "A=3&B=abc.jpg&P=KV840", url, sizeof(url)));
    EXPECT_EQ(1, DownloadToFile(bar, url, (data_ + "abc.jpg").c_str(), 0));
    // 50000 / 1024 rounds down to 48, and a position equal to the range means the bar ends full.
    EXPECT_EQ(48, (int)SendMessageA(bar, PBM_GETRANGE, FALSE, 0));   // 50000 / 1024
    EXPECT_EQ(48, (int)SendMessageA(bar, PBM_GETPOS, 0, 0));

    // Without a length the range is the limit's.
    ASSERT_TRUE(server.Control(R"([{"prefix": "/foto/", "content_length": null}])"));
    // The last argument, 64000, becomes the limit; without a Content-Length the range is taken
    // from it, and the 50000 bytes still end at position 62.
    EXPECT_EQ(1, DownloadToFile(bar, url, (data_ + "abc.jpg").c_str(), 64000));
    EXPECT_EQ(62, (int)SendMessageA(bar, PBM_GETRANGE, FALSE, 0));   // 64000 / 1024
    EXPECT_EQ(62, (int)SendMessageA(bar, PBM_GETPOS, 0, 0));
    DestroyWindow(bar);
}

// FakeJpeg puts these bytes in front of 3000 random ones, so the worker keeps the result, while
// the "BM" text served for bmp.jpg is dropped.
const uint8_t kJpegHead[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};

std::vector<uint8_t> FakeJpeg(int seed)
{
    std::vector<uint8_t> bytes(kJpegHead, kJpegHead + sizeof(kJpegHead));
    std::vector<uint8_t> rest = vt::RandomBytes(3000, (uint32_t)seed);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

class Worker : public HttpTest {
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        // Set here and put back to 1.0 in TearDown.
        gTimeScale = 0.01;
    }
    void TearDown() override
    {
        // Ends the worker; its window waits for it.
        SetShutdown(1);
        if (HWND window = FindWindowA("DownThumbsThread", nullptr))
            DestroyWindow(window);
        // Shutdown is cleared again so that the next test can start a worker.
        SetShutdown(0);
        gTimeScale = 1.0;
        HttpTest::TearDown();
    }

    // One record of ONLINE_RECORD_SIZE bytes per id, in the given order, with the index as theme;
    // strncpy leaves the last byte of id at the zero from r{}.
    void WriteCatalogue(const std::vector<std::string>& ids)
    {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < ids.size(); ++i) {
            OnlineCatalogRecord r{};
            r.stamp = 1056684959;
            r.theme = (int32_t)i;
            strncpy(r.id, ids[i].c_str(), sizeof(r.id) - 1);
            uint8_t b[ONLINE_RECORD_SIZE];
            EncodeOnlineRecord(r, b);
            bytes.insert(bytes.end(), b, b + ONLINE_RECORD_SIZE);
        }
        ASSERT_TRUE(vt::WriteFileBytes(data_ + "onlinefotos.dat", bytes));
    }

    std::vector<std::string> Asked(const vt::WebServer& server, size_t atLeast)
    {
        std::vector<std::string> lines;
        // Only the request lines are kept, so whole request sequences can be compared with
        // EXPECT_EQ.
        for (const vt::WebRequest& r : server.Requests(atLeast))
            lines.push_back(r.request);
        return lines;
    }
};

TEST_F(Worker, FetchesOnlyMissingValidThumbnailsAndKeepsOnlyJpegs)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    const std::vector<uint8_t> one = FakeJpeg(1), two = FakeJpeg(2), had = Bytes("a thumbnail already there");
    Serve(server, "A1\\one.jpg", one);
    Serve(server, "A1\\two.jpg", two);
    Serve(server, "A1\\bmp.jpg", Bytes("BM a bitmap, no JPEG"));
    Serve(server, "A1\\had.jpg", FakeJpeg(3));
    ASSERT_TRUE(vt::WriteFileBytes(data_ + "online\\thumbs\\had.jpg", had));
    // had.jpg is already on disk and must not be fetched, "..\\..\\evil" must create nothing
    // (checked below), and bmp.jpg is fetched but not kept.
    WriteCatalogue({"had.jpg", "..\\..\\evil", "bmp.jpg", "one.jpg", "two.jpg"});
    // Slow answers, so that a start can come while the pass runs.
    ASSERT_TRUE(server.Control(R"([{"prefix": "/foto/", "delay": 1}])"));

    ASSERT_EQ(1, StartThumbnailDownload());
    ASSERT_EQ(1u, server.Requests(1).size());
    // The pass still has two to go: this asks for one more.
    EXPECT_EQ(1, StartThumbnailDownload());
    std::vector<std::string> asked = Asked(server, 4);
    // The fourth line comes from the extra pass asked for during the first one; by then one and
    // two exist, so only bmp.jpg is missing again.
    const std::vector<std::string> expected = {
        "GET /foto/raridavezazezud.php?A=1&B=bmp.jpg HTTP/1.0",
        "GET /foto/raridavezazezud.php?A=1&B=one.jpg HTTP/1.0",
        "GET /foto/raridavezazezud.php?A=1&B=two.jpg HTTP/1.0",
        "GET /foto/raridavezazezud.php?A=1&B=bmp.jpg HTTP/1.0",
    };
    EXPECT_EQ(expected, asked);
    EXPECT_TRUE(ReadAll(data_ + "online\\thumbs\\one.jpg") == one);
    EXPECT_TRUE(ReadAll(data_ + "online\\thumbs\\two.jpg") == two);
    EXPECT_TRUE(ReadAll(data_ + "online\\thumbs\\had.jpg") == had);
    EXPECT_FALSE(Exists(data_ + "online\\thumbs\\bmp.jpg"));
    // No file matching "~KV" may remain in the thumbnail folder after the pass.
    EXPECT_TRUE(FilesLike(data_ + "online\\thumbs", "~KV").empty());
    std::vector<std::string> thumbs = FilesLike(data_ + "online\\thumbs", "");
    // Exactly had.jpg, one.jpg and two.jpg.
    EXPECT_EQ(3u, thumbs.size());
    EXPECT_TRUE(FilesLike(data_ + "online", "").empty());
    EXPECT_FALSE(Exists(work_ + "\\..\\evil"));
    EXPECT_FALSE(Exists(data_ + "evil"));

    // Idle now: a later start runs one more pass, again only for the bitmap.
    Sleep(1500);
    // An idle worker sends nothing on its own: the count stays at 4 until the next start.
    EXPECT_EQ(4u, server.Requests().size());
    EXPECT_EQ(1, StartThumbnailDownload());
    asked = Asked(server, 5);
    ASSERT_EQ(5u, asked.size());
    EXPECT_EQ(expected[0], asked[4]);
    Sleep(1500);
    EXPECT_EQ(5u, server.Requests().size());
    // Every request, across all passes, carries the same user agent.
    for (const vt::WebRequest& r : server.Requests())
        EXPECT_EQ("KV840 V3.3.0.2706", r.userAgent);
}

TEST_F(Worker, AProxyLoginTheUserDeclinesEndsThePass)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back("q" + std::to_string(i) + ".jpg");
        Serve(server, "A1\\" + ids.back(), FakeJpeg(i));
    }
    WriteCatalogue(ids);
    // Every /foto/ answer is 407, so each request asks for the proxy login.
    ASSERT_TRUE(server.Control(R"([{"prefix": "/foto/", "status": 407}])"));
    static std::atomic<int> asked;
    asked = 0;
    // The dialog is replaced by a counter that returns 0, as for Cancel; RunHttpRequest then gives
    // up without another round.
    gHttpSeams.proxyDialog = [](HWND) -> INT_PTR {
        ++asked;
        return 0;
    };
    ASSERT_EQ(1, StartThumbnailDownload());
    ASSERT_FALSE(server.Requests(1).empty());
    // Time for the rest of the pass: one dialog, not one for each thumbnail.
    Sleep(3000);
    // Five thumbnails, yet one dialog and one request: declining ends the whole pass.
    EXPECT_EQ(1, asked.load());
    EXPECT_EQ(1u, server.Requests().size());
    EXPECT_TRUE(FilesLike(data_ + "online\\thumbs", "").empty());
}

TEST_F(Worker, ShutDownDuringASlowPassEndsItAfterAtMostOneMoreRequest)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    SetServerBase(server.Base().c_str());
    std::vector<std::string> ids;
    for (int i = 0; i < 8; ++i) {
        ids.push_back("p" + std::to_string(i) + ".jpg");
        Serve(server, "A1\\" + ids.back(), FakeJpeg(i));
    }
    WriteCatalogue(ids);
    ASSERT_TRUE(server.Control(R"([{"prefix": "/foto/", "delay": 1}])"));
    ASSERT_EQ(1, StartThumbnailDownload());
    ASSERT_EQ(1u, server.Requests(1).size());
    // Shutdown is set while the first answer is still held back by the 1 s delay.
    SetShutdown(1);
    Sleep(4000);
    EXPECT_LE(server.Requests().size(), 2u);
    Sleep(2000);
    const size_t asked = server.Requests().size();
    EXPECT_LE(asked, 2u);

    // Its window gone, a new start registers nothing twice and runs a new worker.
    HWND window = FindWindowA("DownThumbsThread", nullptr);
    // The window outlives its worker; destroying it and clearing shutdown lets the next start set
    // up a fresh worker.
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(DestroyWindow(window));
    SetShutdown(0);
    // An empty rule list drops the delay for the new worker's requests.
    ASSERT_TRUE(server.Control("[]"));
    EXPECT_EQ(1, StartThumbnailDownload());
    // The count has to grow past what the stopped worker sent.
    EXPECT_LT(asked, server.Requests(asked + 1).size());
}

}  // namespace
