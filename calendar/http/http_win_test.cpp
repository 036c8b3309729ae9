// The client against the loopback web server under Wine: whole downloads,
// hostile answers that must leave the old file in place, the text buffer,
// server times against file times, and the proxy's credentials.
#include "http/http_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "http/http.h"
#include "http/minute_stamp.h"

namespace {

using namespace httptest;

// The picture's path and full query; the tests serve the picture for them as A3\abc.jpg.
const char kPicture[] = "/foto/raridavezazezud.php";
const char kFullQuery[] = "A=3&B=abc.jpg&P=KV840";

// Points the server base at this server as a side effect, so later ServerUrl calls in the test use
// it too. A URL that does not fit fails the test and comes back empty.
std::string Url(const vt::WebServer& server, const char* path, const char* query = "")
{
    SetServerBase(server.Base().c_str());
    char url[HTTP_URL_MAX + 1];
    EXPECT_TRUE(ServerUrl(path, query, url, sizeof(url)));
    return url;
}

class Download : public HttpTest {};

// A picture of 1234567 bytes must arrive byte for byte. It must leave no file starting with ~KV
// next to the target and go out as one HTTP/1.0 request with the program's user agent, showing no
// message box.
TEST_F(Download, TheFullPictureArrivesIdenticalWithTheProgramsRequestLine)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    const std::vector<uint8_t> picture = vt::RandomBytes(1234567, 40);
    Serve(server, "A3\\abc.jpg", picture);
    const std::string target = data_ + "online\\abc.jpg";
    int status = -1;
    EXPECT_EQ(1, DownloadToFile(nullptr, Url(server, kPicture, kFullQuery).c_str(), target.c_str(), 0, &status));
    EXPECT_EQ(200, status);
    EXPECT_TRUE(ReadAll(target) == picture);
    EXPECT_TRUE(FilesLike(data_ + "online", "~KV").empty());
    std::vector<vt::WebRequest> requests = server.Requests(1);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET /foto/raridavezazezud.php?A=3&B=abc.jpg&P=KV840 HTTP/1.0", requests[0].request);
    EXPECT_EQ("KV840 V3.3.0.2706", requests[0].userAgent);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Download, ArrivesWholeWithoutContentLengthOrAfterASlowStart)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    const std::vector<uint8_t> picture = vt::RandomBytes(300000, 41);
    Serve(server, "A3\\abc.jpg", picture);
    // Once without a Content-Length, once with a 3-second delay before the answer.
    for (const char* rule : {R"([{"prefix": "/foto/", "content_length": null}])", R"([{"prefix": "/foto/", "delay": 3}])"}) {
        ASSERT_TRUE(server.Control(rule));
        const std::string target = data_ + "picture.jpg";
        // Deleted first, so the second round cannot pass on the first round's file.
        DeleteFileA(target.c_str());
        EXPECT_EQ(1, DownloadToFile(nullptr, Url(server, kPicture, kFullQuery).c_str(), target.c_str(), 0)) << rule;
        EXPECT_TRUE(ReadAll(target) == picture) << rule;
    }
}

// One misbehaving answer and what the client must make of it.
struct Hostile {
    const char* name;
    const char* control;   // rules for the picture's URL
    int limit;
    int status;            // expected in the out-parameter
    size_t requests;       // expected in the server's log, or (size_t)-1: not checked
    ULONGLONG withinMs;    // 0: not timed
    // Wine hands over bytes past the Content-Length only when they came in
    // one piece with the headers; otherwise the declared 100 bytes are all the
    // client ever sees, and they count as whole.
    bool declaredMayPass;
};

// Every case starts from the old file and must end with it intact and no ~KV file left. The one
// exception is "length below the body", which may pass with exactly the declared 100 bytes. The
// 302 to itself must cost exactly one request, so no redirect is followed.
TEST_F(Download, HostileAnswersLeaveTheOldTargetInPlace)
{
    const Hostile cases[] = {
        {"404", R"([{"prefix": "/foto/", "status": 404}])", 0, 404, 1, 0, false},
        {"500", R"([{"prefix": "/foto/", "status": 500}])", 0, 500, 1, 0, false},
        {"304", R"([{"prefix": "/foto/", "status": 304}])", 0, 304, 1, 0, false},
        {"302 to itself", R"([{"prefix": "/foto/", "status": 302}])", 0, 302, 1, 0, false},
        {"length above the body", R"([{"prefix": "/foto/", "body": 1000000, "content_length": 1500000}])", 0, 200,
         (size_t)-1, 0, false},
        {"length below the body", R"([{"prefix": "/foto/", "body": 5000, "content_length": 100}])", 0, 200,
         (size_t)-1, 0, true},
        {"length past any limit", R"([{"prefix": "/foto/", "body": 100, "content_length": 5000000000}])", 0, 200,
         (size_t)-1, 0, false},
        {"over the default limit", R"([{"prefix": "/foto/", "body": 2000001}])", 0, 200, (size_t)-1, 0, false},
        {"over a limit of 32000", R"([{"prefix": "/foto/", "body": 32001}])", 32000, 200, (size_t)-1, 0, false},
        {"stall after 100 bytes", R"([{"prefix": "/foto/", "body": 5000, "stall_after": 100, "stall_for": 20}])", 0,
         200, (size_t)-1, 5000, false},
        {"a byte a second", R"([{"prefix": "/foto/", "body": 100, "trickle": 1}])", 0, 200, (size_t)-1, 8000, false},
    };
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    Serve(server, "A3\\abc.jpg", vt::RandomBytes(4000, 42));
    const std::string target = data_ + "online\\abc.jpg";
    const std::vector<uint8_t> old = Bytes("the picture that was there before");
    // Shortened timeouts, so the 20-second stall and the one-byte-a-second trickle end within
    // their withinMs bounds.
    gHttpSeams.timeouts = {2000, 2000, 2000, 5000};
    for (const Hostile& c : cases) {
        // Rewritten each round, since a case that passes replaces it.
        ASSERT_TRUE(vt::WriteFileBytes(target, old));
        ASSERT_TRUE(server.Control(c.control));
        // The log's size before this case, so only this case's requests are counted.
        const size_t before = server.Requests().size();
        int status = -1;
        const ULONGLONG start = GetTickCount64();
        const int result =
            DownloadToFile(nullptr, Url(server, kPicture, kFullQuery).c_str(), target.c_str(), c.limit, &status);
        const ULONGLONG took = GetTickCount64() - start;
        EXPECT_EQ(c.status, status) << c.name;
        if (c.withinMs) {
            EXPECT_LT(took, c.withinMs) << c.name;
        }
        EXPECT_TRUE(FilesLike(data_ + "online", "~KV").empty()) << c.name;
        // Taken as whole only when the client saw just the declared 100 bytes; any other content
        // fails the check.
        if (result == 1 && c.declaredMayPass) {
            std::vector<uint8_t> declared(100);   // the server's bytes: i % 251
            for (size_t i = 0; i < declared.size(); ++i)
                declared[i] = (uint8_t)(i % 251);
            EXPECT_TRUE(ReadAll(target) == declared) << c.name << ": not the declared bytes";
            continue;
        }
        // Every other case must fail and keep the old bytes.
        EXPECT_EQ(0, result) << c.name;
        EXPECT_TRUE(ReadAll(target) == old) << c.name;
        if (c.requests != (size_t)-1) {
            EXPECT_EQ(before + c.requests, server.Requests(before + c.requests).size()) << c.name;
        }
    }
    EXPECT_TRUE(Boxes().empty());
}

// While the connected-state query reports offline, none of the three calls may reach the server or
// show a box. A refused port, with the real query back, fails with status 0, keeps the old file
// and shows exactly one error box.
TEST_F(Download, OfflineRequestsNothingAndARefusedPortSaysSoOnce)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    Serve(server, "A3\\abc.jpg", vt::RandomBytes(4000, 43));
    const std::string target = data_ + "online\\abc.jpg";
    const std::vector<uint8_t> old = Bytes("old");
    ASSERT_TRUE(vt::WriteFileBytes(target, old));

    // A captureless lambda converts to the seam's function pointer.
    gHttpSeams.connectedState = [](DWORD* flags) -> BOOL {
        *flags = INTERNET_CONNECTION_OFFLINE | INTERNET_CONNECTION_LAN;
        return TRUE;
    };
    int status = -1;
    EXPECT_EQ(0, DownloadToFile(nullptr, Url(server, kPicture, kFullQuery).c_str(), target.c_str(), 0, &status));
    EXPECT_EQ(0, status);
    char text[64] = "x";
    EXPECT_EQ(0, DownloadToBuffer(Url(server, "/version/ver.php").c_str(), text, sizeof(text)));
    EXPECT_EQ(0, CheckRemoteFileTime(Url(server, "/foto/raridavezazezud.fotos").c_str(), 0));
    // Gives a stray request time to reach the server's log before it is checked empty.
    Sleep(500);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Boxes().empty());
    // Back to the real connected-state query for the refused-port half.
    ResetHttpSeams();

    SetServerBase(vt::WebServer::RefusedBase().c_str());
    char url[HTTP_URL_MAX + 1];
    ASSERT_TRUE(ServerUrl(kPicture, kFullQuery, url, sizeof(url)));
    EXPECT_EQ(0, DownloadToFile(nullptr, url, target.c_str(), 0, &status));
    EXPECT_EQ(0, status);
    EXPECT_TRUE(ReadAll(target) == old);
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("Keine Verbindung zum Internet!", Boxes()[0].text);
    EXPECT_EQ("KV840", Boxes()[0].caption);
    EXPECT_EQ((UINT)(MB_TOPMOST | MB_SETFOREGROUND | MB_ICONERROR), Boxes()[0].flags);
    EXPECT_TRUE(FilesLike(data_ + "online", "~KV").empty());
}

TEST_F(Download, ATargetWithoutAFolderFailsAndNothingIsLeft)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    Serve(server, "A3\\abc.jpg", vt::RandomBytes(4000, 44));
    // The target's folder does not exist, so the download must fail without making a file.
    const std::string target = data_ + "missing\\abc.jpg";
    EXPECT_EQ(0, DownloadToFile(nullptr, Url(server, kPicture, kFullQuery).c_str(), target.c_str(), 0));
    EXPECT_FALSE(Exists(target));
    // A 17-character prefix plus HTTP_URL_MAX more cannot parse, so nothing is fetched or written.
    const std::string tooLong = "http://127.0.0.1/" + std::string(HTTP_URL_MAX, 'a');
    EXPECT_EQ(0, DownloadToFile(nullptr, tooLong.c_str(), (data_ + "x").c_str(), 0));
    EXPECT_FALSE(Exists(data_ + "x"));
}

// Static, because gOpenUrlSink takes a captureless lambda that can reach only state with static
// storage.
std::vector<std::string>& Opened()
{
    static std::vector<std::string> opened;
    return opened;
}

// The second page would need a URL longer than HTTP_URL_MAX and must not be opened at all rather
// than cut.
TEST_F(Download, ServerPagesOpenThroughTheUrlSeamAndNeverCut)
{
    Opened().clear();
    gOpenUrlSink = [](const char* url) { Opened().push_back(url); };
    SetServerBase("http://127.0.0.1:4711");
    OpenServerPage("/r/goto.php", "P=KV840&V=3.3.0&L=2");
    OpenServerPage("/r/goto.php", std::string(HTTP_URL_MAX, 'q').c_str());
    gOpenUrlSink = nullptr;
    const std::vector<std::string> expected = {"http://127.0.0.1:4711/r/goto.php?P=KV840&V=3.3.0&L=2"};
    EXPECT_EQ(expected, Opened());
}

class Buffer : public HttpTest {};

// Given a size of 0, DownloadToBuffer is expected to use 256 bytes: 255 characters fit, 256 do
// not. A failed call leaves the first size bytes zero, and an empty answer gives an empty text.
// Bytes past size must stay '#' in every case.
TEST_F(Buffer, TakesTheAnswerAsTextUpToItsSizeLessOne)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    const std::string url = Url(server, "/version/ver.php", "P=KV840&V=3.3.0&L=2&A=1&B=1");
    const struct {
        std::string answer;
        int size;
        int result;
    } cases[] = {{"NEU", 260, 1}, {std::string(259, 'n'), 260, 1}, {std::string(260, 'n'), 260, 0},
                 {std::string(255, 's'), 0, 1}, {std::string(256, 's'), 0, 0}, {"", 260, 1}};
    for (const auto& c : cases) {
        // Every case overwrites the same served file.
        Serve(server, "version", Bytes(c.answer));
        std::vector<char> buffer(600, '#');
        EXPECT_EQ(c.result, DownloadToBuffer(url.c_str(), buffer.data(), c.size)) << c.answer.size();
        const size_t size = c.size > 0 ? (size_t)c.size : 256;
        if (c.result) {
            EXPECT_EQ(c.answer, std::string(buffer.data())) << c.answer.size();
        } else {
            EXPECT_EQ(std::string(size, '\0'), std::string(buffer.data(), size)) << c.answer.size();
        }
        EXPECT_EQ(std::string(buffer.size() - size, '#'), std::string(buffer.data() + size, buffer.size() - size))
            << "written past the buffer, " << c.answer.size();
    }
}

class FileTimes : public HttpTest {};

// Berlin is UTC+1 in November and UTC+2 in July. So 22:13 UTC on 14 November becomes 23:13 local,
// and 22:13 UTC on 14 July becomes 00:13 on 15 July, the stamps the MinuteStamp test checks.
TEST_F(FileTimes, UtcTurnsIntoTheLocalTimeOfThatDate)
{
    const TIME_ZONE_INFORMATION berlin = BerlinZone();
    const SYSTEMTIME winter = {2023, 11, 2, 14, 22, 13, 20, 0}, summer = {2023, 7, 5, 14, 22, 13, 0, 0};
    EXPECT_EQ(1063748113, UtcToLocalMinutes(&winter, &berlin));
    EXPECT_EQ(1063571053, UtcToLocalMinutes(&summer, &berlin));
    EXPECT_EQ(MinuteStamp(2023, 11, 14, 23, 13), 1063748113);
}

// Server file and local catalogue get the same UTC write time, stamp 1063748113 in the Berlin
// zone. CheckRemoteFileTime returns the server's stamp only when it is later: 22:14 GMT is 23:14
// local, stamp + 1. An equal, earlier, missing or invalid Last-Modified gives -1. A 404 or a
// refused connection gives 0, and none of these shows a box.
TEST_F(FileTimes, TheServersTimeCountsOnlyWhenLater)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    const TIME_ZONE_INFORMATION berlin = BerlinZone();
    // Local minutes follow this zone, which the expected stamps assume.
    gHttpSeams.zone = &berlin;
    const SYSTEMTIME written = {2023, 11, 2, 14, 22, 13, 20, 0};
    Serve(server, "catalogue", Bytes("20100607,3,abc.jpg\n"));
    ASSERT_TRUE(SetWriteTimeUtc(server.Root() + "\\catalogue", written));
    const std::string local = data_ + "onlinefotos.dat";
    ASSERT_TRUE(vt::WriteFileBytes(local, Bytes("x")));
    ASSERT_TRUE(SetWriteTimeUtc(local, written));
    const int stamp = GetFileTimeMinutes(local.c_str());
    EXPECT_EQ(1063748113, stamp);
    // A missing file gives 0.
    EXPECT_EQ(0, GetFileTimeMinutes((data_ + "missing").c_str()));

    const std::string url = Url(server, "/foto/raridavezazezud.fotos");
    EXPECT_EQ(-1, CheckRemoteFileTime(url.c_str(), stamp));   // "Tue, 14 Nov 2023 22:13:20 GMT", the file's own
    const struct {
        const char* control;
        int result;
    } cases[] = {
        {R"([{"prefix": "/foto/", "last_modified": "Tue, 14 Nov 2023 22:14:00 GMT"}])", stamp + 1},
        {R"([{"prefix": "/foto/", "last_modified": "Tuesday, 14-Nov-23 22:14:00 GMT"}])", stamp + 1},
        {R"([{"prefix": "/foto/", "last_modified": "Tue, 14 Nov 2023 22:12:00 GMT"}])", -1},
        {R"([{"prefix": "/foto/", "last_modified": null}])", -1},
        {R"([{"prefix": "/foto/", "last_modified": "Tue, 14 Nov 2023 25:14:00 GMT"}])", -1},
        {R"([{"prefix": "/foto/", "last_modified": "soon"}])", -1},
        {R"([{"prefix": "/foto/", "status": 404}])", 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(server.Control(c.control));
        EXPECT_EQ(c.result, CheckRemoteFileTime(url.c_str(), stamp)) << c.control;
    }
    std::vector<vt::WebRequest> requests = server.Requests(8);
    ASSERT_FALSE(requests.empty());
    // Time checks go out with "-" as their user agent, unlike downloads.
    for (const vt::WebRequest& r : requests)
        EXPECT_EQ("-", r.userAgent);

    SetServerBase(vt::WebServer::RefusedBase().c_str());
    char refused[HTTP_URL_MAX + 1];
    ASSERT_TRUE(ServerUrl("/foto/raridavezazezud.fotos", "", refused, sizeof(refused)));
    EXPECT_EQ(0, CheckRemoteFileTime(refused, stamp));
    EXPECT_TRUE(Boxes().empty());
}

// Replacements for the proxy dialog seam: each counts its calls in Asked, and AnswerOk also fills
// the credentials the client sends.
class Proxy : public HttpTest {
protected:
    static int& Asked()
    {
        static int asked;
        return asked;
    }
    static INT_PTR AnswerOk(HWND)
    {
        ++Asked();
        strcpy(gProxyUser, "u");
        strcpy(gProxyPassword, "p");
        return 10;
    }
    static INT_PTR AnswerCancel(HWND)
    {
        ++Asked();
        return 0;
    }
};

// The server wants the credentials u:p and is made the proxy through http_proxy. A cancelled
// dialog ends in 407 with no file. A dialog that supplies u:p is asked once, and the request that
// follows carries them as Basic proxy authorization.
TEST_F(Proxy, TheDialogsCredentialsReachTheProxy)
{
    vt::WebServer server("u:p");
    ASSERT_TRUE(server.Started());
    const std::vector<uint8_t> picture = vt::RandomBytes(50000, 45);
    Serve(server, "A3\\abc.jpg", picture);
    _putenv(("http_proxy=http://127.0.0.1:" + std::to_string(server.Port())).c_str());
    const std::string target = data_ + "online\\abc.jpg";

    Asked() = 0;
    gHttpSeams.proxyDialog = AnswerCancel;
    int status = -1;
    EXPECT_EQ(0, DownloadToFile(nullptr, Url(server, kPicture, kFullQuery).c_str(), target.c_str(), 0, &status));
    EXPECT_EQ(407, status);
    EXPECT_EQ(1, Asked());
    EXPECT_FALSE(Exists(target));

    Asked() = 0;
    gHttpSeams.proxyDialog = AnswerOk;
    const size_t before = server.Requests().size();
    EXPECT_EQ(1, DownloadToFile(nullptr, Url(server, kPicture, kFullQuery).c_str(), target.c_str(), 0, &status));
    EXPECT_EQ(200, status);
    EXPECT_EQ(1, Asked());
    EXPECT_TRUE(ReadAll(target) == picture);
    std::vector<vt::WebRequest> requests = server.Requests(before + 1);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(200, requests.back().status);
    EXPECT_EQ("Basic dTpw", requests.back().proxyAuthorization);   // printf u:p | base64
    EXPECT_TRUE(Boxes().empty());
}

// An origin that always answers 407 keeps asking for credentials; the client stops after the third
// dialog and reports 407.
TEST_F(Proxy, AnOrigin407EndsAfterThreeRounds)
{
    vt::WebServer server;
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(server.Control(R"([{"prefix": "/foto/", "status": 407}])"));
    Asked() = 0;
    gHttpSeams.proxyDialog = AnswerOk;
    int status = -1;
    char text[64];
    EXPECT_EQ(0, DownloadToBuffer(Url(server, "/foto/raridavezazezud.themen").c_str(), text, sizeof(text), &status));
    EXPECT_EQ(407, status);
    EXPECT_EQ(3, Asked());
}

}  // namespace
