// The server's text catalogue as 48-byte records.
#include "online/catalog.h"

#include <cstring>

#include "common/dates/dates.h"

namespace {

// atoi over text[from, to) of a field, bounded so that no input overflows.
int FieldNumber(const char* field, size_t length, size_t from, size_t to)
{
    // Clamping to the field's length keeps a short date field from reading into the theme: in
    // "2010,1,x.jpg" the month's range 4..6 becomes empty, gives 0, and the line is skipped.
    if (to > length)
        to = length;
    size_t i = from;
    while (i < to && (field[i] == ' ' || field[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < to && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    int64_t value = 0;
    // Digits stop adding once the value passes 0x7FFFFFFF, so the int64 never overflows and eleven
    // nines end clamped to 0x7FFFFFFF.
    for (; i < to && field[i] >= '0' && field[i] <= '9'; ++i)
        if (value <= 0x7FFFFFFF)
            value = value * 10 + (field[i] - '0');
    if (value > 0x7FFFFFFF)
        value = negative ? 0x80000000LL : 0x7FFFFFFF;
    return (int)(negative ? -value : value);
}

bool IsTrimmed(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

}  // namespace

bool ParseOnlineCatalogLine(const char* line, size_t length, OnlineCatalogRecord* record)
{
    const char* comma = (const char*)memchr(line, ',', length);
    if (!comma)
        return false;
    const size_t dateLength = (size_t)(comma - line);
    // Only the first eight characters of the date field count, as yyyy, mm and dd; anything after
    // them is ignored.
    const int year = FieldNumber(line, dateLength, 0, 4);
    const int month = FieldNumber(line, dateLength, 4, 6);
    const int day = FieldNumber(line, dateLength, 6, 8);
    if (year < 1900 || year > 2200 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return false;

    const char* themeStart = comma + 1;
    const size_t rest = length - dateLength - 1;
    const char* second = (const char*)memchr(themeStart, ',', rest);
    if (!second)
        return false;
    // The theme is kept as it stands, whether negative or clamped; an empty theme field gives 0.
    const int theme = FieldNumber(themeStart, (size_t)(second - themeStart), 0, (size_t)(second - themeStart));

    // The id: CRs dropped, at most 59 characters kept, then trimmed and cut to the field.
    char id[ONLINE_ID_LINE_MAX + 1];
    size_t kept = 0;
    for (const char* p = second + 1; p < line + length && kept < ONLINE_ID_LINE_MAX; ++p)
        if (*p != '\r' && *p != '\n')
            id[kept++] = *p;
    size_t start = 0;
    while (start < kept && IsTrimmed(id[start]))
        ++start;
    while (kept > start && IsTrimmed(id[kept - 1]))
        --kept;
    size_t idLength = kept - start;
    // The cut leaves the last byte of the zeroed id field as its terminator, and it comes after
    // trimming: ten blanks then 60 letters keep 49 letters, which are then cut to 39.
    if (idLength > ONLINE_ID_SIZE - 1)
        idLength = ONLINE_ID_SIZE - 1;

    OnlineCatalogRecord out;
    memset(&out, 0, sizeof(out));
    memcpy(out.id, id + start, idLength);
    // Validation sees the id only after the cut, so a long id is judged on its kept characters
    // alone.
    if (!IsValidOnlineId(out.id))
        return false;
    // 525600 is 365 days of 1440 minutes; 2010-06-07 (day 158) gives 1056456000 + 227520 + 1439 =
    // 1056684959, and 2200-12-31 still fits an int32.
    out.stamp = (int32_t)(year * 525600 + DayOfYear(day, month, year) * 1440 + 1439);
    out.theme = theme;
    *record = out;
    return true;
}

void ParseOnlineCatalog(const uint8_t* text, size_t size, std::vector<uint8_t>* records)
{
    const char* at = (const char*)text;
    const char* end = at + size;
    // No kept line is shorter than "yyyymmdd,t,x": room for every record at once.
    records->reserve(records->size() + (size / 13 + 1) * ONLINE_RECORD_SIZE);
    while (at < end) {
        // Lines split at LF only; a CR before the LF stays in the line and is dropped with the
        // id's other CRs.
        const char* lf = (const char*)memchr(at, '\n', (size_t)(end - at));
        const char* lineEnd = lf ? lf : end;
        OnlineCatalogRecord record;
        if (ParseOnlineCatalogLine(at, (size_t)(lineEnd - at), &record)) {
            uint8_t bytes[ONLINE_RECORD_SIZE];
            EncodeOnlineRecord(record, bytes);
            records->insert(records->end(), bytes, bytes + ONLINE_RECORD_SIZE);
        }
        // A last line without an LF ends at the text's end and is parsed like any other.
        at = lf ? lf + 1 : end;
    }
}

std::vector<OnlineCatalogRecord> DecodeOnlineRecords(const uint8_t* bytes, size_t size)
{
    // The division leaves out a trailing partial record.
    std::vector<OnlineCatalogRecord> records(size / ONLINE_RECORD_SIZE);
    for (size_t i = 0; i < records.size(); ++i)
        DecodeOnlineRecord(bytes + i * ONLINE_RECORD_SIZE, &records[i]);
    return records;
}
