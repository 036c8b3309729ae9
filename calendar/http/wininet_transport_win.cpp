// The client's transport over WinInet.
#include "http/http.h"

#include <wininet.h>

namespace {

// What the transport's opaque connection pointer points at: the InternetOpenA session and the
// InternetConnectA handle made from it. Connect allocates it and Disconnect closes both handles
// and deletes it.
struct Connection {
    HINTERNET session;
    HINTERNET connection;
};

BOOL CheckConnection(const char* url, DWORD* error)
{
    // FLAG_ICC_FORCE_CONNECTION makes WinInet try to reach the URL itself; on failure the error
    // code goes out through error, on success it is 0.
    BOOL ok = InternetCheckConnectionA(url, FLAG_ICC_FORCE_CONNECTION, 0);
    *error = ok ? 0 : GetLastError();
    return ok;
}

// Returns null when either handle fails, closing the session when only the connect fails.
// INTERNET_OPEN_TYPE_PRECONFIG takes the proxy from the system's settings.
void* Connect(const HttpUrl* url, const char* userAgent)
{
    HINTERNET session = InternetOpenA(userAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session)
        return nullptr;
    HINTERNET connection = InternetConnectA(session, url->host, (INTERNET_PORT)url->port, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    if (!connection) {
        InternetCloseHandle(session);
        return nullptr;
    }
    Connection* c = new Connection{session, connection};
    return c;
}

// Set on the connection handle so requests opened on it afterwards use the login; the lengths
// count the terminator.
void SetProxyCredentials(void* connection, const char* user, const char* password)
{
    HINTERNET handle = ((Connection*)connection)->connection;
    InternetSetOptionA(handle, INTERNET_OPTION_PROXY_USERNAME, (void*)user, lstrlenA(user) + 1);
    InternetSetOptionA(handle, INTERNET_OPTION_PROXY_PASSWORD, (void*)password, lstrlenA(password) + 1);
}

void* OpenRequest(void* connection, const char* path, DWORD flags, const HttpTimeouts* timeouts)
{
    // A GET sent as HTTP/1.0 with no referrer and no accept types; the caller's flags pass
    // straight to WinInet.
    HINTERNET request =
        HttpOpenRequestA(((Connection*)connection)->connection, "GET", path, "HTTP/1.0", nullptr, nullptr, flags, 0);
    if (!request)
        return nullptr;
    // On the request: Wine takes no notice of the session's.
    DWORD connect = timeouts->connectMs, send = timeouts->sendMs, receive = timeouts->receiveMs;
    InternetSetOptionA(request, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof(connect));
    InternetSetOptionA(request, INTERNET_OPTION_SEND_TIMEOUT, &send, sizeof(send));
    InternetSetOptionA(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof(receive));
    return request;
}

BOOL Send(void* request)
{
    return HttpSendRequestA((HINTERNET)request, nullptr, 0, nullptr, 0);
}

DWORD Status(void* request)
{
    DWORD status = 0, size = sizeof(status);
    if (!HttpQueryInfoA((HINTERNET)request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return 0;
    return status;
}

// The capacity given to WinInet is size - 1, leaving one byte for the terminator; on failure text
// is left as an empty string, and size 0 fails without writing.
BOOL Header(void* request, DWORD query, char* text, DWORD size)
{
    if (size == 0)
        return FALSE;
    text[0] = 0;
    DWORD length = size - 1;
    if (!HttpQueryInfoA((HINTERNET)request, query, text, &length, nullptr))
        return FALSE;
    // Clamped so a length WinInet reports at or above size can't place the terminator outside the
    // buffer.
    text[length < size ? length : size - 1] = 0;
    return TRUE;
}

BOOL Available(void* request, DWORD* bytes)
{
    return InternetQueryDataAvailable((HINTERNET)request, bytes, 0, 0);
}

BOOL Read(void* request, void* block, DWORD size, DWORD* count)
{
    return InternetReadFile((HINTERNET)request, block, size, count);
}

void CloseRequest(void* request)
{
    InternetCloseHandle((HINTERNET)request);
}

// The connection is closed before the session it was made from.
void Disconnect(void* connection)
{
    Connection* c = (Connection*)connection;
    InternetCloseHandle(c->connection);
    InternetCloseHandle(c->session);
    delete c;
}

}  // namespace

// Initializers are positional, so their order must follow the member order of HttpTransport.
const HttpTransport kWinInetTransport = {CheckConnection, Connect,  SetProxyCredentials, OpenRequest,
                                         Send,            Status,   Header,              Available,
                                         Read,            CloseRequest, Disconnect};
