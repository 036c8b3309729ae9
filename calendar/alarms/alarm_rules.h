// The decisions about appointments as plain functions over records and a
// moment: which records a load keeps, when a record is due, what a notice's
// answer does, the save order and the editor's new records, day clamp, year
// list and enabled controls. Portable, so they run natively and in the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "alarms/alarm_record.h"

// A local moment with its day of the year and weekday (0 Sunday).
struct AlarmTime {
    int year, month, day, hour, minute;
    int weekday;
    int dayOfYear;
};
AlarmTime MakeAlarmTime(int year, int month, int day, int hour, int minute);
// Minutes since a fixed origin; two moments in one minute give the same stamp.
int32_t AlarmMinuteStamp(const AlarmTime& t);

// --- Load ---

// Whether a record read from the file stays: with auto-delete on, an off
// record dated before today (an earlier year, or this year before today's
// day of the year) is dropped.
bool KeepLoadedAlarm(const AlarmRecord* record, int autoDelete, const AlarmTime& today);
// Fills up to `size` bytes and returns how many it read; 0 at the end or on failure.
typedef size_t (*AlarmReadFn)(void* context, uint8_t* buffer, size_t size);
// Reads records of 920 bytes until a read gives nothing or ALARM_MAX records
// are kept; a short last read still counts, zero-padded. Returns the count.
int ReadAlarmRecords(AlarmReadFn read, void* context, int autoDelete, const AlarmTime& today,
                     AlarmRecord records[ALARM_MAX]);
// The same over a file's bytes in memory.
int ReadAlarmRecordsFromBytes(const uint8_t* data, size_t size, int autoDelete, const AlarmTime& today,
                              AlarmRecord records[ALARM_MAX]);

// --- Due check ---

// Whether the record's repeat rule makes it due today (before the snooze and
// time tests). Day or month outside 1..31 or 1..12 make a kind that uses them
// never due.
bool IsAlarmDueToday(const AlarmRecord* record, const AlarmTime& now);
// One due check of one record: counts a snooze down, and says whether the
// record fires now (a snooze that reaches 0 fires without the time test).
bool StepAlarmDue(AlarmRecord* record, const AlarmTime& now);

// Marks the record as fired today; clears the mark (every edit and a snooze do).
void MarkAlarmFired(AlarmRecord* record, const AlarmTime& now);
void ClearAlarmFired(AlarmRecord* record);

// A notice's answer: OK turns a once-only record off and ends its snooze;
// Snooze (and Cancel) make it due again after `snoozeMinutes` more checks.
void ApplyAlarmAnswer(AlarmRecord* record, bool ok, int snoozeMinutes);

// --- Names and order ---

// Case-insensitive order of names (lstrcmpiA on Windows).
int CompareAlarmNames(const char* a, const char* b);
// Ascending by name; records of equal names keep their order.
void SortAlarmRecords(AlarmRecord* records, int count);
// Index of the first record of that name, or -1.
int FindAlarmByName(const AlarmRecord* records, int count, const char* name);

// --- Editor ---

// `firstName` when no record bears it, else `numbered` (one "%d") with 2, 3, ...,
// the first that no record bears. `out` holds ALARM_NAME_SIZE characters.
void MakeNewAlarmName(const AlarmRecord* records, int count, const char* firstName, const char* numbered,
                      char* out);
// The hour of a record made at `hour`: the next one, 23 from 22 o'clock on.
int NewAlarmHour(int hour);
// A cleared once-only record for today at the next hour.
void MakeNewAlarm(const AlarmTime& now, const char* name, AlarmRecord* out);
// The day lowered to the month's last day when it lies beyond it.
int ClampAlarmDay(int day, int month, int year);
// Years 2001 .. this in the editor's list.
#define ALARM_FIRST_YEAR 2001
int LastAlarmEditorYear(int thisYear);

// Which editor controls are enabled for the current record (NULL: none).
struct AlarmEditorEnabling {
    bool names;        // name combo
    bool kind;         // repeat kind and Delete
    bool day, month, year;
    bool details;      // hour, minute, action and note
    bool path;         // path edit and browse
    bool test;
    bool add;          // New
    bool soundLabel;   // the path label names a sound file, not a program
};
void GetAlarmEditorEnabling(const AlarmRecord* current, int count, AlarmEditorEnabling* out);
