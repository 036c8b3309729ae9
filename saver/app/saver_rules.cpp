/*
 * Holds the saver's decisions without any window calls. PlanSaverTick maps one timer state, plus
 * three facts the caller found out, to a SaverTickPlan that the caller carries out. The other
 * functions classify keys, mouse moves and input messages, advance the error picture's bounce,
 * test the password delay and build the monitor union. Nothing here keeps state of its own. The
 * bounce keeps its position in a SaverBounce owned by the caller, and the current state is passed
 * in on every call.
 */
#include "app/saver_rules.h"

#include <cstdlib>

namespace {

// Message numbers of the platform, so that this file stays portable.
const unsigned kActivate = 0x0006, kActivateApp = 0x001C, kMouseActivate = 0x0021, kCaptureChanged = 0x0215;
// WM_SYSCOMMAND is recognised by its message number, and SC_SCREENSAVE is compared only after
// wParam is masked in RouteSaverInput.
const unsigned kSysCommand = 0x0112, kScreenSave = 0xF140;
// These are the six button messages that RouteSaverInput gates by state. Any other mouse message
// is not matched here, so it goes back to the caller unrouted.
const unsigned kButtons[] = {0x0201, 0x0202, 0x0204, 0x0205, 0x0207, 0x0208};

}  // namespace

// The plan starts out changing nothing: next equals state, period 0 and every flag off. Each case
// sets only what its state needs, so states 16, 19 and 1000 stay where they are, and 19 is the
// resting end.
SaverTickPlan PlanSaverTick(int state, bool actionThreadRuns, bool pictureLoaded, bool isSecure)
{
    SaverTickPlan plan = {nullptr, state, false, false, 0, nullptr, false, false};
    switch (state) {
    case STATE_PREVIEW:
        plan.drawPreview = true;
        break;
    case STATE_START:
        plan.logLine = "-- 0 --";
        plan.next = STATE_STARTING;
        // State 0 has no wait of its own. The caller loops and runs state 1 within the same timer
        // tick.
        plan.againInThisTick = true;
        break;
    case STATE_STARTING:
        plan.logLine = "-- 1 --";
        // Without the action thread there is nothing to show, so state 1 leads to the error state
        // 998 instead of 16. The 500 ms period is set either way.
        plan.next = actionThreadRuns ? STATE_RUNNING : STATE_NO_ACTION;
        plan.period = kRunPeriod;
        break;
    case STATE_RUNNING:
    case STATE_ENDED:
        break;
    case STATE_END:
        // The caller posts the close. The next state, 18, then goes to 19 on the following tick
        // and rests there.
        plan.closes = true;
        plan.next = STATE_ENDING;
        break;
    case STATE_ENDING:
        plan.next = STATE_ENDED;
        break;
    case STATE_NO_BLIT:
        plan.logLine = "-- 996 --";
        // The three error states differ only in the resource name they ask the caller to load. All
        // three continue at 999, which shows that picture.
        plan.errorPicture = "BITMAP64";
        plan.next = STATE_ERROR_PICTURE;
        break;
    case STATE_FEW_COLOURS:
        plan.logLine = "-- 997 --";
        plan.errorPicture = "FARBEN";
        plan.next = STATE_ERROR_PICTURE;
        break;
    case STATE_NO_ACTION:
        plan.logLine = "-- 998 --";
        plan.errorPicture = "SPEICHER";
        plan.next = STATE_ERROR_PICTURE;
        break;
    case STATE_ERROR_PICTURE:
        // Three outcomes are possible. A loaded picture starts the 100 ms bounce. A missing
        // picture with a password asked leaves the plan empty, so 999 repeats next tick. A missing
        // picture without a password closes the saver.
        if (pictureLoaded) {
            plan.next = STATE_BOUNCE;
            plan.period = kBouncePeriod;
        } else if (!isSecure) {
            // Ends as state 17 does.
            plan.closes = true;
            plan.next = STATE_ENDING;
        }
        break;
    case STATE_BOUNCE:
        plan.bounceStep = true;
        break;
    default:
        // Any unlisted state, such as 2, -7 or 1001, is logged and sent to 17, the same end path
        // that a key takes.
        plan.logLine = "-- ??? --";
        plan.next = STATE_END;
        break;
    }
    return plan;
}

SaverKeyAction ClassifySaverKey(unsigned virtualKey)
{
    // The state is not consulted, so the same key gets the same answer in start-up, while running
    // and in the error states.
    switch (virtualKey) {
    case 0x13:   // VK_PAUSE
        return KEY_IGNORED;
    case 0x2A:   // VK_PRINT
    case 0x2C:   // VK_SNAPSHOT
    case 0x90:   // VK_NUMLOCK
    case 0x91:   // VK_SCROLL
        return KEY_HIDES_CURSOR;
    default:
        return KEY_ENDS;
    }
}

bool MouseMoveEnds(int state, int dx, int dy)
{
    // Each axis is tested on its own with a strict >. A move of 24 across or 16 down is kept,
    // while 25 or 17 ends the saver. Because the test is >=, states 17 to 19 and the 99x and 1000
    // error states end on a move too.
    return state >= STATE_RUNNING && (abs(dx) > 24 || abs(dy) > 16);
}

bool InputPassesGate(int state)
{
    // The comparison is numeric. States 16 upward, including 17 to 19 and 996 to 1000, pass; -1,
    // 0, 1 and 15 are swallowed.
    return state >= STATE_RUNNING;
}

// The checks run in order: activation messages, then WM_SYSCOMMAND, then the buttons. The first
// match fills *route and returns true; on false, *route is left untouched.
bool RouteSaverInput(unsigned message, uintptr_t wParam, int state, SaverInputRoute* route)
{
    const struct {
        unsigned message;
        const char* name;
    } activation[] = {{kActivate, "WM_ACTIVATE"},
                      {kActivateApp, "WM_ACTIVATEAPP"},
                      {kMouseActivate, "WM_MOUSEACTIVATE"},
                      {kCaptureChanged, "WM_CAPTURECHANGED"}};
    for (const auto& a : activation)
        if (message == a.message) {
            *route = {false, a.name};
            return true;
        }
    if (message == kSysCommand) {
        // The low four bits of wParam are masked off, so 0xF142 still counts as the screen-save
        // command and is swallowed with a log line. Any other system command goes to the default
        // procedure without a log line.
        if ((wParam & 0xFFF0) == kScreenSave)
            *route = {false, "WM_SYSCOMMAND / SC_SCREENSAVE"};
        else
            *route = {true, nullptr};
        return true;
    }
    for (unsigned button : kButtons)
        if (message == button) {
            *route = {InputPassesGate(state), nullptr};
            return true;
        }
    return false;
}

SaverBounceResult StepBounce(SaverBounce* b, int width, int height, int pictureWidth, int pictureHeight,
                             bool isSecure)
{
    // The tick is counted before drawing. Without a password, the 5000th call ends the bounce.
    // With a password, the count drops to 0 and the same call still draws.
    if (++b->ticks >= 5000) {
        if (!isSecure)
            return BOUNCE_ENDS;
        b->ticks = 0;
    }
    // A coordinate of 0 means "not placed yet", so the picture is centred first. For an 800x600
    // window and a 400x80 picture that gives (200, 260), and after this step's +1 it gives (201,
    // 261).
    int x = b->x ? b->x : (width - pictureWidth) / 2;
    int y = b->y ? b->y : (height - pictureHeight) / 2;
    if (b->dx == 0)
        b->dx = 1;
    if (b->dy == 0)
        b->dy = 1;
    x += b->dx;
    y += b->dy;
    b->x = x;
    b->y = y;
    // The turn only takes effect on the next step. The position just stored is kept even past the
    // limit, so with 800 - 400 - 10 = 390, x reaches 391 before dx flips. On the left, x turns
    // once it is <= 1.
    if (x <= 1 || x > width - pictureWidth - 10)
        b->dx = -b->dx;
    if (y <= 1 || y > height - pictureHeight - 10)
        b->dy = -b->dy;
    return BOUNCE_DRAW;
}

bool WithinPasswordDelay(uint32_t startTick, uint32_t now, int delaySeconds)
{
    // A delay of zero or less gives a limit of 0, so only the very same tick counts as within it.
    // The subtraction wraps in 32 bits: a start of 0xFFFFF000 and now 0x1000 differ by 8192 ms,
    // which is within a 15 s delay.
    uint64_t limit = delaySeconds > 0 ? (uint64_t)delaySeconds * 1000 : 0;
    return (uint64_t)(uint32_t)(now - startTick) <= limit;
}

void AddMonitorToUnion(SaverRect* all, const SaverRect& m)
{
    // Each edge only ever grows, so the order in which monitors are added does not change the
    // result.
    if (m.left < all->left)
        all->left = m.left;
    if (m.top < all->top)
        all->top = m.top;
    if (m.right > all->right)
        all->right = m.right;
    if (m.bottom > all->bottom)
        all->bottom = m.bottom;
}

// Width and height are |left| + right and |top| + bottom. For a union of (-640, 0, 800, 600), the
// window goes at (-640, 0) and is 1440 x 600.
void CoverWindowPlace(const SaverRect& all, int* x, int* y, int* width, int* height)
{
    *x = all.left;
    *y = all.top;
    *width = abs(all.left) + all.right;
    *height = abs(all.top) + all.bottom;
}
