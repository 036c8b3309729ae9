/*
 * Waits on one handle with MsgWaitForMultipleObjects and pumps this thread's messages between
 * wakes, recomputing the time left from a fixed end tick.
 */
#include "base/dispatch_wait.h"

bool WaitDispatching(HANDLE handle, DWORD milliseconds)
{
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        // The signed difference survives the tick counter's wrap: with end 5 after a wrap and now
        // 0xFFFFFFF0, 21 ms are left.
        const LONG left = LONG(end - GetTickCount());
        if (left <= 0)
            return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        const DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, DWORD(left), QS_ALLINPUT);
        if (r == WAIT_OBJECT_0)
            return true;
        // Any other result, whether a timeout or a failure, ends the wait with a final poll of the
        // handle.
        if (r != WAIT_OBJECT_0 + 1)
            return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The saver's own loop must still see the quit.
            if (message.message == WM_QUIT) {
                PostQuitMessage(int(message.wParam));
                return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}
