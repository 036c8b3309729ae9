// Header values of the server's answers, read without trusting them.
#pragma once

#include <cstdint>

// True with the value when the text is a decimal number (blanks around it
// allowed); "-5", "abc", "" and "12x" are no number. Values past the 64-bit
// range read as INT64_MAX.
bool ParseContentLength(const char* text, int64_t* length);

// A time in UTC as the server sends it.
struct HttpDate {
    int year, month, day, hour, minute, second;
};

// The three forms an HTTP server may send ("Tue, 14 Nov 2023 22:13:20 GMT",
// "Tuesday, 14-Nov-23 22:13:20 GMT", "Tue Nov 14 22:13:20 2023"); false for
// anything else, for a day the month lacks and for years outside 1970..4084.
bool ParseHttpDate(const char* text, HttpDate* out);
