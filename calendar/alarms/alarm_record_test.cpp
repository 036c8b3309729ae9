/*
 * Tests the record codec and the loading of appointment files. One record built by hand pins each
 * field to its offset; a record whose every byte is set shows that reserved bytes survive a round
 * trip; an all-'A' record checks that texts stay terminated and that bad fields are never due. The
 * file tests fix how many records a file size yields, how a short last record is padded, that
 * slots after the count are cleared, and which off records auto-delete drops.
 */
#include "alarms/alarm_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "alarms/alarm_rules.h"

namespace {

// A record's bytes, compared with EXPECT_EQ as a whole.
typedef std::vector<uint8_t> Bytes;

Bytes Encode(const AlarmRecord& r)
{
    Bytes b(ALARM_RECORD_SIZE);
    EncodeAlarmRecord(&r, b.data());
    return b;
}

TEST(AlarmRecord, FieldsSitAtTheirOffsetsInAHandMadeRecord)
{
    // A yearly sound alarm "Geburtstag" on 24.12.2026 18:05, locked, fired on
    // day 358, snoozed for 7 more minutes.
    Bytes expected(ALARM_RECORD_SIZE, 0);
    const uint8_t head[30] = {0x66, 0x01, 1, 0, 4, 0, 24, 0, 12, 0, 0xEA, 0x07, 18, 0, 5, 0,
                              0,    0,    0, 0, 0, 0, 0,  0, 0,  0, 7,    0,    2,  0};
    memcpy(expected.data(), head, sizeof(head));
    // The 17 characters are copied without a terminator; the zero-filled buffer supplies one.
    memcpy(expected.data() + 48, "C:\\Musik\\gong.mp3", 17);
    memcpy(expected.data() + 568, "Kuchen!", 7);
    memcpy(expected.data() + 824, "Geburtstag", 10);

    AlarmRecord r;
    memset(&r, 0, sizeof(r));
    r.lastFiredDay = 358;
    r.locked = 1;
    r.repeatKind = ALARM_YEARLY;
    r.day = 24;
    r.month = 12;
    r.year = 2026;
    r.hour = 18;
    r.minute = 5;
    r.snoozeLeft = 7;
    r.action = ALARM_SOUND;
    strcpy(r.path, "C:\\Musik\\gong.mp3");
    strcpy(r.note, "Kuchen!");
    strcpy(r.name, "Geburtstag");
    EXPECT_EQ(Encode(r), expected);

    AlarmRecord back;
    DecodeAlarmRecord(expected.data(), expected.size(), &back);
    // Both structs were fully zeroed before they were filled, so memcmp can compare them byte for
    // byte.
    EXPECT_EQ(memcmp(&back, &r, sizeof(r)), 0);
}

TEST(AlarmRecord, EveryByteRoundTripsIncludingTheReservedOnes)
{
    Bytes bytes(ALARM_RECORD_SIZE);
    for (int i = 0; i < ALARM_RECORD_SIZE; i++)
        bytes[i] = (uint8_t)(i * 37 + 11) | 1;
    // These last bytes must be 0, since decoding forces them to 0 and the re-encoded bytes could
    // not match otherwise.
    bytes[ARO_PATH + ALARM_PATH_SIZE - 1] = 0;
    bytes[ARO_NOTE + ALARM_NOTE_SIZE - 1] = 0;
    bytes[ARO_NAME + ALARM_NAME_SIZE - 1] = 0;
    AlarmRecord r;
    DecodeAlarmRecord(bytes.data(), bytes.size(), &r);
    EXPECT_EQ(Encode(r), bytes);
    // The snooze field must be read little-endian from bytes 26 and 27.
    EXPECT_EQ(r.snoozeLeft, bytes[26] | bytes[27] << 8);
    EXPECT_EQ(r.action, bytes[28] | bytes[29] << 8);
}

TEST(AlarmRecord, UnterminatedTextsAndWildFieldsDecodeWithinBounds)
{
    // With no zero byte anywhere, each text would run past its field if decoding did not force a
    // terminator.
    Bytes bytes(ALARM_RECORD_SIZE, 'A');
    bytes[ARO_REPEAT] = 40, bytes[ARO_REPEAT + 1] = 0;
    bytes[ARO_DAY] = 99, bytes[ARO_DAY + 1] = 0;
    bytes[ARO_MONTH] = bytes[ARO_MONTH + 1] = 0;
    AlarmRecord r;
    DecodeAlarmRecord(bytes.data(), bytes.size(), &r);
    EXPECT_EQ(strlen(r.path), (size_t)ALARM_PATH_SIZE - 1);
    EXPECT_EQ(strlen(r.note), (size_t)ALARM_NOTE_SIZE - 1);
    EXPECT_EQ(strlen(r.name), (size_t)ALARM_NAME_SIZE - 1);
    EXPECT_EQ(r.repeatKind, 40);
    EXPECT_EQ(r.day, 99);
    EXPECT_EQ(r.month, 0);

    // Neither kind 40 nor the same record as once, monthly or yearly is ever due.
    for (int kind : {40, (int)ALARM_ONCE, (int)ALARM_MONTHLY, (int)ALARM_YEARLY}) {
        r.repeatKind = (uint16_t)kind;
        r.lastFiredDay = 0;
        for (int day = 1; day <= 31; day += 3)
            EXPECT_FALSE(StepAlarmDue(&r, MakeAlarmTime(2026, 1, day, 23, 59))) << kind << " " << day;
    }
    AlarmEditorEnabling e;
    // The editor rules must also cope with these wild fields.
    GetAlarmEditorEnabling(&r, 1, &e);
    AlarmRecord records[ALARM_MAX];
    // With auto-delete on, the record is still kept, because only records of kind off can be
    // dropped.
    EXPECT_EQ(ReadAlarmRecordsFromBytes(bytes.data(), bytes.size(), 1, MakeAlarmTime(2026, 1, 1, 0, 0), records), 1);
}

TEST(AlarmFile, RecordCountsFollowTheFileSize)
{
    const struct {
        size_t size;
        int records;
    } cases[] = {{0, 0}, {920, 1}, {1000, 2}, {129 * 920, 128}, {127 * 920 + 1, 128}};
    AlarmTime today = MakeAlarmTime(2026, 12, 10, 9, 0);
    for (const auto& c : cases) {
        Bytes file(c.size);
        for (size_t i = 0; i < c.size; i++)
            file[i] = (uint8_t)(i / ALARM_RECORD_SIZE + 1);   // repeat kind = record number: none is off
        AlarmRecord records[ALARM_MAX];
        EXPECT_EQ(ReadAlarmRecordsFromBytes(file.data(), file.size(), 0, today, records), c.records) << c.size;
    }
    // The short second record of 1000 bytes keeps its 80 bytes, the rest zero.
    Bytes file(1000, 0);
    file[920 + ARO_HOUR] = 7;
    file[920 + ARO_MINUTE] = 30;
    // Offset 79 lies inside the path field, which starts at 48, so this byte becomes path[31].
    file[920 + 79] = 0x55;
    file[920 + ARO_ACTION] = 1;
    AlarmRecord records[ALARM_MAX];
    // Filling with 0xCC shows that the loader zeroes padding and slots, instead of relying on
    // memory that was already zero.
    memset(records, 0xCC, sizeof(records));
    ASSERT_EQ(ReadAlarmRecordsFromBytes(file.data(), file.size(), 0, today, records), 2);
    EXPECT_EQ(records[1].hour, 7);
    EXPECT_EQ(records[1].minute, 30);
    EXPECT_EQ(records[1].action, 1);
    // 79 − ARO_PATH = 31, the index within the path.
    EXPECT_EQ(records[1].path[79 - ARO_PATH], 0x55);
    EXPECT_EQ(records[1].name[0], 0);
    EXPECT_EQ(records[2].name[0], 0) << "slots beyond the count are cleared";
}

TEST(AlarmFile, AutoDeleteDropsOnlyOffRecordsDatedBeforeToday)
{
    struct Case {
        int kind, day, month, year;
        bool kept;
    };
    // Today is 2026-12-10.
    const Case cases[] = {
        {ALARM_OFF, 5, 1, 2027, true},     // a later year, though its day of the year is earlier
        {ALARM_OFF, 9, 12, 2026, false},
        {ALARM_OFF, 31, 12, 2025, false},  // an earlier year, though its day of the year is later
        {ALARM_OFF, 10, 12, 2026, true},   // today
        {ALARM_ONCE, 1, 1, 2020, true},    // only off records go
        {ALARM_DAILY, 1, 1, 2001, true},
    };
    AlarmTime today = MakeAlarmTime(2026, 12, 10, 9, 0);
    Bytes file;
    for (const Case& c : cases) {
        AlarmRecord r;
        memset(&r, 0, sizeof(r));
        r.repeatKind = (uint16_t)c.kind;
        r.day = (uint16_t)c.day;
        r.month = (uint16_t)c.month;
        r.year = (uint16_t)c.year;
        snprintf(r.name, sizeof(r.name), "%d-%d-%d", c.year, c.month, c.day);
        EXPECT_EQ(KeepLoadedAlarm(&r, 1, today), c.kept) << r.name;
        EXPECT_TRUE(KeepLoadedAlarm(&r, 0, today)) << r.name;
        Bytes b = Encode(r);
        file.insert(file.end(), b.begin(), b.end());
    }
    AlarmRecord records[ALARM_MAX];
    // The off records dated 9.12.2026 and 31.12.2025 are dropped; the other four keep their file
    // order.
    ASSERT_EQ(ReadAlarmRecordsFromBytes(file.data(), file.size(), 1, today, records), 4);
    EXPECT_STREQ(records[0].name, "2027-1-5");
    EXPECT_STREQ(records[1].name, "2026-12-10");
    EXPECT_STREQ(records[2].name, "2020-1-1");
    EXPECT_STREQ(records[3].name, "2001-1-1");

    // Dropped records do not count towards the 128.
    Bytes many;
    // The first five records are off and dated in 2000 with day and month 0, so with auto-delete
    // on they are dropped, since 2000 is before 2026.
    for (int i = 0; i < 130; i++) {
        AlarmRecord r;
        memset(&r, 0, sizeof(r));
        r.repeatKind = (uint16_t)(i < 5 ? ALARM_OFF : ALARM_DAILY);
        r.year = 2000;
        Bytes b = Encode(r);
        many.insert(many.end(), b.begin(), b.end());
    }
    // 130 − 5 = 125 with auto-delete on; with it off, all 130 are kept and cut to the limit of
    // 128.
    EXPECT_EQ(ReadAlarmRecordsFromBytes(many.data(), many.size(), 1, today, records), 125);
    EXPECT_EQ(ReadAlarmRecordsFromBytes(many.data(), many.size(), 0, today, records), 128);
}

}  // namespace
