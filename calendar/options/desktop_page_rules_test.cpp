/*
 * Checks the Desktop page's portable rules against hand-typed tables. It covers the enabling
 * matrix over every layout and both switches, layout steps from out-of-range starts, the apply
 * mapping from stored values, clock differences one field at a time, and font-size limits at
 * several dpi.
 */
#include "options/desktop_page_rules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Rows typed from the page's enabling table, calendar shown:
// "<" layout >= 2, ">" layout <= 4, centred layout 1, weekdays >= 2,
// week numbers 2, 3 or 5, sizes >= 4.
TEST(DesktopEnabling, FollowsLayoutCalendarAndClock)
{
    struct Row {
        int layout;
        bool previous, next, centred, weekdays, weekNumbers, sizes;
    } rows[] = {
        {1, false, true, true, false, false, false}, {2, true, true, false, true, true, false},
        {3, true, true, false, true, true, false},   {4, true, true, false, true, false, true},
        {5, true, false, false, true, true, true},
    };
    // Each row is checked under all four calendar and clock combinations. With the calendar off,
    // every layout-dependent control must be disabled.
    for (const Row& r : rows)
        for (bool calendar : {true, false})
            for (bool clock : {true, false}) {
                // SCOPED_TRACE names the combination in any failure below.
                DesktopEnabling e = GetDesktopEnabling(r.layout, calendar, clock);
                SCOPED_TRACE(::testing::Message()
                             << "layout " << r.layout << " calendar " << calendar << " clock " << clock);
                EXPECT_EQ(e.previous, calendar && r.previous);
                EXPECT_EQ(e.next, calendar && r.next);
                EXPECT_EQ(e.centred, calendar && r.centred);
                EXPECT_EQ(e.weekdays, calendar && r.weekdays);
                EXPECT_EQ(e.weekNumbers, calendar && r.weekNumbers);
                EXPECT_EQ(e.sizes, calendar && r.sizes);
                EXPECT_EQ(e.calendar, calendar);
                EXPECT_EQ(e.clock, clock);
            }
}

TEST(DesktopLayoutSteps, StayWithinTheDrawableLayouts)
{
    struct Case {
        int from, previous, next;
    } cases[] = {{1, 1, 2}, {2, 1, 3}, {4, 3, 5}, {5, 4, 5}, {0, 1, 1}, {9, 5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(PreviousLayout(c.from), c.previous) << c.from;
        EXPECT_EQ(NextLayout(c.from), c.next) << c.from;
    }
}

TEST(DesktopApply, MapsTickedControlsToSettings)
{
    struct Case {
        DesktopChoice choice;
        // before holds the stored settings that MapDesktopChoice starts from; after is what apply
        // must leave.
        DesktopValues before, after;
    } cases[] = {
        // Layout 1 centred: weekday names and week numbers only from layout 2.
        {{1, true, true, true, true, 2}, {3, 0, 1, 1, 1, 1}, {1, 1, 0, 0, 1, 0}},
        // Layout 3 with both ticked and size "L".
        {{3, true, true, true, true, 2}, {1, 1, 0, 0, 0, 0}, {3, 0, 1, 1, 2, 0}},
        // Calendar unticked; no size radio selected keeps the size.
        {{5, false, false, true, false, -1}, {5, 0, 1, 0, 3, 0}, {5, 0, 0, 1, 3, 1}},
        // Layout 1 keeps the stored size and drops an unticked centring.
        {{1, false, false, false, true, 0}, {1, 1, 0, 0, 3, 0}, {1, 0, 0, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        // v starts as the stored values, so fields the mapping must keep are checked too.
        DesktopValues v = c.before;
        MapDesktopChoice(c.choice, &v);
        SCOPED_TRACE(::testing::Message() << "layout " << c.choice.layout);
        EXPECT_EQ(v.layout, c.after.layout);
        EXPECT_EQ(v.centred, c.after.centred);
        EXPECT_EQ(v.weekdays, c.after.weekdays);
        EXPECT_EQ(v.weekNumbers, c.after.weekNumbers);
        EXPECT_EQ(v.size, c.after.size);
        EXPECT_EQ(v.off, c.after.off);
    }
}

TEST(ClockValues, DifferWhenAnySingleValueChanges)
{
    // The face is initialized from "Arial", so the bytes after its end stay zero until set below.
    ClockValues base = {0x00FFFFFF, 1, 0, -20, 400, 0, "Arial"};
    EXPECT_FALSE(ClockValuesDiffer(base, base));
    ClockValues same = base;
    // Bytes after the face's end do not count.
    same.face[10] = 'x';
    EXPECT_FALSE(ClockValuesDiffer(base, same));
    // Each lambda changes one value, and both argument orders must report the difference.
    void (*changes[])(ClockValues*) = {
        [](ClockValues* v) { v->colour = 0x000000FF; },
        [](ClockValues* v) { v->on = 0; },
        [](ClockValues* v) { v->seconds = 1; },
        [](ClockValues* v) { v->height = -21; },
        [](ClockValues* v) { v->weight = 700; },
        [](ClockValues* v) { v->italic = 1; },
        [](ClockValues* v) { strcpy(v->face, "Arial Black"); },
    };
    int index = 0;
    for (auto change : changes) {
        ClockValues changed = base;
        change(&changed);
        EXPECT_TRUE(ClockValuesDiffer(base, changed)) << index;
        EXPECT_TRUE(ClockValuesDiffer(changed, base)) << index;
        index++;
    }
}

// The settings take back calendar heights -998..-8 and clock heights
// -998..-11; a chooser height is -(points * dpi / 72) rounded. At 96 dpi
// 748 points give -997 and 749 give -999.
TEST(FontSizes, OfferOnlyHeightsTheSettingsTakeBack)
{
    struct Case {
        int dpi, layout;
        bool clock;
        int minPoints, maxPoints;
    } cases[] = {
        {96, 1, false, 8, 48},  {96, 3, false, 8, 748},  {96, 5, false, 8, 748},
        {96, 0, true, 8, 748},  {72, 3, false, 8, 998},  {72, 0, true, 11, 998},
        {120, 1, false, 8, 48}, {120, 2, false, 8, 599}, {144, 0, true, 8, 499},
    };
    // At 72 dpi a height is -points, so the clock's -11 limit gives a minimum of 11 and -998
    // allows 998. At 120 dpi 599 points give -998 and 600 give -1000; at 144 dpi 499 give -998 and
    // 500 give -1000.
    for (const Case& c : cases) {
        int low = 0, high = 0;
        // The clock ignores the layout, and calendar rows at layout 1 are capped at 48 points.
        bool ok =
            c.clock ? ClockFontSizeLimits(c.dpi, &low, &high) : CalendarFontSizeLimits(c.layout, c.dpi, &low, &high);
        ASSERT_TRUE(ok) << c.dpi;
        EXPECT_EQ(low, c.minPoints) << c.dpi << " " << c.layout << " " << c.clock;
        EXPECT_EQ(high, c.maxPoints) << c.dpi << " " << c.layout << " " << c.clock;
    }
    int low, high;
    // At 96 dpi 8 points give -11 and 9 give -12, both above -100, so no size fits.
    EXPECT_FALSE(FontSizeLimits(8, 9, -998, -100, 96, &low, &high));
}

}  // namespace
