// File and server times as local minute stamps, each converted with the
// zone's rules of its own date (not today's summer time).
#include "http/http.h"

#include "http/minute_stamp.h"

int UtcToLocalMinutes(const SYSTEMTIME* utc, const TIME_ZONE_INFORMATION* zone)
{
    SYSTEMTIME local;
    if (!utc || !SystemTimeToTzSpecificLocalTime(zone, utc, &local))
        return 0;
    return MinuteStamp(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute);
}

int GetFileTimeMinutes(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    FILETIME written;
    SYSTEMTIME utc;
    int stamp = 0;
    if (GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &utc))
        stamp = UtcToLocalMinutes(&utc, gHttpSeams.zone);
    CloseHandle(file);
    return stamp;
}
