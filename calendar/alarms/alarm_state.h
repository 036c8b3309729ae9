// The appointments in memory and the state the due check, the notice and the
// editor share; also the notice's seam for the tests.
#pragma once

#include <windows.h>

#include "alarms/alarm_record.h"
#include "alarms/alarm_rules.h"

extern AlarmRecord gAlarms[ALARM_MAX];
extern int gAlarmCount;
extern int gAlarmCurrent;        // the editor's current record
extern int gAlarmEditing;        // the editor is open: the due check does nothing
// Counts loads, sorts and deletions: a notice that closes after one finds its
// record again by name, and the due pass that opened it ends there.
extern unsigned gAlarmGeneration;

// The moment now by the program's clock (GetClockTime).
AlarmTime AlarmNow();

// The notice as the due check and the editor's Test see it.
struct AlarmSeams {
    // Answers the notice of record `index` instead of dialog 102: IDOK,
    // IDC_NOTICE_SNOOZE or IDCANCEL. NULL: the dialog opens.
    int (*answerNotice)(int index);
};
extern AlarmSeams gAlarmSeams;
void ResetAlarmSeams();

// Whether a notice is open (its modal loop still dispatches the main dialog's timer).
bool IsAlarmNoticeOpen();
// Shows the notice of record `index` modally and applies its answer; returns
// once it is closed.
void ShowAlarmNotice(int index, int test);
// Forgets the minute of the last due check, so the next check runs.
void ResetAlarmCheckMinute();
