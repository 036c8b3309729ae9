// The "Desktop" page: the wallpaper change mode, the holiday region, the
// desktop calendar (shown, layout, size, centring, weekday names, week
// numbers, font) and the desktop clock (shown, seconds, font, colour).
#include "options/options.h"

#include <commctrl.h>
#include <cstdio>
#include <cstring>

#include "base/app.h"
#include "base/seams.h"
#include "common/dates/dates.h"
#include "desktop/desktop.h"
#include "imaging/is5.h"
#include "options/desktop_page_res.h"
#include "options/desktop_page_rules.h"
#include "options/options_res.h"
#include "options/page_helpers.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

const int kHelpTopic = 3;

HICON gDayIcon = nullptr;
// This is the bitmap the preview control was last given; ShowPreview and OnDestroy delete it.
HBITMAP gPreview = nullptr;

// Working copies, taken when the page opens.
int gCalendarOff = 0;
// The working layout, stepped by "<" and ">" and written to the settings only at apply; it stays
// within 1..5.
int gLayout = 1;
// Layout and centring as last stored: 1659 and ">" change the centring in
// memory at once, so the values just before apply cannot tell.
int gStoredLayout = 1;
// Both values are compared at apply to decide whether SaveCalendarPosition runs. A stored layout
// outside 1..5 is kept here as it is, so applying layout 1 then saves the position.
int gStoredCentred = 0;
// The clock's working copy; OnApply writes it back only when it differs from the settings.
ClockValues gClock;
// Custom colour slots for the colour chooser, reset to white each time the page opens.
COLORREF gCustomColours[16];

struct ChangeMode {
    int id, value;
};
// Maps each radio to its HGwechsel value: manual 99, start 0, hour 1, day 2.
const ChangeMode kChangeModes[] = {
    {IDC_DESK_CHANGE_MANUAL, 99}, {IDC_DESK_CHANGE_START, 0}, {IDC_DESK_CHANGE_HOUR, 1}, {IDC_DESK_CHANGE_DAY, 2}};
// The index 0..3 of these radios is the stored Kalender4Groesse.
const int kSizeRadios[] = {IDC_DESK_SIZE_S, IDC_DESK_SIZE_M, IDC_DESK_SIZE_L, IDC_DESK_SIZE_XL};

bool Ticked(HWND page, int id)
{
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void Tick(HWND page, int id, bool on)
{
    CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void Enable(HWND page, int id, bool on)
{
    EnableWindow(GetDlgItem(page, id), on);
}

// Takes the desktop lock itself, so callers such as OnApply call it with the lock released.
ClockValues ClockFromSettings()
{
    ClockValues v = {};
    LockDesktopSettings();
    v.colour = gSettings.UhrFarbe;
    v.on = gSettings.Uhr;
    v.seconds = gSettings.UhrSeconds;
    v.height = gSettings.clockFont.lfHeight;
    v.weight = gSettings.clockFont.lfWeight;
    v.italic = gSettings.clockFont.lfItalic;
    lstrcpynA(v.face, gSettings.clockFont.lfFaceName, CLOCK_FACE_SIZE);
    UnlockDesktopSettings();
    return v;
}

void ShowPreview(HWND page)
{
    char name[16];
    // For example, layout 3 loads the resource "KLAYOUT03".
    snprintf(name, sizeof(name), "KLAYOUT%02d", gLayout);
    HBITMAP bitmap = is5_LoadResourceBitmap(gInstance, name, nullptr);
    HBITMAP old = (HBITMAP)SendDlgItemMessageA(page, IDC_DESK_PREVIEW, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
    // The control hands back its previous bitmap. Any that is not gPreview is deleted here and
    // gPreview once below, so no handle is deleted twice.
    if (old && old != gPreview)
        DeleteObject(old);
    if (gPreview)
        DeleteObject(gPreview);
    gPreview = bitmap;
}

// Called whenever the layout, the calendar switch or the clock switch changes.
void RefreshEnabling(HWND page)
{
    DesktopEnabling e = GetDesktopEnabling(gLayout, !gCalendarOff, gClock.on != 0);
    // The calendar box stays enabled so the calendar can be switched back on.
    Enable(page, IDC_DESK_CALENDAR, true);
    Enable(page, IDC_DESK_PREVIOUS, e.previous);
    Enable(page, IDC_DESK_NEXT, e.next);
    Enable(page, IDC_DESK_CENTRED, e.centred);
    Enable(page, IDC_DESK_WEEKDAYS, e.weekdays);
    Enable(page, IDC_DESK_WEEKNUMBERS, e.weekNumbers);
    for (int id : kSizeRadios)
        Enable(page, id, e.sizes);
    Enable(page, IDC_DESK_CALFONT, e.calendar);
    Enable(page, IDC_DESK_REGIONLABEL, e.calendar);
    Enable(page, IDC_DESK_REGION, e.calendar);
    Enable(page, IDC_DESK_CLOCKFONT, e.clock);
    Enable(page, IDC_DESK_CLOCKCOLOUR, e.clock);
    Enable(page, IDC_DESK_SECONDS, e.clock);
}

void OnInitDialog(HWND page)
{
    ShowWindow(GetDlgItem(page, IDC_DESK_HIDDEN), SW_HIDE);
    HWND combo = GetDlgItem(page, IDC_DESK_REGION);
    for (int region = 0; region < HOLIDAY_REGION_COUNT; region++)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)GetRegionName(region));
    // The longest names are wider than the field: the list shows them whole.
    SendMessageA(combo, CB_SETDROPPEDWIDTH, 260, 0);
    // The settings are read under the lock, and the combo is set only after the lock is released.
    LockDesktopSettings();
    int region = gSettings.Feiertage;
    gCalendarOff = gSettings.KeinKalender;
    gLayout = gSettings.KalenderLayout;
    gStoredLayout = gSettings.KalenderLayout;
    gStoredCentred = gSettings.KalenderCentered != 0;
    UnlockDesktopSettings();
    SendMessageA(combo, CB_SETCURSEL, region, 0);
    // A stored layout outside 1..5 is shown and stepped as layout 1.
    if (gLayout < DESKTOP_FIRST_LAYOUT || gLayout > DESKTOP_LAST_LAYOUT)
        gLayout = DESKTOP_FIRST_LAYOUT;
    gClock = ClockFromSettings();
    for (COLORREF& c : gCustomColours)
        c = RGB(255, 255, 255);
    ShowPageDayIcon(page, &gDayIcon);
}

void OnSetActive(HWND page)
{
    SetPageText(page, IDC_DESK_CALFONT, "DESKTOP", "CALFONT", "&Kalender-Schriftart");
    SetPageText(page, IDC_DESK_CHANGELABEL, "DESKTOP", "HGWECHSEL", "&Wechsel des Hintergrundbildes:");
    SetPageText(page, IDC_DESK_CHANGE_MANUAL, "DESKTOP", "HGWECHSEL0", "&manuell");
    SetPageText(page, IDC_DESK_CHANGE_START, "DESKTOP", "HGWECHSEL1", "mit jedem &Programmstart");
    SetPageText(page, IDC_DESK_CHANGE_HOUR, "DESKTOP", "HGWECHSEL2", "zu jeder vollen &Stunde");
    SetPageText(page, IDC_DESK_CHANGE_DAY, "DESKTOP", "HGWECHSEL3", "einmal pro &Tag");
    SetPageText(page, IDC_DESK_REGIONLABEL, "DESKTOP", "FEIERTAG", "&Feiertage:");
    SetPageText(page, IDC_DESK_CALENDAR, "DESKTOP", "MONATSKALENDER", "&Monatskalender anzeigen");
    SetPageText(page, IDC_DESK_CENTRED, "DESKTOP", "KALENDERMITTIG", "Kalender auf Mittelachse");
    SetPageText(page, IDC_DESK_WEEKDAYS, "DESKTOP", "KALENDERWTAGE", "Wochentage");
    SetPageText(page, IDC_DESK_WEEKNUMBERS, "DESKTOP", "KALENDERWOCHE", "Kalenderwoche");
    SetPageText(page, IDC_DESK_CLOCK, "DESKTOP", "SHOWCLOCK", "&Uhr anzeigen");
    SetPageText(page, IDC_DESK_SECONDS, "DESKTOP", "SHOWSECONDS", "&Sekunden");
    SetPageText(page, IDC_DESK_CLOCKFONT, "DESKTOP", "CLOCKFONT", "Uhr-Schriftart");
    SetPageText(page, IDC_DESK_CLOCKCOLOUR, "DESKTOP", "CLOCKCOLOR", "Uhr-Farbe");

    LockDesktopSettings();
    int mode = gSettings.HGwechsel;
    int centred = gSettings.KalenderCentered;
    int weekdays = gSettings.KalenderWTage;
    int weekNumbers = gSettings.KalenderWoche;
    int size = gSettings.Kalender4Groesse;
    UnlockDesktopSettings();
    // A stored mode that matches no radio ticks none, and OnApply then keeps that mode.
    for (const ChangeMode& m : kChangeModes)
        Tick(page, m.id, m.value == mode);
    Tick(page, IDC_DESK_CALENDAR, !gCalendarOff);
    Tick(page, IDC_DESK_CENTRED, centred != 0);
    Tick(page, IDC_DESK_WEEKDAYS, weekdays != 0);
    Tick(page, IDC_DESK_WEEKNUMBERS, weekNumbers != 0);
    ShowPreview(page);
    // A stored size outside 0..3 ticks no radio, and OnApply then keeps the size.
    for (int i = 0; i < 4; i++)
        Tick(page, kSizeRadios[i], i == size);
    Tick(page, IDC_DESK_CLOCK, gClock.on != 0);
    Tick(page, IDC_DESK_SECONDS, gClock.seconds != 0);
    // Enabling is set after every box is ticked, from gLayout, gCalendarOff and gClock.on.
    RefreshEnabling(page);
}

// NextLayout and PreviousLayout clamp the step, so at the ends the layout stays the same while the
// page is still marked.
void StepLayout(HWND page, bool next)
{
    gLayout = next ? NextLayout(gLayout) : PreviousLayout(gLayout);
    // Only ">" clears the centring, both in the settings and in the box at once. This is why apply
    // compares against gStoredCentred.
    if (next) {
        LockDesktopSettings();
        gSettings.KalenderCentered = 0;
        UnlockDesktopSettings();
        Tick(page, IDC_DESK_CENTRED, false);
    }
    ShowPreview(page);
    RefreshEnabling(page);
    MarkPageChanged(page);
}

void ChooseCalendarFont(HWND page)
{
    int low = 8, high = 48;
    // When no size fits, the limits keep 8 and 48.
    CalendarFontSizeLimits(gLayout, ScreenDpi(), &low, &high);
    LockDesktopSettings();
    LOGFONTA font = gSettings.calendarFont;
    UnlockDesktopSettings();
    LOGFONTA before = font;
    if (!ChooseFontFor(page, &font, low, high))
        return;
    // The chosen font goes into gSettings before apply, and SaveCalendarFont writes it out at
    // apply. The page is marked only when some LOGFONTA byte changed.
    LockDesktopSettings();
    gSettings.calendarFont = font;
    UnlockDesktopSettings();
    if (memcmp(&font, &before, sizeof(font)) != 0)
        MarkPageChanged(page);
}

void ChooseClockFont(HWND page)
{
    int low = 8, high = 999;
    ClockFontSizeLimits(ScreenDpi(), &low, &high);
    LockDesktopSettings();
    LOGFONTA font = gSettings.clockFont;
    UnlockDesktopSettings();
    // The chooser starts from the working copy, so a font chosen but not yet applied shows again.
    // The other LOGFONTA fields come from the stored clock font.
    font.lfHeight = gClock.height;
    font.lfWeight = gClock.weight;
    font.lfItalic = gClock.italic;
    lstrcpynA(font.lfFaceName, gClock.face, LF_FACESIZE);
    if (!ChooseFontFor(page, &font, low, high))
        return;
    gClock.height = font.lfHeight;
    gClock.weight = font.lfWeight;
    gClock.italic = font.lfItalic;
    lstrcpynA(gClock.face, font.lfFaceName, CLOCK_FACE_SIZE);
    MarkPageChanged(page);
}

void ChooseClockColour(HWND page)
{
    CHOOSECOLORA request = {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = page;
    request.rgbResult = gClock.colour;
    request.lpCustColors = gCustomColours;
    request.Flags = CC_RGBINIT | CC_FULLOPEN | CC_SOLIDCOLOR;
    if (!AppChooseColor(&request))
        return;
    LockDesktopSettings();
    COLORREF current = gSettings.UhrFarbe;
    UnlockDesktopSettings();
    // Only a colour other than the stored one enters the working copy and marks the page.
    if (request.rgbResult != current) {
        gClock.colour = request.rgbResult;
        MarkPageChanged(page);
    }
}

void OnApply(HWND page)
{
    // Every control is read before the lock: no window call while it is held.
    int mode = -1;
    // The last ticked radio wins. With none ticked, mode stays -1 and the stored mode is kept.
    for (const ChangeMode& m : kChangeModes)
        if (Ticked(page, m.id))
            mode = m.value;
    // CB_ERR (-1) or an out-of-range index keeps the stored region below.
    int region = (int)SendDlgItemMessageA(page, IDC_DESK_REGION, CB_GETCURSEL, 0, 0);
    DesktopChoice choice;
    choice.layout = gLayout;
    choice.centredTicked = Ticked(page, IDC_DESK_CENTRED);
    choice.weekdaysTicked = Ticked(page, IDC_DESK_WEEKDAYS);
    choice.weekNumbersTicked = Ticked(page, IDC_DESK_WEEKNUMBERS);
    choice.calendarTicked = Ticked(page, IDC_DESK_CALENDAR);
    choice.size = -1;
    for (int i = 0; i < 4; i++)
        if (Ticked(page, kSizeRadios[i]))
            choice.size = i;
    // The clock boxes update the working copy here; the clock settings follow only if that copy
    // differs below.
    gClock.on = Ticked(page, IDC_DESK_CLOCK);
    gClock.seconds = Ticked(page, IDC_DESK_SECONDS);

    LockDesktopSettings();
    if (mode >= 0)
        gSettings.HGwechsel = mode;
    if (region >= 0 && region < HOLIDAY_REGION_COUNT)
        gSettings.Feiertage = region;
    // Starting from the stored values lets MapDesktopChoice keep the size at layout 1 or when no
    // radio is selected.
    DesktopValues values = {gSettings.KalenderLayout, gSettings.KalenderCentered, gSettings.KalenderWTage,
                            gSettings.KalenderWoche,  gSettings.Kalender4Groesse, gSettings.KeinKalender};
    MapDesktopChoice(choice, &values);
    gSettings.KalenderLayout = values.layout;
    gSettings.KalenderCentered = values.centred;
    gSettings.KalenderWTage = values.weekdays;
    gSettings.KalenderWoche = values.weekNumbers;
    gSettings.Kalender4Groesse = values.size;
    gSettings.KeinKalender = values.off;
    // Keeps the working copy in step for RefreshEnabling.
    gCalendarOff = values.off;
    SaveSettings();
    SaveCalendarFont();
    // The position value carries the centring; the settings save leaves it out.
    if (values.layout != gStoredLayout || (values.centred != 0) != gStoredCentred) {
        // For example, ticking the centring box has already set KalenderCentered in memory;
        // compared against gStoredCentred 0, the new 1 still saves the position.
        SaveCalendarPosition();
        gStoredLayout = gSettings.KalenderLayout;
        gStoredCentred = gSettings.KalenderCentered != 0;
    }
    UnlockDesktopSettings();
    // The calendar redraw flag is raised only after the settings are saved, the lock is released
    // and 200 ms have passed.
    AppSleep(200);
    gCalendarRedraw = 1;

    // ClockFromSettings takes the lock for itself, so it is called between the two lock holds.
    if (ClockValuesDiffer(gClock, ClockFromSettings())) {
        LockDesktopSettings();
        gSettings.UhrFarbe = gClock.colour;
        gSettings.Uhr = gClock.on;
        gSettings.UhrSeconds = gClock.seconds;
        gSettings.clockFont.lfHeight = gClock.height;
        gSettings.clockFont.lfWeight = gClock.weight;
        gSettings.clockFont.lfItalic = gClock.italic;
        lstrcpynA(gSettings.clockFont.lfFaceName, gClock.face, LF_FACESIZE);
        SaveClockSettings();
        UnlockDesktopSettings();
        AppSleep(250);
        gClockRedraw = 1;
    }
}

// Writes 0 or 1 to a shared setting under the lock without saving; apply saves it with the rest.
void SetInMemory(int* value, bool on)
{
    LockDesktopSettings();
    *value = on ? 1 : 0;
    UnlockDesktopSettings();
}

void OnCommand(HWND page, int id, int code)
{
    // The region combo reports CBN_SELCHANGE, so it is handled before the BN_CLICKED filter.
    if (id == IDC_DESK_REGION) {
        if (code == CBN_SELCHANGE)
            MarkPageChanged(page);
        return;
    }
    if (code != BN_CLICKED)
        return;
    switch (id) {
    case IDC_DESK_PREVIOUS:
        StepLayout(page, false);
        return;
    case IDC_DESK_NEXT:
        StepLayout(page, true);
        return;
    case IDC_DESK_CENTRED:
        // Centring, weekday names and week numbers go into gSettings at once, and OnSetActive
        // ticks the boxes from there.
        SetInMemory(&gSettings.KalenderCentered, Ticked(page, id));
        break;
    case IDC_DESK_WEEKDAYS:
        SetInMemory(&gSettings.KalenderWTage, Ticked(page, id));
        break;
    case IDC_DESK_WEEKNUMBERS:
        SetInMemory(&gSettings.KalenderWoche, Ticked(page, id));
        break;
    case IDC_DESK_CALENDAR:
        // The calendar and clock boxes change only the working copies and the enabling until
        // apply.
        gCalendarOff = !Ticked(page, id);
        RefreshEnabling(page);
        break;
    case IDC_DESK_CLOCK:
        gClock.on = Ticked(page, id);
        RefreshEnabling(page);
        break;
    case IDC_DESK_SECONDS:
        gClock.seconds = Ticked(page, id);
        break;
    // The choosers mark the page themselves, and only when a value changed.
    case IDC_DESK_CALFONT:
        ChooseCalendarFont(page);
        return;
    case IDC_DESK_CLOCKFONT:
        ChooseClockFont(page);
        return;
    case IDC_DESK_CLOCKCOLOUR:
        ChooseClockColour(page);
        return;
    // These radios are read at apply, so a click only marks the page.
    case IDC_DESK_CHANGE_MANUAL:
    case IDC_DESK_CHANGE_START:
    case IDC_DESK_CHANGE_HOUR:
    case IDC_DESK_CHANGE_DAY:
    case IDC_DESK_SIZE_S:
    case IDC_DESK_SIZE_M:
    case IDC_DESK_SIZE_L:
    case IDC_DESK_SIZE_XL:
        break;
    default:
        // Any other id leaves the page unmarked.
        return;
    }
    MarkPageChanged(page);
}

void OnDestroy(HWND page)
{
    // The image is detached from the control before the bitmap is deleted.
    SendDlgItemMessageA(page, IDC_DESK_PREVIEW, STM_SETIMAGE, IMAGE_BITMAP, 0);
    if (gPreview)
        DeleteObject(gPreview);
    if (gDayIcon)
        DestroyIcon(gDayIcon);
    gPreview = nullptr;
    gDayIcon = nullptr;
}

}  // namespace

INT_PTR CALLBACK DesktopPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(page);
        return TRUE;
    case WM_COMMAND:
        OnCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HELP:
        ShowHelp(page, nullptr, kHelpTopic);
        return TRUE;
    case WM_NOTIFY:
        switch (((const NMHDR*)lParam)->code) {
        case PSN_SETACTIVE:
            OnSetActive(page);
            return NotifyResult(page, 0);
        case PSN_APPLY:
            OnApply(page);
            return NotifyResult(page, PSNRET_NOERROR);
        case PSN_KILLACTIVE:
            return NotifyResult(page, PSNRET_NOERROR);
        case PSN_RESET:
            // Cancel restores nothing on this page, so values written to gSettings before apply
            // stay there.
            return NotifyResult(page, PSNRET_NOERROR);
        case PSN_HELP:
            ShowHelp(page, nullptr, kHelpTopic);
            return NotifyResult(page, 0);
        }
        return FALSE;
    case WM_DESTROY:
        OnDestroy(page);
        return FALSE;
    }
    return FALSE;
}
