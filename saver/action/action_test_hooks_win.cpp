/*
 * Reads the test variables once and turns them into replacements in gActionSeams (clock, wait,
 * bitmap maker, per-frame callback), plus the fixed choice and the hold and dump settings kept in
 * statics here. The action thread reports through ActionPictureStarted, ActionFrameDrawn and
 * ActionPictureEnded, which track picture and frame and call Hold when IsHoldPoint finds the pair
 * in the list. ActionInitialised counts the distinct cell bitmaps after set-up, and
 * DumpActionTimes appends the figures when the thread ends. ResetActionTestHooks puts these
 * statics back to their starting values.
 */
#include "action/action_test_hooks.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "action/action_draw.h"

TileFixedChoice gActionFixedChoice;

namespace {

// Simulated milliseconds, returned by FrameClockNow; only FrameClockWait moves it, so equal runs
// see equal times.
DWORD gFrameClock = 0;
char gHoldList[512];
char gDumpFolder[MAX_PATH];
int gPicture = 0;
int gFrame = 0;
bool gInitialised = false;
int gInitCells = 0;
DWORD gInitClock = 0;

DWORD FrameClockNow()
{
    return gFrameClock;
}

HBITMAP NoBitmap(HDC, int, int)
{
    return nullptr;
}

void FrameClockWait(DWORD milliseconds)
{
    // Waiting only adds to the clock and no real time passes: a wait of 42 at clock 1000 makes the
    // next now() return 1042.
    gFrameClock += milliseconds;
    // The queue is still looked at, so that the drawing reaches the screen.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Signals the test and waits for its go, looking at the messages; a close
// of the saver ends the wait too.
void Hold()
{
    // Named auto-reset events; if the test has made them first, the existing ones are opened.
    HANDLE held = CreateEventA(nullptr, FALSE, FALSE, "VeskoSaverHeld");
    HANDLE go = CreateEventA(nullptr, FALSE, FALSE, "VeskoSaverGo");
    if (held && go) {
        SetEvent(held);
        for (;;) {
            if (ActionClosing())
                break;
            // Wakes on the go event, on new input for this thread, or after 50 ms, so the closing
            // check runs at least that often.
            const DWORD r = MsgWaitForMultipleObjects(1, &go, FALSE, 50, QS_ALLINPUT);
            if (r == WAIT_OBJECT_0)
                break;
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
    // Each handle is closed on its own, also when only one of the two could be made.
    if (held)
        CloseHandle(held);
    if (go)
        CloseHandle(go);
}

}  // namespace

// Walks the "picture.frame" entries in order: for "1.3,2.end" with picture 2 and frame 0, the
// first entry gives 1 and 3 and does not match, then the second gives 2 and 0 and matches. A
// malformed entry ends the scan with false, even if a later entry would match.
bool IsHoldPoint(const char* list, int picture, int frame)
{
    if (!list)
        return false;
    const char* p = list;
    while (*p) {
        char* end = nullptr;
        const long pic = strtol(p, &end, 10);
        if (end == p || *end != '.')
            return false;
        p = end + 1;
        long f;
        if (strncmp(p, "end", 3) == 0) {
            f = 0;
            p += 3;
        } else {
            f = strtol(p, &end, 10);
            // Written frames must be positive, so 0 is reached only through "end".
            if (end == p || f <= 0)
                return false;
            p = end;
        }
        if (pic == picture && f == frame)
            return true;
        // After the separators, anything else is read as the next picture number; a non-digit
        // there makes the result false.
        while (*p == ',' || *p == ' ')
            ++p;
    }
    return false;
}

bool ParseFixedChoice(const char* text, TileFixedChoice* choice)
{
    int layout, effect, fade;
    char tail;
    // The extra %c catches trailing text: "1,2,3" converts three fields and passes, "1,2,3x"
    // converts four and fails.
    if (!text || sscanf(text, "%d,%d,%d%c", &layout, &effect, &fade, &tail) != 3)
        return false;
    // Only upper bounds and a nonzero effect are checked; negative values such as -1 pass.
    if (layout > 10 || effect > 21 || effect == 0 || fade > 1)
        return false;
    // The choice is written only when every check passes; otherwise it keeps its earlier value.
    choice->layout = layout;
    choice->effect = effect;
    choice->fade = fade;
    return true;
}

void SetUpActionTestHooks()
{
    char value[64];
    // Only the presence of the variable counts; its text is ignored.
    if (GetEnvironmentVariableA("VESKO_TEST_FRAMES", value, sizeof(value))) {
        gActionSeams.now = FrameClockNow;
        gActionSeams.wait = FrameClockWait;
    }
    if (GetEnvironmentVariableA("VESKO_TEST_BITMAPS", value, sizeof(value)) && strcmp(value, "fail") == 0)
        gActionSeams.createBitmap = NoBitmap;
    if (!GetEnvironmentVariableA("VESKO_TEST_HOLD", gHoldList, sizeof(gHoldList)))
        gHoldList[0] = '\0';
    // The frame callback is installed only with a non-empty list, so frames are counted only when
    // there are hold points.
    if (gHoldList[0])
        gActionSeams.frameDrawn = ActionFrameDrawn;
    // The result is ignored: bad text leaves gActionFixedChoice as it was.
    if (GetEnvironmentVariableA("VESKO_TEST_EFFECT", value, sizeof(value)))
        ParseFixedChoice(value, &gActionFixedChoice);
    if (!GetEnvironmentVariableA("VESKO_TEST_DUMP", gDumpFolder, sizeof(gDumpFolder)))
        gDumpFolder[0] = '\0';
}

void ResetActionTestHooks()
{
    ResetActionSeams();
    gHoldList[0] = '\0';
    gDumpFolder[0] = '\0';
    gActionFixedChoice = TileFixedChoice();
    gFrameClock = 0;
    // gPicture and gFrame are left as they are; ActionPictureStarted sets them anew.
    gInitialised = false;
    gInitCells = 0;
    gInitClock = 0;
}

void ActionInitialised()
{
    const TileGrid& g = gActionCells.grid;
    int made = 0;
    for (int r = 0; r < g.rows && r < TILE_GRID_MAX; ++r)
        for (int c = 0; c < g.columns && c < TILE_GRID_MAX; ++c) {
            HBITMAP cell = gActionCells.cells[r][c];
            if (!cell)
                continue;
            // A handle given to two cells is one bitmap.
            bool seen = false;
            // Compares only with cells earlier in row-major order: whole earlier rows, then the
            // cells before c in row r. A handle therefore counts once, at its first cell, and one
            // handle in all four cells of a 2×2 grid gives made = 1.
            for (int i = 0; i <= r && !seen; ++i)
                for (int j = 0; j < (i < r ? g.columns : c) && !seen; ++j)
                    seen = gActionCells.cells[i][j] == cell;
            made += !seen;
        }
    gInitCells = made;
    // Read through the seam, so with the frame clock this is the sum of the waits so far, such as
    // 25 ms set-up retries.
    gInitClock = gActionSeams.now();
    gInitialised = true;
}

void ActionPictureStarted(int picture)
{
    gPicture = picture;
    gFrame = 0;
}

void ActionFrameDrawn()
{
    // Frames count from 1 within each picture because ActionPictureStarted sets the count back to
    // 0.
    ++gFrame;
    if (IsHoldPoint(gHoldList, gPicture, gFrame))
        Hold();
}

void ActionPictureEnded(int picture)
{
    // Frame 0 stands for "end" in the list.
    if (IsHoldPoint(gHoldList, picture, 0))
        Hold();
}

void DumpActionTimes()
{
    if (!gDumpFolder[0])
        return;
    FILETIME created, exited, kernel, user;
    // The times are those of the calling thread, the action thread at its end.
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return;
    // FILETIME counts 100 ns units, so dividing by 1e7 gives seconds: 25,000,000 units print as
    // 2.500.
    const ULONGLONG k = (ULONGLONG(kernel.dwHighDateTime) << 32) | kernel.dwLowDateTime;
    const ULONGLONG u = (ULONGLONG(user.dwHighDateTime) << 32) | user.dwLowDateTime;
    char path[MAX_PATH];
    snprintf(path, sizeof(path), "%s\\cputime.txt", gDumpFolder);
    // "ab" appends, so several runs collect in one file; if the file cannot be opened, nothing is
    // written.
    if (FILE* f = fopen(path, "ab")) {
        fprintf(f, "action %.3f\n", double(k + u) / 1e7);
        const long long frames = gFadeTiming.frames;
        // Mean milliseconds per frame: 50,000 µs over 10 frames prints 5.000. With no frames it
        // prints 0.000 and avoids dividing by zero.
        fprintf(f, "fadeframe %.3f %lld\n", frames ? double(gFadeTiming.microseconds) / 1000.0 / double(frames) : 0.0,
                frames);
        if (gInitialised)
            fprintf(f, "init %d %lu\n", gInitCells, (unsigned long)gInitClock);
        fclose(f);
    }
}
