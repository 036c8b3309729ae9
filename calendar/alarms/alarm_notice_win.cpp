// The notice of a due appointment (dialog 102): OK, or Snooze for `Snooze`
// more minutes.
#include "alarms/alarms.h"
#include "alarms/alarm_res.h"
#include "alarms/alarm_state.h"

#include <cstdio>
#include <cstring>

#include "base/app.h"
#include "settings/settings.h"
#include "text/text.h"

// While answerNotice is set, ShowAlarmNotice takes the answer from it instead of opening the
// dialog.
AlarmSeams gAlarmSeams;

namespace {

// State of the single open notice: the index with the generation it is valid for, a copy of the
// name to find the record again after the array changed, and the kind to restore after a test.
struct Notice {
    bool open;
    int index;
    unsigned generation;
    char name[ALARM_NAME_SIZE];
    int test;
    uint16_t kind;
    HFONT font;
    HICON icon;
};
Notice gNotice;

// The notice's record: by its index while the array stands as it was, else by name.
AlarmRecord* NoticeRecord()
{
    if (gAlarmGeneration == gNotice.generation)
        return gNotice.index < gAlarmCount ? &gAlarms[gNotice.index] : nullptr;
    int i = FindAlarmByName(gAlarms, gAlarmCount, gNotice.name);
    return i >= 0 ? &gAlarms[i] : nullptr;
}

// If the record is gone, the notice ends at once, and ShowAlarmNotice finds no record to update.
void OnInitNotice(HWND window)
{
    const AlarmRecord* r = NoticeRecord();
    if (!r) {
        EndDialog(window, IDCANCEL);
        return;
    }
    SetWindowTextA(window, r->name);
    char text[400];
    snprintf(text, sizeof(text), "%02d.%02d.%04d %02d:%02d\n\n%s", r->day, r->month, r->year, r->hour, r->minute,
             r->note);
    SetDlgItemTextA(window, IDC_NOTICE_TIME, text);
    SetDlgItemTextA(window, IDC_NOTICE_NOTE, r->note);
    if (HFONT font = (HFONT)SendMessageA(window, WM_GETFONT, 0, 0)) {
        LOGFONTA lf;
        if (GetObjectA(font, sizeof(lf), &lf)) {
            // One eighth larger and semibold: a height of -16 becomes -18, with the sign and so
            // the meaning of the size kept.
            lf.lfHeight = lf.lfHeight + lf.lfHeight / 8;
            lf.lfWeight = 600;
            gNotice.font = CreateFontIndirectA(&lf);
            if (gNotice.font) {
                SendDlgItemMessageA(window, IDC_NOTICE_TIME, WM_SETFONT, (WPARAM)gNotice.font, TRUE);
                SendDlgItemMessageA(window, IDC_NOTICE_NOTE, WM_SETFONT, (WPARAM)gNotice.font, TRUE);
            }
        }
    }
    gNotice.icon = (HICON)LoadImageA(gInstance, "UHR", IMAGE_ICON, 32, 32, 0);
    if (gNotice.icon) {
        SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)gNotice.icon);
        SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)gNotice.icon);
    }
    SetDlgItemTextA(window, IDC_NOTICE_OK, GetLangText("MAIN", "OK", "OK"));
    SetDlgItemTextA(window, IDC_NOTICE_SNOOZE, GetLangText("ALARM", "SNOOZE", "Snooze"));
    SetForegroundWindow(window);
}

}  // namespace

void ResetAlarmSeams()
{
    gAlarmSeams.answerNotice = nullptr;
}

bool IsAlarmNoticeOpen()
{
    return gNotice.open;
}

void ShowAlarmNotice(int index, int test)
{
    // One notice at a time; a second call while one is open returns without showing anything.
    if (gNotice.open || index < 0 || index >= gAlarmCount)
        return;
    gNotice = Notice();
    gNotice.open = true;
    gNotice.index = index;
    gNotice.generation = gAlarmGeneration;
    lstrcpynA(gNotice.name, gAlarms[index].name, sizeof(gNotice.name));
    gNotice.test = test;
    gNotice.kind = gAlarms[index].repeatKind;

    int answer;
    // The dialog is modal, so this call blocks; the editor cannot open meanwhile, but a reload can
    // change the array, which NoticeRecord then handles.
    if (gAlarmSeams.answerNotice)
        answer = gAlarmSeams.answerNotice(index);
    else
        answer = (int)DialogBoxParamA(gInstance, MAKEINTRESOURCEA(IDD_ALARMNOTICE), nullptr, AlarmNoticeDialogProc, 0);

    if (AlarmRecord* r = NoticeRecord()) {
        // Found again by name in a reloaded array: it has fired today there too.
        if (gAlarmGeneration != gNotice.generation && !test)
            MarkAlarmFired(r, AlarmNow());
        // Only OK counts as done; Snooze and Cancel both go in as not done, together with the
        // snooze minutes from the settings.
        ApplyAlarmAnswer(r, answer == IDC_NOTICE_OK || answer == IDOK, gSettings.Snooze);
        // A test keeps the record's schedule: pending snoozes are dropped and the kind saved
        // before the dialog is put back.
        if (test) {
            r->snoozeLeft = 0;
            r->repeatKind = gNotice.kind;
        }
    }
    gNotice.open = false;
}

INT_PTR CALLBACK AlarmNoticeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: OnInitNotice(window); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDC_NOTICE_OK: EndDialog(window, IDC_NOTICE_OK); return TRUE;
        case IDC_NOTICE_SNOOZE: EndDialog(window, IDC_NOTICE_SNOOZE); return TRUE;
        case IDCANCEL: EndDialog(window, IDCANCEL); return TRUE;
        default: return FALSE;
        }
    case WM_HELP: ShowHelp(window, nullptr, 12); return TRUE;
    case WM_DESTROY:
        // The font and icon belong to this notice and are freed when it closes, so the next notice
        // creates its own.
        if (gNotice.font)
            DeleteObject(gNotice.font);
        if (gNotice.icon)
            DestroyIcon(gNotice.icon);
        gNotice.font = nullptr;
        gNotice.icon = nullptr;
        return FALSE;
    default: return FALSE;
    }
}
