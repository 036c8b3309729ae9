// The "Wecker" page: the appointment file, snooze time, auto-delete, sound
// device and volume.
#include "options/options.h"

#include <commctrl.h>

#include <cstdio>
#include <initializer_list>

#include "alarms/alarms.h"
#include "base/app.h"
#include "base/seams.h"
#include "options/option_rules.h"
#include "options/options_res.h"
#include "options/page_helpers.h"
#include "settings/settings.h"
#include "sound/sound.h"
#include "text/text.h"

namespace {

const int kHelpTopic = 5;
// Devices are numbered from 1, both for GetSoundDeviceName and in SndDevice. The combo's index is
// that number minus 1, and at most 29 devices are listed.
const int kMaxDevices = 29;
// These are the snooze trackbar's limits in minutes. OnApply also raises any lower position to 2.
const int kSnoozeMin = 2, kSnoozeMax = 60;

HICON gDayIcon = nullptr;
HICON gAlarmIcon = nullptr;
// The values the page opened with, for a cancel and to tell a new file.
char gOpenedAlarmFile[MAX_PATH];
// OnTrackbar writes gSettings.Snooze at once, so PSN_RESET puts this value back. It is renewed at
// each apply.
int gOpenedSnooze = 0;

int TrackbarPosition(HWND page, int id)
{
    return (int)SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0);
}

void ShowSnoozeText(HWND page)
{
    char text[512];
    // The format from IntFormat takes the trackbar's position; with the built-in text, position 10
    // gives "&Snooze-Zeit (10 Minuten):".
    snprintf(text, sizeof(text), IntFormat("ALARM", "SNOOZETIME", "&Snooze-Zeit (%d Minuten):"),
             TrackbarPosition(page, IDC_OPTALARM_SNOOZE));
    SetDlgItemTextA(page, IDC_OPTALARM_SNOOZELABEL, text);
}

void FillDevices(HWND page)
{
    HWND combo = GetDlgItem(page, IDC_OPTALARM_DEVICE);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int count = 0;
    char name[256];
    // The first failed lookup ends the list, so the entries stay numbered without gaps.
    while (count < kMaxDevices && GetSoundDeviceName(name, sizeof(name), count + 1)) {
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
        count++;
    }
    // A stored device outside the list shows as the first entry ("Default").
    int device = gSettings.SndDevice;
    // For example, stored device 4 with only 3 devices listed selects the first entry.
    if (device < 1 || device > kMaxDevices || device > count)
        device = 1;
    // With no device listed the selection is cleared, so OnApply gets CB_ERR and keeps the stored
    // device.
    SendMessageA(combo, CB_SETCURSEL, count ? device - 1 : (WPARAM)-1, 0);
}

void OnInitDialog(HWND page)
{
    LoadSoundSettings();
    CheckDlgButton(page, IDC_OPTALARM_AUTODELETE, gAlarmAutoDelete ? BST_CHECKED : BST_UNCHECKED);
    // Typed paths are capped at MAX_PATH characters, and every read below goes into a MAX_PATH
    // buffer.
    SendDlgItemMessageA(page, IDC_OPTALARM_FILE, EM_LIMITTEXT, MAX_PATH, 0);
    SetDlgItemTextA(page, IDC_OPTALARM_FILE, gSettings.AlarmFile);
    // Kept so that OnApply reloads the alarm file only when the name has changed, and so that
    // PSN_RESET can put it back.
    lstrcpynA(gOpenedAlarmFile, gSettings.AlarmFile, MAX_PATH);
    gOpenedSnooze = gSettings.Snooze;
    SetUpTrackbar(GetDlgItem(page, IDC_OPTALARM_SNOOZE), kSnoozeMin, kSnoozeMax, 5, gSettings.Snooze, 5);
    SetUpTrackbar(GetDlgItem(page, IDC_OPTALARM_VOLUME), 0, 100, 10, gSettings.SndVolume, 10);
    // Without the sound library the device and volume controls are disabled and the device list
    // stays empty.
    if (gSoundLoaded) {
        FillDevices(page);
    } else {
        for (int id : {IDC_OPTALARM_DEVICE, IDC_OPTALARM_VOLUME, IDC_OPTALARM_DEVICELABEL, IDC_OPTALARM_VOLUMELABEL})
            EnableWindow(GetDlgItem(page, id), FALSE);
    }
    int width, height;
    PageSize(page, &width, &height);
    // The icon's position comes from the page size: 32 + 16 in from the right and 32 + 5 up from
    // the bottom.
    gAlarmIcon = ShowPageIcon(page, IDC_OPTALARM_ICON, "WECKER", width - 32 - 16, height - 32 - 5);
    ShowPageDayIcon(page, &gDayIcon);
}

void OnSetActive(HWND page)
{
    // The field is refilled from gSettings.AlarmFile each time the page is shown, and so are the
    // labels below.
    SetDlgItemTextA(page, IDC_OPTALARM_FILE, gSettings.AlarmFile);
    ShowSnoozeText(page);
    SetPageText(page, IDC_OPTALARM_FILELABEL, "ALARM", "TERMINDATEI", "Termindatei:");
    SetPageText(page, IDC_OPTALARM_AUTODELETE, "ALARM", "AUTODELETE", "&Alte Termine automatisch l\xf6schen");
    SetPageText(page, IDC_OPTALARM_DEVICELABEL, "ALARM", "SNDDEVICE", "Soundwiedergabe:");
    SetPageText(page, IDC_OPTALARM_VOLUMELABEL, "ALARM", "SNDVOLUME", "&Lautst\xe4rke:");
}

void ChooseFile(HWND page)
{
    char file[MAX_PATH];
    // The dialog starts from whatever the field holds, whether typed or chosen.
    GetDlgItemTextA(page, IDC_OPTALARM_FILE, file, MAX_PATH);
    OPENFILENAMEA request = {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = page;
    request.lpstrFilter = "Termin-Dateien (*.kvk)\0*.kvk\0Alle Dateien (*.*)\0*.*\0";
    request.lpstrFile = file;
    request.nMaxFile = MAX_PATH;
    request.Flags = OFN_CREATEPROMPT | OFN_HIDEREADONLY;
    request.lpstrDefExt = "*.kvk";
    // Cancel or failure leaves the settings and the field as they were.
    if (!AppGetOpenFileName(&request))
        return;
    file[MAX_PATH - 1] = 0;
    // The choice goes into gSettings at once, and PSN_RESET copies gOpenedAlarmFile back.
    lstrcpynA(gSettings.AlarmFile, file, MAX_PATH);
    SetDlgItemTextA(page, IDC_OPTALARM_FILE, file);
    MarkPageChanged(page);
}

void OnApply(HWND page)
{
    // Sound is closed for the apply and loaded again as its last step; gSoundLoaded follows that
    // load's result.
    CloseSound();
    char typed[MAX_PATH], file[MAX_PATH];
    GetDlgItemTextA(page, IDC_OPTALARM_FILE, typed, MAX_PATH);
    TrimAlarmFilePath(typed, file, sizeof(file));
    // An emptied field keeps the file in use.
    if (file[0])
        lstrcpynA(gSettings.AlarmFile, file, MAX_PATH);
    gAlarmAutoDelete = IsDlgButtonChecked(page, IDC_OPTALARM_AUTODELETE) == BST_CHECKED;
    int snooze = TrackbarPosition(page, IDC_OPTALARM_SNOOZE);
    gSettings.Snooze = snooze < kSnoozeMin ? kSnoozeMin : snooze;
    gSettings.SndVolume = TrackbarPosition(page, IDC_OPTALARM_VOLUME);
    // No device listed (no sound library): the stored device stays.
    LRESULT selection = SendDlgItemMessageA(page, IDC_OPTALARM_DEVICE, CB_GETCURSEL, 0, 0);
    if (selection != CB_ERR)
        gSettings.SndDevice = (int)selection + 1;
    SaveSettings();
    // The names are compared without case, so the same path in other casing does not reload. After
    // a load it becomes the new opened name.
    if (lstrcmpiA(gSettings.AlarmFile, gOpenedAlarmFile) != 0) {
        LoadAlarmFile(gSettings.AlarmFile);
        lstrcpynA(gOpenedAlarmFile, gSettings.AlarmFile, MAX_PATH);
    }
    // The applied snooze becomes what a later cancel restores.
    gOpenedSnooze = gSettings.Snooze;
    SetDlgItemTextA(page, IDC_OPTALARM_FILE, gSettings.AlarmFile);
    gSoundLoaded = LoadSoundLibrary();
}

void OnTrackbar(HWND page, HWND trackbar)
{
    // Both trackbars send WM_HSCROLL, and snooze and volume go into gSettings before apply. Other
    // scroll sources return without marking the page.
    if (trackbar == GetDlgItem(page, IDC_OPTALARM_SNOOZE)) {
        gSettings.Snooze = TrackbarPosition(page, IDC_OPTALARM_SNOOZE);
        ShowSnoozeText(page);
    } else if (trackbar == GetDlgItem(page, IDC_OPTALARM_VOLUME)) {
        gSettings.SndVolume = TrackbarPosition(page, IDC_OPTALARM_VOLUME);
    } else {
        return;
    }
    MarkPageChanged(page);
}

void OnCommand(HWND page, int id, int code)
{
    switch (id) {
    case IDC_OPTALARM_BROWSE:
        if (code == BN_CLICKED)
            ChooseFile(page);
        break;
    case IDC_OPTALARM_AUTODELETE:
        if (code == BN_CLICKED)
            MarkPageChanged(page);
        break;
    case IDC_OPTALARM_FILE:
        // The modify flag is cleared when the text is set in code, so only typing marks the page,
        // not SetDlgItemTextA.
        if (code == EN_CHANGE && SendDlgItemMessageA(page, id, EM_GETMODIFY, 0, 0))
            MarkPageChanged(page);
        break;
    case IDC_OPTALARM_DEVICE:
        if (code == CBN_SELCHANGE)
            MarkPageChanged(page);
        break;
    }
}

void OnDestroy()
{
    if (gAlarmIcon)
        DestroyIcon(gAlarmIcon);
    if (gDayIcon)
        DestroyIcon(gDayIcon);
    // The handles are cleared so that a later page instance starts with none.
    gAlarmIcon = gDayIcon = nullptr;
}

}  // namespace

INT_PTR CALLBACK AlarmPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(page);
        return TRUE;
    case WM_COMMAND:
        OnCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        OnTrackbar(page, (HWND)lParam);
        return TRUE;
    case WM_HELP:
        ShowHelp(page, nullptr, kHelpTopic);
        return TRUE;
    case WM_NOTIFY:
        switch (((const NMHDR*)lParam)->code) {
        case PSN_SETACTIVE: OnSetActive(page); return NotifyResult(page, 0);
        case PSN_APPLY: OnApply(page); return NotifyResult(page, PSNRET_NOERROR);
        case PSN_KILLACTIVE: return NotifyResult(page, PSNRET_NOERROR);
        // ChooseFile and OnTrackbar write the file and the snooze before apply. Cancel returns
        // both to the values the page opened with or last applied.
        case PSN_RESET:
            gSettings.Snooze = gOpenedSnooze;
            lstrcpynA(gSettings.AlarmFile, gOpenedAlarmFile, MAX_PATH);
            return NotifyResult(page, PSNRET_NOERROR);
        case PSN_HELP: ShowHelp(page, nullptr, kHelpTopic); return NotifyResult(page, 0);
        }
        return FALSE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    }
    return FALSE;
}
