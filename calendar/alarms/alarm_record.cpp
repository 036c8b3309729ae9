/*
 * Converts an AlarmRecord to and from its 920-byte file form. Each 16-bit field is stored
 * little-endian at its ARO_ offset, and the reserved blocks and text fields are copied byte for
 * byte. Decoding first copies the input into a zero-filled buffer, so a short record reads as if
 * padded with zeros. Decoding then encoding gives back the input except for the last byte of each
 * text field, which decoding forces to 0.
 */
#include "alarms/alarm_record.h"

#include <cstring>

namespace {

void Put16(uint8_t* p, uint16_t v)
{
    // Low byte first: the value 0x1234 is stored as 0x34, 0x12.
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

uint16_t Get16(const uint8_t* p)
{
    // The reverse of Put16: bytes 0x34, 0x12 give 0x1234.
    return (uint16_t)(p[0] | (p[1] << 8));
}

// A text keeps its bytes; the last one is forced to 0 so that no reader runs
// past the field.
void GetText(const uint8_t* p, size_t size, char* out)
{
    memcpy(out, p, size);
    out[size - 1] = 0;
}

}  // namespace

void EncodeAlarmRecord(const AlarmRecord* r, uint8_t b[ALARM_RECORD_SIZE])
{
    memset(b, 0, ALARM_RECORD_SIZE);
    Put16(b + ARO_LAST_FIRED, r->lastFiredDay);
    Put16(b + ARO_LOCKED, r->locked);
    Put16(b + ARO_REPEAT, r->repeatKind);
    Put16(b + ARO_DAY, r->day);
    Put16(b + ARO_MONTH, r->month);
    Put16(b + ARO_YEAR, r->year);
    Put16(b + ARO_HOUR, r->hour);
    Put16(b + ARO_MINUTE, r->minute);
    Put16(b + ARO_FIRED_YEAR, r->lastFiredYear);
    memcpy(b + ARO_RESERVED18, r->reserved18, sizeof(r->reserved18));
    Put16(b + ARO_SNOOZE, r->snoozeLeft);
    Put16(b + ARO_ACTION, r->action);
    memcpy(b + ARO_RESERVED30, r->reserved30, sizeof(r->reserved30));
    // Texts are copied at their full field size, so any bytes after the terminator survive a round
    // trip.
    memcpy(b + ARO_PATH, r->path, ALARM_PATH_SIZE);
    memcpy(b + ARO_RESERVED308, r->reserved308, sizeof(r->reserved308));
    memcpy(b + ARO_NOTE, r->note, ALARM_NOTE_SIZE);
    memcpy(b + ARO_NAME, r->name, ALARM_NAME_SIZE);
    memcpy(b + ARO_RESERVED904, r->reserved904, sizeof(r->reserved904));
}

void DecodeAlarmRecord(const uint8_t* bytes, size_t size, AlarmRecord* r)
{
    uint8_t b[ALARM_RECORD_SIZE] = {};
    // Input longer than a record is cut to 920 bytes; shorter input leaves the rest of the buffer
    // zero.
    memcpy(b, bytes, size < ALARM_RECORD_SIZE ? size : ALARM_RECORD_SIZE);
    // The whole struct is cleared before it is filled, so two decodes of the same bytes compare
    // equal with memcmp.
    memset(r, 0, sizeof(*r));
    r->lastFiredDay = Get16(b + ARO_LAST_FIRED);
    r->locked = Get16(b + ARO_LOCKED);
    r->repeatKind = Get16(b + ARO_REPEAT);
    r->day = Get16(b + ARO_DAY);
    r->month = Get16(b + ARO_MONTH);
    r->year = Get16(b + ARO_YEAR);
    r->hour = Get16(b + ARO_HOUR);
    r->minute = Get16(b + ARO_MINUTE);
    r->lastFiredYear = Get16(b + ARO_FIRED_YEAR);
    memcpy(r->reserved18, b + ARO_RESERVED18, sizeof(r->reserved18));
    r->snoozeLeft = Get16(b + ARO_SNOOZE);
    r->action = Get16(b + ARO_ACTION);
    memcpy(r->reserved30, b + ARO_RESERVED30, sizeof(r->reserved30));
    // A text that fills its whole field loses its last byte to the forced terminator.
    GetText(b + ARO_PATH, ALARM_PATH_SIZE, r->path);
    memcpy(r->reserved308, b + ARO_RESERVED308, sizeof(r->reserved308));
    GetText(b + ARO_NOTE, ALARM_NOTE_SIZE, r->note);
    GetText(b + ARO_NAME, ALARM_NAME_SIZE, r->name);
    memcpy(r->reserved904, b + ARO_RESERVED904, sizeof(r->reserved904));
}
