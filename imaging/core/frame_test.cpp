/*
 * These tests check the library's per-thread state, which each thread creates on first use and
 * reuses afterwards. It holds the last error code, a bounded log of formatted error messages, an
 * error callback, the progress callback and the call depth. Most checks run on a fresh thread, so
 * the code starts at 0 and the log starts empty. Further checks compare the shared lookup tables
 * and error texts with fixed values, and confirm that a reader entry logs its failure under its
 * own name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "core/frame.h"
#include "core/io.h"

namespace {

TEST(ThreadState, NewThreadStartsCleanAndKeepsItsOwnLastError)
{
    // The main thread's 9 must not be inherited: the first thread starts at 0, and its own 9 does
    // not reach the thread it starts. The code is reset to 0 at the end so later tests on the main
    // thread start clean.
    is5_SetLastErrorProxy(9);
    EXPECT_EQ(ISGetLastError(), 9);

    int32_t seenFirst = -1, seenAfter = -1, seenOther = -1;
    std::thread first([&] {
        seenFirst = ISGetLastError();
        is5_SetLastErrorProxy(9);
        seenAfter = ISGetLastError();
        std::thread second([&] { seenOther = ISGetLastError(); });
        second.join();
    });
    first.join();
    EXPECT_EQ(seenFirst, 0);
    EXPECT_EQ(seenAfter, 9);
    EXPECT_EQ(seenOther, 0);
    EXPECT_EQ(ISGetLastError(), 9);
    is5_SetLastErrorProxy(0);
    EXPECT_EQ(ISGetLastError(), 0);
}

TEST(ThreadState, OneStatePerThreadReusedOnLaterCalls)
{
    // The main thread's state is created first, so that only the worker's state changes the count.
    ISGetThreadState();
    int32_t before = ISTestStateCount();
    int32_t afterFirst = 0, afterMore = 0;
    ISThreadState* a = nullptr;
    ISThreadState* b = nullptr;
    std::thread worker([&] {
        a = ISGetThreadState();
        afterFirst = ISTestStateCount();
        ISGetLastError();
        is5_SetLastErrorProxy(3);
        b = ISGetThreadState();
        afterMore = ISTestStateCount();
    });
    worker.join();
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(afterFirst, before + 1);
    EXPECT_EQ(afterMore, before + 1);
    EXPECT_EQ(ISGetThreadState(), ISGetThreadState());
    // The count is expected to stay at before + 1 after the worker has ended.
    EXPECT_EQ(ISTestStateCount(), before + 1);
}

// ^Error \d+ in \S+ \(\d\d:\d\d:\d\d\)( \[.*\])?$
bool HasLogShape(const std::string& m)
{
    // This matcher walks the pattern above by hand, advancing i through the message.
    size_t i = 0;
    auto take = [&](const char* text) {
        size_t n = std::strlen(text);
        if (m.compare(i, n, text) != 0)
            return false;
        i += n;
        return true;
    };
    // digits consumes up to max digits and succeeds when it took at least min. For example, "1:"
    // under digits(2, 2) takes one digit and fails.
    auto digits = [&](size_t min, size_t max) {
        size_t start = i;
        while (i < m.size() && i - start < max && m[i] >= '0' && m[i] <= '9')
            ++i;
        return i - start >= min;
    };
    if (!take("Error ") || !digits(1, 10) || !take(" in "))
        return false;
    size_t start = i;
    while (i < m.size() && m[i] != ' ' && m[i] != '\t')
        ++i;
    if (i == start || !take(" (") || !digits(2, 2) || !take(":") || !digits(2, 2) || !take(":") || !digits(2, 2) ||
        !take(")"))
        return false;
    if (i == m.size())
        return true;
    // The text inside the brackets is not checked, only the opening " [" and the final ']'.
    return take(" [") && m.back() == ']';
}

// Each check runs on a fresh thread so the log starts empty.
template <typename F>
void OnFreshThread(F f)
{
    std::thread t(f);
    t.join();
}

TEST(ErrorLog, KeepsTheLast51Reports)
{
    OnFreshThread([] {
        // Sixty reports with a limit of 51 drop the first 9, so the oldest entry kept is report
        // 10.
        for (int i = 1; i <= 60; ++i)
            ISSetLastError(i, "is5_Test", std::to_string(i).c_str());
        std::vector<ISErrorLogEntry> log = ISTestErrorLog();
        ASSERT_EQ(log.size(), 51u);
        EXPECT_EQ(log.front().code, 10);
        EXPECT_NE(log.front().message.find("[10]"), std::string::npos);
        EXPECT_EQ(log.back().code, 60);
        EXPECT_EQ(log.back().level, 3);
        EXPECT_EQ(ISGetLastError(), 60);
    });
}

TEST(ErrorLog, MessagesHaveTheDocumentedShape)
{
    OnFreshThread([] {
        ISSetLastError(9, "is5_ReadJPG");
        ISSetLastError(3, "is5_ReadPNG", "short read");
        ISSetLastError(5, nullptr);
        // A null function name is logged as "(unspecified function)".
        ISSetLastError(0, "is5_ReadJPG");  // success: cleared, not logged
        std::vector<ISErrorLogEntry> log = ISTestErrorLog();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_TRUE(HasLogShape(log[0].message)) << log[0].message;
        EXPECT_TRUE(HasLogShape(log[1].message)) << log[1].message;
        // A single-digit hour fails the two-digit match.
        EXPECT_FALSE(HasLogShape("Error 5 in is5_X (1:02:03)"));
        EXPECT_EQ(log[0].message.rfind("Error 9 in is5_ReadJPG (", 0), 0u);
        EXPECT_EQ(log[1].message.substr(log[1].message.size() - 14), ") [short read]");
        EXPECT_EQ(log[2].message.rfind("Error 5 in (unspecified function) (", 0), 0u);
        EXPECT_EQ(ISGetLastError(), 0);
    });
}

TEST(ErrorLog, LongDetailIsCutAt999Characters)
{
    OnFreshThread([] {
        std::string detail(5000, 'x');
        ISSetLastError(3, "is5_Test", detail.c_str());
        std::vector<ISErrorLogEntry> log = ISTestErrorLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].message.size(), 999u);
    });
}

// The callback is a plain function pointer, so it stores what it sees in globals instead of
// capturing.
int32_t g_seenInCallback = -1;
std::string g_nameInCallback;
void* g_userInCallback = nullptr;
void RecordError(int32_t, const char* function, void* user)
{
    g_seenInCallback = ISGetLastError();
    g_nameInCallback = function;
    g_userInCallback = user;
}

TEST(ErrorLog, CallbackSeesThePreviousCode)
{
    OnFreshThread([] {
        int marker = 0;
        ISSetLastError(7, "first");
        ISThreadState* state = ISGetThreadState();
        state->errorCallback = RecordError;
        state->errorUser = &marker;
        ISSetLastError(12, "is5_ReadGIF");
        // The callback runs before the new code is stored, so during the report of 12 it still
        // reads 7.
        EXPECT_EQ(g_seenInCallback, 7);
        EXPECT_EQ(g_nameInCallback, "is5_ReadGIF");
        EXPECT_EQ(g_userInCallback, &marker);
        EXPECT_EQ(ISGetLastError(), 12);
        ISSetLastError(4, nullptr);
        EXPECT_EQ(g_nameInCallback, "(unspecified function)");
        // The callback is removed so that later reports on this thread do not call it.
        state->errorCallback = nullptr;
    });
}

int g_progressCalls = 0;
BOOL Refuse(int32_t, int32_t, void*)
{
    ++g_progressCalls;
    return FALSE;
}

TEST(Progress, OnlyTheOutermostCallReaches)
{
    OnFreshThread([] {
        g_progressCalls = 0;
        is5_SetCallback(Refuse, nullptr);
        EXPECT_TRUE(ISHasProgressCallback());
        // At depth 0 and at depth 2 the callback is skipped and FALSE comes back. At depth 1 the
        // callback refuses, and ISCallProgress returns TRUE, which is two calls in all.
        EXPECT_FALSE(ISCallProgress(1, 10));  // depth 0
        {
            ISCallGuard outer;
            EXPECT_TRUE(ISCallProgress(1, 10));
            {
                ISCallGuard inner;
                EXPECT_FALSE(ISCallProgress(1, 10));  // depth 2
            }
            EXPECT_TRUE(ISCallProgress(2, 10));
        }
        EXPECT_FALSE(ISCallProgress(1, 10));
        EXPECT_EQ(g_progressCalls, 2);
        is5_SetCallback(nullptr, nullptr);
        EXPECT_FALSE(ISHasProgressCallback());
    });
}

TEST(Progress, GuardUnwindsOnException)
{
    OnFreshThread([] {
        try {
            ISCallGuard guard;
            throw ISException("bad", 9);
        } catch (const ISException& e) {
            EXPECT_EQ(e.Code(), 9);
            EXPECT_STREQ(e.what(), "bad");
        }
        // The guard's destructor restores the depth while the exception unwinds.
        EXPECT_EQ(ISGetThreadState()->callDepth, 0);
    });
}

TEST(Progress, GetCallbackReturnsCallbackAndUserData)
{
    OnFreshThread([] {
        int marker = 0;
        is5_SetCallback(Refuse, &marker);
        void* user = nullptr;
        EXPECT_EQ(is5_GetCallback(&user), &Refuse);
        EXPECT_EQ(user, &marker);
        EXPECT_EQ(is5_GetCallback(nullptr), &Refuse);  // stores nothing, no crash
        EXPECT_EQ(ISGetLastError(), 0);
    });
}

TEST(Entries, InitializeAndSetCallbackReportSuccess)
{
    OnFreshThread([] {
        is5_SetLastErrorProxy(9);
        is5_Initialize(nullptr);
        EXPECT_EQ(ISGetLastError(), 0);
        is5_SetLastErrorProxy(9);
        is5_SetCallback(nullptr, nullptr);
        EXPECT_EQ(ISGetLastError(), 0);
        // The two reports of 9 are the only entries, because the successful calls clear the code
        // without logging.
        EXPECT_EQ(ISTestErrorLog().size(), 2u);
    });
}

TEST(Tables, ProductTableMatchesTheFormula)
{
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(g_isProduct[a][b], (int)(b * (a / 255.0))) << a << "," << b;
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(g_isProduct[255][b], b);
}

TEST(Tables, BitTables)
{
    EXPECT_EQ(g_isBitReverse[0x01], 0x80);
    EXPECT_EQ(g_isBitReverse[0xA0], 0x05);
    // The Inv table holds the complement of the reversed byte.
    EXPECT_EQ(g_isBitReverseInv[0x01], 0x7F);
    EXPECT_EQ(g_isPartialMask[3][2], 0x0C);
    EXPECT_EQ(g_isPartialMask[7][0], 0xFF);
    const BYTE expected[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    // 0xA0 expands to one byte per pixel, most significant bit first.
    EXPECT_EQ(std::memcmp(g_isByteToPixels[0xA0], expected, 8), 0);
    EXPECT_EQ(std::memcmp(g_isByteToPixels2[0xA0], expected, 8), 0);
    EXPECT_EQ(g_isGreyPalette[77].rgbRed, 77);
    EXPECT_EQ(g_isGreyPalette[77].rgbReserved, 0);
    EXPECT_EQ(g_isBitMask[1], 0x40);
    EXPECT_EQ(g_isSingleBitInv[1], 0xFD);
}

TEST(ErrorTexts, VerbatimAndGaps)
{
    EXPECT_STREQ(ISErrorText(1), "out of memory");
    EXPECT_STREQ(ISErrorText(14), "callback returned FALSE - operation aborted");
    EXPECT_STREQ(ISErrorText(38),
                 "the HISSRC or HISDEST object passed into the function does appear to be valid");
    EXPECT_NE(std::strchr(ISErrorText(42), '\t'), nullptr);
    EXPECT_STREQ(ISErrorText(71), "processor does not support the requested operation");
    // Code 0, codes without text and codes out of range all give nullptr.
    for (int32_t code : {0, 57, 72, 78, 1000, -1})
        EXPECT_EQ(ISErrorText(code), nullptr) << code;
}

TEST(Entries, AReaderReportsItsFailureUnderItsOwnName)
{
    OnFreshThread([] {
        const char data[4] = {1, 2, 3, 4};
        HISSRC source = is5_OpenMemorySource(data, 4);
        uint32_t w = 0, h = 0;
        // Four arbitrary bytes make the reader fail, and both the code and the last log entry name
        // is5_ReadPCD.
        EXPECT_EQ(is5_ReadPCD(source, &w, &h, 0, 0), nullptr);
        EXPECT_EQ(ISGetLastError(), 63);
        std::vector<ISErrorLogEntry> log = ISTestErrorLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().message.rfind("Error 63 in is5_ReadPCD (", 0), 0u);
        is5_CloseSource(source);
    });
}

}  // namespace
