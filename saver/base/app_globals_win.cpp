/*
 * The saver's resource module, null until WinMain or a test sets it.
 */
#include "base/app.h"

HINSTANCE gSaverInstance = nullptr;
