// Which controls of the settings page are enabled or shown, by the three
// flags that decide it; portable, so the native build checks it too.
#pragma once

struct SaverPageEnabling {
    bool columnsRandomBox, rowsRandomBox;   // 1069, 1070
    bool columnsTrack, columnsLabel;        // 1018, 1015
    bool rowsTrack, rowsLabel;              // 1022, 1016
    bool fontButton;                        // 1066
    bool columnsNumberShown, rowsNumberShown;   // 1020, 1023
};

// The random boxes only without the calendar; a grid trackbar and its label
// only without the calendar and without chance for it; the font only with the
// calendar; a number hidden while its count is drawn at random.
SaverPageEnabling SaverPageEnablingFor(int calendar, int columnsRandom, int rowsRandom);
