/*
 * Checks the tile step machine against a recording fake of TileActions and a fixed-seed generator,
 * so every run draws the same numbers. MachineRun owns the machine, the Recorder and the
 * generator. Steps calls DoTileStep while the recorder stamps each call with its 1-based overall
 * step number. StepsUntilPicture runs until a given number of pictures has also finished its
 * pause. The tests then search the recorded lines by word and compare the steps at which calls
 * happened with the counts that thresholds and Pause produce.
 */
#include "action/tile_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Lcg {
    unsigned state;
    static int Next(void* context)
    {
        Lcg* lcg = static_cast<Lcg*>(context);
        // A linear congruential update in unsigned arithmetic, which wraps modulo 2^32. Bits 16 to
        // 30 are returned, so values lie in 0..32767.
        lcg->state = lcg->state * 214013u + 2531011u;
        return int((lcg->state >> 16) & 0x7FFF);
    }
};

// Records what the machine asks for, one line per call.
struct Recorder {
    std::vector<std::string> calls;
    int step = 0;
    // The number of coming loads that fail; each failing load decrements it.
    int failLoads = 0;
    // What Calendar returns; 0 makes the machine treat the calendar as not drawn.
    int calendarDrawn = 1;

    // Lines read "<step> <call>", e.g. "5 cell 0,1 0"; std::stoi and Matching rely on this shape.
    void Add(std::string line) { calls.push_back(std::to_string(step) + " " + line); }
    static Recorder* Of(void* c) { return static_cast<Recorder*>(c); }
    static int Load(void* c, int layout)
    {
        Recorder* r = Of(c);
        r->Add("load " + std::to_string(layout));
        if (r->failLoads > 0) {
            --r->failLoads;
            return 0;
        }
        return 1;
    }
    static void Copy(void* c) { Of(c)->Add("copy"); }
    static int Calendar(void* c, int mode)
    {
        Of(c)->Add("calendar " + std::to_string(mode));
        return Of(c)->calendarDrawn;
    }
    static void Cell(void* c, TileCell cell, int fade)
    {
        Of(c)->Add("cell " + std::to_string(cell.row) + "," + std::to_string(cell.column) + " " +
                   std::to_string(fade));
    }
    static void Strip(void* c, bool row, int index, int fade)
    {
        Of(c)->Add(std::string(row ? "row " : "column ") + std::to_string(index) + " " + std::to_string(fade));
    }
    static void Slide(void* c, int row, bool fromLeft, bool push)
    {
        Of(c)->Add("slide " + std::to_string(row) + (fromLeft ? " left" : " right") + (push ? " push" : ""));
    }
    static void Drop(void* c, TileCell cell)
    {
        Of(c)->Add("drop " + std::to_string(cell.row) + "," + std::to_string(cell.column));
    }
    static void Log(void* c, const char* text) { Of(c)->Add(std::string("log ") + text); }
    // The positional order must follow TileActions' fields: context, load, copy, calendar, cell,
    // strip, slide, drop, log.
    TileActions Actions() { return {this, Load, Copy, Calendar, Cell, Strip, Slide, Drop, Log}; }

    // Looks for the word after a blank anywhere in the line, so "cell" finds the cell calls and
    // "log Animation" finds the choice logs.
    std::vector<std::string> Matching(const std::string& word) const
    {
        std::vector<std::string> out;
        for (const std::string& line : calls)
            if (line.find(" " + word) != std::string::npos)
                out.push_back(line);
        return out;
    }
};

struct MachineRun {
    TileMachine machine;
    Recorder recorder;
    Lcg lcg{2024};

    explicit MachineRun(TileSettings settings, TileFixedChoice fixed = {})
    {
        // Set before InitTileMachine, which keeps `fixed` across its reset.
        machine.fixed = fixed;
        InitTileMachine(&machine, settings);
    }
    void Steps(int count)
    {
        const TileActions actions = recorder.Actions();
        const TileRandom random = {Lcg::Next, &lcg};
        for (int i = 0; i < count; ++i) {
            // Numbering continues across calls through stepsDone, so step stamps stay unique over
            // a whole test.
            recorder.step = i + 1 + stepsDone;
            DoTileStep(&machine, actions, random);
        }
        stepsDone += count;
    }
    // Steps until the machine is back at step 0 after `pictures` pictures.
    int StepsUntilPicture(int pictures)
    {
        int steps = 0;
        // The cap keeps a machine that never returns to step 0 from hanging the test.
        while (steps < 100000) {
            Steps(1);
            ++steps;
            // `pictures` rises at step 1, so step 0 with the target count means that picture's
            // transition and pause are over.
            if (machine.step == 0 && machine.pictures >= pictures)
                break;
        }
        return steps;
    }
    int stepsDone = 0;
};

TEST(TileSteps, FirstPictureIsTiledWithoutCalendarAndShowsEveryCellOnce)
{
    MachineRun run({4, 4, 80, 80, 1});
    run.StepsUntilPicture(1);
    const auto& r = run.recorder;
    ASSERT_FALSE(r.calls.empty());
    // The first load asks for layout 0, since no picture has loaded yet.
    EXPECT_EQ(r.calls[0], "1 load 0");
    EXPECT_TRUE(r.Matching("calendar").empty());
    EXPECT_TRUE(r.Matching("log - Fade").empty());
    EXPECT_EQ(r.Matching("copy").size(), 1u);
    const auto cells = r.Matching("cell");
    ASSERT_EQ(cells.size(), 16u);
    for (const std::string& line : cells)
        EXPECT_NE(line.find(" 0", line.size() - 2), std::string::npos) << line;   // no fade
    // Step 2 is the choose step, and a tiled picture's effect is 0.
    EXPECT_EQ(r.Matching("log Animation").front(), "2 log Animation: 0");
}

TEST(TileSteps, TiledCellsComeEveryThresholdStepsAndThePauseFollows)
{
    // Speed 80: period 10, a cell every 3 steps (the first at once); Pause 5.
    MachineRun run({2, 2, 80, 5, 0});
    const int steps = run.StepsUntilPicture(1);
    const auto cells = run.recorder.Matching("cell");
    ASSERT_EQ(cells.size(), 4u);
    std::vector<int> at;
    for (const std::string& line : cells)
        at.push_back(std::stoi(line));
    // Step 1 loads, 2 chooses, 3 Ani00 sub 0, 4 copies, 5 the first cell.
    EXPECT_EQ(at, (std::vector<int>{5, 8, 11, 14}));
    // Step 15 ends the transition, then Pause (5) steps of pause.
    EXPECT_EQ(steps, 15 + 5);
}

TEST(TileSteps, AFailedLoadIsTriedAgainAndTheFirstPictureStaysTiled)
{
    MachineRun run({3, 3, 80, 2, 0});
    // The first two loads fail, so three steps make three load calls. Each asks for layout 0,
    // because a picture counts as first until one loads.
    run.recorder.failLoads = 2;
    run.Steps(3);
    EXPECT_EQ(run.recorder.Matching("load"),
              (std::vector<std::string>{"1 load 0", "2 load 0", "3 load 0"}));
    // The third, successful load moved the machine on to the choose step.
    EXPECT_EQ(run.machine.step, 1);
}

TEST(TileSteps, FixedChoiceRunsEveryTransitionWithItsOrder)
{
    struct Case { int effect; std::vector<std::string> draws; };
    // On the 2 x 3 grid, effect 8 is Ani02 with direction 3 (rows, bottom up), and effect 17 is
    // Ani05 with direction 2 (bottom row dropped first).
    const Case cases[] = {
        {2, {"cell 0,0 0", "cell 0,1 0", "cell 0,2 0", "cell 1,0 0", "cell 1,1 0", "cell 1,2 0"}},
        {8, {"row 1 0", "row 0 0"}},
        {9, {"column 2 0", "column 1 0", "column 0 0"}},
        {12, {"slide 0 left push", "slide 1 left push"}},
        {14, {"slide 1 right push", "slide 0 right push"}},
        {17, {"drop 1,0 0", "drop 1,1 0", "drop 1,2 0", "drop 0,0 0", "drop 0,1 0", "drop 0,2 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        TileFixedChoice fixed;
        // Layout 3 is not 0, so the fixed effect applies to the second picture; fade 0 keeps all
        // its draws unfaded.
        fixed.layout = 3;
        fixed.effect = c.effect;
        fixed.fade = 0;
        MachineRun run({2, 3, 80, 2, 0}, fixed);
        run.StepsUntilPicture(1);
        // Clearing after the first picture leaves only the second picture's calls.
        run.recorder.calls.clear();
        run.StepsUntilPicture(2);
        std::vector<std::string> draws;
        for (const std::string& line : run.recorder.calls) {
            const std::string what = line.substr(line.find(' ') + 1);
            // Keeps only drawing calls; log and load lines are dropped by their prefix.
            if (what.rfind("log", 0) != 0 && what.rfind("load", 0) != 0)
                draws.push_back(what);
        }
        // Drops carry no fade: compare them with their first two words.
        if (c.effect >= 16)
            for (std::string& d : draws)
                d += " 0";
        EXPECT_EQ(draws, c.draws);
        const std::string chosen = run.recorder.Matching("log Animation").back();
        // The last Animation log belongs to the second picture.
        EXPECT_EQ(chosen.substr(chosen.find("Animation")), "Animation: " + std::to_string(c.effect));
    }
}

TEST(TileSteps, OneCellGridSlidesWithoutPushingAndNoFadeBelowFour)
{
    TileFixedChoice fixed;
    fixed.layout = 1;
    fixed.effect = 11;
    // Effect 11 is Ani03 with direction 1: one row from the left, without push, because rows +
    // columns is 2.
    MachineRun run({1, 1, 80, 2, 0}, fixed);
    run.StepsUntilPicture(2);
    EXPECT_EQ(run.recorder.Matching("slide").size(), 1u);
    EXPECT_NE(run.recorder.Matching("slide").front().find("slide 0 left"), std::string::npos);
    EXPECT_EQ(run.recorder.Matching("slide").front().find("push"), std::string::npos);

    // Rows + columns 3: Ani01, Ani02 and Ani04 never fade.
    for (int effect : {1, 6, 21}) {
        TileFixedChoice free;
        free.layout = 2;
        free.effect = effect;
        // The fade stays -1, so it is left to the draws, which rows + columns of 3 never allow; 40
        // pictures give them many chances.
        MachineRun small({1, 2, 80, 1, 0}, free);
        small.StepsUntilPicture(40);
        EXPECT_TRUE(small.recorder.Matching("log - Fade").empty()) << effect;
    }
}

TEST(TileSteps, CalendarDoublesThePauseAndDropsReturnAtOnce)
{
    TileFixedChoice fixed;
    fixed.layout = 4;
    fixed.effect = 16;
    // Effect 16 is Ani05 with direction 1, on a 2 x 2 grid with Pause 7 and the calendar on.
    MachineRun run({2, 2, 80, 7, 1}, fixed);
    run.StepsUntilPicture(1);
    run.recorder.calls.clear();
    const int steps = run.StepsUntilPicture(2);
    // load, choose, sub 0, sub 1 (calendar), 4 drops every 7 steps from the
    // first at once, the return, then 2 x 7 steps of pause.
    EXPECT_EQ(run.recorder.Matching("calendar 1").size(), 1u);
    EXPECT_EQ(steps, 4 + 3 * 7 + 1 + 1 + 14);

    // Ani05 reads settings.calendar at the start of each picture, so changing it between pictures
    // takes effect.
    run.machine.settings.calendar = 0;
    run.recorder.calls.clear();
    const int plain = run.StepsUntilPicture(3);
    // Without the calendar the drop waits its own Pause, then Pause again.
    EXPECT_EQ(plain, 4 + 3 * 7 + 1 + 7 + 1 + 1 + 7);
}

TEST(TileSteps, LaterTiledPicturesMayFadeAndCarryTheCalendar)
{
    TileFixedChoice fixed;
    fixed.layout = 0;
    fixed.fade = 1;
    // Fixed layout 0 and fade 1 reach only the second picture; the first stays unfaded and without
    // calendar.
    MachineRun run({2, 2, 80, 1, 1}, fixed);
    run.StepsUntilPicture(2);
    // Only the second picture draws the calendar, with soften mode 0.
    EXPECT_EQ(run.recorder.Matching("calendar 0").size(), 1u);
    const auto cells = run.recorder.Matching("cell");
    ASSERT_EQ(cells.size(), 8u);
    // Cells 0 to 3 belong to the first picture; the second picture's four cells carry the 120 ms
    // fade.
    for (size_t i = 4; i < 8; ++i)
        EXPECT_NE(cells[i].find(" 120"), std::string::npos) << cells[i];
}

}  // namespace
