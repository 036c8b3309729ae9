// The step machine's drawing side: cells, strips, slides and drops on the
// action window's DC from the cell bitmaps.
#include "action/action_draw.h"

#include <algorithm>

#include "overlay/overlay.h"
#include "settings/log.h"

namespace {

const TileGrid& Grid()
{
    return gActionCells.grid;
}

int Period()
{
    // Milliseconds per step, derived from the animation speed; speed 70 gives 20.
    return TileStepPeriod(gActionCells.speedAnimation);
}

// Sleeps the rest of a frame plus 2 ms; false when the frame overran.
bool PadFrame(DWORD started, int frameMs, DWORD* took)
{
    *took = gActionSeams.now() - started;
    // The extra 2 ms keeps the next frame from starting early. An overrun returns false without
    // waiting, and SlideRow adapts on that result.
    if (*took < DWORD(frameMs)) {
        gActionSeams.wait(DWORD(frameMs) - *took + 2);
        return true;
    }
    return false;
}

void CopyTiles(void*)
{
    const TileGrid& g = Grid();
    // Copies the pixels of cell (0, 0) into every other non-null cell, so the whole grid shows the
    // first cell.
    HBITMAP first = gActionCells.cells[0][0];
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            if ((r == 0 && c == 0) || !gActionCells.cells[r][c])
                continue;
            HDC target = CreateCompatibleDC(gActionCells.dc);
            HGDIOBJ old = SelectObject(target, gActionCells.cells[r][c]);
            BlitBitmapRegion(target, 0, 0, first, 0, 0, g.cellWidth, g.cellHeight);
            SelectObject(target, old);
            DeleteDC(target);
        }
}

int DrawCalendar(void*, int softenMode)
{
    const TileGrid& g = Grid();
    // Softens each cell bitmap in place before the calendar is drawn, and the overlay's result is
    // returned as the step's result.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c)
            SoftenCellBitmap(gActionCells.cells[r][c], g.cellWidth, g.cellHeight, softenMode);
    return DrawCalendarOverlay();
}

void ShowCell(void*, TileCell cell, int fadeMs)
{
    const TileRect rect = TileCellRect(Grid(), cell.row, cell.column);
    HBITMAP bitmap = gActionCells.cells[cell.row][cell.column];
    if (fadeMs > 0) {
        // Fades from 0.1 to 1.0 with fadeMs as the frame time. CrossFadeCell ends with its own
        // plain blit and frameDrawn call, so nothing follows here.
        CrossFadeCell(gActionCells.dc, rect.left, rect.top, bitmap, Grid().cellWidth, Grid().cellHeight, 0.1, 1.0,
                      fadeMs);
        return;
    }
    BlitBitmapRegion(gActionCells.dc, rect.left, rect.top, bitmap, 0, 0, Grid().cellWidth, Grid().cellHeight);
    gActionSeams.frameDrawn();
}

void ShowStrip(void*, bool row, int index, int fadeMs)
{
    const TileGrid& g = Grid();
    // A row strip spans the grid's width and one cell's height; a column strip spans one cell's
    // width and the grid's height.
    const int width = row ? g.width : g.cellWidth;
    const int height = row ? g.cellHeight : g.height;
    HBITMAP strip = gActionSeams.createBitmap(gActionCells.dc, width, height);
    if (!strip)
        return;   // skipped; the transition moves on
    if (row)
        AssembleCellStrip(strip, index, 0, 1, g.columns);
    else
        AssembleCellStrip(strip, 0, index, g.rows, 1);
    const int x = row ? 0 : index * g.cellWidth;
    const int y = row ? index * g.cellHeight : 0;
    if (fadeMs > 0) {
        CrossFadeCell(gActionCells.dc, x, y, strip, width, height, 0.1, 1.0, fadeMs);
    } else {
        BlitBitmapRegion(gActionCells.dc, x, y, strip, 0, 0, width, height);
        gActionSeams.frameDrawn();
    }
    // The strip is made and freed in each call, while the cell bitmaps stay.
    DeleteObject(strip);
}

void SlideRow(void*, int row, bool fromLeft, bool push)
{
    const TileGrid& g = Grid();
    HDC dc = gActionCells.dc;
    const int w = g.columns * g.cellWidth;
    const int h = g.cellHeight;
    const int targetX = 0;
    const int y = row * g.cellHeight;
    // before keeps what the screen shows in the row now, and after holds the row's new cells. Both
    // are freed at the end, whatever happened.
    HBITMAP before = gActionSeams.createBitmap(dc, w, h);
    HBITMAP after = gActionSeams.createBitmap(dc, w, h);
    if (before && after) {
        CopyDCRegionToBitmap(dc, before, row, 0, 1, g.columns);
        AssembleCellStrip(after, row, 0, 1, g.columns);
        int step = SlideStep(Period());
        int frameMs = SlideFrameMs(Period());
        // The strip starts just outside the grid: from the left a 406-pixel row starts at -406,
        // and from the right it starts at the grid width.
        int x = SlideStartX(w, g.width, fromLeft);
        bool drawn = false;
        while (x != targetX && !ActionClosing()) {
            const DWORD started = gActionSeams.now();
            x = SlideNextX(x, step, targetX, fromLeft);
            // Pushing draws the old row directly against the new one, on its far side, so the old
            // row moves out at the same speed.
            if (push)
                BlitBitmapRegion(dc, fromLeft ? x + w : x - w, y, before, 0, 0, w, h);
            BlitBitmapRegion(dc, x, y, after, 0, 0, w, h);
            // Records whether the last frame put the row at its target. When closing ended the
            // loop early, the row is blitted there once more.
            drawn = x == targetX;
            gActionSeams.frameDrawn();
            DWORD took;
            if (!PadFrame(started, frameMs, &took))
                AdaptSlide(int(took), &step, &frameMs);
        }
        if (!drawn) {
            BlitBitmapRegion(dc, targetX, y, after, 0, 0, w, h);
            gActionSeams.frameDrawn();
        }
    }
    if (before)
        DeleteObject(before);
    if (after)
        DeleteObject(after);
}

void DropCell(void*, TileCell cell)
{
    const TileGrid& g = Grid();
    HDC dc = gActionCells.dc;
    HBITMAP bitmap = gActionCells.cells[cell.row][cell.column];
    const TileRect rect = TileCellRect(g, cell.row, cell.column);
    // Holds the cell's column over the grid's full height, taken from the screen before anything
    // moves.
    HBITMAP background = gActionSeams.createBitmap(dc, g.cellWidth, g.height);
    if (!background)
        return;   // skipped; the transition moves on
    CopyDCRegionToBitmap(dc, background, 0, cell.column, g.rows, 1);
    const int step = DropStep(gActionCells.speedAnimation);
    const int frameMs = DropFrameMs(Period());
    // The background's rows [from, to) back at their place.
    auto restore = [&](int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, g.height);
        if (to > from)
            BlitBitmapRegion(dc, rect.left, from, background, 0, from, g.cellWidth, to - from);
    };
    // The cell starts one cell height above the top and falls step pixels a frame. Once its top is
    // below 0, the rows it just left get their background back.
    int y = -g.cellHeight;
    while (y < rect.top && !ActionClosing()) {
        const DWORD started = gActionSeams.now();
        y += step;
        BlitBitmapRegion(dc, rect.left, y, bitmap, 0, 0, g.cellWidth, g.cellHeight);
        if (y > 0)
            restore(y - step, y);
        gActionSeams.frameDrawn();
        DWORD took;
        // Drops never adapt their step, so the overrun result is ignored.
        PadFrame(started, frameMs, &took);
    }
    if (y != rect.top) {
        // Overshot, or stopped short by `closing`: the cell at its place and
        // the background wherever the last frame left cell pixels.
        restore(std::min(y, rect.top) - step, rect.top);
        BlitBitmapRegion(dc, rect.left, rect.top, bitmap, 0, 0, g.cellWidth, g.cellHeight);
        // With top 150, cell height 75 and step 4, y ends at 153. Rows 146 to 149 get their
        // background back, the cell lands at 150, and rows 225 to 227 lose the cell pixels the
        // last frame left there.
        restore(rect.bottom, std::max(y, rect.top) + g.cellHeight);
        gActionSeams.frameDrawn();
    }
    DeleteObject(background);
}

void Log(void*, const char* text)
{
    // The text is passed through %s rather than used as the format.
    WriteLog("%s", text);
}

}  // namespace

TileActions ActionTileActions(int (*loadPicture)(void* context, int layout))
{
    // The context stays null because the drawing callbacks ignore it and read gActionCells
    // instead; only the picture loader comes from the caller.
    return {nullptr, loadPicture, CopyTiles, DrawCalendar, ShowCell, ShowStrip, SlideRow, DropCell, Log};
}
