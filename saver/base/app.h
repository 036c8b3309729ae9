// What every part of the screen saver shares: the module with its resources.
#pragma once

#include <windows.h>

// The module holding the saver's dialogs, icon and pictures: the program
// itself once WinMain ran; tests set a resource module of their own.
extern HINSTANCE gSaverInstance;
