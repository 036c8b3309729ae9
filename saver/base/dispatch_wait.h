// Waiting on the UI thread without stopping its messages.
#pragma once

#include <windows.h>

// Waits up to `milliseconds` for `handle` while the thread's messages go on
// (the cover and action threads move and draw windows of this thread). A
// WM_QUIT is posted again for the message loop and ends the wait. True when
// the handle was signalled.
bool WaitDispatching(HANDLE handle, DWORD milliseconds);
