// What the programs' test builds take from their environment: a clock that
// starts at a given time and runs on, and a file that records message boxes.
#pragma once

#include <windows.h>

struct TestClock {
    bool set;
    ULONGLONG startFile;   // FILETIME of the start, in 100 ns units
    ULONGLONG startTick;   // GetTickCount64 at the start
};

// Starts the clock at `start`; false (and the clock unset) for an invalid time.
bool StartTestClockAt(const SYSTEMTIME* start, TestClock* clock);
// "YYYY-MM-DD hh:mm:ss" as a time; false when the text is none.
bool ParseTestClockText(const char* text, SYSTEMTIME* time);
// Starts the clock at such a text; false (and the clock unset) when it is none.
bool StartTestClock(const char* text, TestClock* clock);
// The clock's time now, its run scaled by 1 / scale (a program whose pauses
// run at a time scale keeps its clock in step); the local time when unset.
void ReadTestClock(const TestClock* clock, double scale, SYSTEMTIME* now);

// Appends "caption|text|0xFLAGS" and a line break to file.
void AppendMessageBoxRecord(const char* file, const char* text, const char* caption, UINT flags);
