/*
 * Holds the portable rules behind the Desktop page: control enabling from the layout and the two
 * switches, clamped layout steps, the apply mapping, clock comparison and font-size limits. Each
 * function depends only on its arguments, so both the Windows page and the tests call them alike.
 */
#include "options/desktop_page_rules.h"

#include <cstring>

DesktopEnabling GetDesktopEnabling(int layout, bool calendarOn, bool clockOn)
{
    DesktopEnabling e;
    e.previous = calendarOn && layout > DESKTOP_FIRST_LAYOUT;
    e.next = calendarOn && layout < DESKTOP_LAST_LAYOUT;
    // Centring applies only at layout 1, weekday names from layout 2 and sizes from layout 4.
    // Every calendar control follows calendarOn.
    e.centred = calendarOn && layout == 1;
    e.weekdays = calendarOn && layout >= 2;
    e.weekNumbers = calendarOn && (layout == 2 || layout == 3 || layout == 5);
    e.sizes = calendarOn && layout >= 4;
    e.calendar = calendarOn;
    e.clock = clockOn;
    return e;
}

int PreviousLayout(int layout)
{
    // A layout above the last steps back to the last, so 9 gives 5.
    if (layout > DESKTOP_LAST_LAYOUT)
        return DESKTOP_LAST_LAYOUT;
    return layout > DESKTOP_FIRST_LAYOUT ? layout - 1 : DESKTOP_FIRST_LAYOUT;
}

int NextLayout(int layout)
{
    if (layout < DESKTOP_FIRST_LAYOUT)
        return DESKTOP_FIRST_LAYOUT;
    return layout < DESKTOP_LAST_LAYOUT ? layout + 1 : DESKTOP_LAST_LAYOUT;
}

void MapDesktopChoice(const DesktopChoice& choice, DesktopValues* values)
{
    values->layout = choice.layout;
    values->centred = choice.centredTicked && choice.layout < 2;
    // Above layout 1 the centring is cleared and a size of 0..3 is taken; otherwise size keeps its
    // value.
    if (choice.layout > 1) {
        values->centred = 0;
        if (choice.size >= 0 && choice.size <= 3)
            values->size = choice.size;
    }
    values->weekdays = choice.layout > 1 && choice.weekdaysTicked;
    values->weekNumbers = choice.layout > 1 && choice.weekNumbersTicked;
    values->off = !choice.calendarTicked;
}

bool ClockValuesDiffer(const ClockValues& a, const ClockValues& b)
{
    return a.colour != b.colour || a.on != b.on || a.seconds != b.seconds || a.height != b.height ||
           a.weight != b.weight || a.italic != b.italic || strncmp(a.face, b.face, CLOCK_FACE_SIZE) != 0;
}

namespace {

// The chooser's height of a point size: points * dpi / 72, rounded half away
// from zero as MulDiv does.
long ChooserHeight(int points, int dpi)
{
    long long scaled = (long long)points * dpi;
    // For example, at 96 dpi 748 points give (143616 + 72) / 144 = 997, so -997, and 749 points
    // give -999.
    return -(long)((scaled * 2 + 72) / 144);
}

}  // namespace

bool FontSizeLimits(int wantedMin, int wantedMax, int lowestHeight, int highestHeight, int dpi, int* minPoints,
                    int* maxPoints)
{
    if (dpi <= 0)
        dpi = 96;
    int low = wantedMin;
    // low rises while the height is too small in size. For the clock at 72 dpi, 8 to 10 points
    // give -8 to -10, all above -11, so low becomes 11.
    while (low <= wantedMax && ChooserHeight(low, dpi) > highestHeight)
        low++;
    int high = wantedMax;
    while (high >= low && ChooserHeight(high, dpi) < lowestHeight)
        high--;
    if (low > high)
        return false;
    *minPoints = low;
    *maxPoints = high;
    return true;
}

bool CalendarFontSizeLimits(int layout, int dpi, int* minPoints, int* maxPoints)
{
    return FontSizeLimits(8, layout == 1 ? 48 : 999, -998, -8, dpi, minPoints, maxPoints);
}

bool ClockFontSizeLimits(int dpi, int* minPoints, int* maxPoints)
{
    return FontSizeLimits(8, 999, -998, -11, dpi, minPoints, maxPoints);
}
