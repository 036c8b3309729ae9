// The calendar's HTTP client: downloads from the program's web server into a
// file or a text buffer, the server's Last-Modified against a local minute
// stamp, the proxy password dialog and the thumbnail worker.
#pragma once

#include <windows.h>

#include <cstdint>

#include "http/http_url.h"

// 1 only when a 200 answer's body arrived whole within the limit (limit <= 0:
// 2,000,000 bytes). Every other outcome gives 0, the HTTP status (or 0 when
// none came) in *status when it is given. The target is replaced only on
// success; a progress bar (or NULL) follows the blocks.
int DownloadToFile(HWND progress, const char* url, const char* path, int limit, int* status = nullptr);
// The body as text, always NUL-ended; size <= 0 means 256. A body over
// size - 1 bytes fails with the buffer zeroed.
int DownloadToBuffer(const char* url, char* buffer, int size, int* status = nullptr);
// The server's Last-Modified as a minute stamp of local time when it is later
// than local; -1 when it is not or the answer had none (or an unreadable one);
// 0 when offline or the request failed.
int CheckRemoteFileTime(const char* url, int local);
// The file's last-write time as a local minute stamp; 0 when it cannot be read.
int GetFileTimeMinutes(const char* path);
// A UTC time as a minute stamp of the local time that the zone (NULL: the
// machine's) gives on that date; 0 when it cannot be converted.
int UtcToLocalMinutes(const SYSTEMTIME* utc, const TIME_ZONE_INFORMATION* zone);

// Fetches every missing thumbnail of the online catalogue from the host of
// the catalogue's URL; stops early when the program shuts down.
void DownloadThumbnails(HWND progress, const char* catalogueUrl);
// Starts the thumbnail worker, or asks the running one for one more pass;
// 1 when the worker runs.
int StartThumbnailDownload();
DWORD WINAPI ThumbnailThread(LPVOID);
LRESULT CALLBACK ThumbnailWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The server's page of path and query in the browser (AppOpenUrl).
void OpenServerPage(const char* path, const char* query);

// Dialog 119: 10 on OK (credentials taken, saved when the box is ticked), 0 on Cancel.
INT_PTR CALLBACK ProxyPasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Proxy credentials in memory, set only by the dialog.
extern char gProxyUser[256];
extern char gProxyPassword[256];
// Both credentials copied whole: the thumbnail worker reads them while a
// dialog on another thread may be writing them.
void CopyProxyCredentials(char user[256], char password[256]);

#define HTTP_USER_AGENT "KV840 V3.3.0.2706"
#define HTTP_CHECK_USER_AGENT "-"

struct HttpTimeouts {
    DWORD connectMs, sendMs, receiveMs;   // on each request handle
    DWORD operationMs;                    // one whole operation
};

// The network below the request sequence; the program's is WinInet. Handles
// are the transport's own.
struct HttpTransport {
    // The server reachable at all; error from GetLastError when not.
    BOOL (*checkConnection)(const char* url, DWORD* error);
    void* (*connect)(const HttpUrl* url, const char* userAgent);
    void (*setProxyCredentials)(void* connection, const char* user, const char* password);
    void* (*openRequest)(void* connection, const char* path, DWORD flags, const HttpTimeouts* timeouts);
    BOOL (*send)(void* request);
    DWORD (*status)(void* request);                                   // 0 when unreadable
    BOOL (*header)(void* request, DWORD query, char* text, DWORD size);  // HTTP_QUERY_* as text
    BOOL (*available)(void* request, DWORD* bytes);
    BOOL (*read)(void* request, void* block, DWORD size, DWORD* count);
    void (*closeRequest)(void* request);
    void (*disconnect)(void* connection);
};
extern const HttpTransport kWinInetTransport;

struct HttpSeams {
    const HttpTransport* transport;
    BOOL (*connectedState)(DWORD* flags);     // InternetGetConnectedState
    INT_PTR (*proxyDialog)(HWND owner);       // dialog 119
    HttpTimeouts timeouts;                    // 30 s each, 120 s an operation
    const TIME_ZONE_INFORMATION* zone;        // NULL: the machine's
};
extern HttpSeams gHttpSeams;
// Puts the program's own edges back.
void ResetHttpSeams();
