// The action thread's step machine: choose and load a picture, choose its
// transition, run the transition one step at a time, pause, start again.
// Portable: the drawing, loading and logging come in as TileActions.
#pragma once

#include <cstddef>
#include <vector>

#include "action/tile_plan.h"

// What the machine asks of its drawing side; every function gets `context`.
struct TileActions {
    void* context;
    // ChoosePicture and LadeBild for the layout (0 tiled); non-zero when the
    // cells hold the new picture.
    int (*loadPicture)(void* context, int layout);
    // A tiled picture: cell (0, 0) into every other cell.
    void (*copyTiles)(void* context);
    // Softens every cell (mode 0 or 1) and draws the month calendar over
    // them; non-zero when the calendar was drawn.
    int (*drawCalendar)(void* context, int softenMode);
    // Shows a cell at its place; with fadeMs > 0 it cross-fades in first.
    void (*showCell)(void* context, TileCell cell, int fadeMs);
    // Shows a whole row (row true) or column of cells, likewise.
    void (*showStrip)(void* context, bool row, int index, int fadeMs);
    // Slides a row in from the left or the right; with push the old row is
    // pushed out ahead of it. Runs to its end (or to `closing`).
    void (*slideRow)(void* context, int row, bool fromLeft, bool push);
    // Drops a cell in from above the grid.
    void (*dropCell)(void* context, TileCell cell);
    void (*log)(void* context, const char* text);
};

struct TileSettings {
    int rows, columns;
    int speedAnimation;
    int pause;
    int calendar;
};

// Fixes the choice of every picture after the first (tests); -1 leaves a part free.
struct TileFixedChoice {
    int layout = -1;
    int effect = -1;
    int fade = -1;
};

struct TileMachine {
    TileSettings settings = {};
    int period = 0;
    TileFixedChoice fixed;
    int step = 0;          // 0 load, 1 choose, 2 transition, 3 pause
    int layout = 0, effect = 0;
    int pauseLeft = 0;
    int pictures = 0;      // pictures whose transition began
    bool loadedOnce = false;
    // The running transition; kept across steps, reset when it ends.
    int sub = 0;
    int counter = 0;
    bool fade = false;
    bool tiledFade = false;   // Ani00's mode lasts from picture to picture
    int calendar = 0;
    int direction = 0;
    std::vector<TileCell> cells;
    std::vector<int> lines;
    size_t next = 0;
    TileRevealSet reveal;
};

void InitTileMachine(TileMachine* machine, const TileSettings& settings);
// One step; the caller stops calling once `closing` is set.
void DoTileStep(TileMachine* machine, const TileActions& actions, const TileRandom& random);

// The transitions, each called once per step: 0 while it runs, 16 when the
// picture is complete, 17 when it is complete with the calendar drawn.
int Ani00(TileMachine* m, const TileActions& a, const TileRandom& random);
int Ani01(TileMachine* m, const TileActions& a, const TileRandom& random, int direction);
int Ani02(TileMachine* m, const TileActions& a, const TileRandom& random, int direction);
int Ani03(TileMachine* m, const TileActions& a, const TileRandom& random, int direction);
int Ani04(TileMachine* m, const TileActions& a, const TileRandom& random);
int Ani05(TileMachine* m, const TileActions& a, const TileRandom& random, int direction);
