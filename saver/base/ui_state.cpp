/*
 * Holds the state the saver's threads share and zeroes its four fields.
 */
#include "base/ui_state.h"

SaverUiState gSaverUi;

void ClearSaverUiState()
{
    gSaverUi.state = 0;
    gSaverUi.closing = 0;
    gSaverUi.isNT = 0;
    gSaverUi.isSecure = 0;
}
