#include "config/page_rules.h"

SaverPageEnabling SaverPageEnablingFor(int calendar, int columnsRandom, int rowsRandom)
{
    SaverPageEnabling e;
    e.columnsRandomBox = e.rowsRandomBox = !calendar;
    e.columnsTrack = e.columnsLabel = !calendar && !columnsRandom;
    e.rowsTrack = e.rowsLabel = !calendar && !rowsRandom;
    e.fontButton = calendar != 0;
    // With the calendar on both flags are off (LoadSettings and the calendar box
    // clear them), so the numbers show.
    e.columnsNumberShown = calendar || !columnsRandom;
    e.rowsNumberShown = calendar || !rowsRandom;
    return e;
}
