// The action thread's drawing: the cell bitmaps of the grid, the blits
// between them and the action window's DC, and the cross-fade.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "action/tile_plan.h"
#include "action/tile_steps.h"

// What the action thread draws with; it owns all of it while it runs.
struct ActionCells {
    HDC dc;                             // the action window's DC
    TileGrid grid;
    int speedAnimation;
    HBITMAP cells[TILE_GRID_MAX][TILE_GRID_MAX];
    const std::atomic<int>* closing;    // set by the user-interface thread
};
extern ActionCells gActionCells;

// Replaceable edges of the drawing: the clock, the waits between frames,
// the creation of cell bitmaps and the screen read-back of the fade. The
// program leaves them at their defaults; tests point them elsewhere.
struct ActionSeams {
    DWORD (*now)();                                        // timeGetTime
    // Waits, looking at the thread's messages so that its drawing reaches the screen.
    void (*wait)(DWORD milliseconds);
    HBITMAP (*createBitmap)(HDC dc, int width, int height);   // CreateCompatibleBitmap
    BOOL (*readScreen)(HDC dc, int32_t x, int32_t y, uint32_t width, uint32_t height, void* target);   // is5_DCToRGB
    // After each frame a transition draws (cell, strip, slide, drop or fade frame).
    void (*frameDrawn)();
};
extern ActionSeams gActionSeams;
void ResetActionSeams();

// The fade's own work per frame (read-back share, blend, draw), for the dump.
struct FadeTiming {
    std::atomic<long long> frames;
    std::atomic<long long> microseconds;
};
extern FadeTiming gFadeTiming;

bool ActionClosing();

// Each cell (i, j) of the block gets the cell-sized area of the picture at
// ((j - startColumn) x cellW, (i - startRow) x cellH); stops at `closing`.
void CutPictureIntoCells(HBITMAP picture, int startRow, int startColumn, int rows, int columns);
// The block's cell bitmaps side by side into the target from its top-left.
void AssembleCellStrip(HBITMAP target, int startRow, int startColumn, int rows, int columns);
// The DC's area of that many cells from the top-left of cell (row, column).
void CopyDCRegionToBitmap(HDC dc, HBITMAP target, int row, int column, int rows, int columns);
// BitBlt SRCCOPY of the bitmap's region through a memory DC.
BOOL BlitBitmapRegion(HDC dc, int x, int y, HBITMAP bitmap, int sourceX, int sourceY, int width, int height);
// Blends the bitmap over the DC's area from the start opacity on, then draws
// it whole; without the pixels of either it is drawn at once.
void CrossFadeCell(HDC dc, int x, int y, HBITMAP bitmap, int width, int height, double startOpacity,
                   double endOpacity, int frameMilliseconds);

// The step machine's drawing side over gActionCells; `loadPicture` stays the caller's.
TileActions ActionTileActions(int (*loadPicture)(void* context, int layout));
