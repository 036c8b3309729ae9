/*
 * Routes the program's outside calls through optional sink pointers, each null by default so the
 * real Windows call runs, and scales every pause and timer period by gTimeScale. The shut-down
 * flag has a manual-reset event beside it: AppSleepUntilShutdown waits on that event, and
 * SetShutdown sets flag and event together so every waiting pause wakes at once. The clock is read
 * from a test clock that runs at the same scale factor.
 */
#include "base/seams.h"

#include <shellapi.h>

#include "base/app.h"
#include "common/win/test_environment.h"


double gTimeScale = 1.0;
MessageBoxSink gMessageBoxSink = nullptr;
OpenUrlSink gOpenUrlSink = nullptr;
OpenFileNameSink gOpenFileNameSink = nullptr;
ChooseColorSink gChooseColorSink = nullptr;
ChooseFontSink gChooseFontSink = nullptr;
BrowseForFolderSink gBrowseForFolderSink = nullptr;
RegisterHotKeySink gRegisterHotKeySink = nullptr;
UnregisterHotKeySink gUnregisterHotKeySink = nullptr;

namespace {

TestClock gClock;

// Set with the shut-down flag: the drawing threads' pauses wait on it.
HANDLE ShutdownEvent()
{
    // Made once on first use; manual reset, so one SetEvent releases every waiting thread and the
    // event stays set until SetShutdown(0).
    static HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event;
}

DWORD Scaled(DWORD ms)
{
    // Example at scale 0.001: 1200 ms gives 1.2, then 1; 100 ms gives 0.1, below 1, so 1, keeping
    // a nonzero pause nonzero; 0 stays 0. Products are capped at 4,000,000,000, below INFINITE, so
    // a scaled wait always ends.
    double v = ms * gTimeScale;
    if (v < 1.0)
        return ms ? 1 : 0;
    if (v > 4.0e9)
        return 4000000000u;
    return (DWORD)v;
}

}  // namespace

void SetClockStart(const SYSTEMTIME* start)
{
    StartTestClockAt(start, &gClock);
}

void GetClockTime(SYSTEMTIME* now)
{
    // The set clock runs at the program's time scale, so a scaled timer period
    // still spans the same clock time.
    ReadTestClock(&gClock, gTimeScale, now);
}

void AppSleep(DWORD ms)
{
    Sleep(Scaled(ms));
}

void SetShutdown(int on)
{
    // The flag is written before the event is set, so a waiter woken by the event already sees
    // gShutdown set.
    gShutdown = on;
    HANDLE event = ShutdownEvent();
    if (event) {
        if (on)
            SetEvent(event);
        else
            ResetEvent(event);
    }
}

void AppSleepUntilShutdown(DWORD ms)
{
    HANDLE event = ShutdownEvent();
    // Without the event the full scaled pause is slept, with no early end.
    if (!event) {
        AppSleep(ms);
        return;
    }
    // A flag that is already set skips the wait.
    if (!gShutdown)
        WaitForSingleObject(event, Scaled(ms));
}

UINT_PTR AppSetTimer(HWND window, UINT_PTR id, UINT ms)
{
    return SetTimer(window, id, Scaled(ms), nullptr);
}

int AppMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    if (gMessageBoxSink)
        return gMessageBoxSink(owner, text, caption, flags);
    return MessageBoxA(owner, text, caption, flags);
}

void AppOpenUrl(const char* url)
{
    if (gOpenUrlSink) {
        gOpenUrlSink(url);
        return;
    }
    ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

BOOL AppGetOpenFileName(OPENFILENAMEA* request)
{
    if (gOpenFileNameSink)
        return gOpenFileNameSink(request);
    return GetOpenFileNameA(request);
}

BOOL AppChooseColor(CHOOSECOLORA* request)
{
    if (gChooseColorSink)
        return gChooseColorSink(request);
    return ChooseColorA(request);
}

BOOL AppChooseFont(CHOOSEFONTA* request)
{
    if (gChooseFontSink)
        return gChooseFontSink(request);
    return ChooseFontA(request);
}

PIDLIST_ABSOLUTE AppBrowseForFolder(BROWSEINFOA* request)
{
    if (gBrowseForFolderSink)
        return gBrowseForFolderSink(request);
    return SHBrowseForFolderA(request);
}

BOOL AppRegisterHotKey(HWND window, int id, UINT modifiers, UINT key)
{
    if (gRegisterHotKeySink)
        return gRegisterHotKeySink(window, id, modifiers, key);
    return RegisterHotKey(window, id, modifiers, key);
}

BOOL AppUnregisterHotKey(HWND window, int id)
{
    if (gUnregisterHotKeySink)
        return gUnregisterHotKeySink(window, id);
    return UnregisterHotKey(window, id);
}
