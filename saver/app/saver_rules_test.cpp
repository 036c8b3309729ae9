// The saver's command line and its decisions without windows: the native
// build runs these under ASan and UBSan, the Windows build under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/command_line.h"
#include "app/saver_rules.h"

namespace {

// Each row holds one command line and the mode, foreground-owner flag and window number the parser
// must return for it.
struct CommandCase {
    const char* line;
    SaverMode mode;
    bool foregroundOwner;
    uint64_t window;
};

// These rows pin down the parser's rules. "/" or "-", and ":" or a space, are accepted, and
// letters match in either case. A switch may follow a closing quote directly. No switch means
// configure, and an unknown switch means nothing. Only a bare "/c" sets the owner flag. Numbers
// wider than 32 bits are kept whole, too many digits saturate at UINT64_MAX, "-5" wraps to its
// unsigned value, and a missing or non-numeric number gives 0.
const CommandCase kCommandCases[] = {
    {"\"C:\\Pro gramme\\veskosaver.scr\" /p 1234", SAVER_MODE_PREVIEW, false, 1234},
    {"v.scr -P:1234", SAVER_MODE_PREVIEW, false, 1234},
    {"v.scr /l 1234", SAVER_MODE_PREVIEW, false, 1234},
    {"v.scr /c", SAVER_MODE_CONFIGURE, true, 0},
    {"v.scr /c:1234", SAVER_MODE_CONFIGURE, false, 1234},
    {"v.scr -c 1234", SAVER_MODE_CONFIGURE, false, 1234},
    {"v.scr", SAVER_MODE_CONFIGURE, false, 0},
    {"v.scr   ", SAVER_MODE_CONFIGURE, false, 0},
    {"\"", SAVER_MODE_CONFIGURE, false, 0},
    {"", SAVER_MODE_CONFIGURE, false, 0},
    {"v.scr /s", SAVER_MODE_FULL_SCREEN, false, 0},
    {"v.scr S", SAVER_MODE_FULL_SCREEN, false, 0},
    {"\"C:\\Pro gramme\\v.scr\"/s", SAVER_MODE_FULL_SCREEN, false, 0},
    {"v.scr /x", SAVER_MODE_NOTHING, false, 0},
    {"v.scr /", SAVER_MODE_NOTHING, false, 0},
    {"v.scr /p 4294967297", SAVER_MODE_PREVIEW, false, 4294967297ull},
    {"v.scr /c:12345678901234", SAVER_MODE_CONFIGURE, false, 12345678901234ull},
    {"v.scr /p", SAVER_MODE_PREVIEW, false, 0},
    {"v.scr /p abc", SAVER_MODE_PREVIEW, false, 0},
    {"v.scr /p 99999999999999999999", SAVER_MODE_PREVIEW, false, UINT64_MAX},
    {"v.scr /p -5", SAVER_MODE_PREVIEW, false, (uint64_t)-5},
};

TEST(SaverCommandLine, GivesTheModeAndTheWindow)
{
    for (const CommandCase& c : kCommandCases) {
        SaverCommand command = ParseSaverCommandLine(c.line);
        EXPECT_EQ(command.mode, c.mode) << c.line;
        EXPECT_EQ(command.foregroundOwner, c.foregroundOwner) << c.line;
        EXPECT_EQ(command.window, c.window) << c.line;
    }
    // A null line counts as no switch, so it means configure. The two 10000-character lines check
    // that a long unknown switch still means nothing, and that a long unclosed quoted name still
    // means configure.
    EXPECT_EQ(ParseSaverCommandLine(nullptr).mode, SAVER_MODE_CONFIGURE);
    std::string longLine = "v.scr /x" + std::string(10000, 'x');
    EXPECT_EQ(ParseSaverCommandLine(longLine.c_str()).mode, SAVER_MODE_NOTHING);
    std::string longName = "\"" + std::string(10000, 'n');
    EXPECT_EQ(ParseSaverCommandLine(longName.c_str()).mode, SAVER_MODE_CONFIGURE);
}

// The fields mirror SaverTickPlan. againInThisTick, bounceStep and drawPreview are left out
// because each of them is true for exactly one state, and the loop derives them from that state.
struct TickCase {
    int state;
    bool actionRuns, pictureLoaded, isSecure;
    const char* log;
    int next;
    bool closes;
    unsigned period;
    const char* picture;
};

// State 999 is covered three ways: with a picture it goes to 1000 at 100 ms, with a password and
// no picture it stays at 999, and otherwise it closes to 18. The last three rows check that states
// outside the enumeration, on either side, go to 17.
const TickCase kTickCases[] = {
    {0, false, false, false, "-- 0 --", 1, false, 0, nullptr},
    {1, true, false, false, "-- 1 --", 16, false, 500, nullptr},
    {1, false, false, false, "-- 1 --", 998, false, 500, nullptr},
    {16, false, false, false, nullptr, 16, false, 0, nullptr},
    {17, false, false, false, nullptr, 18, true, 0, nullptr},
    {18, false, false, false, nullptr, 19, false, 0, nullptr},
    {19, false, false, false, nullptr, 19, false, 0, nullptr},
    {996, false, false, false, "-- 996 --", 999, false, 0, "BITMAP64"},
    {997, false, false, false, "-- 997 --", 999, false, 0, "FARBEN"},
    {998, false, false, false, "-- 998 --", 999, false, 0, "SPEICHER"},
    {999, false, true, false, nullptr, 1000, false, 100, nullptr},
    {999, false, false, true, nullptr, 999, false, 0, nullptr},
    {999, false, false, false, nullptr, 18, true, 0, nullptr},
    {1000, false, false, false, nullptr, 1000, false, 0, nullptr},
    {-1, false, false, false, nullptr, -1, false, 0, nullptr},
    {2, false, false, false, "-- ??? --", 17, false, 0, nullptr},
    {-7, false, false, false, "-- ??? --", 17, false, 0, nullptr},
    {1001, false, false, false, "-- ??? --", 17, false, 0, nullptr},
};

TEST(SaverStates, EachTickLeadsToItsNextState)
{
    for (const TickCase& c : kTickCases) {
        SaverTickPlan p = PlanSaverTick(c.state, c.actionRuns, c.pictureLoaded, c.isSecure);
        EXPECT_STREQ(p.logLine, c.log) << c.state;
        EXPECT_EQ(p.next, c.next) << c.state;
        EXPECT_EQ(p.closes, c.closes) << c.state;
        EXPECT_EQ(p.period, c.period) << c.state;
        EXPECT_STREQ(p.errorPicture, c.picture) << c.state;
        EXPECT_EQ(p.againInThisTick, c.state == 0) << c.state;
        EXPECT_EQ(p.bounceStep, c.state == 1000) << c.state;
        EXPECT_EQ(p.drawPreview, c.state == -1) << c.state;
    }
    // The periods are pinned too, because the state rows above expect 500 and 100 literally.
    EXPECT_EQ(kStartPeriod, 400u);
    EXPECT_EQ(kRunPeriod, 500u);
    EXPECT_EQ(kBouncePeriod, 100u);
}

TEST(SaverInput, KeysEndTheSaverButPauseAndTheLockKeys)
{
    // Pause is the only key that does nothing at all.
    EXPECT_EQ(ClassifySaverKey(0x13), KEY_IGNORED);
    for (unsigned key : {0x2Au, 0x2Cu, 0x90u, 0x91u})
        EXPECT_EQ(ClassifySaverKey(key), KEY_HIDES_CURSOR) << key;
    // Ordinary keys, shift and a function key all end the saver, standing in for every key not
    // singled out.
    for (unsigned key : {0x41u, 0x0Du, 0x1Bu, 0x20u, 0x10u, 0x7Bu})
        EXPECT_EQ(ClassifySaverKey(key), KEY_ENDS) << key;
}

// Each threshold is tested at the last kept value and the first ending value, in both directions.
// States 1, 0 and -1 never end on a move, however large; 17 and 1000 do.
TEST(SaverInput, MovesBeyondTheThresholdEndTheSaverOnceRunning)
{
    const struct {
        int state, dx, dy;
        bool ends;
    } cases[] = {
        {16, 24, 0, false}, {16, -24, 0, false}, {16, 0, 16, false}, {16, 0, -16, false}, {16, 25, 0, true},
        {16, -25, 0, true}, {16, 0, 17, true},   {16, 0, -17, true}, {1, 100, 100, false}, {0, 100, 0, false},
        {-1, 100, 0, false}, {1000, 0, 17, true}, {17, 30, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MouseMoveEnds(c.state, c.dx, c.dy), c.ends) << c.state << " " << c.dx << " " << c.dy;
}

TEST(SaverInput, ClicksAreGatedAndActivationIsLoggedAndSwallowed)
{
    const unsigned buttons[] = {0x0201, 0x0202, 0x0204, 0x0205, 0x0207, 0x0208};
    for (unsigned b : buttons)
        for (int state : {-1, 0, 1, 15, 16, 1000}) {
            SaverInputRoute r;
            ASSERT_TRUE(RouteSaverInput(b, 0, state, &r));
            EXPECT_EQ(r.toDefault, state >= 16) << b << " " << state;
            EXPECT_EQ(r.logName, nullptr);
        }
    // The activation messages are swallowed and named whatever their wParam. For WM_SYSCOMMAND,
    // the masked command decides: 0xF142 counts as screen-save, while 0xF060 goes on unlogged.
    const struct {
        unsigned message;
        uintptr_t wParam;
        bool toDefault;
        const char* name;
    } cases[] = {
        {0x0006, 0, false, "WM_ACTIVATE"},
        {0x001C, 1, false, "WM_ACTIVATEAPP"},
        {0x0021, 0, false, "WM_MOUSEACTIVATE"},
        {0x0215, 0, false, "WM_CAPTURECHANGED"},
        {0x0112, 0xF140, false, "WM_SYSCOMMAND / SC_SCREENSAVE"},
        {0x0112, 0xF142, false, "WM_SYSCOMMAND / SC_SCREENSAVE"},
        {0x0112, 0xF060, true, nullptr},
    };
    for (const auto& c : cases) {
        SaverInputRoute r;
        ASSERT_TRUE(RouteSaverInput(c.message, c.wParam, 16, &r)) << c.message;
        EXPECT_EQ(r.toDefault, c.toDefault) << c.message;
        EXPECT_STREQ(r.logName, c.name) << c.message;
    }
    SaverInputRoute r;
    // Messages outside the covered set return false, so the window procedure handles them in its
    // usual way.
    EXPECT_FALSE(RouteSaverInput(0x0203, 0, 16, &r)) << "double clicks go on";
    EXPECT_FALSE(RouteSaverInput(0x020A, 0, 16, &r)) << "the wheel goes on";
}

TEST(SaverBounce, StartsAtTheCentreTurnsAtTheEdgesAndEnds)
{
    SaverBounce b = {0, 0, 0, 0, 0};
    // The centre is (800 - 400) / 2 = 200 and (600 - 80) / 2 = 260, and the first step adds 1 to
    // each.
    ASSERT_EQ(StepBounce(&b, 800, 600, 400, 80, false), BOUNCE_DRAW);
    EXPECT_EQ(b.x, 201);
    EXPECT_EQ(b.y, 261);

    // Right edge: x > 800 - 400 - 10 turns; left edge: x <= 1.
    b = SaverBounce{389, 100, 1, 1, 0};
    // 390 is not above 390, so dx stays 1; on the next step, 391 exceeds it and dx turns.
    StepBounce(&b, 800, 600, 400, 80, false);
    EXPECT_EQ(b.x, 390);
    EXPECT_EQ(b.dx, 1);
    StepBounce(&b, 800, 600, 400, 80, false);
    EXPECT_EQ(b.x, 391);
    EXPECT_EQ(b.dx, -1);
    b = SaverBounce{3, 100, -1, 1, 0};
    // Going from 3 to 2 keeps dx; 2 to 1 reaches the <= 1 limit and turns.
    StepBounce(&b, 800, 600, 400, 80, false);
    EXPECT_EQ(b.dx, -1);
    StepBounce(&b, 800, 600, 400, 80, false);
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.dx, 1);
    // The vertical limit is 600 - 80 - 10 = 510, so moving from 510 to 511 turns dy.
    b = SaverBounce{100, 510, 1, 1, 0};   // 511 > 600 - 80 - 10
    StepBounce(&b, 800, 600, 400, 80, false);
    EXPECT_EQ(b.dy, -1);

    b = SaverBounce{0, 0, 0, 0, 0};
    // Steps 1 to 4999 draw, and the 5000th returns BOUNCE_ENDS because no password is asked.
    for (int i = 1; i < 5000; i++)
        ASSERT_EQ(StepBounce(&b, 800, 600, 400, 80, false), BOUNCE_DRAW) << i;
    EXPECT_EQ(StepBounce(&b, 800, 600, 400, 80, false), BOUNCE_ENDS);
    // With a password, the step that reaches 5000 resets the count to 0 and still draws.
    b = SaverBounce{0, 0, 0, 0, 4999};
    EXPECT_EQ(StepBounce(&b, 800, 600, 400, 80, true), BOUNCE_DRAW);
    EXPECT_EQ(b.ticks, 0);
}

TEST(SaverPassword, TheDelayCountsAcrossTheTickCountsWrap)
{
    // Across the wrap the difference is 0x2000 = 8192 ms, within 15000; the later case, 0x5000 =
    // 20480 ms, is beyond it.
    EXPECT_TRUE(WithinPasswordDelay(0xFFFFF000u, 0x00001000u, 15));
    // The limit itself counts as within: 15000 ms is inside, while 15001 is not.
    EXPECT_TRUE(WithinPasswordDelay(1000, 16000, 15));
    EXPECT_FALSE(WithinPasswordDelay(1000, 16001, 15));
    EXPECT_FALSE(WithinPasswordDelay(0xFFFFF000u, 0x00004000u, 15));
    // A zero or negative delay leaves only the very same tick inside.
    EXPECT_TRUE(WithinPasswordDelay(5, 5, 0));
    EXPECT_FALSE(WithinPasswordDelay(5, 6, 0));
    EXPECT_FALSE(WithinPasswordDelay(5, 6, -3));
}

TEST(SaverCover, SpansTheUnionOfTheMonitors)
{
    SaverRect all = {0, 0, 0, 0};
    // The second monitor lies left of the primary, so the union widens to -640 and the width
    // becomes 640 + 800.
    AddMonitorToUnion(&all, SaverRect{0, 0, 800, 600});
    AddMonitorToUnion(&all, SaverRect{-640, 0, 0, 480});
    int x, y, w, h;
    CoverWindowPlace(all, &x, &y, &w, &h);
    EXPECT_EQ(x, -640);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1440);
    EXPECT_EQ(h, 600);

    // A monitor inside the first one changes nothing.
    all = SaverRect{0, 0, 0, 0};
    AddMonitorToUnion(&all, SaverRect{0, 0, 800, 600});
    AddMonitorToUnion(&all, SaverRect{0, 0, 640, 480});
    CoverWindowPlace(all, &x, &y, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

}  // namespace
