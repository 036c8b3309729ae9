// The rules of the month-calendar popup without windows: the bold days of
// the months the control shows, the smallest size that shows one month
// whole, and the keys of the control.
#pragma once

#include <cstdint>

// States of `count` consecutive months from (month, year): bit d - 1 of a
// month's state makes day d bold, for Saturdays, Sundays and, with a region,
// its public holidays.
void ComputeMonthDayStates(int month, int year, int count, int region, uint32_t* states);

// A stored window size (width, height) grows to the control's minimum plus the
// frame (window size minus client size) where it is smaller; true when it grew.
bool ApplyMonthCalendarMinimum(int* width, int* height, int frameWidth, int frameHeight, int minWidth,
                               int minHeight);

enum MonthKeyAction { kMonthKeyPass, kMonthKeySwallow, kMonthKeyHide, kMonthKeyToday };
// Key-up and character messages (0x0101, 0x0102) of the control: Tab is
// swallowed, Esc hides the popup, Home (key-up only: character 36 is '$')
// goes to today.
MonthKeyAction MonthKeyActionFor(unsigned message, unsigned key);
