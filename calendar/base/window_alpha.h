// Opacity of the layered notes window and month-calendar popup.
#pragma once

// LWA_ALPHA value for a stored opacity in percent, taken within 20..100 (the
// options page's range; below it the window could not be seen at all).
int WindowAlphaFromPercent(int percent);
