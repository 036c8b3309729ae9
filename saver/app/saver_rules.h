// The screen saver's decisions without windows: the timer-16 state machine,
// keys, mouse, the error picture's bounce, the password delay and the union
// of the monitors; portable, so the native build checks them too.
#pragma once

#include <cstdint>

// States of timer 16.
enum {
    STATE_PREVIEW = -1,
    STATE_START = 0,
    STATE_STARTING = 1,
    STATE_RUNNING = 16,
    STATE_END = 17,
    STATE_ENDING = 18,
    STATE_ENDED = 19,
    STATE_NO_BLIT = 996,
    STATE_FEW_COLOURS = 997,
    STATE_NO_ACTION = 998,
    STATE_ERROR_PICTURE = 999,
    STATE_BOUNCE = 1000,
};

// Timer periods in ms: from creation, from state 1 on (and in the preview),
// while an error picture bounces.
const unsigned kStartPeriod = 400;
const unsigned kRunPeriod = 500;
const unsigned kBouncePeriod = 100;

// What one tick of a state does besides its own work, and where it leads.
struct SaverTickPlan {
    const char* logLine;        // NULL: nothing logged
    int next;
    bool againInThisTick;       // state 0 goes on as state 1 at once
    bool closes;                // `closing` = 1 and WM_CLOSE posted
    unsigned period;            // new timer period, 0 to keep it
    const char* errorPicture;   // the error picture to take, or NULL
    bool bounceStep;            // one bounce step (state 1000)
    bool drawPreview;           // the preview picture again (state -1)
};

// actionThreadRuns: state 1's StartActionThread succeeded; pictureLoaded: state
// 999's error picture loaded with its size; isSecure: a password is asked.
SaverTickPlan PlanSaverTick(int state, bool actionThreadRuns, bool pictureLoaded, bool isSecure);

enum SaverKeyAction { KEY_IGNORED, KEY_HIDES_CURSOR, KEY_ENDS };
// Pause is ignored; Print, Print Screen, Num Lock and Scroll Lock only hide
// the cursor; every other key ends the saver, in every state.
SaverKeyAction ClassifySaverKey(unsigned virtualKey);

// A move between two mouse messages ends the saver from state 16 on when it
// is more than 24 pixels across or 16 up or down.
bool MouseMoveEnds(int state, int dx, int dy);

// Clicks and keys go on to the default procedure only from state 16 on.
bool InputPassesGate(int state);

// How the saver window answers a message of input or activation: to the
// default procedure or 0, and the name it logs (NULL for none).
struct SaverInputRoute {
    bool toDefault;
    const char* logName;
};
// Only for the messages this covers: the activation four, WM_SYSCOMMAND and
// the six mouse buttons; false for any other.
bool RouteSaverInput(unsigned message, uintptr_t wParam, int state, SaverInputRoute* route);

// The error picture's bounce on a W x H window.
struct SaverBounce {
    int x, y;       // 0: the centre, taken at the first step
    int dx, dy;     // 0 becomes +1
    int ticks;
};
enum SaverBounceResult { BOUNCE_DRAW, BOUNCE_ENDS };
// One step of 100 ms; at 5000 ticks the bounce ends, or with a password asked
// its count restarts and it goes on. BOUNCE_DRAW: draw at (x, y).
SaverBounceResult StepBounce(SaverBounce* bounce, int width, int height, int pictureWidth, int pictureHeight,
                             bool isSecure);

// Within delaySeconds of startTick no password is asked; the tick count
// wraps after 49.7 days.
bool WithinPasswordDelay(uint32_t startTick, uint32_t now, int delaySeconds);

struct SaverRect {
    int left, top, right, bottom;
};
// Widens the union (from (0, 0, 0, 0)) to hold a monitor.
void AddMonitorToUnion(SaverRect* all, const SaverRect& monitor);
// The cover window over the union: at (left, top), |left| + right wide and
// |top| + bottom high.
void CoverWindowPlace(const SaverRect& all, int* x, int* y, int* width, int* height);
