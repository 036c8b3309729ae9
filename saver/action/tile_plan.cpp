/*
 * Computes the tile transitions' geometry, timings, random choices and cell orders without any
 * drawing. MakeTileGrid and TileCellRect fix cell sizes and pixel places. TileStepPeriod turns the
 * animation speed into a step period, and the thresholds, slide and drop steps and frame times are
 * derived from that period. The choice functions draw from the caller's TileRandom, the order
 * functions list cells, strips or rows for each direction, and TileRevealSet hands out cells not
 * yet shown until Done.
 */
#include "action/tile_plan.h"

#include <algorithm>

namespace {

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

}  // namespace

TileGrid MakeTileGrid(int clientWidth, int clientHeight, int rows, int columns)
{
    TileGrid grid;
    grid.rows = Clamp(rows, 1, TILE_GRID_MAX);
    grid.columns = Clamp(columns, 1, TILE_GRID_MAX);
    // Negative client sizes count as 0. A width of 410 in 7 columns gives cells of 58, a grid 406
    // wide and offsetX (410 % 7) / 2 = 2, while the remainder of the height is not split.
    grid.cellWidth = std::max(clientWidth, 0) / grid.columns;
    grid.cellHeight = std::max(clientHeight, 0) / grid.rows;
    grid.width = grid.cellWidth * grid.columns;
    grid.height = grid.cellHeight * grid.rows;
    grid.offsetX = (std::max(clientWidth, 0) % grid.columns) / 2;
    return grid;
}

TileRect TileCellRect(const TileGrid& grid, int row, int column)
{
    return {column * grid.cellWidth, row * grid.cellHeight, (column + 1) * grid.cellWidth,
            (row + 1) * grid.cellHeight};
}

int TileStepPeriod(int speedAnimation)
{
    // The speed is clamped to 10 .. 80, so the period is also 10 .. 80 ms; speed 70 gives 20.
    return 90 - Clamp(speedAnimation, 10, 80);
}

int TiledRevealThreshold(int period, bool fade)
{
    // Fading waits a fixed 2 steps; otherwise period 80 gives 11.
    return fade ? 2 : period / 8 + 1;
}

int CellScanThreshold(int period)
{
    return period / 4 + 4;
}

int RandomRevealThreshold(int period, bool fade)
{
    return fade ? 3 : period / 8;
}

int SlideStep(int period)
{
    // The step is at least 1 pixel: periods under 60 give 1, and 60 to 80 give 2.
    return std::max(1, period / 30);
}

int SlideFrameMs(int period)
{
    return period + 8;
}

int DropStep(int speedAnimation)
{
    // Speeds 10 to 25 give 1 pixel, each further 16 adds one more, and 74 and above give 5.
    return (Clamp(speedAnimation, 10, 80) - 10) / 16 + 1;
}

int DropFrameMs(int period)
{
    // The frame time is never under 5 ms: period 10 gives 5, and 80 gives 40.
    return std::max(5, period / 2);
}

int PauseSteps(int result, int pause)
{
    return result == 17 ? 2 * pause : pause;
}

int ChooseLayout(bool first, int rows, int columns, const TileRandom& random)
{
    if (first)
        return 0;
    // For 1x1, 1x2 and 2x1 grids, only the whole layouts 1 .. 10 come after the first picture.
    if (rows + columns <= 3)
        return random.Draw() % 10 + 1;
    return random.Draw() % 11;
}

int ChooseTileEffect(int rows, int columns, const TileRandom& random)
{
    if (rows + columns > 2)
        return random.Draw() % 21 + 1;
    // 16 stands twice, so it comes with chance 2/5, and each of the other three comes with 1/5.
    static const int kSingle[5] = {11, 13, 16, 16, 21};
    return kSingle[random.Draw() % 5];
}

int ResolveDirection(int direction, const TileRandom& random)
{
    if (direction >= 1 && direction <= 4)
        return direction;
    // Any other value, 5 included, draws 1 .. 4.
    return random.Draw() % 4 + 1;
}

std::vector<TileCell> CellScanOrder(int rows, int columns, int direction)
{
    std::vector<TileCell> order;
    order.reserve(size_t(rows) * size_t(columns));
    switch (direction) {
    case 1:   // down each column, columns to the right
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                order.push_back({r, c});
        break;
    case 2:   // along each row to the right, rows downwards
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                order.push_back({r, c});
        break;
    case 3:   // along each row to the left, rows upwards
        for (int r = rows - 1; r >= 0; --r)
            for (int c = columns - 1; c >= 0; --c)
                order.push_back({r, c});
        break;
    // Covers direction 4 and any other value.
    default:  // up each column, columns to the left
        for (int c = columns - 1; c >= 0; --c)
            for (int r = rows - 1; r >= 0; --r)
                order.push_back({r, c});
        break;
    }
    return order;
}

bool StripIsRow(int direction)
{
    return direction == 1 || direction == 3;
}

std::vector<int> StripOrder(int rows, int columns, int direction)
{
    const int count = StripIsRow(direction) ? rows : columns;
    // Directions 3 and 4 run backwards: direction 3 takes rows bottom up, and direction 4 takes
    // columns right to left.
    const bool backwards = direction == 3 || direction == 4;
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        order.push_back(backwards ? count - 1 - i : i);
    return order;
}

bool SlideFromLeft(int direction)
{
    return direction == 1 || direction == 2;
}

std::vector<int> SlideRowOrder(int rows, int direction)
{
    std::vector<int> order;
    for (int i = 0; i < rows; ++i)
        order.push_back(SlideFromLeft(direction) ? i : rows - 1 - i);
    return order;
}

std::vector<TileCell> DropOrder(int rows, int columns, int direction)
{
    std::vector<TileCell> order;
    order.reserve(size_t(rows) * size_t(columns));
    switch (direction) {
    case 1:   // up each column, columns to the right
        for (int c = 0; c < columns; ++c)
            for (int r = rows - 1; r >= 0; --r)
                order.push_back({r, c});
        break;
    case 2:   // along each row to the right, rows upwards
        for (int r = rows - 1; r >= 0; --r)
            for (int c = 0; c < columns; ++c)
                order.push_back({r, c});
        break;
    case 3:   // along each row to the left, rows upwards
        for (int r = rows - 1; r >= 0; --r)
            for (int c = columns - 1; c >= 0; --c)
                order.push_back({r, c});
        break;
    // Covers direction 4 and any other value.
    default:  // up each column, columns to the left
        for (int c = columns - 1; c >= 0; --c)
            for (int r = rows - 1; r >= 0; --r)
                order.push_back({r, c});
        break;
    }
    return order;
}

void TileRevealSet::Clear(int rowCount, int columnCount)
{
    // Clamped so that Next's modulo never divides by zero.
    rows = Clamp(rowCount, 1, TILE_GRID_MAX);
    columns = Clamp(columnCount, 1, TILE_GRID_MAX);
    shown = 0;
    // The whole array is cleared, so cells outside a smaller block stay false for a later, larger
    // grid.
    for (auto& row : cells)
        for (bool& cell : row)
            cell = false;
}

TileCell TileRevealSet::Next(const TileRandom& random)
{
    // A random source stuck on shown cells must not hang the thread: after
    // many misses the first cell not yet shown comes instead.
    for (int tries = 0; tries < 64 * TILE_GRID_MAX * TILE_GRID_MAX; ++tries) {
        // Each try makes two draws, row first and then column.
        const int r = random.Draw() % rows;
        const int c = random.Draw() % columns;
        if (!cells[r][c]) {
            cells[r][c] = true;
            ++shown;
            return {r, c};
        }
    }
    // After the tries run out, this takes the first cell not yet shown, in row-major order.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (!cells[r][c]) {
                cells[r][c] = true;
                ++shown;
                return {r, c};
            }
    // Reached only when every cell of the block is shown, so callers check Done first.
    return {0, 0};
}

int SlideStartX(int stripWidth, int gridWidth, bool fromLeft)
{
    return fromLeft ? -stripWidth : gridWidth;
}

int SlideNextX(int x, int step, int target, bool fromLeft)
{
    // The x never passes the target: x -2 with step 3 and target 0 gives 0.
    if (fromLeft)
        return x + step >= target ? target : x + step;
    return x - step <= target ? target : x - step;
}

void AdaptSlide(int tookMs, int* step, int* frameMs)
{
    // Only a frame strictly longer than frameMs counts, and the step stops growing at 3.
    if (tookMs > *frameMs && *step < 3) {
        ++*step;
        *frameMs += 8;
    }
}
