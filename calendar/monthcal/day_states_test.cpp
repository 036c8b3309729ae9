// The popup's bold days and its smallest size, as plain functions.
#include "monthcal/day_states.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Mask with bit d - 1 set for each listed day d.
uint32_t Days(std::initializer_list<int> days)
{
    uint32_t bits = 0;
    for (int d : days)
        bits |= 1u << (d - 1);
    return bits;
}

TEST(MonthDayStates, January2027HasItsWeekendsAndTheRegionsHolidays)
{
    // 1 January 2027 is a Friday.
    const uint32_t weekends = Days({2, 3, 9, 10, 16, 17, 23, 24, 30, 31});
    const struct {
        int region;
        uint32_t bits;
    } kCases[] = {
        {0, weekends},
        {2, weekends | Days({1, 6})},    // Bavaria: New Year and Epiphany
        {6, weekends | Days({1})},       // Hamburg: New Year only
    };
    for (const auto& c : kCases) {
        // Starts with every bit set so the test shows the result overwrites the slot instead of
        // being ORed into it.
        uint32_t state = 0xFFFFFFFF;
        ComputeMonthDayStates(1, 2027, 1, c.region, &state);
        EXPECT_EQ(state, c.bits) << "region " << c.region;
    }
}

TEST(MonthDayStates, NoBitBeyondTheMonthsLastDay)
{
    const struct {
        int month, year, days;
    } kMonths[] = {{2, 2028, 29}, {2, 2027, 28}, {4, 2027, 30}, {12, 2026, 31}};
    for (const auto& m : kMonths) {
        uint32_t state = 0;
        // Region 2 brings holidays in as well, and still no bit may lie past the month's last day.
        ComputeMonthDayStates(m.month, m.year, 1, 2, &state);
        EXPECT_NE(state, 0u);
        EXPECT_EQ(state >> m.days, 0u) << m.month << "/" << m.year;
    }
    uint32_t feb2028 = 0;
    ComputeMonthDayStates(2, 2028, 1, 0, &feb2028);
    EXPECT_TRUE(feb2028 & Days({26, 27}));   // the last weekend of the leap February
}

TEST(MonthDayStates, FourteenMonthsFromDecemberRunIntoTheNextYears)
{
    // The filler shows that each of the 14 slots is written.
    std::vector<uint32_t> states(14, 0xDEADBEEF);
    // Fourteen months from December 2026 end with January 2028, so the run crosses two year
    // changes.
    ComputeMonthDayStates(12, 2026, 14, 0, states.data());
    int month = 12, year = 2026;
    for (int i = 0; i < 14; i++) {
        uint32_t alone = 0;
        ComputeMonthDayStates(month, year, 1, 0, &alone);
        EXPECT_EQ(states[i], alone) << i;
        if (++month > 12) {
            month = 1;
            year++;
        }
    }
    EXPECT_EQ(month, 2);
    EXPECT_EQ(year, 2028);
    // December 2026 starts on a Tuesday, January 2028 on a Saturday.
    EXPECT_EQ(states[0] & Days({1, 5, 6}), Days({5, 6}));
    // 1 and 2 January 2028 are Saturday and Sunday, so both are bold and the Monday isn't.
    EXPECT_EQ(states[13] & Days({1, 2, 3}), Days({1, 2}));
}

TEST(MonthCalendarSize, StoredSizeGrowsToOneMonthPlusTheFrame)
{
    const struct {
        int width, height;
        int wantWidth, wantHeight;
        bool grew;
    } kCases[] = {
        {600, 700, 600, 700, false},
        {140, 135, 236, 210, true},
        {100, 100, 236, 210, true},
        {236, 100, 236, 210, true},
        {400, 209, 400, 210, true},
    };
    for (const auto& c : kCases) {
        int w = c.width, h = c.height;
        // A control of 220 x 170 in a frame of 16 x 40.
        EXPECT_EQ(ApplyMonthCalendarMinimum(&w, &h, 16, 40, 220, 170), c.grew) << c.width << "x" << c.height;
        EXPECT_EQ(w, c.wantWidth);
        EXPECT_EQ(h, c.wantHeight);
    }
}

TEST(MonthCalendarKeys, TabEscAndHome)
{
    // Key-down messages pass for every key, since only key-up and character are handled.
    const unsigned keyDown = 0x100, keyUp = 0x101, character = 0x102;
    const struct {
        unsigned message, key;
        MonthKeyAction action;
    } kKeys[] = {
        {keyUp, 9, kMonthKeySwallow},  {character, 9, kMonthKeySwallow}, {keyDown, 9, kMonthKeyPass},
        {keyUp, 27, kMonthKeyHide},    {character, 27, kMonthKeyHide},   {keyDown, 27, kMonthKeyPass},
        {keyUp, 36, kMonthKeyToday},   {character, 36, kMonthKeyPass},   {keyDown, 36, kMonthKeyPass},
        {keyUp, 'A', kMonthKeyPass},
    };
    for (const auto& k : kKeys)
        EXPECT_EQ(MonthKeyActionFor(k.message, k.key), k.action) << std::hex << k.message << " " << k.key;
}

}  // namespace
