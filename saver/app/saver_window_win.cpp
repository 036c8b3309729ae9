/*
 * Runs the saver on Windows. RunSaverWindow registers the class, creates either a child preview or
 * a topmost full-screen popup, and pumps messages, while SaverWndProc hands each message to a
 * handler. Each WM_TIMER tick reads the shared gSaverUi.state, does that state's window work, and
 * lets PlanSaverTick choose logging, picture, period and next state. The next state is written
 * only if nothing changed the state meanwhile. Keys and mouse moves set 17, the tick at 17 posts
 * WM_CLOSE, OnSaverClose checks the password delay and the password and then destroys the window,
 * and OnSaverDestroy waits for the cover and action threads before freeing the library and the GDI
 * objects.
 */
#include "app/saver_window.h"

#include <mmsystem.h>

#include <cstdlib>
#include <initializer_list>

#include "action/action.h"
#include "app/cover.h"
#include "app/saver_rules.h"
#include "app/system_facts.h"
#include "base/app.h"
#include "base/dispatch_wait.h"
#include "base/seams.h"
#include "base/ui_state.h"
#include "common/bitmap/bitmap.h"
#include "settings/log.h"
#include "settings/settings.h"

namespace {

// SetTimer with an id the window already uses replaces that timer, so SetTickPeriod can change the
// period without killing the timer first.
const UINT_PTR kTimerId = 16;

HWND gWindow = nullptr;
// This is the drawing area. It starts as the client rectangle and becomes the primary screen's
// size in state 1; FillBlack, the bounce and the preview centre all use it.
RECT gClient;
// The password delay is counted from this tick, taken at creation.
DWORD gStartTick;
// The delay is in seconds; 15 applies until the settings are read at creation.
int gPasswordDelay = 15;
// It is nonzero only when timeBeginPeriod succeeded, and OnSaverDestroy ends exactly that period.
UINT gTimerResolution = 0;
UINT_PTR gTimer = 0;
HBRUSH gBlackBrush = nullptr;
HANDLE gMutex = nullptr;
HBITMAP gPreviewBitmap = nullptr;
// This is set even when the load fails, so a missing preview picture is not reloaded on every
// tick.
bool gPreviewTried = false;
POINT gPreviewPos;
HBITMAP gErrorBitmap = nullptr;
SIZE gErrorSize;
SaverBounce gBounce;
// This is the point of the previous mouse message. Each move is measured from it, not from where
// the saver started.
POINT gLastMouse;
// This lets the mouse line be logged only once per window, though every ending move still sets 17.
bool gMouseLogged = false;
// Set once the window is being destroyed: the action window's destruction
// waits handling messages, and a close met there must not start it again.
bool gDestroying = false;

HINSTANCE Instance()
{
    return gSaverInstance ? gSaverInstance : GetModuleHandleA(nullptr);
}

void SetTickPeriod(HWND window, UINT ms)
{
    // Each call replaces the period of the same timer.
    gTimer = SetTimer(window, kTimerId, ms, nullptr);
}

void CloseNow(HWND window)
{
    // closing must be set before the post, because OnSaverClose ignores WM_CLOSE while it is 0 in
    // positive states.
    gSaverUi.closing = 1;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

void ResetSaverState()
{
    srand(gSaverSeams.randomSeed());
    ClearSaverUiState();
    gSaverUi.isNT = IsWindowsNT();
    gSaverUi.isSecure = IsScreenSaverSecure();
}

void OnSaverCreate(HWND window)
{
    // All state lives in file-scope globals, so each one is set afresh here rather than left over
    // from an earlier window.
    gSaverUi.closing = 0;
    gDestroying = false;
    gWindow = window;
    GetClientRect(window, &gClient);
    gSaverUi.state = STATE_START;
    ResetSaverState();
    LoadSettings();
    gPasswordDelay = GetPasswordDelay();
    GetCursorPos(&gLastMouse);
    gStartTick = GetTickCount();
    gMouseLogged = false;
    gBounce = SaverBounce{0, 0, 0, 0, 0};

    // A client narrower than 320 is taken to be the preview. Setting closing = 1 lets OnSaverClose
    // pass a close request straight to DefWindowProc while the state is -1.
    if (gClient.right < 320) {
        // The preview: no log, and a close request ends it at once.
        gSaverSettings.DebugOn = 0;
        gSaverUi.closing = 1;
        DrawPreviewPicture(window);
        SetTickPeriod(window, kRunPeriod);
        gSaverUi.state = STATE_PREVIEW;
        return;
    }
    if (gSaverSettings.DebugOn)
        OpenLog(window, gSaverSettings.DebugFileName);
    // The full-screen saver starts with closing cleared, so only CloseNow or the message-loop
    // error path can close it later.
    gSaverUi.closing = 0;
    if (HDC dc = GetDC(window)) {
        // A palette device reports its palette size; other devices report NUMCOLORS. A device
        // missing any of the three blit capabilities goes to 996. A count from 16 to 256, such as
        // a 256-entry palette, goes to 997. Only otherwise is the timer resolution raised.
        int caps = GetDeviceCaps(dc, RASTERCAPS);
        int colours = (caps & RC_PALETTE) ? GetDeviceCaps(dc, SIZEPALETTE) : GetDeviceCaps(dc, NUMCOLORS);
        ReleaseDC(window, dc);
        const int needed = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP;
        if ((caps & needed) != needed) {
            gSaverUi.state = STATE_NO_BLIT;
        } else if (colours >= 16 && colours <= 256) {
            gSaverUi.state = STATE_FEW_COLOURS;
        } else {
            TIMECAPS tc;
            if (timeGetDevCaps(&tc, sizeof(tc)) == TIMERR_NOERROR && timeBeginPeriod(tc.wPeriodMin) == TIMERR_NOERROR)
                gTimerResolution = tc.wPeriodMin;
            WriteLog("Minimum timer resolution: %d", (int)gTimerResolution);
        }
    }
    // The mutex is created already owned. If it cannot be created, the state becomes 17, so the
    // first tick closes the saver.
    gMutex = CreateMutexA(nullptr, TRUE, "Brantlow840SCRMutex");
    if (!gMutex)
        gSaverUi.state = STATE_END;
    gBlackBrush = CreateSolidBrush(0);
    // The first ticks come every 400 ms, until state 1's plan sets 500.
    SetTickPeriod(window, kStartPeriod);
}

void OnSaverDestroy(HWND window)
{
    WriteLog("SCR wird beendet ...");
    if (gTimer) {
        KillTimer(window, kTimerId);
        gTimer = 0;
    }
    if (gTimerResolution) {
        timeEndPeriod(gTimerResolution);
        gTimerResolution = 0;
    }
    // The other threads end on `closing`; the library goes only after them.
    gSaverUi.closing = 1;
    // Start-up states 1 to 15 become 18 before the wait. The preview, 0, and states from 16 upward
    // keep their values.
    if (gSaverUi.state < STATE_RUNNING && gSaverUi.state > 0)
        gSaverUi.state = STATE_ENDING;
    bool ended = true;
    // Each thread gets its own WaitDispatching call, and a thread that does not end in time clears
    // ended. While these calls wait they handle messages, which is why gDestroying guards
    // WM_CLOSE.
    for (HANDLE thread : {GetCoverThread(), GetActionThread()})
        if (thread && !WaitDispatching(thread, 5000))
            ended = false;
    if (HWND cover = GetCoverWindow())
        DestroyWindow(cover);
    CloseCoverThread();
    // On a timeout, the library and the brush handed to the action thread are kept, because a
    // thread may still use them.
    if (gSaverUi.state > 0 && ended)
        ISShutdown();
    if (ended && gBlackBrush) {
        DeleteObject(gBlackBrush);
        gBlackBrush = nullptr;
    }
    if (gErrorBitmap) {
        DeleteObject(gErrorBitmap);
        gErrorBitmap = nullptr;
    }
    if (gPreviewBitmap) {
        DeleteObject(gPreviewBitmap);
        gPreviewBitmap = nullptr;
    }
    // This is reset so that a later window in the same process loads the preview again.
    gPreviewTried = false;
    if (gMutex) {
        ReleaseMutex(gMutex);
        CloseHandle(gMutex);
        gMutex = nullptr;
    }
    if (gSaverSettings.DebugOn)
        CloseLog();
    gWindow = nullptr;
    // The quit message ends the loop in RunSaverWindow.
    PostQuitMessage(0);
}

void OnSaverPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // The stock black brush is used whenever gBlackBrush is null, for instance after
    // OnSaverDestroy deleted it.
    FillRect(dc, &ps.rcPaint, gBlackBrush ? gBlackBrush : (HBRUSH)GetStockObject(BLACK_BRUSH));
    EndPaint(window, &ps);
}

}  // namespace

void OnSaverKey(WPARAM key)
{
    // The window procedure calls this for both key-down and key-up.
    switch (ClassifySaverKey((unsigned)key)) {
    case KEY_IGNORED:
        break;
    case KEY_HIDES_CURSOR:
        SetCursor(nullptr);
        break;
    case KEY_ENDS:
        WriteLog("Taste gedr\xfc" "ckt");
        // The state is written directly, and a tick running on the UI thread will later see 17.
        gSaverUi.state = STATE_END;
        break;
    }
}

void OnSaverMouseMove(LPARAM lParam)
{
    // The coordinates are cast through short so that negative client coordinates keep their sign.
    int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
    // Only the distance since the previous message counts. Many small moves, each within 24 by 16,
    // never end the saver.
    if (MouseMoveEnds(gSaverUi.state, x - gLastMouse.x, y - gLastMouse.y)) {
        if (!gMouseLogged) {
            WriteLog("Maus bewegt ...");
            gMouseLogged = true;
        }
        gSaverUi.state = STATE_END;
    }
    // The point is stored even when the move did not end the saver, so the next move is measured
    // from here.
    gLastMouse.x = x;
    gLastMouse.y = y;
}

namespace {

void FillBlack(HWND window)
{
    if (HDC dc = GetDC(window)) {
        FillRect(dc, &gClient, gBlackBrush ? gBlackBrush : (HBRUSH)GetStockObject(BLACK_BRUSH));
        ReleaseDC(window, dc);
    }
}

void OnSaverTimer(HWND window)
{
    // Only state 0's plan asks to go on in the same tick, so the loop runs at most twice: once for
    // 0 and once for 1.
    for (;;) {
        const int state = gSaverUi.state;
        bool actionRuns = false, pictureLoaded = false;
        const bool secure = gSaverUi.isSecure != 0;
        // The plan's log line does not depend on the three facts, so it can be taken before the
        // work that finds them out.
        if (state == STATE_START || state == STATE_STARTING) {
            // Their lines come before their work.
            WriteLog("%s", PlanSaverTick(state, false, false, secure).logLine);
        }
        if (state == STATE_START) {
            is5_Initialize("");
            // The library stops its work once AbortCallback sees closing set.
            is5_SetCallback(AbortCallback, nullptr);
        } else if (state == STATE_STARTING) {
            if (GetSystemMetrics(SM_CMONITORS) > 1) {
                Sleep(100);
                CreateCoverWindow();
            }
            CoverPrimaryScreen(window);
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            // The result decides whether state 1 leads to 16 or to 998.
            actionRuns = StartActionThread(window, gBlackBrush) != 0;
        } else if (state == STATE_ERROR_PICTURE) {
            // Every tick spent in 999 fills the window black, raises it to topmost and beeps. With
            // a password asked and no picture, the state stays at 999, so this repeats on each
            // tick.
            FillBlack(window);
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            MessageBeep(MB_ICONEXCLAMATION);
            BITMAP info;
            // 999 loads nothing itself. It only checks whether the bitmap from 996, 997 or 998 was
            // loaded and reads its size.
            if (gErrorBitmap && GetObjectA(gErrorBitmap, sizeof(info), &info)) {
                gErrorSize.cx = info.bmWidth;
                gErrorSize.cy = info.bmHeight;
                pictureLoaded = true;
            }
        }
        SaverTickPlan plan = PlanSaverTick(state, actionRuns, pictureLoaded, secure);
        if (plan.logLine && state != STATE_START && state != STATE_STARTING)
            WriteLog("%s", plan.logLine);
        // The picture is loaded only if none is loaded yet, so the first error picture is the one
        // kept.
        if (plan.errorPicture && !gErrorBitmap)
            gErrorBitmap = is5_LoadResourceBitmap(Instance(), plan.errorPicture, nullptr);
        if (plan.drawPreview)
            DrawPreviewPicture(window);
        // The bounce is reset only when 1000 is entered, so later ticks keep moving from the last
        // position.
        if (plan.next == STATE_BOUNCE && state != STATE_BOUNCE)
            gBounce = SaverBounce{0, 0, 0, 0, 0};
        if (plan.bounceStep) {
            if (StepBounce(&gBounce, gClient.right, gClient.bottom, gErrorSize.cx, gErrorSize.cy, secure) ==
                BOUNCE_DRAW) {
                BlitBitmapToWindow(window, gBounce.x, gBounce.y, gErrorBitmap);
            } else {
                // When the bounce ends, the window closes, and the plan's next state is changed
                // from 1000 to 18 so the bounce stops.
                CloseNow(window);
                plan.next = STATE_ENDING;
            }
        }
        if (plan.closes)
            CloseNow(window);
        if (plan.period)
            SetTickPeriod(window, plan.period);
        // The action thread may have set 17 meanwhile: a state that stays is not written.
        if (plan.next != state) {
            int expected = state;
            gSaverUi.state.compare_exchange_strong(expected, plan.next);
        }
        if (!plan.againInThisTick)
            break;
    }
}

LRESULT OnSaverClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state and the closing flag are logged before any check, so ignored requests appear in
    // the log too.
    WriteLog("WM_CLOSE (s=%d, r=%d)", (int)gSaverUi.state, (int)gSaverUi.closing);
    // A close met while DestroyWindow is already under way, for instance while waiting for the
    // threads, is ignored.
    if (gDestroying)
        return 0;
    // In the preview and state 0, only a request with closing set reaches DefWindowProc, which
    // destroys the window; any other request is ignored.
    if (gSaverUi.state <= 0) {
        if (gSaverUi.closing)
            return DefWindowProcA(window, message, wParam, lParam);
        return 0;
    }
    // In positive states, a WM_CLOSE posted without CloseNow is ignored.
    if (!gSaverUi.closing)
        return 0;
    // Once the delay has passed, the arrow cursor is shown for the password prompt. On a wrong
    // password, closing is cleared and the state stays at 18 or 19, so the next key or move sets
    // 17 and the close is tried again.
    if (!WithinPasswordDelay(gStartTick, GetTickCount(), gPasswordDelay)) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        if (!VerifyPassword(window)) {
            WriteLog("falsches Passwort");
            gSaverUi.closing = 0;
            SetCursor(nullptr);
            return 0;
        }
    }
    gSaverUi.closing = 1;
    gSaverUi.state = STATE_END;
    // The flag is set before DestroyWindow, because the destruction handles messages while it
    // waits.
    gDestroying = true;
    DestroyWindow(window);
    return 0;
}

}  // namespace

BOOL AbortCallback(int32_t, int32_t, void*)
{
    // The callback returns FALSE once closing is set and TRUE otherwise.
    return gSaverUi.closing ? FALSE : TRUE;
}

void DrawPreviewPicture(HWND window)
{
    // Loaded once: a load per tick would leak a bitmap each time.
    if (!gPreviewTried) {
        gPreviewTried = true;
        gPreviewBitmap = is5_LoadResourceBitmap(Instance(), "HG_CONFIG", nullptr);
        BITMAP info;
        if (gPreviewBitmap && GetObjectA(gPreviewBitmap, sizeof(info), &info)) {
            // The centre is computed once, against gClient as it is at that moment; in the
            // preview, gClient is the child window's client area.
            gPreviewPos.x = (gClient.right - info.bmWidth) / 2;
            gPreviewPos.y = (gClient.bottom - info.bmHeight) / 2;
        }
    }
    if (gPreviewBitmap)
        BlitBitmapToWindow(window, gPreviewPos.x, gPreviewPos.y, gPreviewBitmap);
}

void CoverPrimaryScreen(HWND window)
{
    // The rectangle now starts at the origin and has the primary screen's size, whatever the
    // client was before.
    gClient = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    FillBlack(window);
}

LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnSaverCreate(window);
        break;
    case WM_DESTROY:
        OnSaverDestroy(window);
        break;
    case WM_PAINT:
        OnSaverPaint(window);
        return 0;
    case WM_TIMER:
        OnSaverTimer(window);
        break;
    case WM_CLOSE:
        return OnSaverClose(window, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        OnSaverKey(wParam);
        // The gate reads the state after OnSaverKey has run. A key that ends the saver sets 17,
        // which passes the gate, so that message goes on to DefWindowProc.
        return InputPassesGate(gSaverUi.state) ? DefWindowProcA(window, message, wParam, lParam) : 0;
    case WM_MOUSEMOVE:
        OnSaverMouseMove(lParam);
        return InputPassesGate(gSaverUi.state) ? DefWindowProcA(window, message, wParam, lParam) : 0;
    default: {
        SaverInputRoute route;
        // Messages that RouteSaverInput does not cover fall through to DefWindowProc below.
        if (RouteSaverInput(message, wParam, gSaverUi.state, &route)) {
            if (route.logName)
                WriteLog("%s", route.logName);
            return route.toDefault ? DefWindowProcA(window, message, wParam, lParam) : 0;
        }
        break;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RunSaverWindow(HWND parent, int mode)
{
    HINSTANCE instance = Instance();
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SaverWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "ScrClass";
    // A class already registered is accepted, so a second run in the same process can still create
    // its window.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return;
    HWND window = nullptr;
    if (mode == SAVER_WINDOW_PREVIEW) {
        // A handle that is no window (a bad or missing number) gets nothing.
        RECT r;
        // The child gets the size of the parent's window rectangle and is placed at (0, 0) within
        // the parent.
        if (!parent || !IsWindow(parent) || !GetWindowRect(parent, &r))
            return;
        window = CreateWindowExA(0, "ScrClass", "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, r.right - r.left,
                                 r.bottom - r.top, parent, nullptr, instance, nullptr);
    } else {
        window = CreateWindowExA(WS_EX_TOPMOST, "ScrClass", "KV840", WS_POPUP | WS_VISIBLE, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                 instance, nullptr);
    }
    if (!window)
        return;
    if (mode == SAVER_WINDOW_FULL_SCREEN) {
        // The flag is set only for the full-screen saver and is cleared again after the loop.
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
        SetCursor(nullptr);
    }
    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0)
            break;
        // When GetMessage fails, the system's text for the error is logged, and both a close and a
        // quit are posted before the loop is left.
        if (got == -1) {
            char* text = nullptr;
            FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(),
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (char*)&text, 0, nullptr);
            WriteLog("+++ FEHLER! +++");
            WriteLog("%s", text ? text : "");
            WriteLog("+++ ABRUCH! +++");
            if (text)
                LocalFree(text);
            // The saver's own window, never the parent: in the preview that is
            // another program's.
            gSaverUi.closing = 1;
            // The loop is left at once, so this close is not dispatched here; the window is
            // destroyed just below instead.
            PostMessageA(window, WM_CLOSE, 0, 0);
            PostQuitMessage(0);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (IsWindow(window)) {
        // Setting closing first makes OnSaverDestroy stop the other threads for a window that was
        // never closed through WM_CLOSE.
        gSaverUi.closing = 1;
        DestroyWindow(window);
    }
    if (mode == SAVER_WINDOW_FULL_SCREEN)
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
}
