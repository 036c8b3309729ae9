// Runs the appointment file's load rules, the record codec, the due decision,
// the notice answers, the save order and the editor's rules over an input
// taken as "alarm.kvk" (its last four bytes choose the day, the auto-delete
// switch and the snooze): nothing may crash, texts stay terminated, records
// re-encode to their bytes and the order after sorting holds.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "alarms/alarm_record.h"
#include "alarms/alarm_rules.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool Terminated(const char* text, size_t size)
{
    return memchr(text, 0, size) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 200 * ALARM_RECORD_SIZE)
        return 0;
    const uint8_t* controls = data + size - 4;
    const int dayOfYear = 1 + (controls[0] | (controls[1] & 1) << 8) % 366;
    const int autoDelete = controls[1] >> 7;
    const int snooze = (int8_t)controls[2];
    const int year = 2001 + controls[3] % 40;
    size_t fileSize = size - 4;

    // A date from the day of the year (31 December in a common year for 366).
    int month = 1, day = dayOfYear;
    for (; month < 12; month++) {
        int days = month == 2 ? (year % 4 == 0 ? 29 : 28) : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
        if (day <= days)
            break;
        day -= days;
    }
    if (day > 31)
        day = 31;
    AlarmTime today = MakeAlarmTime(year, month, day, controls[2] % 24, controls[3] % 60);

    static AlarmRecord records[ALARM_MAX];
    int count = ReadAlarmRecordsFromBytes(data, fileSize, autoDelete, today, records);
    Check(count >= 0 && count <= ALARM_MAX);
    if (!autoDelete)
        Check(count == (int)std::min<size_t>((fileSize + ALARM_RECORD_SIZE - 1) / ALARM_RECORD_SIZE, ALARM_MAX));

    // Whole records re-encode to their bytes but for the forced terminators.
    for (size_t at = 0; at + ALARM_RECORD_SIZE <= fileSize; at += ALARM_RECORD_SIZE) {
        AlarmRecord r;
        DecodeAlarmRecord(data + at, ALARM_RECORD_SIZE, &r);
        uint8_t again[ALARM_RECORD_SIZE], original[ALARM_RECORD_SIZE];
        EncodeAlarmRecord(&r, again);
        memcpy(original, data + at, ALARM_RECORD_SIZE);
        original[ARO_PATH + ALARM_PATH_SIZE - 1] = 0;
        original[ARO_NOTE + ALARM_NOTE_SIZE - 1] = 0;
        original[ARO_NAME + ALARM_NAME_SIZE - 1] = 0;
        Check(memcmp(again, original, ALARM_RECORD_SIZE) == 0);
    }

    for (int i = 0; i < count; i++) {
        AlarmRecord* r = &records[i];
        Check(Terminated(r->path, ALARM_PATH_SIZE) && Terminated(r->note, ALARM_NOTE_SIZE) &&
              Terminated(r->name, ALARM_NAME_SIZE));
        Check(KeepLoadedAlarm(r, autoDelete, today));
        // A few minutes of due checks with the notice's answers in between.
        for (int step = 0; step < 4; step++) {
            AlarmTime now = MakeAlarmTime(year, month, day, (today.hour + step * 7) % 24, (today.minute + step) % 60);
            bool due = IsAlarmDueToday(r, now);
            uint16_t snoozeBefore = r->snoozeLeft;
            bool fires = StepAlarmDue(r, now);
            Check(!fires || due);
            Check(due || r->snoozeLeft == snoozeBefore);
            if (r->repeatKind == ALARM_OFF || r->repeatKind >= ALARM_REPEAT_KINDS)
                Check(!due);
            if (fires) {
                MarkAlarmFired(r, now);
                if (r->repeatKind != ALARM_ONCE)
                    Check(!IsAlarmDueToday(r, now));
                ApplyAlarmAnswer(r, (step + snooze) & 1, snooze);
            }
        }
        AlarmEditorEnabling e;
        GetAlarmEditorEnabling(r, count, &e);
        Check(!e.path || e.details);
        Check(!e.year || e.month);
        ClampAlarmDay(r->day, r->month, r->year);
    }

    SortAlarmRecords(records, count);
    for (int i = 0; i + 1 < count; i++)
        Check(CompareAlarmNames(records[i].name, records[i + 1].name) <= 0);
    for (int i = 0; i < count; i++)
        Check(FindAlarmByName(records, count, records[i].name) <= i);
    if (count < ALARM_NEW_LIMIT) {
        char name[ALARM_NAME_SIZE];
        MakeNewAlarmName(records, count, count ? records[0].name : "(neu)", "(neu %d)", name);
        Check(Terminated(name, ALARM_NAME_SIZE));
        Check(FindAlarmByName(records, count, name) < 0);
        MakeNewAlarm(today, name, &records[count]);
    }
    return 0;
}
