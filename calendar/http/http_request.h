// The request sequence that every network operation of the client shares:
// a session to the server's host, then requests on it.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstdint>

#include "http/http.h"
#include "http/http_body.h"

struct HttpSession {
    const HttpTransport* transport;
    void* connection;
    HttpUrl url;
    ULONGLONG deadline;   // GetTickCount64 at which the operation has run out of time
};

enum HttpOpenResult {
    kHttpOpenFailed,
    kHttpOffline,   // the machine is offline: nothing was requested
    kHttpOpened,
};

// Splits the URL, checks the connection when asked (a failure with error 2250
// tells the user that there is no connection), reads the connected state and
// connects to the URL's host and port.
HttpOpenResult OpenHttpSession(HttpSession* session, const char* url, const char* userAgent, bool checkConnection);
// Starts the operation's time afresh.
void RestartHttpDeadline(HttpSession* session);

struct HttpAnswer {
    int status;               // 0 when none came
    char lastModified[64];    // empty when the answer had none
};

// One GET of path on the session: proxy credentials, send, the proxy dialog
// on 407 (at most three times), then for a 200 the body into sink (NULL: no
// body is read). 1 only for a 200 whose body arrived whole.
int RunHttpRequest(HttpSession* session, const char* path, DWORD flags, int64_t limit, const HttpBodySink* sink,
                   HttpAnswer* answer);
void CloseHttpSession(HttpSession* session);

// The wait cursor while it lives, the arrow after.
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
};

#define HTTP_FLAGS_THUMBNAIL (INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT)
#define HTTP_FLAGS_DEFAULT (HTTP_FLAGS_THUMBNAIL | INTERNET_FLAG_RESYNCHRONIZE)
