// The cell bitmaps of the grid and the blits between them and the screen.
#include "action/action_draw.h"

#include <mmsystem.h>

#include "imaging/is5.h"

// Shared by the action files: the grid, the DC that memory DCs are made compatible with, the cell
// bitmaps indexed [row][column], the animation speed and an optional closing flag.
ActionCells gActionCells;
// Cross-fades add their frame count and microseconds here after each fade that drew at least one
// frame.
FadeTiming gFadeTiming;

namespace {

DWORD ClockNow()
{
    return timeGetTime();
}

// Drawing from a thread that never looks at its queue reaches the X screen
// late under Wine, so every wait looks at it.
void WaitLooking(DWORD milliseconds)
{
    const DWORD end = timeGetTime() + milliseconds;
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // The unsigned difference is cast to LONG, so the result stays right across the wrap of
        // timeGetTime's 32-bit count: with end at 5 after a wrap and now at 0xFFFFFFF0, 21 ms are
        // left.
        const LONG left = LONG(end - timeGetTime());
        if (left <= 0)
            return;
        // Returns when the time is up or input arrives, and the loop then pumps the queue again
        // before waiting for the rest.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left), QS_ALLINPUT);
    }
}

HBITMAP CreateCellBitmap(HDC dc, int width, int height)
{
    return CreateCompatibleBitmap(dc, width, height);
}

void NoFrameHook() {}

// A memory DC with one bitmap selected, put back before the DC goes.
class SelectedBitmap {
public:
    SelectedBitmap(HDC compatible, HBITMAP bitmap) : m_dc(CreateCompatibleDC(compatible))
    {
        if (m_dc && bitmap)
            m_old = SelectObject(m_dc, bitmap);
    }
    ~SelectedBitmap()
    {
        if (m_dc) {
            if (m_old)
                SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    // Returns null until some bitmap has been selected. A failed selection in the constructor, or
    // a target built with nullptr, reads as no DC until Select succeeds.
    HDC Get() const { return m_old ? m_dc : nullptr; }
    // Swaps the selected bitmap; false when it cannot be selected.
    bool Select(HBITMAP bitmap)
    {
        if (!m_dc || !bitmap)
            return false;
        HGDIOBJ previous = SelectObject(m_dc, bitmap);
        if (!previous || previous == HGDI_ERROR)
            return false;
        // Only the first displaced object is kept, so the destructor puts back the DC's own bitmap
        // rather than a cell selected in between.
        if (!m_old)
            m_old = previous;
        return true;
    }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

}  // namespace

// The drawing code calls the clock, wait, bitmap creation, screen read and per-frame hook through
// these members. Replacing one changes timing or output, and ResetActionSeams puts these defaults
// back.
ActionSeams gActionSeams = {ClockNow, WaitLooking, CreateCellBitmap, is5_DCToRGB, NoFrameHook};

void ResetActionSeams()
{
    gActionSeams = {ClockNow, WaitLooking, CreateCellBitmap, is5_DCToRGB, NoFrameHook};
}

bool ActionClosing()
{
    // Without a closing flag the action never counts as closing.
    return gActionCells.closing && gActionCells.closing->load() != 0;
}

void CutPictureIntoCells(HBITMAP picture, int startRow, int startColumn, int rows, int columns)
{
    const TileGrid& g = gActionCells.grid;
    SelectedBitmap source(gActionCells.dc, picture);
    SelectedBitmap target(gActionCells.dc, nullptr);
    if (!source.Get())
        return;
    for (int i = startRow; i < startRow + rows && i < TILE_GRID_MAX; ++i)
        for (int j = startColumn; j < startColumn + columns && j < TILE_GRID_MAX; ++j) {
            if (ActionClosing())
                return;
            if (!target.Select(gActionCells.cells[i][j]))
                continue;
            // Each cell is read from the picture at an offset relative to the start: with startRow
            // 2 and startColumn 1, cell (3, 2) is read at (cellWidth, cellHeight).
            BitBlt(target.Get(), 0, 0, g.cellWidth, g.cellHeight, source.Get(), (j - startColumn) * g.cellWidth,
                   (i - startRow) * g.cellHeight, SRCCOPY);
        }
}

void AssembleCellStrip(HBITMAP strip, int startRow, int startColumn, int rows, int columns)
{
    const TileGrid& g = gActionCells.grid;
    SelectedBitmap target(gActionCells.dc, strip);
    SelectedBitmap source(gActionCells.dc, nullptr);
    if (!target.Get())
        return;
    for (int i = startRow; i < startRow + rows && i < TILE_GRID_MAX; ++i)
        for (int j = startColumn; j < startColumn + columns && j < TILE_GRID_MAX; ++j) {
            // A null cell, or one that cannot be selected, leaves its place in the strip
            // untouched.
            if (!source.Select(gActionCells.cells[i][j]))
                continue;
            BitBlt(target.Get(), (j - startColumn) * g.cellWidth, (i - startRow) * g.cellHeight, g.cellWidth,
                   g.cellHeight, source.Get(), 0, 0, SRCCOPY);
        }
}

void CopyDCRegionToBitmap(HDC dc, HBITMAP bitmap, int row, int column, int rows, int columns)
{
    const TileGrid& g = gActionCells.grid;
    SelectedBitmap target(dc, bitmap);
    if (!target.Get())
        return;
    // Reads from dc itself at the cells' pixel position, through a memory DC compatible with it.
    // The bitmap must cover columns times cellWidth by rows times cellHeight.
    BitBlt(target.Get(), 0, 0, columns * g.cellWidth, rows * g.cellHeight, dc, column * g.cellWidth,
           row * g.cellHeight, SRCCOPY);
}

BOOL BlitBitmapRegion(HDC dc, int x, int y, HBITMAP bitmap, int sourceX, int sourceY, int width, int height)
{
    if (!dc || !bitmap)
        return FALSE;
    SelectedBitmap source(dc, bitmap);
    if (!source.Get())
        return FALSE;
    return BitBlt(dc, x, y, width, height, source.Get(), sourceX, sourceY, SRCCOPY);
}
