// The due check on the main dialog's timer and the three actions.
#include "alarms/alarms.h"
#include "alarms/alarm_state.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <climits>
#include <cstring>

#include "base/app.h"
#include "base/seams.h"
#include "base/test_call_log.h"
#include "sound/sound.h"

namespace {

int32_t gLastCheckMinute = INT32_MIN;
// Set through a pass: a message loop inside it (a notice, a message box, the
// shell) may dispatch the timer again, and that check must not start a second pass.
bool gChecking = false;

void StartProgram(HWND owner, const char* line)
{
    char program[MAX_PATH], arguments[MAX_PATH];
    lstrcpynA(program, line, MAX_PATH);
    lstrcpynA(arguments, PathGetArgsA(program), MAX_PATH);
    PathRemoveArgsA(program);
    PathUnquoteSpacesA(program);
    ShellExecuteA(owner, "open", program, arguments, "", SW_SHOWNORMAL);
}

}  // namespace

void ResetAlarmCheckMinute()
{
    gLastCheckMinute = INT32_MIN;
}

void CheckAlarmsDue(HWND owner)
{
    SYSTEMTIME clock;
    GetClockTime(&clock);
    LogStandInCall("CheckAlarmsDue %04d-%02d-%02d %02d:%02d:%02d", clock.wYear, clock.wMonth, clock.wDay, clock.wHour,
                   clock.wMinute, clock.wSecond);
    // A check that cannot run now leaves the minute unremembered, so the next
    // tick of the same minute still counts.
    if (gAlarmEditing || IsAlarmNoticeOpen() || gChecking)
        return;
    AlarmTime now = MakeAlarmTime(clock.wYear, clock.wMonth, clock.wDay, clock.wHour, clock.wMinute);
    int32_t minute = AlarmMinuteStamp(now);
    if (minute == gLastCheckMinute)
        return;
    gLastCheckMinute = minute;

    gChecking = true;
    const unsigned generation = gAlarmGeneration;
    bool fired = false;
    for (int i = 0; i < gAlarmCount; i++) {
        if (!StepAlarmDue(&gAlarms[i], now))
            continue;
        fired = true;
        ClearAlarmFired(&gAlarms[i]);
        RunAlarmAction(owner, i, 0);
        // Reloaded or re-sorted under an open notice: the indices no longer
        // hold; the rest wait for the next minute.
        if (gAlarmGeneration != generation)
            break;
    }
    if (fired)
        SaveAlarmFile(owner);
    gChecking = false;
}

int RunAlarmAction(HWND owner, int index, int test)
{
    if (index < 0 || index >= gAlarmCount)
        return 0;
    AlarmRecord* r = &gAlarms[index];
    if (r->repeatKind == ALARM_OFF)
        return 0;
    if (!test)
        MarkAlarmFired(r, AlarmNow());
    int result = 0;
    switch (r->action) {
    case ALARM_NOTICE:
        MessageBeep(MB_ICONEXCLAMATION);
        result = !test && r->repeatKind == ALARM_ONCE;
        ShowAlarmNotice(index, test);   // r may stand for another record afterwards
        break;
    case ALARM_SOUND:
    case ALARM_PROGRAM:
        if (!test && r->repeatKind == ALARM_ONCE) {
            r->repeatKind = ALARM_OFF;
            result = 1;
        }
        if (strlen(r->path) <= 2)
            break;
        if (r->action == ALARM_PROGRAM)
            StartProgram(owner, r->path);
        else if (gSoundLoaded)
            PlaySoundFile(r->path);
        break;
    default: break;
    }
    return result;
}
