// The thumbnail worker: fetches the missing thumbnails of the online
// catalogue on a thread of its own, once per start, and idles until the
// program ends.
#include "http/http.h"

#include <commctrl.h>
#include <io.h>

#include <cstdio>

#include "base/app.h"
#include "base/seams.h"
#include "http/file_target.h"
#include "http/http_request.h"
#include "online/online_record.h"
#include "settings/settings.h"

namespace {

const char kClassName[] = "DownThumbsThread";
// Largest answer, in bytes, that RunHttpRequest may accept for one thumbnail.
const int kThumbnailLimit = 128000;

HWND gThumbnailWindow;
HANDLE gThumbnailThread;
HANDLE gPassWanted;   // auto-reset: set by a start, taken by the worker before a pass

}  // namespace

// One pass over the catalogue on a single HTTP session: each record that reads, whose thumbnail
// path can be built and whose file doesn't exist yet is fetched into that path. A null progress
// bar is allowed. The pass stops early on shutdown or on a proxy authentication answer.
void DownloadThumbnails(HWND progress, const char* catalogueUrl)
{
    WaitCursor cursor;
    HttpSession session;
    if (OpenHttpSession(&session, catalogueUrl, HTTP_USER_AGENT, false) != kHttpOpened)
        return;
    const int count = CountOnlineRecords();
    if (count > 0) {
        if (progress) {
            // The range takes a WORD, so a count above 65535 wraps in the bar; the bar steps
            // before each record, so skipped records advance it too.
            SendMessageA(progress, PBM_SETRANGE, 0, MAKELPARAM(0, (WORD)count));
            SendMessageA(progress, PBM_SETSTEP, 1, 0);
        }
        char dataFolder[MAX_PATH];
        CopySettingPath(gSettings.DataFolder, dataFolder);
        for (int i = 0; i < count && !gShutdown; ++i) {
            if (progress)
                SendMessageA(progress, PBM_STEPIT, 0, 0);
            OnlineCatalogRecord record;
            if (!ReadOnlineRecord(&record, i))
                continue;
            AppSleep(32);
            char path[MAX_PATH];
            if (!BuildOnlinePath(dataFolder, kOnlineThumbnail, record.id, path, sizeof(path)) || _access(path, 0) == 0)
                continue;
            AppSleep(64);
            char query[HTTP_URL_MAX + 1];
            _snprintf(query, sizeof(query), "/foto/raridavezazezud.php?A=1&B=%s", record.id);
            // _snprintf leaves no terminator when the text fills the buffer, so the last byte is
            // set by hand.
            query[sizeof(query) - 1] = 0;
            FileTarget target;
            StartFileTarget(&target, path, nullptr, 32);
            HttpBodySink sink = FileTargetSink(&target);
            HttpAnswer answer;
            // Every thumbnail gets a fresh deadline on the shared session, so a slow earlier one
            // doesn't eat into the next.
            RestartHttpDeadline(&session);
            int whole = RunHttpRequest(&session, query, HTTP_FLAGS_THUMBNAIL, kThumbnailLimit, &sink, &answer);
            // Only a picture the page can show is kept: never an error page or a stranger.
            FinishFileTarget(&target, whole == 1 && LooksLikeJpeg(target.head, target.headCount));
            // The proxy's login declined: the next thumbnail would only ask again.
            if (answer.status == HTTP_STATUS_PROXY_AUTH_REQ)
                break;
        }
        if (progress) {
            // With FALSE, PBM_GETRANGE returns the high limit, so the bar ends full even after a
            // break.
            int high = (int)SendMessageA(progress, PBM_GETRANGE, FALSE, 0);
            SendMessageA(progress, PBM_SETPOS, high, 0);
        }
    }
    CloseHttpSession(&session);
}

// Thread body: hides the helper window, waits up to 2000 ms (less on shutdown) before the first
// pass, then runs one more pass each time gPassWanted is set.
DWORD WINAPI ThumbnailThread(LPVOID)
{
    if (gThumbnailWindow)
        ShowWindowAsync(gThumbnailWindow, SW_HIDE);
    AppSleepUntilShutdown(2000);
    char url[HTTP_URL_MAX + 1];
    while (!gShutdown) {
        if (ServerUrl("/foto/raridavezazezud.fotos", "", url, sizeof(url)))
            DownloadThumbnails(nullptr, url);
        // Idle until a start asks for another pass or the program ends.
        bool again = false;
        while (!gShutdown && !again)
            again = WaitForSingleObject(gPassWanted, (DWORD)(1000 * gTimeScale) + 1) == WAIT_OBJECT_0;
    }
    return 0;
}

// On destroy it waits at most 300 ms for the worker and then closes the thread handle even if the
// thread is still running.
LRESULT CALLBACK ThumbnailWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        if (gThumbnailThread) {
            WaitForSingleObject(gThumbnailThread, 300);
            CloseHandle(gThumbnailThread);
            gThumbnailThread = nullptr;
        }
        if (gThumbnailWindow == window)
            gThumbnailWindow = nullptr;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Returns 1 when a pass was asked of a running worker or a new worker was started, 0 when the
// event, class, window or thread can't be made. A live thread is detected with a zero-time wait; a
// finished one only has its handle closed.
int StartThumbnailDownload()
{
    if (!gPassWanted)
        gPassWanted = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!gPassWanted)
        return 0;
    if (gThumbnailThread && WaitForSingleObject(gThumbnailThread, 0) == WAIT_TIMEOUT) {
        SetEvent(gPassWanted);
        return 1;
    }
    if (gThumbnailThread) {
        CloseHandle(gThumbnailThread);
        gThumbnailThread = nullptr;
    }
    // Clears a request left over from an earlier worker so the new thread's first pass isn't
    // followed at once by a second.
    ResetEvent(gPassWanted);
    WNDCLASSA wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = ThumbnailWindowProc;
    wc.hInstance = ProgramModule();
    wc.lpszClassName = kClassName;
    // The class stays registered across starts, so ERROR_CLASS_ALREADY_EXISTS counts as success.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    if (!gThumbnailWindow) {
        // A zero-size, non-activating popup with no owner; its procedure acts only on WM_DESTROY.
        gThumbnailWindow = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_LAYERED, kClassName, "", WS_POPUP, 0, 0, 0, 0,
                                           nullptr, nullptr, ProgramModule(), nullptr);
        if (!gThumbnailWindow)
            return 0;
    }
    DWORD id;
    gThumbnailThread = CreateThread(nullptr, 0, ThumbnailThread, nullptr, 0, &id);
    if (!gThumbnailThread)
        return 0;
    SetThreadPriority(gThumbnailThread, THREAD_PRIORITY_BELOW_NORMAL);
    return 1;
}
