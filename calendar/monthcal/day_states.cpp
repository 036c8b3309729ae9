/*
 * Computes the month calendar's bold-day masks from the dates library, grows a stored window size
 * to the control's minimum, and maps key messages to actions, all without touching a window.
 */
#include "monthcal/day_states.h"

#include "common/dates/dates.h"

void ComputeMonthDayStates(int month, int year, int count, int region, uint32_t* states)
{
    for (int i = 0; i < count; i++) {
        uint32_t state = 0;
        int days = DaysInMonth(month, year);
        // The d <= 31 bound keeps the shift inside 32 bits whatever DaysInMonth returns.
        for (int d = 1; d <= days && d <= 31; d++) {
            int weekday = GetWeekday(d, month, year);
            // Weekdays 0 and 6 are taken as the weekend; region 0 skips the holiday lookup.
            if (weekday == 0 || weekday == 6 || (region != 0 && IsPublicHoliday(d, month, year, region)))
                state |= 1u << (d - 1);
        }
        states[i] = state;
        // Moves to the next month, wrapping December to January of the next year.
        if (++month > 12) {
            month = 1;
            year++;
        }
    }
}

bool ApplyMonthCalendarMinimum(int* width, int* height, int frameWidth, int frameHeight, int minWidth,
                               int minHeight)
{
    bool grew = false;
    // Compares the client part: a width of 140 in a frame of 16 leaves 124, below 220, so the
    // width becomes 236.
    if (*width - frameWidth < minWidth) {
        *width = minWidth + frameWidth;
        grew = true;
    }
    if (*height - frameHeight < minHeight) {
        *height = minHeight + frameHeight;
        grew = true;
    }
    return grew;
}

MonthKeyAction MonthKeyActionFor(unsigned message, unsigned key)
{
    const unsigned keyUp = 0x0101, character = 0x0102;
    if (message != keyUp && message != character)
        return kMonthKeyPass;
    switch (key) {
    case 0x09: return kMonthKeySwallow;
    case 0x1B: return kMonthKeyHide;
    case 0x24: return message == keyUp ? kMonthKeyToday : kMonthKeyPass;
    default: return kMonthKeyPass;
    }
}
