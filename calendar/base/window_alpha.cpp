/*
 * Maps a percent, clamped to 20..100, onto alpha; 90 gives 229.
 */
#include "base/window_alpha.h"

int WindowAlphaFromPercent(int percent)
{
    if (percent < 20)
        percent = 20;
    if (percent > 100)
        percent = 100;
    return percent * 255 / 100;
}
