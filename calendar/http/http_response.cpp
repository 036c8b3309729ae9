/*
 * Reads Content-Length and date header values by moving a cursor through small readers that each
 * take an exact piece or fail. ParseHttpDate picks the form by whether a comma follows the first
 * word, then by whether the day is followed by a blank or a dash. The result is accepted only when
 * nothing but blanks is left and Plausible holds, with day limits taken from DaysInMonth.
 */
#include "http/http_response.h"

#include <cstring>

#include "common/dates/dates.h"

namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void SkipBlanks(const char** at)
{
    while (**at == ' ')
        ++*at;
}

// Exactly `digits` digits (1..4), or 1..`digits` of them when `upTo`.
bool ReadNumber(const char** at, int digits, bool upTo, int* value)
{
    int n = 0, v = 0;
    while (n < digits && IsDigit((*at)[n])) {
        v = v * 10 + ((*at)[n] - '0');
        ++n;
    }
    // A digit right after the read ones fails, so "123" with digits 2 is refused rather than read
    // as 12; the cursor moves only on success.
    if (n == 0 || (!upTo && n != digits) || IsDigit((*at)[n]))
        return false;
    *at += n;
    *value = v;
    return true;
}

bool Expect(const char** at, char c)
{
    if (**at != c)
        return false;
    ++*at;
    return true;
}

// Compares three characters exactly, so "nov" or "November" do not match as a whole.
bool ReadMonth(const char** at, int* month)
{
    for (int i = 0; i < 12; ++i)
        if (strncmp(*at, kMonths[i], 3) == 0) {
            *at += 3;
            *month = i + 1;
            return true;
        }
    return false;
}

bool ReadWord(const char** at)
{
    // Any word of three or more letters passes ("Tue", "Tuesday"); it is not checked against
    // weekday names.
    const char* start = *at;
    while (IsLetter(**at))
        ++*at;
    return *at - start >= 3;
}

bool ReadClock(const char** at, HttpDate* out)
{
    return ReadNumber(at, 2, false, &out->hour) && Expect(at, ':') && ReadNumber(at, 2, false, &out->minute) &&
           Expect(at, ':') && ReadNumber(at, 2, false, &out->second);
}

bool ReadZone(const char** at)
{
    SkipBlanks(at);
    if (strncmp(*at, "GMT", 3) != 0)
        return false;
    *at += 3;
    return true;
}

bool Plausible(const HttpDate& d)
{
    // A second of 60 passes here and becomes 59 once parsing succeeds.
    return d.year >= 1970 && d.year <= 4084 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.month, d.year) && d.hour <= 23 && d.minute <= 59 && d.second <= 60;
}

}  // namespace

bool ParseContentLength(const char* text, int64_t* length)
{
    if (!text || !length)
        return false;
    const char* at = text;
    while (*at == ' ' || *at == '\t')
        ++at;
    if (!IsDigit(*at))
        return false;
    int64_t value = 0;
    for (; IsDigit(*at); ++at) {
        int digit = *at - '0';
        // Saturates instead of overflowing: once value is INT64_MAX the test stays true, so every
        // further digit keeps it there.
        value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
    }
    while (*at == ' ' || *at == '\t')
        ++at;
    // Trailing text such as "12x" fails, and *length is left untouched.
    if (*at)
        return false;
    *length = value;
    return true;
}

bool ParseHttpDate(const char* text, HttpDate* out)
{
    if (!text || !out)
        return false;
    HttpDate d{};
    const char* at = text;
    SkipBlanks(&at);
    if (!ReadWord(&at))
        return false;
    bool ok;
    if (*at == ',') {
        ++at;
        SkipBlanks(&at);
        const char* start = at;
        // "14 Nov" takes the first form; "14-Nov-23" stops at '-', so the cursor goes back to
        // start for the dashed form.
        if (ReadNumber(&at, 2, true, &d.day) && *at == ' ') {
            // Tue, 14 Nov 2023 22:13:20 GMT
            ok = Expect(&at, ' ') && ReadMonth(&at, &d.month) && Expect(&at, ' ') &&
                 ReadNumber(&at, 4, false, &d.year) && Expect(&at, ' ') && ReadClock(&at, &d) && ReadZone(&at);
        } else {
            // Tuesday, 14-Nov-23 22:13:20 GMT: two-digit years from 1970 on
            at = start;
            ok = ReadNumber(&at, 2, false, &d.day) && Expect(&at, '-') && ReadMonth(&at, &d.month) &&
                 Expect(&at, '-') && ReadNumber(&at, 2, false, &d.year) && Expect(&at, ' ') && ReadClock(&at, &d) &&
                 ReadZone(&at);
            // Example: "23" gives 2023 and "99" gives 1999.
            d.year += d.year < 70 ? 2000 : 1900;
        }
    } else {
        // Tue Nov 14 22:13:20 2023
        ok = Expect(&at, ' ') && ReadMonth(&at, &d.month) && Expect(&at, ' ');
        // Lets a single-digit day follow two blanks, as in "Nov  5".
        SkipBlanks(&at);
        ok = ok && ReadNumber(&at, 2, true, &d.day) && Expect(&at, ' ') && ReadClock(&at, &d) && Expect(&at, ' ') &&
             ReadNumber(&at, 4, false, &d.year);
    }
    SkipBlanks(&at);
    // Blanks after the date have been skipped, so anything else left over fails.
    if (!ok || *at || !Plausible(d))
        return false;
    if (d.second == 60)
        d.second = 59;
    *out = d;
    return true;
}
