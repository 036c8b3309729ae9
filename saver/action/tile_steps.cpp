/*
 * Drives the action thread's picture cycle as a state machine that moves one small step per
 * DoTileStep call: load a picture (retrying until a load succeeds), choose a transition, run it,
 * then count down a pause. All progress lives in TileMachine. `step` is the outer phase, while
 * `sub`, `counter`, `next`, `cells`, `lines` and `reveal` belong to the running transition and are
 * set again when it starts. Each AniNN function returns 0 until it is done, then 16, or 17 when
 * the calendar was drawn, and DoTileStep turns that result into the pause length. Drawing, loading
 * and logging go through the TileActions callbacks.
 */
#include "action/tile_steps.h"

#include <cstdio>

namespace {

void Log(const TileActions& a, const char* text)
{
    if (a.log)
        a.log(a.context, text);
}

// A transition's own fade choice, unless a test fixed it.
bool ChooseFade(const TileMachine* m, bool drawn)
{
    if (m->fixed.fade >= 0 && m->pictures > 1)
        return m->fixed.fade != 0;
    return drawn;
}

int SumOf(const TileMachine* m)
{
    // Used as a grid-size test: a sum of 4 or more allows fading, and a sum above 2 makes a slide
    // push.
    return m->settings.rows + m->settings.columns;
}

// The calendar over the cells when the transition asks for it.
void DrawCalendarIfSet(TileMachine* m, const TileActions& a, int softenMode)
{
    if (!m->calendar)
        return;
    Log(a, "- Kalender");
    // Stores whether the calendar was actually drawn. A missing callback or a zero return turns
    // the transition's later 17 into 16.
    m->calendar = a.drawCalendar ? a.drawCalendar(a.context, softenMode) : 0;
}

// The whole-grid transitions' own wait of `Pause` steps, then the end.
int WaitThenEnd(TileMachine* m, const TileActions& a, const char* endLog)
{
    // Sub 3 counts `counter` up from the 0 that the transition set at its last draw. With Pause 7
    // it stays 8 steps here before switching to sub 4, and the following call ends with 16. Any
    // other sub value ends at once and resets sub for the next transition.
    if (m->sub == 3) {
        if (++m->counter > m->settings.pause)
            m->sub = 4;
        return 0;
    }
    m->sub = 0;
    if (endLog)
        Log(a, endLog);
    return 16;
}

}  // namespace

void InitTileMachine(TileMachine* machine, const TileSettings& settings)
{
    // `fixed` is saved and restored around the reset, so choices a test sets before this call
    // survive it. Everything else, `pictures` and `loadedOnce` included, starts from zero.
    TileFixedChoice fixed = machine->fixed;
    *machine = TileMachine();
    machine->fixed = fixed;
    machine->settings = settings;
    machine->period = TileStepPeriod(settings.speedAnimation);
    machine->reveal.Clear(settings.rows, settings.columns);
}

int Ani00(TileMachine* m, const TileActions& a, const TileRandom& random)
{
    switch (m->sub) {
    case 0:
        Log(a, "Ani00 - 0");
        // The first picture never carries the calendar and draws no new fade. tiledFade keeps its
        // previous value, which is false after InitTileMachine.
        if (m->pictures <= 1) {
            m->calendar = 0;
        } else {
            m->calendar = m->settings.calendar;
            // One draw in three (value % 3 == 2) fades, unless a fixed fade applies.
            m->tiledFade = ChooseFade(m, random.Draw() % 3 == 2);
            if (m->tiledFade)
                Log(a, "- Fade");
        }
        m->reveal.Clear(m->settings.rows, m->settings.columns);
        // The high start lets the first sub 2 step pass any threshold below 100, so the first cell
        // shows without waiting.
        m->counter = 99;
        m->sub = 1;
        return 0;
    case 1:
        // Cell (0, 0) is copied to the other cells before the calendar is drawn over them and
        // before any cell is revealed.
        if (a.copyTiles)
            a.copyTiles(a.context);
        DrawCalendarIfSet(m, a, 0);
        m->sub = 2;
        return 0;
    case 2:
        // The counter restarts at 0 after each cell, so cells come at a steady interval; in the
        // tests, speed 80 puts them at steps 5, 8, 11 and 14.
        if (++m->counter > TiledRevealThreshold(m->period, m->tiledFade)) {
            m->counter = 0;
            a.showCell(a.context, m->reveal.Next(random), m->tiledFade ? 120 : 0);
            if (m->reveal.Done())
                m->sub = 9;
        }
        return 0;
    default:
        m->sub = 0;
        Log(a, "Ani00 - 0");
        // 17 only when DrawCalendarIfSet really drew the calendar; for the first picture calendar
        // is 0, so this is 16.
        return m->calendar ? 17 : 16;
    }
}

int Ani01(TileMachine* m, const TileActions& a, const TileRandom& random, int direction)
{
    switch (m->sub) {
    case 0:
        Log(a, "Ani01 - 0");
        // Fading needs rows + columns of at least 4 and then comes on two draws of three. The &&
        // skips the draw on smaller grids, so they consume no random number here.
        m->fade = ChooseFade(m, SumOf(m) >= 4 && random.Draw() % 3 != 0);
        if (m->fade)
            Log(a, "- Fade");
        m->sub = 1;
        return 0;
    case 1:
        m->direction = ResolveDirection(direction, random);
        m->cells = CellScanOrder(m->settings.rows, m->settings.columns, m->direction);
        m->next = 0;
        // As in Ani00, a high start shows the first cell on the first sub 2 step.
        m->counter = 999;
        m->sub = 2;
        return 0;
    case 2:
        if (++m->counter > CellScanThreshold(m->period)) {
            m->counter = 0;
            a.showCell(a.context, m->cells[m->next++], m->fade ? 120 : 0);
            // After the last cell, WaitThenEnd takes over with counter at the 0 set just above.
            if (m->next >= m->cells.size())
                m->sub = 3;
        }
        return 0;
    default:
        return WaitThenEnd(m, a, "Ani01 - 4");
    }
}

int Ani02(TileMachine* m, const TileActions& a, const TileRandom& random, int direction)
{
    switch (m->sub) {
    case 0:
        Log(a, "Ani02 - 0");
        // Unlike Ani01, fading comes on one draw of three (value % 3 == 0).
        m->fade = ChooseFade(m, SumOf(m) >= 4 && random.Draw() % 3 == 0);
        if (m->fade)
            Log(a, "- Fade");
        m->sub = 1;
        return 0;
    case 1:
        m->direction = ResolveDirection(direction, random);
        m->lines = StripOrder(m->settings.rows, m->settings.columns, m->direction);
        m->next = 0;
        m->counter = 999;
        m->sub = 2;
        return 0;
    case 2:
        if (++m->counter > m->period) {
            m->counter = 0;
            // StripIsRow tells from the direction whether `lines` holds row or column indexes. In
            // the tests, direction 3 gives rows and direction 4 gives columns.
            a.showStrip(a.context, StripIsRow(m->direction), m->lines[m->next++], m->fade ? 140 : 0);
            if (m->next >= m->lines.size())
                m->sub = 3;
        }
        return 0;
    default:
        return WaitThenEnd(m, a, "Ani02 - 9");
    }
}

int Ani03(TileMachine* m, const TileActions& a, const TileRandom& random, int direction)
{
    switch (m->sub) {
    case 0:
        Log(a, "Ani03 - 0");
        m->sub = 1;
        return 0;
    case 1:
        m->direction = ResolveDirection(direction, random);
        m->lines = SlideRowOrder(m->settings.rows, m->direction);
        m->next = 0;
        m->counter = 999;
        m->sub = 2;
        return 0;
    case 2:
        if (++m->counter > m->period) {
            m->counter = 0;
            // Push only when rows + columns exceed 2, so on a 1 x 1 grid the single row slides in
            // alone; this transition never fades.
            a.slideRow(a.context, m->lines[m->next++], SlideFromLeft(m->direction), SumOf(m) > 2);
            if (m->next >= m->lines.size())
                m->sub = 3;
        }
        return 0;
    default:
        return WaitThenEnd(m, a, "Ani03 - 9");
    }
}

int Ani05(TileMachine* m, const TileActions& a, const TileRandom& random, int direction)
{
    switch (m->sub) {
    case 0:
        // The calendar setting is read afresh at every picture; nothing is logged at this sub
        // step.
        m->calendar = m->settings.calendar;
        m->sub = 1;
        return 0;
    case 1:
        m->direction = ResolveDirection(direction, random);
        m->cells = DropOrder(m->settings.rows, m->settings.columns, m->direction);
        m->next = 0;
        m->counter = 999;
        // The calendar is drawn with soften mode 1 before the first drop.
        DrawCalendarIfSet(m, a, 1);
        m->sub = 2;
        return 0;
    case 2:
        if (++m->counter > CellScanThreshold(m->period)) {
            m->counter = 0;
            a.dropCell(a.context, m->cells[m->next++]);
            if (m->next >= m->cells.size())
                m->sub = 3;
        }
        return 0;
    case 3:
        // With the calendar drawn, the transition returns 17 at once and skips its own wait; the
        // tests count 14 pause steps for Pause 7 after that.
        if (m->calendar) {
            m->sub = 0;
            return 17;
        }
        return WaitThenEnd(m, a, nullptr);
    default:
        return WaitThenEnd(m, a, nullptr);
    }
}

int Ani04(TileMachine* m, const TileActions& a, const TileRandom& random)
{
    switch (m->sub) {
    case 0:
        Log(a, "Ani04 - 0");
        m->calendar = m->settings.calendar;
        // Fading comes on one draw in two here, again only when rows + columns reach 4.
        m->fade = ChooseFade(m, SumOf(m) >= 4 && random.Draw() % 2 != 0);
        if (m->fade)
            Log(a, "- Fade");
        m->reveal.Clear(m->settings.rows, m->settings.columns);
        // Unlike the other transitions, counter starts at 0, so even the first cell waits out the
        // threshold.
        m->counter = 0;
        m->sub = 1;
        return 0;
    case 1:
        DrawCalendarIfSet(m, a, 0);
        m->sub = 2;
        return 0;
    case 2:
        if (++m->counter > RandomRevealThreshold(m->period, m->fade)) {
            m->counter = 0;
            // Cells come in random order, with a 50 ms fade when fading.
            a.showCell(a.context, m->reveal.Next(random), m->fade ? 50 : 0);
            if (m->reveal.Done())
                m->sub = 9;
        }
        return 0;
    default:
        Log(a, "Ani04 - 9");
        m->sub = 0;
        return m->calendar ? 17 : 16;
    }
}

void DoTileStep(TileMachine* m, const TileActions& a, const TileRandom& random)
{
    switch (m->step) {
    case 0: {
        const bool first = !m->loadedOnce;
        int layout = ChooseLayout(first, m->settings.rows, m->settings.columns, random);
        // A fixed layout never applies before the first successful load.
        if (!first && m->fixed.layout >= 0)
            layout = m->fixed.layout;
        // A failed load leaves step at 0, so the next call chooses and loads again. `first` stays
        // true until some load succeeds.
        if (a.loadPicture(a.context, layout)) {
            m->loadedOnce = true;
            m->layout = layout;
            m->step = 1;
        }
        return;
    }
    case 1: {
        ++m->pictures;
        // Layout 0 (tiled) always gets effect 0, which runs Ani00. A fixed effect is ignored for
        // tiled pictures and for the first picture.
        m->effect = m->layout != 0 ? ChooseTileEffect(m->settings.rows, m->settings.columns, random) : 0;
        if (m->pictures > 1 && m->fixed.effect >= 0 && m->layout != 0)
            m->effect = m->fixed.effect;
        char text[32];
        std::snprintf(text, sizeof(text), "Animation: %d", m->effect);
        Log(a, text);
        m->sub = 0;
        m->step = 2;
        return;
    }
    case 2: {
        int result;
        // Effects map in blocks of five to a transition and a direction. For example, effect 12
        // runs Ani03 with direction 2, effect 17 runs Ani05 with direction 2, and anything above
        // 20 runs Ani04.
        if (m->layout == 0)
            result = Ani00(m, a, random);
        else if (m->effect <= 5)
            result = Ani01(m, a, random, m->effect);
        else if (m->effect <= 10)
            result = Ani02(m, a, random, m->effect - 5);
        else if (m->effect <= 15)
            result = Ani03(m, a, random, m->effect - 10);
        else if (m->effect <= 20)
            result = Ani05(m, a, random, m->effect - 15);
        else
            result = Ani04(m, a, random);
        if (result == 16 || result == 17) {
            // The pause length depends on the result; in the tests a 17 gives twice Pause.
            m->pauseLeft = PauseSteps(result, m->settings.pause);
            m->step = 3;
        }
        return;
    }
    default:
        // The decrement comes before the test: a pauseLeft of 5 spends 5 calls here, and 0 or less
        // ends after one.
        if (--m->pauseLeft <= 0)
            m->step = 0;
        return;
    }
}
