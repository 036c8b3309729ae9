/*
 * Waits in 250 ms shut-down-aware pauses until gShutdown is set.
 */
#include "base/idle_owner.h"

#include "base/app.h"
#include "base/seams.h"

DWORD WINAPI IdleOwnerThread(LPVOID)
{
    while (!gShutdown)
        AppSleepUntilShutdown(250);
    return 0;
}
