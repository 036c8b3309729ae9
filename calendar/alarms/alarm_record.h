// One appointment of the appointment file "alarm.kvk", with the codec for its
// little-endian 920-byte file layout. Portable, so the native tests and the
// fuzz target share it with the program.
#pragma once

#include <cstddef>
#include <cstdint>

#define ALARM_RECORD_SIZE 920
#define ALARM_MAX 128            // records read from a file
#define ALARM_NEW_LIMIT 127      // the editor adds records only below this count
#define ALARM_PATH_SIZE 260
#define ALARM_NOTE_SIZE 256
#define ALARM_NAME_SIZE 80

enum AlarmRepeat {
    ALARM_OFF = 0, ALARM_ONCE = 1, ALARM_DAILY = 2, ALARM_MONTHLY = 3, ALARM_YEARLY = 4,
    ALARM_MONDAY = 5, ALARM_SATURDAY = 10, ALARM_SUNDAY = 11, ALARM_REPEAT_KINDS = 12
};

enum AlarmAction { ALARM_NOTHING = 0, ALARM_NOTICE = 1, ALARM_SOUND = 2, ALARM_PROGRAM = 3, ALARM_ACTIONS = 4 };

// Decoded record. Text fields always hold a terminator within their size; the
// reserved bytes are kept so that a record is written back as it was read.
struct AlarmRecord {
    uint16_t lastFiredDay;   // day of the year it last fired; 0 not fired
    uint16_t locked;         // 1: protected in the editor
    uint16_t repeatKind;     // AlarmRepeat; 12 and above never fire
    uint16_t day;
    uint16_t month;
    uint16_t year;
    uint16_t hour;
    uint16_t minute;
    // Year of lastFiredDay, so that a day of the year fired last year does not
    // hold a record back this year; 0 (files of older versions): unknown.
    uint16_t lastFiredYear;
    uint8_t reserved18[8];
    uint16_t snoozeLeft;     // minutes until a snoozed record fires again
    uint16_t action;         // AlarmAction
    uint8_t reserved30[18];
    char path[ALARM_PATH_SIZE];   // sound file, or program with arguments
    uint8_t reserved308[260];
    char note[ALARM_NOTE_SIZE];
    char name[ALARM_NAME_SIZE];   // the sort key
    uint8_t reserved904[16];
};

// Field offsets in the 920-byte file record.
enum AlarmRecordOffset {
    ARO_LAST_FIRED = 0, ARO_LOCKED = 2, ARO_REPEAT = 4, ARO_DAY = 6, ARO_MONTH = 8, ARO_YEAR = 10, ARO_HOUR = 12,
    ARO_MINUTE = 14, ARO_FIRED_YEAR = 16, ARO_RESERVED18 = 18, ARO_SNOOZE = 26, ARO_ACTION = 28, ARO_RESERVED30 = 30, ARO_PATH = 48,
    ARO_RESERVED308 = 308, ARO_NOTE = 568, ARO_NAME = 824, ARO_RESERVED904 = 904
};

static_assert(ARO_RESERVED18 + sizeof(AlarmRecord::reserved18) == ARO_SNOOZE, "reserved bytes after the time");
static_assert(ARO_RESERVED30 + sizeof(AlarmRecord::reserved30) == ARO_PATH, "reserved bytes after the action");
static_assert(ARO_PATH + ALARM_PATH_SIZE == ARO_RESERVED308, "path field");
static_assert(ARO_RESERVED308 + sizeof(AlarmRecord::reserved308) == ARO_NOTE, "reserved bytes after the path");
static_assert(ARO_NOTE + ALARM_NOTE_SIZE == ARO_NAME, "note field");
static_assert(ARO_NAME + ALARM_NAME_SIZE == ARO_RESERVED904, "name field");
static_assert(ARO_RESERVED904 + sizeof(AlarmRecord::reserved904) == ALARM_RECORD_SIZE, "record size");

void EncodeAlarmRecord(const AlarmRecord* record, uint8_t bytes[ALARM_RECORD_SIZE]);
// Decodes `size` bytes (at most 920; a short record reads as if zero-padded).
void DecodeAlarmRecord(const uint8_t* bytes, size_t size, AlarmRecord* record);
