/*
 * Gives test builds a clock that starts at a chosen time and advances with the tick count, and a
 * file that collects message box records. StartTestClock parses the text and hands it to
 * StartTestClockAt, which stores the start as one FILETIME count together with the tick count at
 * that moment. ReadTestClock adds the scaled elapsed ticks to that count and converts the result
 * back. It falls back to the local time when the clock is unset or the sum cannot be converted.
 */
#include "common/win/test_environment.h"

#include <cstdio>

bool StartTestClockAt(const SYSTEMTIME* start, TestClock* clock)
{
    FILETIME ft;
    // Cleared first so that every failure below leaves the clock unset, and ReadTestClock then
    // falls back to the local time.
    clock->set = false;
    if (!start || !SystemTimeToFileTime(start, &ft))
        return false;
    // Joins the two halves into one count of 100 ns units, so elapsed time can be added with plain
    // integer arithmetic.
    clock->startFile = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    clock->startTick = GetTickCount64();
    clock->set = true;
    return true;
}

bool ParseTestClockText(const char* text, SYSTEMTIME* time)
{
    int y, mo, d, h, mi, s;
    // All six fields must be read, so a text without its time part gives false. The values are not
    // range checked here, so SystemTimeToFileTime is the one that rejects a month of 13.
    if (!text || sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    // Zero-initialised, so wMilliseconds is 0 and the clock starts on a whole second.
    SYSTEMTIME t{};
    t.wYear = (WORD)y;
    t.wMonth = (WORD)mo;
    t.wDay = (WORD)d;
    t.wHour = (WORD)h;
    t.wMinute = (WORD)mi;
    t.wSecond = (WORD)s;
    *time = t;
    return true;
}

bool StartTestClock(const char* text, TestClock* clock)
{
    SYSTEMTIME start;
    clock->set = false;
    // Short-circuits, so text that does not parse never reaches StartTestClockAt.
    return ParseTestClockText(text, &start) && StartTestClockAt(&start, clock);
}

void ReadTestClock(const TestClock* clock, double scale, SYSTEMTIME* now)
{
    if (!clock->set) {
        GetLocalTime(now);
        return;
    }
    double elapsedMs = (double)(GetTickCount64() - clock->startTick);
    // A scale of 0 or below leaves the run unscaled. For example, 2000 ms elapsed at scale 2
    // counts as 1000 ms.
    if (scale > 0)
        elapsedMs /= scale;
    // One millisecond is 10000 units of 100 ns, so 1000 ms adds 10,000,000 to the start.
    ULONGLONG t = clock->startFile + (ULONGLONG)(elapsedMs * 10000.0);
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)t;
    ft.dwHighDateTime = (DWORD)(t >> 32);
    if (!FileTimeToSystemTime(&ft, now))
        GetLocalTime(now);
}

void AppendMessageBoxRecord(const char* file, const char* text, const char* caption, UINT flags)
{
    if (FILE* f = fopen(file, "ab")) {
        // A null caption or text is written as an empty field. Binary append mode keeps the line
        // break a single \n byte.
        fprintf(f, "%s|%s|0x%X\n", caption ? caption : "", text ? text : "", flags);
        fclose(f);
    }
}
