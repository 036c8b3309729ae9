/*
 * Holds the rules applied to loaded appointment records: which ones loading keeps, when one is
 * due, how snooze counts down, what the notice's answers change, how names sort and repeat, how a
 * new record starts and which editor controls are enabled. In each due check StepAlarmDue is
 * called; when it returns true, MarkAlarmFired stores today's day and year, which block further
 * firing today, and ApplyAlarmAnswer then clears them again on a snooze so that the record can
 * fire later the same day. Loading reads records through a callback, and ReadAlarmRecordsFromBytes
 * supplies one that reads from memory.
 */
#include "alarms/alarm_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

#include "common/dates/dates.h"

namespace {

bool ValidDay(int day)
{
    return day >= 1 && day <= 31;
}

bool ValidMonth(int month)
{
    return month >= 1 && month <= 12;
}

void CopyName(const char* from, char* out)
{
    // Longer names are cut to 79 bytes so that the terminator fits in the 80-byte field.
    size_t n = strlen(from);
    if (n > ALARM_NAME_SIZE - 1)
        n = ALARM_NAME_SIZE - 1;
    memcpy(out, from, n);
    out[n] = 0;
}

// `format` with its first "%d" replaced by the number, cut to the name field.
void NumberedName(const char* format, int number, char* out)
{
    char digits[16];
    snprintf(digits, sizeof(digits), "%d", number);
    std::string_view f(format);
    std::string name;
    // Example: "(neu %d)" with 3 gives "(neu 3)"; a format without "%d" is used unchanged.
    size_t at = f.find("%d");
    if (at == std::string_view::npos)
        name.assign(f);
    else
        name.assign(f.substr(0, at)).append(digits).append(f.substr(at + 2));
    CopyName(name.c_str(), out);
}

// A cursor over a memory buffer; at never passes size, because each read moves it by at most the
// bytes left.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

size_t ReadMemory(void* context, uint8_t* buffer, size_t size)
{
    MemoryReader* m = (MemoryReader*)context;
    // The last read returns only the bytes left; once at equals size it returns 0, which ends
    // loading.
    size_t n = std::min(size, m->size - m->at);
    if (n)
        memcpy(buffer, m->data + m->at, n);
    m->at += n;
    return n;
}

}  // namespace

AlarmTime MakeAlarmTime(int year, int month, int day, int hour, int minute)
{
    AlarmTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.weekday = GetWeekday(day, month, year);
    t.dayOfYear = DayOfYear(day, month, year);
    return t;
}

// Within a year the minutes of a day, at most 23 × 60 + 59 = 1439, stay below the 1440 per day, so
// stamps sort by year, day, hour and minute.
int32_t AlarmMinuteStamp(const AlarmTime& t)
{
    // A year of 366 days, so that December 31 of a leap year does not meet
    // January 1 of the next.
    return t.year * 527040 + t.dayOfYear * 1440 + t.hour * 60 + t.minute;
}

bool KeepLoadedAlarm(const AlarmRecord* r, int autoDelete, const AlarmTime& today)
{
    // Auto-delete only ever removes records of kind off; all others are always kept.
    if (!autoDelete || r->repeatKind != ALARM_OFF)
        return true;
    // In a different year the year alone decides: a later year is kept even if its day of the year
    // is earlier.
    if (r->year != today.year)
        return r->year > today.year;
    // In the same year a record dated today or later is kept.
    return DayOfYear(r->day, r->month, r->year) >= today.dayOfYear;
}

int ReadAlarmRecords(AlarmReadFn read, void* context, int autoDelete, const AlarmTime& today,
                     AlarmRecord records[ALARM_MAX])
{
    int count = 0;
    uint8_t buffer[ALARM_RECORD_SIZE];
    // Only kept records count towards ALARM_MAX; a dropped record's slot is overwritten by the
    // next record read.
    while (count < ALARM_MAX) {
        // A short read leaves the rest of the buffer zero, so the last partial record reads as
        // zero-padded.
        memset(buffer, 0, sizeof(buffer));
        size_t n = read(context, buffer, sizeof(buffer));
        if (n == 0)
            break;
        // The min guards against a reader that reports more bytes than the buffer holds.
        DecodeAlarmRecord(buffer, std::min(n, sizeof(buffer)), &records[count]);
        if (KeepLoadedAlarm(&records[count], autoDelete, today))
            count++;
    }
    // Slots after the last kept record are zeroed, which also clears a slot that held a dropped
    // record.
    for (int i = count; i < ALARM_MAX; i++)
        memset(&records[i], 0, sizeof(records[i]));
    return count;
}

int ReadAlarmRecordsFromBytes(const uint8_t* data, size_t size, int autoDelete, const AlarmTime& today,
                              AlarmRecord records[ALARM_MAX])
{
    MemoryReader m = {data, size, 0};
    return ReadAlarmRecords(ReadMemory, &m, autoDelete, today, records);
}

bool IsAlarmDueToday(const AlarmRecord* r, const AlarmTime& now)
{
    const int kind = r->repeatKind;
    // A record that fired on this day of the year is held back only if its fired year is this year
    // or unknown (0).
    const bool notToday =
        r->lastFiredDay != now.dayOfYear || (r->lastFiredYear != 0 && r->lastFiredYear != now.year);
    switch (kind) {
    case ALARM_OFF: return false;
    case ALARM_ONCE:
        // An earlier year's date fires once today's day of the year reaches its day of the year.
        return r->lastFiredDay == 0 && ValidDay(r->day) && ValidMonth(r->month) && r->year <= now.year &&
               DayOfYear(r->day, r->month, r->year) <= now.dayOfYear;
    case ALARM_DAILY: return notToday;
    case ALARM_MONTHLY: return ValidDay(r->day) && r->day == now.day && notToday;
    case ALARM_YEARLY:
        return ValidDay(r->day) && ValidMonth(r->month) && r->day == now.day && r->month == now.month && notToday;
    default:
        if (kind >= ALARM_MONDAY && kind <= ALARM_SATURDAY)
            return now.weekday + 4 == kind && notToday;
        if (kind == ALARM_SUNDAY)
            return now.weekday == 0 && notToday;
        return false;
    }
}

bool StepAlarmDue(AlarmRecord* r, const AlarmTime& now)
{
    if (!IsAlarmDueToday(r, now))
        return false;
    // While snoozed, the set time is ignored: each due check takes one off, and the record fires
    // on the check that brings it to 0, the seventh for a snooze of 7.
    if (r->snoozeLeft > 0) {
        r->snoozeLeft--;
        return r->snoozeLeft == 0;
    }
    // Fires at or after the set time: for 10:00, 09:59 gives 599 < 600 and does not fire, while
    // 10:00 gives 600 and fires.
    return now.hour * 60 + now.minute >= r->hour * 60 + r->minute;
}

void MarkAlarmFired(AlarmRecord* r, const AlarmTime& now)
{
    r->lastFiredDay = (uint16_t)now.dayOfYear;
    r->lastFiredYear = (uint16_t)now.year;
}

void ClearAlarmFired(AlarmRecord* r)
{
    r->lastFiredDay = 0;
    r->lastFiredYear = 0;
}

void ApplyAlarmAnswer(AlarmRecord* r, bool ok, int snoozeMinutes)
{
    // OK turns a once-only record off and ends any snooze; repeating records keep their kind.
    if (ok) {
        if (r->repeatKind == ALARM_ONCE)
            r->repeatKind = ALARM_OFF;
        r->snoozeLeft = 0;
        return;
    }
    // Clearing the fired day lets the snoozed record become due again today.
    ClearAlarmFired(r);
    // A negative snooze counts as 0 and the sum is capped at 65535, so it fits the 16-bit field.
    int left = r->snoozeLeft + std::max(snoozeMinutes, 0);
    r->snoozeLeft = (uint16_t)std::min(left, 0xFFFF);
}

int CompareAlarmNames(const char* a, const char* b)
{
#ifdef _WIN32
    // On Windows the comparison is lstrcmpiA's case-insensitive, locale-aware order.
    return lstrcmpiA(a, b);
#else
    for (;; a++, b++) {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y - 'A' + 'a');
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
#endif
}

void SortAlarmRecords(AlarmRecord* records, int count)
{
    if (count <= 1)
        return;
    // A stable sort gives the order of passes that swap only greater neighbours.
    std::stable_sort(records, records + count, [](const AlarmRecord& a, const AlarmRecord& b) {
        return CompareAlarmNames(a.name, b.name) < 0;
    });
}

int FindAlarmByName(const AlarmRecord* records, int count, const char* name)
{
    // Returns the first match, ignoring case, or -1 if there is none.
    for (int i = 0; i < count; i++)
        if (CompareAlarmNames(records[i].name, name) == 0)
            return i;
    return -1;
}

void MakeNewAlarmName(const AlarmRecord* records, int count, const char* firstName, const char* numbered,
                      char* out)
{
    CopyName(firstName, out);
    if (FindAlarmByName(records, count, out) < 0)
        return;
    // Of count + 1 numbered names at least one is free.
    for (int n = 2; n <= count + 2; n++) {
        NumberedName(numbered, n, out);
        if (FindAlarmByName(records, count, out) < 0)
            return;
    }
}

int NewAlarmHour(int hour)
{
    // The next full hour, at most 23: 21 gives 22, while 22 and 23 both give 23.
    return hour >= 22 ? 23 : hour + 1;
}

void MakeNewAlarm(const AlarmTime& now, const char* name, AlarmRecord* out)
{
    memset(out, 0, sizeof(*out));
    CopyName(name, out->name);
    out->repeatKind = ALARM_ONCE;
    out->day = (uint16_t)now.day;
    out->month = (uint16_t)now.month;
    out->year = (uint16_t)now.year;
    out->hour = (uint16_t)NewAlarmHour(now.hour);
    out->minute = 0;
}

int ClampAlarmDay(int day, int month, int year)
{
    int last = DaysInMonth(month, year);
    // A day past the month's last day is cut to it, e.g. 31 becomes 30 when DaysInMonth returns
    // 30; a last day of 0 or less leaves the day as it is.
    return last > 0 && day > last ? last : day;
}

int LastAlarmEditorYear(int thisYear)
{
    // At least 2030: 2026 gives 2036, 2015 gives 2030.
    return std::max(2030, thisYear + 10);
}

void GetAlarmEditorEnabling(const AlarmRecord* r, int count, AlarmEditorEnabling* out)
{
    *out = AlarmEditorEnabling();
    out->add = count < ALARM_NEW_LIMIT;
    // With no record or an empty list, only the add control is set; all others stay off.
    if (!r || count <= 0)
        return;
    const int kind = r->repeatKind;
    // A locked record keeps its name list and test button enabled but nothing editable.
    const bool open = r->locked == 0;
    out->names = true;
    out->kind = open;
    out->day = open && (kind == ALARM_ONCE || kind == ALARM_MONTHLY || kind == ALARM_YEARLY);
    out->month = open && (kind == ALARM_ONCE || kind == ALARM_YEARLY);
    out->year = open && kind == ALARM_ONCE;
    out->details = open && kind != ALARM_OFF;
    // The path field needs the details enabled and an action that uses a sound file or a program.
    out->path = out->details && (r->action == ALARM_SOUND || r->action == ALARM_PROGRAM);
    out->test = r->action != ALARM_NOTHING;
    out->soundLabel = r->action == ALARM_SOUND;
}
