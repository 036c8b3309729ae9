// The "Hotkeys" page: five global hotkeys, each a modifier, a key and a check
// box. They are off while the page exists and registered again on apply or
// cancel.
#include "options/options.h"

#include "base/app.h"
#include "options/option_rules.h"
#include "options/options_res.h"
#include "options/page_helpers.h"
#include "settings/settings.h"
#include "text/text.h"

namespace {

// Topic 6, which the sheet test checks when Help is pressed on this page.
const int kHelpTopic = 6;
// The last row ("Rechner") is shown and can be changed, but keeps its stored values.
const int kAppliedRows = 4;

// Holds one row's four control ids and its label's language key, with a German fallback.
struct Row {
    int label, modifier, key, active;
    const char* textKey;
    const char* text;
};
// Indexed like gHotkeys, so row i edits entry i.
const Row kRows[HOTKEY_COUNT] = {
    {IDC_OPTHK0_LABEL, IDC_OPTHK0_MODIFIER, IDC_OPTHK0_KEY, IDC_OPTHK0_ACTIVE, "DESKTOP", "Desktop&kalender neu aufbauen:"},
    {IDC_OPTHK1_LABEL, IDC_OPTHK1_MODIFIER, IDC_OPTHK1_KEY, IDC_OPTHK1_ACTIVE, "TERMINE", "&Termine bearbeiten:"},
    {IDC_OPTHK2_LABEL, IDC_OPTHK2_MODIFIER, IDC_OPTHK2_KEY, IDC_OPTHK2_ACTIVE, "NOTIZ", "&Neue Notiz:"},
    {IDC_OPTHK3_LABEL, IDC_OPTHK3_MODIFIER, IDC_OPTHK3_KEY, IDC_OPTHK3_ACTIVE, "MONKAL", "&Monatskalender:"},
    {IDC_OPTHK4_LABEL, IDC_OPTHK4_MODIFIER, IDC_OPTHK4_KEY, IDC_OPTHK4_ACTIVE, "RECHNER", "&Rechner:"},
};

HICON gDayIcon = nullptr;
// Both icons are made at init and destroyed by OnDestroy.
HICON gKeyIcon = nullptr;

void OnInitDialog(HWND page)
{
    // Every hotkey is unregistered while the page exists, so combinations under edit never fire.
    // Apply or cancel calls RegisterHotkeys(1) again.
    RegisterHotkeys(0);
    const char* active = GetLangText("HOTKEYS", "AKTIV", "aktiv");
    char activeText[64];
    // The "aktiv" text is copied locally, cut to 63 characters, and set on all five boxes.
    lstrcpynA(activeText, active, sizeof(activeText));
    for (int i = 0; i < HOTKEY_COUNT; i++) {
        const Row& r = kRows[i];
        const HotkeyEntry& e = gHotkeys[i];
        HWND modifiers = GetDlgItem(page, r.modifier), keys = GetDlgItem(page, r.key);
        // Both combos get the whole tables in table order, so a combo's index is the table index
        // stored in gHotkeys.
        for (const HotkeyChoice& c : kHotkeyModifiers)
            SendMessageA(modifiers, CB_ADDSTRING, 0, (LPARAM)c.text);
        for (const HotkeyChoice& c : kHotkeyKeys)
            SendMessageA(keys, CB_ADDSTRING, 0, (LPARAM)c.text);
        // Indices outside the lists show nothing and count as off.
        bool valid = HotkeyIndicesValid(e.modifier, e.key);
        // CB_SETCURSEL with -1 clears the selection. With a stored modifier of 99, the test reads
        // CB_ERR back.
        SendMessageA(modifiers, CB_SETCURSEL, valid ? e.modifier : -1, 0);
        SendMessageA(keys, CB_SETCURSEL, valid ? e.key : -1, 0);
        CheckDlgButton(page, r.active, valid && e.enabled ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemTextA(page, r.active, activeText);
    }
    int width, height;
    PageSize(page, &width, &height);
    // Placed from the page size at (width − 16, height − 27); a 300×200 page puts the icon at
    // (284, 173).
    gKeyIcon = ShowPageIcon(page, IDC_OPTHK_ICON, "HOTKEYS", width - 32 + 16, height - 32 + 5);
    ShowPageDayIcon(page, &gDayIcon);
}

void OnSetActive(HWND page)
{
    for (const Row& r : kRows)
        SetPageText(page, r.label, "HOTKEYS", r.textKey, r.text);
}

void OnApply(HWND page)
{
    // e.id is HK_NEWPICTURE + row, so row 0 registers as HK_NEWPICTURE. A combo with no selection
    // returns CB_ERR (-1), which HotkeyUsable treats as off.
    for (int i = 0; i < kAppliedRows; i++) {
        const Row& r = kRows[i];
        HotkeyEntry& e = gHotkeys[i];
        e.id = HK_NEWPICTURE + i;
        e.modifier = (int)SendDlgItemMessageA(page, r.modifier, CB_GETCURSEL, 0, 0);
        e.key = (int)SendDlgItemMessageA(page, r.key, CB_GETCURSEL, 0, 0);
        e.enabled = IsDlgButtonChecked(page, r.active) == BST_CHECKED;
    }
    // Saved first, then registered from gHotkeys. RegisterHotkeys unregisters each id before it
    // registers, so a changed row loses its old combination.
    SaveHotkeys();
    RegisterHotkeys(1);
}

void OnCommand(HWND page, int id, int code)
{
    for (const Row& r : kRows) {
        // A selection change in either combo, or a click on the box, in any row (the last row too)
        // marks the page changed. Any other notification is ignored.
        if ((code == CBN_SELCHANGE && (id == r.modifier || id == r.key)) || (code == BN_CLICKED && id == r.active)) {
            MarkPageChanged(page);
            return;
        }
    }
}

void OnDestroy()
{
    if (gKeyIcon)
        DestroyIcon(gKeyIcon);
    if (gDayIcon)
        DestroyIcon(gDayIcon);
    gKeyIcon = gDayIcon = nullptr;
}

}  // namespace

INT_PTR CALLBACK HotkeysPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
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
        case PSN_SETACTIVE: OnSetActive(page); return NotifyResult(page, 0);
        case PSN_APPLY: OnApply(page); return NotifyResult(page, PSNRET_NOERROR);
        case PSN_KILLACTIVE: return NotifyResult(page, PSNRET_NOERROR);
        // Cancel drops the unapplied edits by reloading gHotkeys from the store. It then registers
        // that set, ending the off state that init began.
        case PSN_RESET:
            LoadHotkeys();
            RegisterHotkeys(1);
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
