/*
 * Checks the tile plan functions with gtest: timing tables at several periods, slide adaptation,
 * grid geometry, layout and effect choices, the orders of a 2x3 block, the random reveal and slide
 * positions. Random draws come from Lcg, a seeded copy of the C runtime's rand(), so every run
 * sees the same numbers. Each TileRandom points at a local Lcg that must live as long as the
 * source is used.
 */
#include "action/tile_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// The C runtime's rand() of the Windows build, seeded per test.
struct Lcg {
    unsigned state;
    static int Next(void* context)
    {
        Lcg* lcg = static_cast<Lcg*>(context);
        // The state wraps modulo 2^32, and bits 16 .. 30 make the result 0 .. 32767.
        lcg->state = lcg->state * 214013u + 2531011u;
        return int((lcg->state >> 16) & 0x7FFF);
    }
    // The source holds this pointer, so the Lcg must outlive it.
    TileRandom Source() { return {Next, this}; }
};

TEST(TileTiming, PeriodThresholdsStepsAndFrameTimes)
{
    EXPECT_EQ(TileStepPeriod(80), 10);
    EXPECT_EQ(TileStepPeriod(10), 80);
    EXPECT_EQ(TileStepPeriod(70), 20);

    struct Case { int period; int tiled, tiledFade, scan, random, randomFade, slideStep, slideFrame, dropFrame; };
    // Each row traces the formulas. Period 60 gives 60/8+1 = 8 tiled, 60/4+4 = 19 scan, 60/8 = 7
    // random, 60/30 = 2 slide step, 60+8 = 68 ms slide frames and 60/2 = 30 ms drop frames.
    const Case cases[] = {
        {10, 2, 2, 6, 1, 3, 1, 18, 5},
        {20, 3, 2, 9, 2, 3, 1, 28, 10},
        {60, 8, 2, 19, 7, 3, 2, 68, 30},
        {80, 11, 2, 24, 10, 3, 2, 88, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        EXPECT_EQ(TiledRevealThreshold(c.period, false), c.tiled);
        EXPECT_EQ(TiledRevealThreshold(c.period, true), c.tiledFade);
        EXPECT_EQ(CellScanThreshold(c.period), c.scan);
        EXPECT_EQ(RandomRevealThreshold(c.period, false), c.random);
        EXPECT_EQ(RandomRevealThreshold(c.period, true), c.randomFade);
        EXPECT_EQ(SlideStep(c.period), c.slideStep);
        EXPECT_EQ(SlideFrameMs(c.period), c.slideFrame);
        EXPECT_EQ(DropFrameMs(c.period), c.dropFrame);
    }

    // The pairs straddle each boundary of (speed - 10) / 16 + 1: 25 gives 1, and 26 gives 2.
    const std::pair<int, int> drops[] = {{10, 1}, {25, 1}, {26, 2}, {41, 2}, {42, 3}, {73, 4}, {74, 5}, {80, 5}};
    for (auto [speed, step] : drops)
        EXPECT_EQ(DropStep(speed), step) << speed;

    EXPECT_EQ(PauseSteps(16, 80), 80);
    EXPECT_EQ(PauseSteps(17, 80), 160);
}

TEST(TileTiming, SlowSlidesGrowTheirStepUpToThree)
{
    // 10 ms is within 18 and changes nothing. 30 > 18 gives step 2 and 26 ms, then 30 > 26 gives
    // step 3 and 34 ms. Finally, 90 finds step 3 and leaves both values alone.
    int step = 1, frame = 18;
    AdaptSlide(10, &step, &frame);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(frame, 18);
    AdaptSlide(30, &step, &frame);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(frame, 26);
    AdaptSlide(30, &step, &frame);
    AdaptSlide(90, &step, &frame);
    EXPECT_EQ(step, 3);
    EXPECT_EQ(frame, 34);
}

TEST(TileGridModel, CellsAreCentredAcrossAndLeaveTheBottomRemainder)
{
    // 410 / 7 gives 58 per cell and a grid 406 wide, and the 4 pixels left over split to offsetX
    // 2.
    TileGrid g = MakeTileGrid(410, 300, 1, 7);
    EXPECT_EQ(g.cellWidth, 58);
    EXPECT_EQ(g.cellHeight, 300);
    EXPECT_EQ(g.width, 406);
    EXPECT_EQ(g.height, 300);
    EXPECT_EQ(g.offsetX, 2);

    // 301 / 4 gives 75, so one row of pixels stays below a 300-high grid; cell (2, 3) spans
    // 300..400 by 150..225.
    g = MakeTileGrid(400, 301, 4, 4);
    EXPECT_EQ(g.cellHeight, 75);
    EXPECT_EQ(g.height, 300);
    EXPECT_EQ(g.offsetX, 0);
    const TileRect r = TileCellRect(g, 2, 3);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 225);

    // 0 rows clamp to 1 and 99 columns clamp to 24, so each cell is 1920 / 24 = 80 wide.
    g = MakeTileGrid(1920, 1080, 0, 99);
    EXPECT_EQ(g.rows, 1);
    EXPECT_EQ(g.columns, 24);
    EXPECT_EQ(g.cellWidth, 80);
}

TEST(TileChoice, FirstLayoutTiledAndSmallGridsNeverTiledAfter)
{
    Lcg lcg{7};
    const TileRandom random = lcg.Source();
    EXPECT_EQ(ChooseLayout(true, 1, 1, random), 0);
    EXPECT_EQ(ChooseLayout(true, 6, 7, random), 0);
    const std::pair<int, int> small[] = {{1, 1}, {1, 2}, {2, 1}};
    for (auto [rows, columns] : small)
        for (int i = 0; i < 2000; ++i) {
            const int layout = ChooseLayout(false, rows, columns, random);
            ASSERT_GE(layout, 1);
            ASSERT_LE(layout, 10);
        }
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(ChooseLayout(false, 2, 2, random));
    // A 2x2 grid reaches all 11 layouts, tiled layout 0 included.
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 10);
}

TEST(TileChoice, OneCellGridsDrawFourEffectsWithTheirChances)
{
    Lcg lcg{12345};
    const TileRandom random = lcg.Source();
    std::map<int, int> counts;
    const int draws = 10000;
    for (int i = 0; i < draws; ++i)
        ++counts[ChooseTileEffect(1, 1, random)];
    // 16 appears twice in the one-cell table, hence 0.4; each share may miss by up to 0.02.
    const std::map<int, double> expected = {{11, 0.2}, {13, 0.2}, {16, 0.4}, {21, 0.2}};
    ASSERT_EQ(counts.size(), expected.size());
    for (auto [effect, share] : expected)
        EXPECT_NEAR(counts[effect] / double(draws), share, 0.02) << effect;

    std::set<int> seen;
    for (int i = 0; i < draws; ++i)
        seen.insert(ChooseTileEffect(2, 2, random));
    // Larger grids reach all 21 effects.
    EXPECT_EQ(seen.size(), 21u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 21);
}

using Cells = std::vector<TileCell>;

TEST(TileOrder, CellScansOfATwoByThreeBlock)
{
    // Indexed by direction minus 1.
    const Cells expected[4] = {
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}},
        {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}},
        {{1, 2}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}},
        {{1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 0}, {0, 0}},
    };
    for (int d = 1; d <= 4; ++d)
        EXPECT_EQ(CellScanOrder(2, 3, d), expected[d - 1]) << "direction " << d;
}

TEST(TileOrder, StripsRowsAndDropsOfATwoByThreeBlock)
{
    // Strips: rows down (1), columns right (2), rows up (3), columns left (4).
    const std::vector<int> strips[4] = {{0, 1}, {0, 1, 2}, {1, 0}, {2, 1, 0}};
    const bool stripRows[4] = {true, false, true, false};
    // Slides: 2 as 1 (from the left, top down), 4 as 3 (from the right, bottom up).
    const std::vector<int> slides[4] = {{0, 1}, {0, 1}, {1, 0}, {1, 0}};
    const bool fromLeft[4] = {true, true, false, false};
    const Cells drops[4] = {
        {{1, 0}, {0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2}},
        {{1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}},
        {{1, 2}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}},
        {{1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 0}, {0, 0}},
    };
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(StripIsRow(d), stripRows[d - 1]);
        EXPECT_EQ(StripOrder(2, 3, d), strips[d - 1]);
        EXPECT_EQ(SlideFromLeft(d), fromLeft[d - 1]);
        EXPECT_EQ(SlideRowOrder(2, d), slides[d - 1]);
        EXPECT_EQ(DropOrder(2, 3, d), drops[d - 1]);
    }
}

TEST(TileOrder, DirectionFiveDrawsOneToFour)
{
    Lcg lcg{3};
    const TileRandom random = lcg.Source();
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(ResolveDirection(5, random));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(ResolveDirection(3, random), 3);
}

// Every grid from 1x1 to 24x24 must give each cell exactly once and nothing outside the block;
// ASSERT stops at the first failure.
TEST(TileOrder, RandomRevealShowsEveryCellOnceOnEveryGrid)
{
    Lcg lcg{99};
    const TileRandom random = lcg.Source();
    TileRevealSet reveal;
    for (int rows = 1; rows <= TILE_GRID_MAX; ++rows)
        for (int columns = 1; columns <= TILE_GRID_MAX; ++columns) {
            reveal.Clear(rows, columns);
            std::set<std::pair<int, int>> seen;
            while (!reveal.Done()) {
                const TileCell cell = reveal.Next(random);
                ASSERT_LT(cell.row, rows);
                ASSERT_LT(cell.column, columns);
                ASSERT_TRUE(seen.insert({cell.row, cell.column}).second) << rows << "x" << columns;
            }
            ASSERT_EQ(seen.size(), size_t(rows * columns));
        }
}

TEST(TileOrder, RandomRevealEndsEvenWithAStuckRandomSource)
{
    // A source that always returns 0 only ever finds (0, 0). The other three cells come from the
    // fallback scan after the tries run out.
    const TileRandom stuck = {[](void*) { return 0; }, nullptr};
    TileRevealSet reveal;
    reveal.Clear(2, 2);
    std::set<std::pair<int, int>> seen;
    while (!reveal.Done()) {
        const TileCell cell = reveal.Next(stuck);
        seen.insert({cell.row, cell.column});
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST(TileSlide, PositionsStepInAndStopAtTheTarget)
{
    // Starting a full strip width left of 0 and moving one pixel gives -399.
    int x = SlideStartX(400, 400, true);
    EXPECT_EQ(x, -400);
    x = SlideNextX(x, 1, 0, true);
    EXPECT_EQ(x, -399);
    EXPECT_EQ(SlideNextX(-2, 3, 0, true), 0);
    x = SlideStartX(406, 406, false);
    EXPECT_EQ(x, 406);
    EXPECT_EQ(SlideNextX(x, 2, 0, false), 404);
    // From 1, a step of 2 would pass the target 0, so 0 comes back.
    EXPECT_EQ(SlideNextX(1, 2, 0, false), 0);
}

}  // namespace
