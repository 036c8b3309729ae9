// The appointment editor (dialog 103): works on the appointments in memory;
// OK saves them, and closing reloads the file, so Cancel drops every edit.
#include "alarms/alarms.h"
#include "alarms/alarm_res.h"
#include "alarms/alarm_state.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "base/app.h"
#include "base/seams.h"
#include "sound/sound.h"
#include "text/text.h"

namespace {

// Pairs a language-file key with the German text that is handed to GetLangText next to it.
struct TextKey {
    const char* key;
    const char* text;
};

// One entry per repeat kind, in list order: OnSelection stores the picked list index itself as
// repeatKind, so entry 2 ("täglich") becomes repeatKind 2.
const TextKey kKinds[ALARM_REPEAT_KINDS] = {
    {"AUS", "aus"},           {"EINMAL", "einmalig"},    {"TAEGLICH", "t\xE4glich"},     {"MONATLICH", "monatlich"},
    {"JAEHRLICH", "j\xE4hrlich"}, {"MONTAG", "Montag"},  {"DIENSTAG", "Dienstag"},       {"MITTWOCH", "Mittwoch"},
    {"DONNERSTAG", "Donnerstag"}, {"FREITAG", "Freitag"}, {"SAMSTAG", "Samstag"},        {"SONNTAG", "Sonntag"},
};
// As with kKinds, the action list index is stored unchanged as r->action, so the order here must
// follow the action values.
const TextKey kActions[ALARM_ACTIONS] = {
    {"NICHTS", "(nichts)"}, {"HINWEIS", "Hinweis"}, {"SOUND", "Sound abspielen"}, {"STARTPROG", "Programm starten"},
};

// One label for OnInit's loop: the control, where its text sits in the language file, and the
// German text given with it.
struct ControlText {
    int id;
    const char* section;
    const char* key;
    const char* text;
};
const ControlText kControlTexts[] = {
    {IDOK, "MAIN", "OK", "OK"},
    {IDCANCEL, "MAIN", "CANCEL", "Abbrechen"},
    {IDC_ALARM_NEW, "ALARM", "NEU", "&Neu"},
    {IDC_ALARM_DELETE, "ALARM", "LOESCHEN", "&L\xF6schen"},
    {IDC_ALARM_TEST, "ALARM", "TEST", "&Test"},
    {IDC_ALARM_HELP, "ALARM", "HELP", "&Hilfe"},
    {IDC_ALARM_LOCKED, "ALARM", "SCHUTZ", "gesch\xFCtzt"},
    {IDC_ALARM_NAMELABEL, "ALARM", "NAME", "Bezeichnung:"},
    {IDC_ALARM_KINDLABEL, "ALARM", "TYPE", "Art:"},
    {IDC_ALARM_ACTIONLABEL, "ALARM", "AKTION", "Aktion:"},
    {IDC_ALARM_NOTELABEL, "ALARM", "NOTE", "Bemerkung:"},
};

// Shared by the Help button and WM_HELP, so both open the same page.
const int kHelpTopic = 12;

struct Editor {
    HWND window;       // the editor that opened for real (not one ended at once)
    bool refreshing;   // the edits' change notices come from the refresh, not the user
    bool soundTest;    // Test plays a sound and reads "Stop"
    // Loaded in OnInit and destroyed in OnDestroy of the same editor.
    HICON bigIcon, smallIcon;
};
Editor gEditor;

// Null whenever gAlarmCurrent is out of range, as with an empty array, where index 0 is still past
// the count; every edit handler checks for it.
AlarmRecord* Current()
{
    if (gAlarmCurrent < 0 || gAlarmCurrent >= gAlarmCount)
        return nullptr;
    return &gAlarms[gAlarmCurrent];
}

HWND Item(HWND window, int id)
{
    return GetDlgItem(window, id);
}

// Adds a copy cut by lstrcpynA to the buffer size, so a 30-character text enters the list as its
// first 23 characters.
void AddCut(HWND combo, const char* text)
{
    char cut[24];   // list texts keep 23 characters
    lstrcpynA(cut, text, sizeof(cut));
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)cut);
}

// Fills entries in ascending order, so the list index of a value is value minus `from`, which
// SelectValue and SelectedValue rely on.
void FillNumbers(HWND combo, int from, int to, int digits)
{
    char text[16];
    for (int n = from; n <= to; n++) {
        // The width comes from `digits`: 2 gives "01" through "31", 4 gives four-digit years.
        snprintf(text, sizeof(text), "%0*d", digits, n);
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    }
}

// Selects the list entry of `value` counted from `first`; a value outside the list selects nothing.
void SelectValue(HWND window, int id, int value, int first)
{
    HWND combo = Item(window, id);
    int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    int index = value - first;
    // Hour 7 with first 0 selects entry 7; the -1 that Refresh passes for no record gives index -1
    // and clears the selection.
    SendMessageA(combo, CB_SETCURSEL, index >= 0 && index < n ? index : -1, 0);
}

// Inverse of SelectValue: entry 3 of the year list gives ALARM_FIRST_YEAR + 3, and no selection
// gives -1, which OnSelection ignores.
int SelectedValue(HWND window, int id, int first)
{
    int index = (int)SendDlgItemMessageA(window, id, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : index + first;
}

// Names go in array order, so a list index equals an array index, which OnSelection and Refresh
// depend on; it must run again after any change to names, order or count.
void FillNames(HWND window)
{
    HWND combo = Item(window, IDC_ALARM_NAME);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < gAlarmCount; i++)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)gAlarms[i].name);
    SendMessageA(combo, CB_SETCURSEL, Current() ? gAlarmCurrent : -1, 0);
}

void SetTestText(HWND window)
{
    // Puts back the normal label after a sound test has shown "Stop".
    SetDlgItemTextA(window, IDC_ALARM_TEST, GetLangText("ALARM", "TEST", "&Test"));
}

void FadeSound()
{
    if (gSoundLoaded)
        FadeOutSound();
}

void StopSoundTest(HWND window)
{
    // Fades only when OnTest started a sound, so a plain refresh does not touch a sound playing
    // from elsewhere.
    if (gEditor.soundTest)
        FadeSound();
    gEditor.soundTest = false;
    SetTestText(window);
}

void ApplyEnabling(HWND window)
{
    // The rules live in GetAlarmEditorEnabling; this only maps its flags onto controls, with
    // Delete following the kind flag and Browse the path flag.
    AlarmEditorEnabling e;
    GetAlarmEditorEnabling(Current(), gAlarmCount, &e);
    const struct {
        int id;
        bool on;
    } controls[] = {
        {IDC_ALARM_NAME, e.names},     {IDC_ALARM_KIND, e.kind},       {IDC_ALARM_DELETE, e.kind},
        {IDC_ALARM_DAY, e.day},        {IDC_ALARM_MONTH, e.month},     {IDC_ALARM_YEAR, e.year},
        {IDC_ALARM_HOUR, e.details},   {IDC_ALARM_MINUTE, e.details},  {IDC_ALARM_ACTION, e.details},
        {IDC_ALARM_NOTE, e.details},   {IDC_ALARM_PATH, e.path},       {IDC_ALARM_BROWSE, e.path},
        {IDC_ALARM_TEST, e.test},      {IDC_ALARM_NEW, e.add},
    };
    for (const auto& c : controls)
        EnableWindow(Item(window, c.id), c.on);
    // The path field holds a sound file or a program, so its label follows the flag for the
    // current action.
    SetDlgItemTextA(window, IDC_ALARM_PATHLABEL,
                    e.soundLabel ? GetLangText("ALARM", "MP3FILE", "MP3-Datei:")
                                 : GetLangText("ALARM", "PROGRAMM", "Programm:"));
}

void Refresh(HWND window)
{
    // SetDlgItemTextA on the path and note edits sends EN_CHANGE; the flag keeps OnTextChanged
    // from writing those values back as user edits. CB_SETCURSEL sends no CBN_SELCHANGE, so the
    // combo lists need no guard.
    gEditor.refreshing = true;
    const AlarmRecord* r = Current();
    SendDlgItemMessageA(window, IDC_ALARM_NAME, CB_SETCURSEL, r ? gAlarmCurrent : -1, 0);
    // Without a record, the typed text of the name box is cleared too, so no old name stays shown.
    if (!r)
        SetDlgItemTextA(window, IDC_ALARM_NAME, "");
    SelectValue(window, IDC_ALARM_KIND, r ? r->repeatKind : -1, 0);
    SelectValue(window, IDC_ALARM_DAY, r ? r->day : -1, 1);
    SelectValue(window, IDC_ALARM_MONTH, r ? r->month : -1, 1);
    SelectValue(window, IDC_ALARM_YEAR, r ? r->year : -1, ALARM_FIRST_YEAR);
    SelectValue(window, IDC_ALARM_HOUR, r ? r->hour : -1, 0);
    SelectValue(window, IDC_ALARM_MINUTE, r ? r->minute : -1, 0);
    SelectValue(window, IDC_ALARM_ACTION, r ? r->action : -1, 0);
    SetDlgItemTextA(window, IDC_ALARM_PATH, r ? r->path : "");
    SetDlgItemTextA(window, IDC_ALARM_NOTE, r ? r->note : "");
    ApplyEnabling(window);
    // Showing another record ends any sound test and resets the Test label.
    StopSoundTest(window);
    gEditor.refreshing = false;
}

void Edited(AlarmRecord* r)
{
    // Any user change drops the record's fired mark and any snoozes still left.
    ClearAlarmFired(r);
    r->snoozeLeft = 0;
}

// The name combo's text becomes the current record's name when it changed.
void CommitName(HWND window)
{
    AlarmRecord* r = Current();
    // A locked record keeps its name; the typed text is simply not taken.
    if (!r || r->locked)
        return;
    char text[ALARM_NAME_SIZE];
    GetDlgItemTextA(window, IDC_ALARM_NAME, text, sizeof(text));
    // An unchanged name skips the list refill, which would otherwise run on every focus loss.
    if (strcmp(text, r->name) == 0)
        return;
    lstrcpynA(r->name, text, sizeof(r->name));
    // The list holds copies of the names, so it is rebuilt to show the new one.
    FillNames(window);
}

void OnInit(HWND window)
{
    // A fresh Editor each time, so flags from an earlier editor never carry over.
    gEditor = Editor();
    gEditor.window = window;
    // While set, CheckAlarmsDue skips its pass and a second editor ends in WM_INITDIALOG.
    gAlarmEditing = 1;
    // An out-of-range current becomes 0; with no records that is still out of range and Current()
    // stays null.
    if (gAlarmCurrent < 0 || gAlarmCurrent >= gAlarmCount)
        gAlarmCurrent = 0;

    SetWindowTextA(window, GetLangText("ALARM", "CAPTION", " Wecker"));
    for (const ControlText& c : kControlTexts)
        SetDlgItemTextA(window, c.id, GetLangText(c.section, c.key, c.text));
    ShowWindow(Item(window, IDC_ALARM_LOCKED), SW_HIDE);

    FillNames(window);
    // The limit leaves room for the terminator in the name buffer, which CommitName copies with
    // the same size.
    SendDlgItemMessageA(window, IDC_ALARM_NAME, CB_LIMITTEXT, ALARM_NAME_SIZE - 1, 0);
    HWND kinds = Item(window, IDC_ALARM_KIND);
    for (const TextKey& k : kKinds)
        AddCut(kinds, GetLangText("ALARM", k.key, k.text));
    FillNumbers(Item(window, IDC_ALARM_DAY), 1, 31, 2);
    FillNumbers(Item(window, IDC_ALARM_MONTH), 1, 12, 2);
    // Years run from ALARM_FIRST_YEAR to the bound LastAlarmEditorYear gives for this year, and
    // SelectValue leaves a record year outside that range unselected.
    FillNumbers(Item(window, IDC_ALARM_YEAR), ALARM_FIRST_YEAR, LastAlarmEditorYear(AlarmNow().year), 4);
    FillNumbers(Item(window, IDC_ALARM_HOUR), 0, 23, 2);
    FillNumbers(Item(window, IDC_ALARM_MINUTE), 0, 59, 2);
    HWND actions = Item(window, IDC_ALARM_ACTION);
    for (const TextKey& a : kActions)
        AddCut(actions, GetLangText("ALARM", a.key, a.text));
    // Both limits leave room for the terminator, matching the buffers OnTextChanged fills.
    SendDlgItemMessageA(window, IDC_ALARM_PATH, EM_LIMITTEXT, ALARM_PATH_SIZE - 1, 0);
    SendDlgItemMessageA(window, IDC_ALARM_NOTE, EM_LIMITTEXT, ALARM_NOTE_SIZE - 1, 0);

    gEditor.bigIcon = (HICON)LoadImageA(gInstance, "UHR", IMAGE_ICON, 32, 32, 0);
    gEditor.smallIcon = (HICON)LoadImageA(gInstance, "UHR", IMAGE_ICON, 16, 16, 0);
    if (gEditor.bigIcon)
        SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)gEditor.bigIcon);
    if (gEditor.smallIcon)
        SendMessageA(window, WM_SETICON, ICON_SMALL, (LPARAM)gEditor.smallIcon);
    // Filling the controls goes through the same message as a later change of record.
    SendMessageA(window, WM_APP_ALARMREFRESH, 0, 0);
}

void OnDateChanged(HWND window, AlarmRecord* r)
{
    // A monthly appointment keeps its day number as entered.
    if (r->repeatKind == ALARM_MONTHLY)
        return;
    // Otherwise the day is checked against the chosen month and year; if ClampAlarmDay returns
    // another day, both the record and the day list take it.
    int day = ClampAlarmDay(r->day, r->month, r->year);
    if (day != r->day) {
        r->day = (uint16_t)day;
        SelectValue(window, IDC_ALARM_DAY, day, 1);
    }
}

void OnSelection(HWND window, int id)
{
    // The name list picks which record is current; all other lists edit a field of the current
    // record.
    if (id == IDC_ALARM_NAME) {
        int index = (int)SendDlgItemMessageA(window, IDC_ALARM_NAME, CB_GETCURSEL, 0, 0);
        // Picking the record that is already current does nothing, so typing in the name box is
        // not lost to a refresh.
        if (index >= 0 && index < gAlarmCount && index != gAlarmCurrent) {
            gAlarmCurrent = index;
            SendMessageA(window, WM_APP_ALARMREFRESH, 0, 0);
        }
        return;
    }
    AlarmRecord* r = Current();
    if (!r || r->locked)
        return;
    // The base of each list, matching FillNumbers in OnInit: days and months start at 1, years at
    // ALARM_FIRST_YEAR, and kind, hour, minute and action at 0.
    const int first = id == IDC_ALARM_DAY || id == IDC_ALARM_MONTH ? 1 : id == IDC_ALARM_YEAR ? ALARM_FIRST_YEAR : 0;
    const int value = SelectedValue(window, id, first);
    if (value < 0)
        return;
    switch (id) {
    case IDC_ALARM_KIND:
        r->repeatKind = (uint16_t)value;
        // A new kind can enable or disable the date, detail and path controls.
        ApplyEnabling(window);
        break;
    case IDC_ALARM_DAY: r->day = (uint16_t)value; break;
    case IDC_ALARM_MONTH: r->month = (uint16_t)value; break;
    case IDC_ALARM_YEAR: r->year = (uint16_t)value; break;
    case IDC_ALARM_HOUR: r->hour = (uint16_t)value; break;
    case IDC_ALARM_MINUTE: r->minute = (uint16_t)value; break;
    case IDC_ALARM_ACTION:
        r->action = (uint16_t)value;
        ApplyEnabling(window);
        // A running sound test stops, and the fade that follows also covers a sound the record's
        // old action had started.
        StopSoundTest(window);
        FadeSound();
        break;
    default: return;
    }
    Edited(r);
    // The date is checked only after the new day, month or year is stored, so the check sees the
    // whole new date.
    if (id == IDC_ALARM_DAY || id == IDC_ALARM_MONTH || id == IDC_ALARM_YEAR)
        OnDateChanged(window, r);
}

void OnTextChanged(HWND window, int id)
{
    AlarmRecord* r = Current();
    // The refreshing flag keeps programmatic text changes from counting as edits; locked records
    // keep their texts.
    if (gEditor.refreshing || !r || r->locked)
        return;
    // EN_CHANGE arrives for each keystroke, and the whole text is copied each time, bounded by the
    // field size.
    if (id == IDC_ALARM_PATH)
        GetDlgItemTextA(window, id, r->path, sizeof(r->path));
    else
        GetDlgItemTextA(window, id, r->note, sizeof(r->note));
    Edited(r);
}

void OnBrowse(HWND window)
{
    AlarmRecord* r = Current();
    if (!r || r->locked)
        return;
    char file[MAX_PATH] = "";
    // Only a path of at least five characters is offered as the starting file; a shorter one opens
    // the dialog empty.
    if (strlen(r->path) >= 5)
        lstrcpynA(file, r->path, sizeof(file));
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = window;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (r->action == ALARM_PROGRAM) {
        // Each filter is a name/pattern pair separated by nulls, with the string literal's own
        // null ending the list.
        ofn.lpstrFilter = "Programme (*.exe;*.com;*.bat)\0*.exe;*.com;*.bat;*.lnk\0"
                          "Text-Dateien (*.doc;*.txt;*.rtf)\0*.doc;*.txt;*.rtf\0"
                          "Alle Dateien (*.*)\0*.*\0";
        ofn.lpstrDefExt = "exe";
    } else {
        ofn.lpstrFilter = "Sound-Dateien (*.mp3)\0*.mp3;*.mp2\0Alle Dateien (*.*)\0*.*\0";
        ofn.lpstrDefExt = "mp3";
    }
    // A cancelled dialog leaves the path as it was.
    if (!AppGetOpenFileName(&ofn))
        return;
    lstrcpynA(r->path, file, sizeof(r->path));
    Edited(r);
    // The path is already stored and marked as edited, so the EN_CHANGE this text change sends is
    // kept from copying it again.
    gEditor.refreshing = true;
    SetDlgItemTextA(window, IDC_ALARM_PATH, r->path);
    gEditor.refreshing = false;
}

void OnTest(HWND window)
{
    // Any sound still fading out stops first; a second press during a sound test only ends the
    // test.
    FadeSound();
    if (gEditor.soundTest) {
        gEditor.soundTest = false;
        SetTestText(window);
        return;
    }
    const AlarmRecord* r = Current();
    if (!r)
        return;
    // Only a sound test turns the button into "Stop", since a notice blocks until answered and a
    // program runs on its own.
    if (r->action == ALARM_SOUND) {
        SetDlgItemTextA(window, IDC_ALARM_TEST, GetLangText("ALARM", "STOP", "S&top"));
        gEditor.soundTest = true;
    }
    // The test flag makes RunAlarmAction leave the fired mark and a one-time kind untouched.
    RunAlarmAction(window, gAlarmCurrent, 1);
}

void OnNew(HWND window)
{
    // At the limit the button does nothing and gives no message.
    if (gAlarmCount >= ALARM_NEW_LIMIT)
        return;
    char first[ALARM_NAME_SIZE], numbered[ALARM_NAME_SIZE], name[ALARM_NAME_SIZE];
    lstrcpynA(first, GetLangText("ALARM", "NEU0", "(neu)"), sizeof(first));
    lstrcpynA(numbered, IntFormat("ALARM", "NEU1", "(neu %d)"), sizeof(numbered));
    // The name comes from the plain and numbered patterns, so it does not repeat an existing name.
    MakeNewAlarmName(gAlarms, gAlarmCount, first, numbered, name);
    MakeNewAlarm(AlarmNow(), name, &gAlarms[gAlarmCount]);
    // The new record goes at the end and becomes current; the list is refilled so it shows there.
    gAlarmCurrent = gAlarmCount++;
    FillNames(window);
    SendMessageA(window, WM_APP_ALARMREFRESH, 0, 0);
    SetFocus(Item(window, IDC_ALARM_NAME));
}

void OnDelete(HWND window)
{
    AlarmRecord* r = Current();
    if (!r || r->locked)
        return;
    int at = gAlarmCurrent;
    // Later records shift down one place. With 3 records and record 1 deleted, record 2 moves to
    // 1, the count falls to 2, and record 0 becomes current.
    memmove(&gAlarms[at], &gAlarms[at + 1], (size_t)(gAlarmCount - at - 1) * sizeof(AlarmRecord));
    gAlarmCount--;
    // The freed last slot is zeroed, so no stale record stays past the count.
    memset(&gAlarms[gAlarmCount], 0, sizeof(AlarmRecord));
    if (gAlarmCurrent > 0)
        gAlarmCurrent--;
    // Indices have moved, so the generation changes; a notice then finds its record again by name.
    gAlarmGeneration++;
    FillNames(window);
    SendMessageA(window, WM_APP_ALARMREFRESH, 0, 0);
}

void OnCommand(HWND window, int id, int code)
{
    switch (id) {
    case IDC_ALARM_NAME:
        if (code == CBN_SELCHANGE)
            OnSelection(window, id);
        else if (code == CBN_KILLFOCUS || code == CBN_DROPDOWN)
            CommitName(window);
        break;
    case IDC_ALARM_KIND:
    case IDC_ALARM_DAY:
    case IDC_ALARM_MONTH:
    case IDC_ALARM_YEAR:
    case IDC_ALARM_HOUR:
    case IDC_ALARM_MINUTE:
    case IDC_ALARM_ACTION:
        if (code == CBN_SELCHANGE)
            OnSelection(window, id);
        break;
    case IDC_ALARM_PATH:
    case IDC_ALARM_NOTE:
        if (code == EN_CHANGE)
            OnTextChanged(window, id);
        break;
    case IDC_ALARM_BROWSE: OnBrowse(window); break;
    case IDC_ALARM_TEST: OnTest(window); break;
    case IDC_ALARM_NEW: OnNew(window); break;
    case IDC_ALARM_DELETE: OnDelete(window); break;
    case IDC_ALARM_HELP: ShowHelp(window, nullptr, kHelpTopic); break;
    case IDOK:
        // The typed name is taken first, since pressing OK may not move focus off the name box.
        CommitName(window);
        // A failed save keeps the editor open with its edits.
        if (SaveAlarmFile(window))
            EndDialog(window, IDOK);
        break;
    case IDCANCEL: EndDialog(window, IDCANCEL); break;
    default: break;
    }
}

void OnDestroy(HWND window)
{
    // Only the editor that went through OnInit cleans up; one ended at once in WM_INITDIALOG
    // leaves the state of the open editor alone.
    if (gEditor.window != window)
        return;
    gEditor.window = nullptr;
    gAlarmEditing = 0;
    // Reloading drops edits not saved by OK and clears the editing flag's partner state, so the
    // due check resumes on the file's contents.
    LoadAlarmFile(nullptr);
    FadeSound();
    if (gEditor.bigIcon)
        DestroyIcon(gEditor.bigIcon);
    if (gEditor.smallIcon)
        DestroyIcon(gEditor.smallIcon);
    gEditor.bigIcon = gEditor.smallIcon = nullptr;
}

}  // namespace

INT_PTR CALLBACK AlarmEditorDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // Not over an open notice (it holds a record of this array), nor twice.
        if (IsAlarmNoticeOpen() || gAlarmEditing) {
            EndDialog(window, IDCANCEL);
            return TRUE;
        }
        OnInit(window);
        return TRUE;
    // Refresh comes by message so that OnInit, changing records, adding and deleting all fill the
    // controls the same way.
    case WM_APP_ALARMREFRESH: Refresh(window); return TRUE;
    case WM_COMMAND: OnCommand(window, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_HELP: ShowHelp(window, nullptr, kHelpTopic); return TRUE;
    case WM_DESTROY: OnDestroy(window); return FALSE;
    default: return FALSE;
    }
}
