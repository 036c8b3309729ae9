// The client's single downloads: into a file, into a text buffer, and the
// server's Last-Modified of a file.
#include "http/http.h"

#include <cstring>

#include "http/file_target.h"
#include "http/http_request.h"
#include "http/http_response.h"

namespace {

// The status argument is optional, so it is written only when a pointer was passed.
void SetStatus(int* status, int value)
{
    if (status)
        *status = value;
}

}  // namespace

int DownloadToFile(HWND progress, const char* url, const char* path, int limit, int* status)
{
    WaitCursor cursor;
    // The status starts at 0 so every early return reports that no HTTP answer came.
    SetStatus(status, 0);
    if (!path || !*path)
        return 0;
    HttpSession session;
    if (OpenHttpSession(&session, url, HTTP_USER_AGENT, true) != kHttpOpened)
        return 0;
    FileTarget target;
    // No pause between blocks here; only the thumbnail worker passes one.
    StartFileTarget(&target, path, progress, 0);
    HttpBodySink sink = FileTargetSink(&target);
    HttpAnswer answer;
    // A limit of zero or below falls back to HTTP_DEFAULT_LIMIT.
    int result = RunHttpRequest(&session, session.url.path, HTTP_FLAGS_DEFAULT, limit > 0 ? limit : HTTP_DEFAULT_LIMIT,
                                &sink, &answer);
    // Finishing runs on a failed request too, so the work file is deleted; a failed flush or move
    // turns a successful request into 0.
    if (!FinishFileTarget(&target, result == 1))
        result = 0;
    CloseHttpSession(&session);
    SetStatus(status, answer.status);
    return result;
}

int DownloadToBuffer(const char* url, char* buffer, int size, int* status)
{
    WaitCursor cursor;
    SetStatus(status, 0);
    if (!buffer)
        return 0;
    // A size of zero or below falls back to 256 bytes.
    if (size <= 0)
        size = 256;
    TextBufferSink text;
    StartTextBuffer(&text, buffer, size);
    HttpSession session;
    if (OpenHttpSession(&session, url, HTTP_USER_AGENT, false) != kHttpOpened)
        return 0;
    // No start callback: the text sink needs nothing before the first block.
    HttpBodySink sink = {&text, AppendToTextBuffer, nullptr};
    HttpAnswer answer;
    int result = RunHttpRequest(&session, session.url.path, HTTP_FLAGS_DEFAULT, HTTP_DEFAULT_LIMIT, &sink, &answer);
    CloseHttpSession(&session);
    // A failed request zeroes the whole buffer, so no partial body is left in it.
    if (!result)
        memset(buffer, 0, (size_t)size);
    SetStatus(status, answer.status);
    return result;
}

int CheckRemoteFileTime(const char* url, int local)
{
    WaitCursor cursor;
    HttpSession session;
    if (OpenHttpSession(&session, url, HTTP_CHECK_USER_AGENT, false) != kHttpOpened)
        return 0;
    HttpAnswer answer;
    // No body sink and a limit of 0: only the answer's status and headers, among them
    // Last-Modified, are used.
    int result = RunHttpRequest(&session, session.url.path, HTTP_FLAGS_DEFAULT, 0, nullptr, &answer);
    CloseHttpSession(&session);
    if (!result)
        return 0;
    HttpDate date;
    if (!ParseHttpDate(answer.lastModified, &date))
        return -1;
    // Zeroed first, so the fields not set below, such as wMilliseconds and wDayOfWeek, are 0.
    SYSTEMTIME utc = {};
    utc.wYear = (WORD)date.year;
    utc.wMonth = (WORD)date.month;
    utc.wDay = (WORD)date.day;
    utc.wHour = (WORD)date.hour;
    utc.wMinute = (WORD)date.minute;
    utc.wSecond = (WORD)date.second;
    int stamp = UtcToLocalMinutes(&utc, gHttpSeams.zone);
    // Example: a server stamp later than local is returned as it is; an equal or earlier one, or a
    // 0 from a failed conversion, gives -1.
    return stamp != 0 && stamp > local ? stamp : -1;
}
