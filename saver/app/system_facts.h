// What the system says about passwords and its platform.
#pragma once

#include <windows.h>

// Non-zero when the saver may end: on NT the system asks by itself; on
// Windows 9x PASSWORD.CPL's VerifyScreenSavePwd decides.
int VerifyPassword(HWND window);
int IsWindowsNT();
// "ScreenSaverIsSecure" of the policy key, else of "Control Panel\Desktop":
// 1 as REG_DWORD or "1" as REG_SZ (NT stores text).
int IsScreenSaverSecure();
// "Password Delay" in seconds when it is a 4-byte REG_DWORD, else 15.
int GetPasswordDelay();
