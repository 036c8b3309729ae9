/*
 * Tests the portable appointment rules: due checks over a series of moments, the weekday kinds,
 * snooze counting and the notice's answers, minute stamps, the case-insensitive stable sort and
 * lookup by name, and the editor's new names, hours, day clamp, year list and enabled controls.
 * Records come from Record with every unset field zeroed, and moments from At. In the due cases
 * one copy of a record runs through all of its checks, so a fired mark or snooze left by one check
 * decides the next.
 */
#include "alarms/alarm_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Zeroes the whole record first, so the name, lock, snooze and fired mark start at 0; the action
// is ALARM_NOTICE unless a test sets another.
AlarmRecord Record(int kind, int day, int month, int year, int hour, int minute)
{
    AlarmRecord r;
    memset(&r, 0, sizeof(r));
    r.repeatKind = (uint16_t)kind;
    r.day = (uint16_t)day;
    r.month = (uint16_t)month;
    r.year = (uint16_t)year;
    r.hour = (uint16_t)hour;
    r.minute = (uint16_t)minute;
    r.action = ALARM_NOTICE;
    return r;
}

// One moment of a due case and whether StepAlarmDue must report a firing there.
struct Check {
    const char* when;   // "YYYY-MM-DD hh:mm"
    bool fires;
};

// Fails the current test, naming the string, when it does not yield all five numbers.
AlarmTime At(const char* when)
{
    int y, mo, d, h, mi;
    EXPECT_EQ(sscanf(when, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi), 5) << when;
    return MakeAlarmTime(y, mo, d, h, mi);
}

// One record through a series of due checks; a firing marks the day as the
// action does.
struct DueCase {
    const char* what;
    AlarmRecord record;
    std::vector<Check> checks;
};

TEST(AlarmDue, RecordsFireOnTheirDayOnceTheirTimeHasCome)
{
    // The time test only asks that the time has passed: the daily 07:30 first checked at 08:10
    // fires then, its mark holds it back for the rest of that day, and on the next day it fires at
    // 07:30, not 07:29. A once-only record of 1.3.2025 fires on 2026-03-10 because day 69 lies
    // past day 60.
    const DueCase cases[] = {
        {"daily 07:30 first checked at 08:10",
         Record(ALARM_DAILY, 0, 0, 0, 7, 30),
         {{"2026-03-10 08:10", true}, {"2026-03-10 08:11", false}, {"2026-03-10 23:59", false},
          {"2026-03-11 07:29", false}, {"2026-03-11 07:30", true}}},
        {"once in an earlier year, day of the year reached",
         Record(ALARM_ONCE, 1, 3, 2025, 9, 0),
         {{"2026-03-10 08:59", false}, {"2026-03-10 09:00", true}, {"2026-03-11 09:00", false}}},
        {"once in an earlier year, day of the year not yet reached",
         Record(ALARM_ONCE, 1, 12, 2025, 9, 0),
         {{"2026-03-10 10:00", false}, {"2026-11-30 23:59", false}, {"2026-12-01 09:00", true}}},
        {"once in a later year", Record(ALARM_ONCE, 5, 1, 2027, 0, 0), {{"2026-12-10 23:59", false}}},
        {"once today, checked before and at its time",
         Record(ALARM_ONCE, 10, 12, 2026, 10, 0),
         {{"2026-12-10 09:59", false}, {"2026-12-10 10:00", true}}},
        {"monthly on the 10th", Record(ALARM_MONTHLY, 10, 0, 0, 6, 0),
         {{"2026-11-09 23:00", false}, {"2026-11-10 06:00", true}, {"2026-12-10 06:00", true}}},
        {"yearly on 24.12.", Record(ALARM_YEARLY, 24, 12, 2001, 18, 0),
         {{"2026-11-24 18:00", false}, {"2026-12-24 18:00", true}, {"2027-12-24 18:00", true}}},
        {"daily on the same day of the next year", Record(ALARM_DAILY, 0, 0, 0, 7, 30),
         {{"2026-03-10 07:30", true}, {"2027-03-10 07:30", true}}},
        {"kind 12 never", Record(12, 10, 12, 2026, 0, 0), {{"2026-12-10 12:00", false}}},
        {"once in month 0", Record(ALARM_ONCE, 1, 0, 2026, 0, 0), {{"2026-12-10 12:00", false}}},
        {"yearly on day 99", Record(ALARM_YEARLY, 99, 12, 2026, 0, 0), {{"2026-12-31 12:00", false}}},
        {"hour 24 never passes the time test", Record(ALARM_DAILY, 0, 0, 0, 24, 0), {{"2026-12-10 23:59", false}}},
    };
    // A fresh copy per case, so marks and snoozes carry only between the checks of that case.
    for (const DueCase& c : cases) {
        AlarmRecord r = c.record;
        for (const Check& check : c.checks) {
            AlarmTime now = At(check.when);
            bool fired = StepAlarmDue(&r, now);
            EXPECT_EQ(fired, check.fires) << c.what << " at " << check.when;
            // Marking as the action does; without it the daily case would fire again at 08:11.
            if (fired)
                MarkAlarmFired(&r, now);
        }
    }
    // A mark of an older file (no year) holds a record back on that day of the year.
    AlarmRecord old = Record(ALARM_DAILY, 0, 0, 0, 7, 30);
    // Only the day number 69 (31 + 28 + 10) is stored, so the check on 2027-03-10 is held back
    // while the one on 2027-03-11, day 70, fires.
    old.lastFiredDay = (uint16_t)At("2027-03-10 07:30").dayOfYear;
    EXPECT_FALSE(StepAlarmDue(&old, At("2027-03-10 08:00")));
    EXPECT_TRUE(StepAlarmDue(&old, At("2027-03-11 08:00")));
}

// Each kind from ALARM_MONDAY to ALARM_SUNDAY is checked on all seven days from the 7th to the
// 13th, so exactly one day per kind may fire.
TEST(AlarmDue, WeekdayKindsFollowTheWeekday)
{
    // 2026-12-07 is a Monday.
    for (int kind = ALARM_MONDAY; kind <= ALARM_SUNDAY; kind++) {
        for (int day = 7; day <= 13; day++) {
            AlarmRecord r = Record(kind, 0, 0, 0, 8, 0);
            // The kind's offset from ALARM_MONDAY picks the day: ALARM_MONDAY + 2 fires only on
            // the 9th, a Wednesday.
            bool expected = day - 7 == kind - ALARM_MONDAY;
            EXPECT_EQ(StepAlarmDue(&r, MakeAlarmTime(2026, 12, day, 8, 0)), expected) << kind << " on " << day;
        }
    }
}

// The snooze answer clears the mark and sets 5; checks at 10:01 to 10:05 count 4, 3, 2, 1, 0 and
// fire only on the last, although hour 23 would fail the time test.
TEST(AlarmDue, SnoozeFiresOnTheFifthNewMinuteWithoutTheTimeTest)
{
    AlarmRecord r = Record(ALARM_DAILY, 0, 0, 0, 10, 0);
    AlarmTime fired = At("2026-12-10 10:00");
    ASSERT_TRUE(StepAlarmDue(&r, fired));
    MarkAlarmFired(&r, fired);
    ApplyAlarmAnswer(&r, false, 5);
    EXPECT_EQ(r.lastFiredDay, 0);
    EXPECT_EQ(r.snoozeLeft, 5);
    r.hour = 23;   // a time test would hold it back now
    for (int minute = 1; minute <= 5; minute++)
        EXPECT_EQ(StepAlarmDue(&r, MakeAlarmTime(2026, 12, 10, 10, minute)), minute == 5) << minute;
    EXPECT_EQ(r.snoozeLeft, 0);

    // OK ends the snooze and turns a once-only record off; other kinds stay.
    AlarmRecord once = Record(ALARM_ONCE, 10, 12, 2026, 10, 0);
    once.snoozeLeft = 3;
    ApplyAlarmAnswer(&once, true, 5);
    EXPECT_EQ(once.repeatKind, ALARM_OFF);
    EXPECT_EQ(once.snoozeLeft, 0);
    AlarmRecord daily = Record(ALARM_DAILY, 0, 0, 0, 10, 0);
    ApplyAlarmAnswer(&daily, true, 5);
    EXPECT_EQ(daily.repeatKind, ALARM_DAILY);

    // Snooze 0: due again at the next check.
    AlarmRecord again = Record(ALARM_DAILY, 0, 0, 0, 10, 0);
    MarkAlarmFired(&again, fired);
    ApplyAlarmAnswer(&again, false, 0);
    EXPECT_TRUE(StepAlarmDue(&again, At("2026-12-10 10:01")));
}

// Stamps agree within a minute, differ across hours and years and keep order across a year's end;
// the 2028 pair checks that a leap year's 366th day does not meet the next year's first.
TEST(AlarmDue, MinuteStampsDifferPerMinuteOnly)
{
    EXPECT_EQ(AlarmMinuteStamp(At("2026-12-10 10:00")), AlarmMinuteStamp(At("2026-12-10 10:00")));
    EXPECT_NE(AlarmMinuteStamp(At("2026-12-10 10:00")), AlarmMinuteStamp(At("2026-12-10 11:00")));
    EXPECT_NE(AlarmMinuteStamp(At("2026-12-10 10:00")), AlarmMinuteStamp(At("2027-12-10 10:00")));
    EXPECT_LT(AlarmMinuteStamp(At("2026-12-31 23:59")), AlarmMinuteStamp(At("2027-01-01 00:00")));
    // A leap year's last day and the next year's first, a day apart at one time of day.
    EXPECT_NE(AlarmMinuteStamp(At("2028-12-31 10:00")), AlarmMinuteStamp(At("2029-01-01 10:00")));
    EXPECT_LT(AlarmMinuteStamp(At("2028-12-31 23:59")), AlarmMinuteStamp(At("2029-01-01 00:00")));
}

// Daily records at 00:00 carrying the given names; each name must fit r.name for strcpy.
std::vector<AlarmRecord> Named(const std::vector<const char*>& names)
{
    std::vector<AlarmRecord> records;
    for (const char* n : names) {
        AlarmRecord r = Record(ALARM_DAILY, 0, 0, 0, 0, 0);
        strcpy(r.name, n);
        records.push_back(r);
    }
    return records;
}

// The hours 1, 3 and 4 tag the three spellings of "arzt", so their order after the sort shows it
// is stable; "b" and "B" keep their order too. The lookup ignores case but matches whole names, so
// "Zahn" gives -1.
TEST(AlarmNames, SortIsCaseInsensitiveAndKeepsTheOrderOfEqualNames)
{
    std::vector<AlarmRecord> records = Named({"zahnarzt", "Arzt", "b", "ARZT", "arzt", "B"});
    records[1].hour = 1, records[3].hour = 3, records[4].hour = 4;
    SortAlarmRecords(records.data(), (int)records.size());
    std::vector<std::string> names;
    for (const AlarmRecord& r : records)
        names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Arzt", "ARZT", "arzt", "b", "B", "zahnarzt"}));
    EXPECT_EQ(records[0].hour, 1);
    EXPECT_EQ(records[1].hour, 3);
    EXPECT_EQ(records[2].hour, 4);
    EXPECT_EQ(FindAlarmByName(records.data(), 6, "ZAHNARZT"), 5);
    EXPECT_EQ(FindAlarmByName(records.data(), 6, "Zahn"), -1);
}

// From no records the names run "(neu)", "(neu 2)", "(neu 3)"; with "(NEU)" and "(neu 3)" present
// the answer is "(neu 2)", so the first name counts as taken regardless of case.
TEST(AlarmEditor, NewRecordsGetTheFirstFreeNameAndTheNextHour)
{
    char name[ALARM_NAME_SIZE];
    std::vector<AlarmRecord> records;
    const char* expected[] = {"(neu)", "(neu 2)", "(neu 3)"};
    for (const char* e : expected) {
        MakeNewAlarmName(records.data(), (int)records.size(), "(neu)", "(neu %d)", name);
        EXPECT_STREQ(name, e);
        records.push_back(Named({name})[0]);
    }
    records = Named({"(NEU)", "(neu 3)"});
    MakeNewAlarmName(records.data(), 2, "(neu)", "(neu %d)", name);
    EXPECT_STREQ(name, "(neu 2)");

    const struct {
        int hour, expected;
    } hours[] = {{0, 1}, {10, 11}, {21, 22}, {22, 23}, {23, 23}};
    for (const auto& h : hours)
        EXPECT_EQ(NewAlarmHour(h.hour), h.expected) << h.hour;

    AlarmRecord r;
    // At 22:40 on 10.12.2026 the new record is once-only for that day at 23:00, with action
    // ALARM_NOTHING unlike Record's default.
    MakeNewAlarm(MakeAlarmTime(2026, 12, 10, 22, 40), "(neu)", &r);
    EXPECT_EQ(r.repeatKind, ALARM_ONCE);
    EXPECT_EQ(r.day, 10);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.year, 2026);
    EXPECT_EQ(r.hour, 23);
    EXPECT_EQ(r.minute, 0);
    EXPECT_EQ(r.action, ALARM_NOTHING);
    EXPECT_STREQ(r.name, "(neu)");
}

TEST(AlarmEditor, DaysAreClampedToTheMonthAndYearsRunTenYearsAhead)
{
    const struct {
        int day, month, year, expected;
    } days[] = {{31, 2, 2027, 28}, {31, 2, 2028, 29}, {31, 4, 2026, 30}, {15, 2, 2027, 15}, {31, 0, 2026, 31}};
    for (const auto& d : days)
        EXPECT_EQ(ClampAlarmDay(d.day, d.month, d.year), d.expected) << d.day << "." << d.month << "." << d.year;
    // The three points fit the later of this year plus ten and 2030.
    EXPECT_EQ(LastAlarmEditorYear(2015), 2030);
    EXPECT_EQ(LastAlarmEditorYear(2020), 2030);
    EXPECT_EQ(LastAlarmEditorYear(2026), 2036);
}

// Date fields follow the kind (once: all three, monthly: day, yearly: day and month); details need
// a kind other than off; path needs an action of sound or program and a kind other than off, while
// Test follows the action alone. A lock disables kind and details but leaves Test, and only
// ALARM_SOUND makes soundLabel true.
TEST(AlarmEditor, EnablingFollowsKindActionAndLock)
{
    // names kind day month year details path test add soundLabel
    struct Row {
        int kind, action, locked;
        AlarmEditorEnabling expected;
    };
    const Row rows[] = {
        {ALARM_OFF, ALARM_NOTHING, 0, {true, true, false, false, false, false, false, false, true, false}},
        {ALARM_ONCE, ALARM_NOTHING, 0, {true, true, true, true, true, true, false, false, true, false}},
        {ALARM_DAILY, ALARM_NOTICE, 0, {true, true, false, false, false, true, false, true, true, false}},
        {ALARM_MONTHLY, ALARM_SOUND, 0, {true, true, true, false, false, true, true, true, true, true}},
        {ALARM_YEARLY, ALARM_PROGRAM, 0, {true, true, true, true, false, true, true, true, true, false}},
        {ALARM_OFF, ALARM_SOUND, 0, {true, true, false, false, false, false, false, true, true, true}},
        {ALARM_ONCE, ALARM_SOUND, 1, {true, false, false, false, false, false, false, true, true, true}},
    };
    for (const Row& row : rows) {
        AlarmRecord r = Record(row.kind, 1, 1, 2026, 0, 0);
        r.action = (uint16_t)row.action;
        r.locked = (uint16_t)row.locked;
        AlarmEditorEnabling e;
        // A count of 3 leaves room, so add is true in every row; the checks below show New stays
        // enabled at 126 records and is disabled at 127.
        GetAlarmEditorEnabling(&r, 3, &e);
        const AlarmEditorEnabling& x = row.expected;
        std::string what = "kind " + std::to_string(row.kind) + " action " + std::to_string(row.action) +
                           (row.locked ? " locked" : "");
        EXPECT_EQ(e.names, x.names) << what;
        EXPECT_EQ(e.kind, x.kind) << what;
        EXPECT_EQ(e.day, x.day) << what;
        EXPECT_EQ(e.month, x.month) << what;
        EXPECT_EQ(e.year, x.year) << what;
        EXPECT_EQ(e.details, x.details) << what;
        EXPECT_EQ(e.path, x.path) << what;
        EXPECT_EQ(e.test, x.test) << what;
        EXPECT_EQ(e.add, x.add) << what;
        EXPECT_EQ(e.soundLabel, x.soundLabel) << what;
    }
    AlarmEditorEnabling e;
    // With no current record only New stays enabled; soundLabel is not checked.
    GetAlarmEditorEnabling(nullptr, 0, &e);
    EXPECT_FALSE(e.names || e.kind || e.day || e.month || e.year || e.details || e.path || e.test);
    EXPECT_TRUE(e.add);
    AlarmRecord r = Record(ALARM_ONCE, 1, 1, 2026, 0, 0);
    GetAlarmEditorEnabling(&r, 126, &e);
    EXPECT_TRUE(e.add);
    GetAlarmEditorEnabling(&r, 127, &e);
    EXPECT_FALSE(e.add);
}

}  // namespace
