/*
 * Holds the function table through which every replaceable edge is called. It starts as the system
 * table, and ResetSaverSeams copies that table back. SetUpSaverTestSeams swaps single entries for
 * the test clock, a message-box file and a fixed seed, each only when its environment variable is
 * set.
 */
#include "base/seams.h"

#include <shellapi.h>

#include <cstdlib>

#include "common/win/html_help.h"
#include "imaging/is5.h"
#include "common/win/module.h"
#include "common/win/test_environment.h"
#include "action/action_test_hooks.h"

namespace {

int SystemMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

INT_PTR SystemShellOpen(HWND owner, const char* verb, const char* file)
{
    return (INT_PTR)ShellExecuteA(owner, verb, file, nullptr, nullptr, SW_SHOWNORMAL);
}

DWORD SystemComctlVersion()
{
    return GetDllVersion("comctl32.dll");
}

void SystemLocalTime(SYSTEMTIME* now)
{
    GetLocalTime(now);
}

unsigned ClockSeed()
{
    SYSTEMTIME now;
    // The time is read through the seam, so a test clock also drives the seed: Tuesday (wDayOfWeek
    // 2) at 250 ms gives 3 x 250 = 750.
    gSaverSeams.localTime(&now);
    return (unsigned)(now.wDayOfWeek + 1) * now.wMilliseconds;
}

const SaverSeams kSystemSeams = {SystemMessageBox, SystemShellOpen, CallHtmlHelp, SystemComctlVersion, SystemLocalTime,
                                 ClockSeed, is5_HBITMAPToRGB, is5_RGBToHBITMAP};

// The test build's clock and seed.
TestClock gTestClock;
char gMessageBoxFile[MAX_PATH];
unsigned gTestSeed;

void TestLocalTime(SYSTEMTIME* now)
{
    ReadTestClock(&gTestClock, 1.0, now);
}

unsigned TestSeed()
{
    return gTestSeed;
}

int FileMessageBox(HWND, const char* text, const char* caption, UINT flags)
{
    AppendMessageBoxRecord(gMessageBoxFile, text, caption, flags);
    // IDOK is returned so the caller goes on as if the user had confirmed the box.
    return IDOK;
}

}  // namespace

SaverSeams gSaverSeams = kSystemSeams;

void ResetSaverSeams()
{
    gSaverSeams = kSystemSeams;
}

void SetUpSaverTestSeams()
{
    SetUpActionTestHooks();
    char value[MAX_PATH];
    // A clock string that StartTestClock rejects leaves the system clock in place.
    if (GetEnvironmentVariableA("VESKO_TEST_CLOCK", value, sizeof(value)) && StartTestClock(value, &gTestClock))
        gSaverSeams.localTime = TestLocalTime;
    if (GetEnvironmentVariableA("VESKO_TEST_MSGBOX", gMessageBoxFile, sizeof(gMessageBoxFile)))
        gSaverSeams.messageBox = FileMessageBox;
    if (GetEnvironmentVariableA("VESKO_TEST_SEED", value, sizeof(value))) {
        // A value that strtoul cannot read gives a seed of 0, but the seam is still switched.
        gTestSeed = (unsigned)strtoul(value, nullptr, 10);
        gSaverSeams.randomSeed = TestSeed;
    }
}
