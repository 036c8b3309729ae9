// The geometry, timing and cell orders of the saver's tile transitions.
// Portable: no windows and no GDI; the random numbers come from the caller.
#pragma once

#include <vector>

#define TILE_GRID_MAX 24

// Returns 0 .. RAND_MAX as rand() does.
struct TileRandom {
    int (*next)(void* context);
    void* context;
    int Draw() const { return next(context); }
};

// The saver window's client area cut into rows x columns equal cells; the
// grid stands centred across, a remainder of the height stays at the bottom.
struct TileGrid {
    int rows, columns;
    int cellWidth, cellHeight;
    int width, height;   // the grid: cells times cell size
    int offsetX;         // of the action window inside the saver window
};

struct TileRect {
    int left, top, right, bottom;
};

struct TileCell {
    int row, column;
    bool operator==(const TileCell& other) const { return row == other.row && column == other.column; }
};

// Rows and columns are clamped to 1 .. TILE_GRID_MAX.
TileGrid MakeTileGrid(int clientWidth, int clientHeight, int rows, int columns);
// In the action window's coordinates.
TileRect TileCellRect(const TileGrid& grid, int row, int column);

// Length of one step in milliseconds: 90 - SpeedAnimation (10 .. 80).
int TileStepPeriod(int speedAnimation);
// Steps a transition waits between two cells or strips ("exceeds" the value).
int TiledRevealThreshold(int period, bool fade);   // Ani00
int CellScanThreshold(int period);                 // Ani01 and Ani05
int RandomRevealThreshold(int period, bool fade);  // Ani04
// Row slides: pixels per frame and the frame time in ms.
int SlideStep(int period);
int SlideFrameMs(int period);
// Dropping cells: pixels per frame and the frame time in ms.
int DropStep(int speedAnimation);
int DropFrameMs(int period);
// Steps of pause after a transition's result: 16 a plain picture, 17 one with the calendar.
int PauseSteps(int result, int pause);

// 0 tiled, 1 .. 10 whole; the first picture of a run is always tiled.
int ChooseLayout(bool first, int rows, int columns, const TileRandom& random);
// 1 .. 21; a grid of rows + columns <= 2 gets only 11, 13, 16 or 21.
int ChooseTileEffect(int rows, int columns, const TileRandom& random);
// Directions 1 to 4 stay; 5 draws one.
int ResolveDirection(int direction, const TileRandom& random);

// The cells of one cell-by-cell transition (Ani01) for direction 1 .. 4.
std::vector<TileCell> CellScanOrder(int rows, int columns, int direction);
// Strips of Ani02: rows for directions 1 and 3, columns for 2 and 4; the
// indices in drawing order.
bool StripIsRow(int direction);
std::vector<int> StripOrder(int rows, int columns, int direction);
// Rows of Ani03 in sliding order; 1 and 2 come from the left, 3 and 4 from the right.
bool SlideFromLeft(int direction);
std::vector<int> SlideRowOrder(int rows, int direction);
// Cells of Ani05 in dropping order, always from the bottom row upwards.
std::vector<TileCell> DropOrder(int rows, int columns, int direction);

// Random cells not yet shown (Ani00, Ani04).
struct TileRevealSet {
    int rows = 1, columns = 1;
    int shown = 0;
    bool cells[TILE_GRID_MAX][TILE_GRID_MAX] = {};
    void Clear(int rowCount, int columnCount);
    bool Done() const { return shown >= rows * columns; }
    // Draws random cells until one not yet shown and marks it; call only
    // while not Done().
    TileCell Next(const TileRandom& random);
};

// A row slide: the new strip's x from frame to frame. It starts just outside
// the grid (not drawn there); each frame moves it one step first.
int SlideStartX(int stripWidth, int gridWidth, bool fromLeft);
// The next x, or the target when the step reaches or passes it.
int SlideNextX(int x, int step, int target, bool fromLeft);
// After a frame that took longer than the frame time, a step under 3 grows by
// one and the frame time by 8 ms.
void AdaptSlide(int tookMs, int* step, int* frameMs);
