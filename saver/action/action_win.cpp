// The action thread: it draws the pictures in the action window, a popup
// owned by the saver window, one step per `period`, until `closing`.
#include "action/action.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <shlwapi.h>

#include "action/action_draw.h"
#include "action/action_test_hooks.h"
#include "action/tile_steps.h"
#include "app/saver_rules.h"
#include "app/saver_window.h"
#include "base/app.h"
#include "base/dispatch_wait.h"
#include "base/seams.h"
#include "base/ui_state.h"
#include "imaging/formats/jpeg2000/saj2k.h"
#include "imaging/is5.h"
#include "pictures/pictures.h"
#include "settings/log.h"
#include "settings/settings.h"

namespace {

// Closed by the window's WM_DESTROY only after the thread has ended.
HANDLE gActionThread = nullptr;
// Cleared at the start of WM_DESTROY.
HWND gActionWindow = nullptr;
HWND gSaverWindow = nullptr;
// The window's WM_DESTROY waits handling messages: a WM_CLOSE met there must
// not destroy it a second time.
bool gActionDestroying = false;
// The saver window's client size at start; InitMain fits the grid into it.
int gClientWidth = 0, gClientHeight = 0;
// The state machine that DoMainThread steps; its `fixed` field is set before InitMain and carried
// across InitTileMachine there.
TileMachine gMachine;

int RandomNumber(void*)
{
    return rand();
}

int LoadNextPicture(void*, int layout)
{
    char name[PICTURE_PATH_SIZE] = "";
    PictureRecord record = {};
    const int index = ChoosePicture(name, &record);
    // The loader's result goes back to the tile machine unchanged.
    return LadeBild(name, &record, index, layout);
}

void CutForLoader(HBITMAP bitmap, int startRow, int startColumn, int rows, int columns)
{
    CutPictureIntoCells(bitmap, startRow, startColumn, rows, columns);
}

// The window is shown from the UI thread: drawing before it stands and has
// been painted would be erased by its black background.
void WaitUntilShown()
{
    // At most 200 rounds of 10 ms each, about 2 s plus message handling, before drawing starts
    // anyway; a close ends it earlier.
    for (int i = 0; i < 200 && !gSaverUi.closing; ++i) {
        // Visible with no pending update region means the background has been painted.
        if (IsWindowVisible(gActionWindow) && !GetUpdateRect(gActionWindow, nullptr, FALSE))
            return;
        MSG message;
        // Messages queued for this thread are handled meanwhile.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(10);
    }
}

}  // namespace

int InitMain()
{
    WriteLog("InitMain");
    // `closing` stays: a key pressed while the thread starts must not be lost.
    srand(gSaverSeams.randomSeed());
    is5_SetHBITMAPCreateMethod(1);
    // The callback is per thread: loads on this thread stop once the saver closes.
    is5_SetCallback(AbortCallback, nullptr);
    SaverSettings& s = gSaverSettings;
    if (s.ColumnsRandom)
        s.Columns = rand() % 24 + 1;
    if (s.RowsRandom)
        s.Rows = rand() % 24 + 1;
    const TileGrid grid = MakeTileGrid(gClientWidth, gClientHeight, s.Rows, s.Columns);
    gActionCells.grid = grid;
    gActionCells.speedAnimation = s.SpeedAnimation;
    gActionCells.closing = &gSaverUi.closing;
    // Asynchronous because the window belongs to the UI thread; it is moved to grid.offsetX and
    // given the grid's size.
    SetWindowPos(gActionWindow, HWND_TOPMOST, grid.offsetX, 0, grid.width, grid.height,
                 SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c) {
            HBITMAP& cell = gActionCells.cells[r][c];
            // Up to five tries per cell with 25 ms between them. With the frame clock, each retry
            // adds 25 to the clock.
            for (int attempt = 1; attempt <= 5 && !cell; ++attempt) {
                if (attempt > 1)
                    gActionSeams.wait(25);   // only between failed tries
                cell = gActionSeams.createBitmap(gActionCells.dc, grid.cellWidth, grid.cellHeight);
                if (!cell && attempt > 1)
                    WriteLog(" - main/createbmp %d %d %d %d", 0, r, c, attempt);
                // A close stops the retries at once and the set-up fails.
                if (!cell && gSaverUi.closing)
                    return 0;
            }
            // A cell still missing after five tries fails the set-up, and DoMainThread then ends
            // the saver.
            if (!cell)
                return 0;
        }
    gPictureSetup.rows = grid.rows;
    gPictureSetup.columns = grid.columns;
    gPictureSetup.cellWidth = grid.cellWidth;
    gPictureSetup.cellHeight = grid.cellHeight;
    gPictureSetup.cutPictureIntoCells = CutForLoader;
    // InitTileMachine sets up the whole machine, so the fixed choice that DoMainThread stored is
    // saved here and written back afterwards.
    const TileFixedChoice fixed = gMachine.fixed;
    InitTileMachine(&gMachine, {grid.rows, grid.columns, s.SpeedAnimation, s.Pause, s.Calendar});
    gMachine.fixed = fixed;
    return 1;
}

DWORD WINAPI ActionThread(void*)
{
    DoMainThread();
    return 0;
}

void DoMainThread()
{
    InstallPictureReaders();
    WriteLog("DoMainThread()");
    // Comes from the test hooks and stays at its default unless VESKO_TEST_EFFECT was parsed.
    gMachine.fixed = gActionFixedChoice;
    if (!InitMain()) {
        WriteLog("+++ ActionThread nicht initialisiert!");
        // A failed set-up ends the saver, and the thread skips the drawing loop.
        gSaverUi.state = STATE_END;
    } else {
        ActionInitialised();
        ShowWindowAsync(gActionWindow, SW_SHOWNA);
        WaitUntilShown();
        gPictureSetup.calendarFile[0] = '\0';
        // The calendar file is "vesko.exe" in the program folder; a folder shorter than 4
        // characters or a failed PathCombineA leaves it empty.
        if (strlen(gProgramFolder) >= 4 && !PathCombineA(gPictureSetup.calendarFile, gProgramFolder, "vesko.exe"))
            gPictureSetup.calendarFile[0] = '\0';
        const TileActions actions = ActionTileActions(LoadNextPicture);
        const TileRandom random = {RandomNumber, nullptr};
        DWORD previous = gActionSeams.now();
        while (!gSaverUi.closing) {
            const int pictures = gMachine.pictures;
            const int step = gMachine.step;
            DoTileStep(&gMachine, actions, random);
            // A changed picture count means a new picture began.
            if (gMachine.pictures != pictures)
                ActionPictureStarted(gMachine.pictures);
            // A move from step 2 to step 3 counts as the end of a transition.
            if (step == 2 && gMachine.step == 3)
                ActionPictureEnded(gMachine.pictures);
            // The signed difference keeps a DWORD wrap small. With period 40 and elapsed 15 the
            // wait is 40 − 15 + 2 = 27; a negative elapsed counts as 0.
            const LONG elapsed = LONG(gActionSeams.now() - previous);
            if (elapsed < gMachine.period)
                gActionSeams.wait(DWORD(gMachine.period - (elapsed > 0 ? elapsed : 0) + 2));
            // Taken after the wait: one step per `period`, not pairs of steps.
            previous = gActionSeams.now();
        }
    }
    // Windows of the UI thread are not destroyed from here: the window
    // procedure does it on its own thread.
    PostMessageA(gActionWindow, WM_CLOSE, 0, 0);
    WriteLog("ActionThread beendet");
    // Runs on this thread, so the dumped CPU time is the action thread's.
    DumpActionTimes();
    SAJ2KCleanup();
}

LRESULT CALLBACK ActionWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        WriteLog("WM_CREATE (Action)");
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return 0;
    case WM_MOUSEMOVE:
        // Mouse moves count from STATE_RUNNING upward.
        if (gSaverUi.state > STATE_RUNNING - 1)
            OnSaverMouseMove(lParam);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        OnSaverKey(wParam);
        return 0;
    case WM_CLOSE:
        WriteLog("WM_CLOSE (Action)");
        // A WM_CLOSE met during the wait in WM_DESTROY is ignored.
        if (gActionDestroying)
            return 0;
        // The close is passed on to the saver window; the action window is destroyed here only
        // past STATE_RUNNING.
        if (gSaverWindow)
            PostMessageA(gSaverWindow, WM_CLOSE, 0, 0);
        if (gSaverUi.state > STATE_RUNNING)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY: {
        WriteLog("WM_DESTROY (Action)");
        // Met again inside its own wait: the first one frees what is left.
        if (gActionDestroying)
            return 0;
        gActionDestroying = true;
        gActionWindow = nullptr;
        // The thread draws with the DC and the cells: they go only after it.
        if (gActionThread && !WaitDispatching(gActionThread, 5000)) {
            WriteLog("+++ ActionThread l\xe4uft noch: DC und Bitmaps bleiben");
            return 0;
        }
        if (gActionCells.dc) {
            ReleaseDC(window, gActionCells.dc);
            gActionCells.dc = nullptr;
        }
        // Goes over the whole array, not only the grid's rows and columns; cells never made are
        // null and skipped.
        for (auto& row : gActionCells.cells)
            for (HBITMAP& cell : row)
                if (cell) {
                    DeleteObject(cell);
                    cell = nullptr;
                }
        if (gActionThread) {
            CloseHandle(gActionThread);
            gActionThread = nullptr;
        }
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int StartActionThread(HWND saverWindow, HBRUSH background)
{
    HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(saverWindow, GWLP_HINSTANCE);
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.lpfnWndProc = ActionWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = background;
    wc.lpszClassName = "ActionWindowClass";
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        WriteLog("+++ ActionThread NICHT gestartet (1)");
        return 0;
    }
    RECT client;
    GetClientRect(saverWindow, &client);
    // The client rectangle starts at 0,0, so right and bottom are the width and height.
    gClientWidth = client.right;
    gClientHeight = client.bottom;
    gSaverWindow = saverWindow;
    gPictureSetup.resourceModule = gSaverInstance;
    HWND window = CreateWindowExA(0, "ActionWindowClass", "", WS_POPUP, 0, 0, client.right, client.bottom,
                                  saverWindow, nullptr, instance, nullptr);
    if (!window) {
        WriteLog("+++ ActionThread NICHT gestartet (2)");
        return 0;
    }
    ShowWindow(window, SW_HIDE);
    UpdateWindow(window);
    gActionWindow = window;
    // Reset on each start so that state from an earlier window does not carry over.
    gActionDestroying = false;
    // Cells and grid are cleared before the thread starts; the DC is taken here and used by the
    // action thread for its drawing.
    gActionCells = {};
    gActionCells.dc = GetDC(window);
    gActionThread = CreateThread(nullptr, 0, ActionThread, nullptr, 0, nullptr);
    if (!gActionThread) {
        WriteLog("+++ ActionThread NICHT gestartet (3)");
        // The DC is released and the globals cleared first, so the WM_DESTROY that DestroyWindow
        // sends finds nothing left to free or wait for.
        ReleaseDC(window, gActionCells.dc);
        gActionCells.dc = nullptr;
        gActionWindow = nullptr;
        DestroyWindow(window);
        return 0;
    }
    // Raised above normal priority.
    SetThreadPriority(gActionThread, THREAD_PRIORITY_ABOVE_NORMAL);
    WriteLog("ActionThread gestartet");
    return 1;
}

HANDLE GetActionThread()
{
    return gActionThread;
}
