/*
 * Runs the client's network requests through the function pointers of gHttpSeams.transport.
 * OpenHttpSession zeroes the session, starts its deadline, splits the URL, optionally checks the
 * connection, checks the offline state and connects. RunHttpRequest then sends GETs on that
 * connection: it loops on 407 through the proxy dialog and, for a 200, feeds the body to
 * ReceiveHttpBody through adapters that wrap the session's transport. One deadline in the session
 * covers the whole operation until RestartHttpDeadline sets it afresh. CloseHttpSession
 * disconnects.
 */
#include "http/http_request.h"

#include <wininet.h>

#include <cstring>

#include "base/seams.h"
#include "text/text.h"

namespace {

// round counts from 0 and the dialog is shown only while round < 3: at most 3 dialogs and 4 sends,
// with the fourth 407 ending in 0.
const int kProxyRounds = 3;

bool Expired(void* context)
{
    return GetTickCount64() >= ((HttpSession*)context)->deadline;
}

// The context of the body source: the session supplies the transport and the deadline, request the
// open handle.
struct OpenRequest {
    HttpSession* session;
    void* request;
};

bool Available(void* context, uint32_t* bytes)
{
    OpenRequest* r = (OpenRequest*)context;
    DWORD n = 0;
    // The transport counts in DWORD and the body loop in uint32_t; n is copied over only on
    // success.
    if (!r->session->transport->available(r->request, &n))
        return false;
    *bytes = n;
    return true;
}

bool Read(void* context, uint8_t* block, uint32_t size, uint32_t* count)
{
    OpenRequest* r = (OpenRequest*)context;
    DWORD n = 0;
    if (!r->session->transport->read(r->request, block, size, &n))
        return false;
    *count = n;
    return true;
}

bool ExpiredRequest(void* context)
{
    return Expired(((OpenRequest*)context)->session);
}

}  // namespace

WaitCursor::WaitCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

WaitCursor::~WaitCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void RestartHttpDeadline(HttpSession* session)
{
    // Expired compares GetTickCount64 against this sum, so the send and every body read share one
    // budget.
    session->deadline = GetTickCount64() + gHttpSeams.timeouts.operationMs;
}

HttpOpenResult OpenHttpSession(HttpSession* session, const char* url, const char* userAgent, bool checkConnection)
{
    // Zeroed first, so that connection is null on every failing path and CloseHttpSession does
    // nothing then.
    memset(session, 0, sizeof(*session));
    session->transport = gHttpSeams.transport;
    RestartHttpDeadline(session);
    if (!session->transport || !ParseHttpUrl(url, &session->url))
        return kHttpOpenFailed;
    if (checkConnection) {
        char target[HTTP_URL_MAX + 16];
        wsprintfA(target, "http://%s:%d/r/goto.php", session->url.host, session->url.port);
        DWORD error = 0;
        // Only ERROR_NOT_CONNECTED shows the message and fails; any other failed check carries on.
        if (!session->transport->checkConnection(target, &error) && error == ERROR_NOT_CONNECTED) {
            AppMessageBox(nullptr, GetLangText("PICSONLINE", "KEINEINTERNETVERBINDUNG", "Keine Verbindung zum Internet!"),
                          "KV840", MB_TOPMOST | MB_SETFOREGROUND | MB_ICONERROR);
            return kHttpOpenFailed;
        }
    }
    DWORD flags = 0;
    // A missing connectedState seam counts as failure, not as online.
    if (!gHttpSeams.connectedState || !gHttpSeams.connectedState(&flags))
        return kHttpOpenFailed;
    if (flags & INTERNET_CONNECTION_OFFLINE)
        return kHttpOffline;
    session->connection = session->transport->connect(&session->url, userAgent);
    return session->connection ? kHttpOpened : kHttpOpenFailed;
}

int RunHttpRequest(HttpSession* session, const char* path, DWORD flags, int64_t limit, const HttpBodySink* sink,
                   HttpAnswer* answer)
{
    memset(answer, 0, sizeof(*answer));
    const HttpTransport* t = session->transport;
    void* request = nullptr;
    for (int round = 0;; ++round) {
        char user[256], password[256];
        // Copied afresh in every round, so credentials entered in the dialog apply to the retry;
        // the password copy is wiped right after use.
        CopyProxyCredentials(user, password);
        if (user[0])
            t->setProxyCredentials(session->connection, user, password);
        SecureZeroMemory(password, sizeof(password));
        request = t->openRequest(session->connection, path, flags, &gHttpSeams.timeouts);
        if (!request)
            return 0;
        // A send that came back only after the deadline also fails, and the request is closed.
        if (!t->send(request) || Expired(session)) {
            t->closeRequest(request);
            return 0;
        }
        answer->status = (int)t->status(request);
        // Any status other than 407 leaves the loop with the request still open; it is closed
        // after the body.
        if (answer->status != HTTP_STATUS_PROXY_AUTH_REQ)
            break;
        t->closeRequest(request);
        request = nullptr;
        // Only the program's own dialog: the system's one cannot be trusted here.
        if (round >= kProxyRounds || !gHttpSeams.proxyDialog || gHttpSeams.proxyDialog(GetActiveWindow()) != 10)
            return 0;
    }
    int result = 0;
    if (answer->status == HTTP_STATUS_OK) {
        char length[64];
        const char* contentLength = nullptr;
        // Without the header contentLength stays NULL and the body length is open.
        if (t->header(request, HTTP_QUERY_CONTENT_LENGTH, length, sizeof(length)))
            contentLength = length;
        if (!t->header(request, HTTP_QUERY_LAST_MODIFIED, answer->lastModified, sizeof(answer->lastModified)))
            answer->lastModified[0] = 0;
        // Without a sink, a 200 counts as success and no body is read.
        if (!sink) {
            result = 1;
        } else {
            OpenRequest open = {session, request};
            HttpBodySource source = {&open, Available, Read, ExpiredRequest};
            result = ReceiveHttpBody(source, contentLength, limit, *sink);
        }
    }
    t->closeRequest(request);
    return result;
}

void CloseHttpSession(HttpSession* session)
{
    // The connection is nulled afterwards, so a second call does nothing.
    if (session->connection && session->transport)
        session->transport->disconnect(session->connection);
    session->connection = nullptr;
}
