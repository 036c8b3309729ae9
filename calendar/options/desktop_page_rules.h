// Portable rules of the "Desktop" page: which controls are enabled, how the
// ticked controls become settings on apply, when the clock must be rebuilt,
// and the font sizes the choosers may offer.
#pragma once

#define DESKTOP_FIRST_LAYOUT 1
#define DESKTOP_LAST_LAYOUT 5

struct DesktopEnabling {
    bool previous;     // "<" 1690
    bool next;         // ">" 1691
    bool centred;      // 1659
    bool weekdays;     // 1660
    bool weekNumbers;  // 1661
    bool sizes;        // 1580 to 1583
    bool calendar;     // 1054, 1142, 1143
    bool clock;        // 1694, 1695, 1696
};

DesktopEnabling GetDesktopEnabling(int layout, bool calendarOn, bool clockOn);

// "<" stops at the first layout the calendar can draw, ">" at the last.
int PreviousLayout(int layout);
int NextLayout(int layout);

// What the page shows at apply time.
struct DesktopChoice {
    int layout;
    bool centredTicked, weekdaysTicked, weekNumbersTicked, calendarTicked;
    int size;  // 0..3 from the "S" to "XL" radios, -1 when none is selected
};

// The calendar settings the page writes.
struct DesktopValues {
    int layout;
    int centred;
    int weekdays;     // KalenderWTage
    int weekNumbers;  // KalenderWoche
    int size;         // Kalender4Groesse
    int off;          // KeinKalender
};

// Fills the values from the choice; `size` keeps its value at layout 1 and
// when no size radio is selected.
void MapDesktopChoice(const DesktopChoice& choice, DesktopValues* values);

#define CLOCK_FACE_SIZE 32

// The clock values the page keeps a working copy of.
struct ClockValues {
    unsigned colour;
    int on;
    int seconds;
    long height, weight;
    unsigned char italic;
    char face[CLOCK_FACE_SIZE];
};

// Any of the values differs (the face compared as text up to its end).
bool ClockValuesDiffer(const ClockValues& a, const ClockValues& b);

// Point sizes a font chooser may offer: from `wantedMin` to `wantedMax` points,
// narrowed so that the height the chooser gives at `dpi` (-(points * dpi / 72)
// rounded) lies within lowestHeight..highestHeight, the heights the settings
// take back when loading. Returns false when no size fits.
bool FontSizeLimits(int wantedMin, int wantedMax, int lowestHeight, int highestHeight, int dpi, int* minPoints,
                    int* maxPoints);

// The sizes of the calendar font chooser at a layout and of the clock's.
bool CalendarFontSizeLimits(int layout, int dpi, int* minPoints, int* maxPoints);
bool ClockFontSizeLimits(int dpi, int* minPoints, int* maxPoints);
