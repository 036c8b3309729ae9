// The portable half of the HTTP client: URL split, header values, minute
// stamps and the body's read loop over a fake transport.
#include "http/http_body.h"
#include "http/http_response.h"
#include "http/http_url.h"
#include "http/minute_stamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The stamp is year × 525600, plus the 1-based day of the year × 1440, plus the minutes of the
// day. For example, 2010-06-07 23:59 gives 2010×525600 + 158×1440 + 1439 = 1056684959. Every year
// counts 365 days, so day 366 of a leap year lands on day 1 of the next, as the two 10:00 rows
// show. Invalid dates, years from 4085 and a year of 99 give 0.
TEST(MinuteStamp, CountsMinutesFromYearDayAndTime)
{
    const struct {
        int year, month, day, hour, minute;
        int32_t stamp;
    } cases[] = {
        {2010, 6, 7, 23, 59, 1056684959},
        {2024, 12, 31, 10, 0, 1064342040},   // the last day of a leap year...
        {2025, 1, 1, 10, 0, 1064342040},     // ...meets the first of the next
        {2023, 11, 14, 23, 13, 1063748113},
        {2023, 7, 15, 0, 13, 1063571053},
        {4084, 12, 31, 23, 59, 4084 * 525600 + 366 * 1440 + 1439},
        {4085, 1, 1, 0, 0, 0},
        {99, 1, 1, 0, 0, 0},
        {2023, 2, 29, 0, 0, 0},
        {2023, 13, 1, 0, 0, 0},
        {2023, 1, 1, 24, 0, 0},
        {2023, 1, 1, 0, 60, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stamp, MinuteStamp(c.year, c.month, c.day, c.hour, c.minute))
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
}

// An empty port after the colon keeps 80, a query with no path gets a leading "/", and a fragment
// is dropped from the path.
TEST(HttpUrl, SplitsHostPortAndPath)
{
    const struct {
        const char* url;
        const char* host;
        int port;
        const char* path;
    } good[] = {
        {"http://127.0.0.1:8123/foto/raridavezazezud.php?A=3&B=abc.jpg&P=KV840", "127.0.0.1", 8123,
         "/foto/raridavezazezud.php?A=3&B=abc.jpg&P=KV840"},
        {"HTTP://vesko.invalid", "vesko.invalid", 80, "/"},
        {"http://h:/x", "h", 80, "/x"},
        {"http://h?q=1", "h", 80, "/?q=1"},
        {"http://h/x#frag", "h", 80, "/x"},
        {"http://h:65535/", "h", 65535, "/"},
    };
    for (const auto& c : good) {
        HttpUrl url;
        ASSERT_TRUE(ParseHttpUrl(c.url, &url)) << c.url;
        EXPECT_STREQ(c.host, url.host) << c.url;
        EXPECT_EQ(c.port, url.port) << c.url;
        EXPECT_STREQ(c.path, url.path) << c.url;
    }
    const std::string longest = "http://h/" + std::string(356 - 9, 'a');
    HttpUrl url;
    EXPECT_TRUE(ParseHttpUrl(longest.c_str(), &url));
    EXPECT_EQ(348u, strlen(url.path));
    // A host of exactly HTTP_HOST_MAX characters is still accepted.
    const std::string host256 = "http://" + std::string(256, 'h') + "/";
    EXPECT_TRUE(ParseHttpUrl(host256.c_str(), &url));

    // One character past either limit must be refused, not cut.
    const std::string tooLong = longest + "a", host257 = "http://" + std::string(257, 'h') + "/";
    // The trailing nullptr is a case of its own, a null URL, since the loop walks the whole array.
    const char* bad[] = {tooLong.c_str(), host257.c_str(), "", "https://h/", "ftp://h/", "http://", "http:///x",
                         "http://h:0/", "http://h:65536/", "http://h:8x/", "http://u:p@h/", "http://h/a b",
                         "http://h/a\r\nX: y", "http://h/\x80", "http:/h/", nullptr};
    for (const char* text : bad)
        EXPECT_FALSE(ParseHttpUrl(text, &url)) << (text ? text : "(null)");
}

TEST(HttpUrl, ServerUrlsJoinTheBaseWithPathAndQuery)
{
    // Null falls back to the build's base.
    SetServerBase(nullptr);
    EXPECT_STREQ("http://vesko.invalid", GetServerBase());
    // The base's trailing slash is dropped, so the path's own slash is not doubled.
    SetServerBase("http://127.0.0.1:4711/");
    char url[HTTP_URL_MAX + 1];
    ASSERT_TRUE(ServerUrl("/foto/raridavezazezud.php", "A=1&B=abc.jpg", url, sizeof(url)));
    EXPECT_STREQ("http://127.0.0.1:4711/foto/raridavezazezud.php?A=1&B=abc.jpg", url);
    // A query that brings its own "?" gets no second one.
    ASSERT_TRUE(ServerUrl("/r/goto.php", "?P=KV840&V=3.3.0&L=2", url, sizeof(url)));
    EXPECT_STREQ("http://127.0.0.1:4711/r/goto.php?P=KV840&V=3.3.0&L=2", url);
    // An empty query adds no "?".
    ASSERT_TRUE(ServerUrl("/foto/raridavezazezud.fotos", "", url, sizeof(url)));
    EXPECT_STREQ("http://127.0.0.1:4711/foto/raridavezazezud.fotos", url);
    // Base (21 characters) and path (27) need 49 bytes with the NUL, more than 20, so the call
    // fails and leaves url empty.
    EXPECT_FALSE(ServerUrl("/foto/raridavezazezud.fotos", nullptr, url, 20));
    EXPECT_STREQ("", url);
    // An empty base is treated like null.
    SetServerBase("");
    EXPECT_STREQ("http://vesko.invalid", GetServerBase());
}

// Blanks around the digits are allowed, and too large a number saturates at INT64_MAX. A sign, a
// blank inside or any other character makes it no number. The value is checked only when a number
// is expected.
TEST(HttpResponse, ContentLengthIsANumberOrNothing)
{
    const struct {
        const char* text;
        bool number;
        int64_t value;
    } cases[] = {
        {"0", true, 0},       {"1500000", true, 1500000},        {" 42 ", true, 42},
        {"5000000000", true, 5000000000LL},
        {"99999999999999999999999", true, INT64_MAX},
        {"-5", false, 0},     {"abc", false, 0},                 {"", false, 0},
        {"12x", false, 0},    {"1 2", false, 0},                 {"+5", false, 0},
    };
    for (const auto& c : cases) {
        // -77 would show if a successful parse left the value unset.
        int64_t value = -77;
        EXPECT_EQ(c.number, ParseContentLength(c.text, &value)) << c.text;
        if (c.number) {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
}

// Three forms are accepted. The comma form has a four-digit year; the long weekday form has a
// two-digit year (23 read as 2023, 70 as 1970); the form without a comma has the year last. A
// second of 60 is held at 59. Refused are: no zone or one other than GMT, impossible dates and
// times, years before 1970 or of five digits, trailing text, one-digit hours, a missing weekday or
// year, and a null pointer.
TEST(HttpResponse, DatesInTheThreeFormsAndNothingElse)
{
    const struct {
        const char* text;
        int year, month, day, hour, minute, second;
    } good[] = {
        {"Tue, 14 Nov 2023 22:13:20 GMT", 2023, 11, 14, 22, 13, 20},
        {"Tue, 4 Jul 2023 00:00:00 GMT", 2023, 7, 4, 0, 0, 0},
        {"Tuesday, 14-Nov-23 22:13:20 GMT", 2023, 11, 14, 22, 13, 20},
        {"Thursday, 01-Jan-70 00:00:00 GMT", 1970, 1, 1, 0, 0, 0},
        {"Tue Nov 14 22:13:20 2023", 2023, 11, 14, 22, 13, 20},
        {"Sat Jul  1 08:09:10 2023", 2023, 7, 1, 8, 9, 10},
        {"Thu, 29 Feb 2024 23:59:60 GMT", 2024, 2, 29, 23, 59, 59},
    };
    for (const auto& c : good) {
        HttpDate d{};
        ASSERT_TRUE(ParseHttpDate(c.text, &d)) << c.text;
        EXPECT_EQ(c.year, d.year) << c.text;
        EXPECT_EQ(c.month, d.month) << c.text;
        EXPECT_EQ(c.day, d.day) << c.text;
        EXPECT_EQ(c.hour, d.hour) << c.text;
        EXPECT_EQ(c.minute, d.minute) << c.text;
        EXPECT_EQ(c.second, d.second) << c.text;
    }
    const char* bad[] = {"", "yesterday", "Tue, 14 Nov 2023 22:13:20", "Tue, 14 Nov 2023 22:13:20 CET",
                         "Tue, 29 Feb 2023 00:00:00 GMT", "Tue, 14 Foo 2023 22:13:20 GMT",
                         "Tue, 14 Nov 2023 24:00:00 GMT", "Tue, 14 Nov 2023 22:60:00 GMT",
                         "Tue, 14 Nov 1969 22:13:20 GMT", "Tue, 14 Nov 99999 22:13:20 GMT",
                         "Tue, 14 Nov 2023 22:13:20 GMT trailing", "Tue, 114 Nov 2023 22:13:20 GMT",
                         "Tue, 14 Nov 2023 2:13:20 GMT", "Tue Nov 14 22:13:20", "14 Nov 2023 22:13:20 GMT",
                         "Tue, 00 Nov 2023 22:13:20 GMT", nullptr};
    for (const char* text : bad) {
        HttpDate d{};
        EXPECT_FALSE(ParseHttpDate(text, &d)) << (text ? text : "(null)");
    }
}

// A fake transport that hands over a body in chunks of given sizes.
struct FakeBody {
    // The whole body; at is the read position within it.
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> chunks;   // what each read may deliver at most; cycles
    size_t at = 0;
    // Index into chunks, advanced by every Read, even one that delivers nothing.
    size_t chunk = 0;
    // Count of Read calls, used to tell whether the body was read at all and to end the timing
    // case.
    int reads = 0;
    bool failAtEnd = false;         // the connection breaks instead of ending

    // What the next read delivers: the smaller of the bytes left and the current chunk size, or
    // HTTP_BLOCK_SIZE when no chunks are given. With 5000 bytes and chunks {1023}, the reads give
    // 1023 four times and then 908.
    uint32_t Next() const
    {
        size_t left = bytes.size() - at;
        uint32_t step = chunks.empty() ? HTTP_BLOCK_SIZE : chunks[chunk % chunks.size()];
        return (uint32_t)(left < step ? left : step);
    }

    // Reports what the next Read would deliver without moving on. With failAtEnd it fails once
    // every byte is out, so the end shows up as a broken query rather than as zero bytes
    // available.
    static bool Available(void* context, uint32_t* bytes)
    {
        FakeBody* body = (FakeBody*)context;
        if (body->failAtEnd && body->at == body->bytes.size())
            return false;
        *bytes = body->Next();
        return true;
    }

    // Delivers Next() bytes, cut to the caller's block size, and moves to the next chunk size; at
    // the end it returns true with a count of 0.
    static bool Read(void* context, uint8_t* block, uint32_t size, uint32_t* count)
    {
        FakeBody* body = (FakeBody*)context;
        ++body->reads;
        uint32_t n = body->Next();
        if (n > size)
            n = size;
        if (n)
            memcpy(block, body->bytes.data() + body->at, n);
        body->at += n;
        ++body->chunk;
        *count = n;
        return true;
    }

    // The fourth member, the expiry check, is left null here; the timing case sets it.
    HttpBodySource Source() { return {this, Available, Read, nullptr}; }
};

// Keeps the bytes and the size of each block, so tests can check that no block exceeds
// HTTP_BLOCK_SIZE.
struct Collected {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> blocks;
    static bool Block(void* context, const uint8_t* data, uint32_t count)
    {
        Collected* c = (Collected*)context;
        c->bytes.insert(c->bytes.end(), data, data + count);
        c->blocks.push_back(count);
        return true;
    }
    HttpBodySink Sink() { return {this, Block, nullptr}; }
};

// Bytes that repeat every 251, the same pattern the loopback tests expect from their server, so a
// dropped or repeated block changes the content.
std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = (uint8_t)(i % 251);
    return bytes;
}

TEST(HttpBody, ArrivesWholeWhateverTheTransportsBlockSize)
{
    // Chunk sizes of one byte; just below, at and above 1024; and 4096. The body must arrive whole
    // every time.
    for (uint32_t chunk : {1u, 1023u, 1024u, 1025u, 4096u}) {
        FakeBody body;
        body.bytes = Pattern(5000);
        body.chunks = {chunk};
        Collected out;
        EXPECT_EQ(1, ReceiveHttpBody(body.Source(), "5000", HTTP_DEFAULT_LIMIT, out.Sink())) << chunk;
        EXPECT_EQ(body.bytes, out.bytes) << chunk;
        for (uint32_t n : out.blocks)
            EXPECT_LE(n, (uint32_t)HTTP_BLOCK_SIZE);
    }
}

// result 1 means the body counts as whole. bodyRead false means the answer was refused before any
// read; in these cases that happens where the declared length already passes the limit. Lengths
// that are no number count as absent.
TEST(HttpBody, LimitAndContentLengthDecideWhatCountsAsWhole)
{
    const struct {
        const char* name;
        size_t sent;
        const char* contentLength;   // nullptr: none
        int64_t limit;
        int result;
        bool bodyRead;
    } cases[] = {
        {"limit reached exactly", 32000, "32000", 32000, 1, true},
        {"limit passed by one byte", 32001, "32001", 32000, 0, false},
        {"limit passed without a length", 32001, nullptr, 32000, 0, true},
        {"limit reached without a length", 32000, nullptr, 32000, 1, true},
        {"no length", 5000, nullptr, HTTP_DEFAULT_LIMIT, 1, true},
        {"length -5", 5000, "-5", HTTP_DEFAULT_LIMIT, 1, true},
        {"length abc", 5000, "abc", HTTP_DEFAULT_LIMIT, 1, true},
        {"length above the body", 1000000, "1500000", HTTP_DEFAULT_LIMIT, 0, true},
        {"length below the body", 5000, "100", HTTP_DEFAULT_LIMIT, 0, true},
        {"length above the limit", 100, "5000000000", HTTP_DEFAULT_LIMIT, 0, false},
        {"empty body", 0, "0", HTTP_DEFAULT_LIMIT, 1, true},
    };
    for (const auto& c : cases) {
        FakeBody body;
        body.bytes = Pattern(c.sent);
        // Irregular sizes that cycle, so block boundaries fall at different places.
        body.chunks = {700, 1024, 3};
        Collected out;
        EXPECT_EQ(c.result, ReceiveHttpBody(body.Source(), c.contentLength, c.limit, out.Sink())) << c.name;
        EXPECT_EQ(c.bodyRead, body.reads > 0) << c.name;
        // Whatever the outcome, the sink never gets more than the limit.
        EXPECT_LE(out.bytes.size(), (size_t)c.limit) << c.name;
    }
}

// Three ways to fail: the query breaking after all 3000 bytes when no length is declared, a sink
// that refuses the first block, and time running out.
TEST(HttpBody, FailedQueryOrSinkOrTimeEndsInFailure)
{
    FakeBody broken;
    broken.bytes = Pattern(3000);
    broken.failAtEnd = true;
    Collected out;
    EXPECT_EQ(0, ReceiveHttpBody(broken.Source(), nullptr, HTTP_DEFAULT_LIMIT, out.Sink()));

    FakeBody body;
    body.bytes = Pattern(3000);
    // A sink that refuses every block; its context is never used.
    HttpBodySink refusing = {nullptr, [](void*, const uint8_t*, uint32_t) { return false; }, nullptr};
    EXPECT_EQ(0, ReceiveHttpBody(body.Source(), "3000", HTTP_DEFAULT_LIMIT, refusing));

    FakeBody late;
    late.bytes = Pattern(3000);
    HttpBodySource source = late.Source();
    // Counts as expired once two reads were made, so the receiver has to stop at exactly two
    // reads.
    source.expired = [](void* context) { return ((FakeBody*)context)->reads >= 2; };
    EXPECT_EQ(0, ReceiveHttpBody(source, "3000", HTTP_DEFAULT_LIMIT, out.Sink()));
    EXPECT_EQ(2, late.reads);
}

// DownloadToBuffer's sink: text by count, always NUL-ended, nothing past size - 1.
TEST(HttpBody, TextBufferTakesFullBlocksUpToItsSizeLessOne)
{
    // Size 260 holds at most 259 characters plus the NUL. With 1024-byte chunks, 2048 bytes fit
    // into 2049 as two whole blocks, while 2049 and 3072 do not.
    const struct {
        size_t sent;
        int size;
        int result;
    } cases[] = {{3, 260, 1}, {259, 260, 1}, {260, 260, 0}, {2048, 2049, 1}, {2049, 2049, 0}, {3072, 2049, 0}};
    for (const auto& c : cases) {
        FakeBody body;
        body.bytes = Pattern(c.sent);
        for (uint8_t& b : body.bytes)
            b = (uint8_t)('A' + b % 26);
        body.chunks = {1024};
        // Sixteen guard bytes past size, checked below to stay '#' whatever the result.
        std::vector<char> data((size_t)c.size + 16, '#');
        TextBufferSink buffer;
        StartTextBuffer(&buffer, data.data(), c.size);
        HttpBodySink sink = {&buffer, AppendToTextBuffer, nullptr};
        EXPECT_EQ(c.result, ReceiveHttpBody(body.Source(), nullptr, HTTP_DEFAULT_LIMIT, sink)) << c.sent;
        if (c.result) {
            EXPECT_EQ(0, memcmp(data.data(), body.bytes.data(), c.sent)) << c.sent;
            // The text must end right after the bytes received.
            EXPECT_EQ(0, data[c.sent]) << c.sent;
        }
        for (size_t i = (size_t)c.size; i < data.size(); ++i)
            ASSERT_EQ('#', data[i]) << "written past the buffer at " << i;
    }
}

}  // namespace
