// The notes window: dialog 120, modeless, owned by a hidden window of its
// own, with a picture toolbar over the text control. Each note is a text file
// in the notes folder; the rules of the list live in note_list.cpp, this file
// does the windows and the files.
#include "notes/notes.h"

#include <windows.h>

#include <cstring>

#include "base/app.h"
#include "base/idle_owner.h"
#include "base/seams.h"
#include "base/test_call_log.h"
#include "base/window_alpha.h"
#include "common/dates/dates.h"
#include "notes/note_list.h"
#include "notes/notes_res.h"
#include "settings/settings.h"
#include "text/text.h"

// NoteKeyActionFor is passed raw message numbers and key codes. These checks make sure its table
// uses the Windows values.
static_assert(kKeyDownMessage == WM_KEYDOWN && kKeyUpMessage == WM_KEYUP && kCharMessage == WM_CHAR,
              "the key table's message numbers");
static_assert(kKeyTab == VK_TAB && kKeyEscape == VK_ESCAPE && kKeyPageUp == VK_PRIOR && kKeyPageDown == VK_NEXT &&
                  kKeyEnd == VK_END && kKeyHome == VK_HOME && kKeyNumPlus == VK_ADD,
              "the key table's virtual keys");

volatile int gNotesVisible = 0;
HWND gNotesOwner = nullptr;
HWND gNotesDialog = nullptr;

namespace {

const char kNotesClass[] = "VeskoNotiz";
// Each '?' matches one character: N_20 and six more, an underscore, five more, then .txt. Only
// files named this way are listed as notes.
const char kNoteMask[] = "N_20??????_?????.txt";
// The toolbar buttons are 32 px high at y 1, so the text control begins below them.
const int kTextTop = 36;   // the text control starts below the toolbar
// At 250 ms per tick, five ticks try to put the focus in the note for about 1.25 s after each
// show.
const int kFocusTicks = 5;

struct ToolbarPlace {
    int id, x;
};
// Left edges of the 32 px toolbar buttons in dialog client pixels. Buttons in a group are 37 px
// apart, with wider gaps between groups.
const ToolbarPlace kToolbar[] = {{IDC_NOTE_NEW, 3},       {IDC_NOTE_DELETE, 40}, {IDC_NOTE_BACK, 87},
                                 {IDC_NOTE_FORWARD, 124}, {IDC_NOTE_READONLY, 171}, {IDC_NOTE_HELP, 218},
                                 {IDC_NOTE_CLOSE, 255}};

NoteList gNotes;
// Holds NOTE_TEXT_LIMIT characters plus the terminating zero. Loading and saving share it.
char gText[NOTE_TEXT_LIMIT + 1];
HANDLE gIdleThread = nullptr;
// The first WM_APP_SHOWNOTES always runs kNoteShow, whatever NoteStartNew says.
int gFirstShow = 1;
int gLoading = 0;       // a load is putting text into the control: its EN_CHANGE is no edit
int gSaveFailing = 0;   // the error box was shown for the present run of failed saves
int gFocusTicksLeft = 0;
HFONT gFont = nullptr;
WNDPROC gEditProc = nullptr;

// Text for io.write: NULL reads the text control.
const char* gSaveText = nullptr;

HWND Edit()
{
    // Null once the dialog is destroyed, so the I/O callbacks then see no control.
    return gNotesDialog ? GetDlgItem(gNotesDialog, IDC_NOTE_TEXT) : nullptr;
}

NoteEntry* CurrentEntry()
{
    // Null when the index is NOTE_INDEX_NEW or outside the scanned entries.
    return gNotes.index >= 0 && gNotes.index < gNotes.count ? &gNotes.entries[gNotes.index] : nullptr;
}

bool PathOf(const char* name, char* path)
{
    // Callers treat false as a name with no usable path: no file is read, written or deleted for
    // it.
    return JoinNotePath(gSettings.NotePath, name, path, MAX_PATH);
}

void SaveFailed(const char* path)
{
    // Timer 204 tries again every minute: one box for the whole run of failures.
    if (gSaveFailing)
        return;
    // IoWrite and IoRemove clear the flag on success, so the next failure after a good save shows
    // a box again.
    gSaveFailing = 1;
    AppMessageBox(gNotesDialog, GetLangText("NOTES", "ERRSAVENOTE", "Fehler beim Speichern der Notiz!"), path,
                  MB_ICONERROR);
}

// Writes through a work file in the same folder, so a failure never leaves
// the note's file cut short.
bool WriteNoteText(const char* path, const char* text)
{
    char work[MAX_PATH];
    const char* slash = strrchr(path, '\\');
    size_t folder = slash ? size_t(slash - path + 1) : 0;
    // The work path is the folder, '~', the name and ".tmp", plus a terminating zero. Too long a
    // path fails before any file is touched.
    if (folder + 1 + strlen(path + folder) + 4 >= sizeof(work))
        return false;
    memcpy(work, path, folder);
    work[folder] = '~';
    strcpy(work + folder + 1, path + folder);
    strcat(work, ".tmp");

    HANDLE file = CreateFileA(work, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = (DWORD)strlen(text), written = 0;
    // Flushing before the rename puts the new text on disk before it replaces the old file.
    bool ok = WriteFile(file, text, size, &written, nullptr) && written == size && FlushFileBuffers(file);
    CloseHandle(file);
    // On any failure the work file is removed and the note's own file is left as it was.
    ok = ok && MoveFileExA(work, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        DeleteFileA(work);
    return ok;
}

// NoteIo of the window.
bool IoTextEmpty(void*)
{
    // Text passed to SaveNoteFile takes precedence over the control. A missing control counts as
    // empty.
    if (gSaveText)
        return gSaveText[0] == 0;
    HWND edit = Edit();
    return !edit || GetWindowTextLengthA(edit) == 0;
}

bool IoWrite(void*, const NoteEntry* entry)
{
    const char* text = gSaveText;
    if (!text) {
        // The control's text is copied into gText, cut at the buffer's NOTE_TEXT_LIMIT characters.
        gText[0] = 0;
        if (HWND edit = Edit())
            GetWindowTextA(edit, gText, sizeof(gText));
        text = gText;
    }
    char path[MAX_PATH];
    if (!PathOf(entry->name, path)) {
        SaveFailed(gSettings.NotePath);
        return false;
    }
    if (!WriteNoteText(path, text)) {
        SaveFailed(path);
        return false;
    }
    gSaveFailing = 0;
    return true;
}

bool IoRemove(void*, const NoteEntry* entry)
{
    char path[MAX_PATH];
    // Treated as already removed, so a delete of such an entry goes ahead without a box.
    if (!PathOf(entry->name, path))
        return true;   // such a name could never have been written
    // A file that is missing counts as removed, so deleting a note that was never saved succeeds.
    // GetLastError is read straight after GetFileAttributesA.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES &&
        (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
        return true;
    if (!DeleteFileA(path)) {
        SaveFailed(path);
        return false;
    }
    gSaveFailing = 0;
    return true;
}

bool IoExists(const char* name, void*)
{
    char path[MAX_PATH];
    return PathOf(name, path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void IoNow(void*, int* year, int* month, int* day, int* hour, int* minute)
{
    int second, weekday;
    // GetLocalTimeFields takes day, month and year in that order. Seconds and weekday are dropped.
    GetLocalTimeFields(day, month, year, hour, minute, &second, &weekday);
}

// The context pointer is null; none of the callbacks read it.
const NoteIo kIo = {nullptr, IoTextEmpty, IoWrite, IoRemove, IoExists, IoNow};

// Each picture loaded once: from a module loaded as a data file (the tests)
// every LoadIconA makes a new icon.
HICON Picture(const char* name)
{
    struct Loaded {
        HINSTANCE from;
        const char* name;
        HICON icon;
    };
    // Sixteen slots, matched by module and name. The name pointer is stored, not copied, so it
    // must stay valid. A null load leaves its slot free for a retry, and once every slot is full
    // each call loads anew.
    static Loaded loaded[16];
    for (Loaded& l : loaded) {
        if (l.icon && l.from == gInstance && strcmp(l.name, name) == 0)
            return l.icon;
        if (!l.icon) {
            l = {gInstance, name, LoadIconA(gInstance, name)};
            return l.icon;
        }
    }
    return LoadIconA(gInstance, name);
}

void SetPicture(HWND window, int id, const char* name)
{
    if (HICON icon = Picture(name))
        SendDlgItemMessageA(window, id, STM_SETICON, (WPARAM)icon, 0);
}

void UpdateToolbar(HWND window)
{
    NoteToolbar bar;
    // ChooseNoteToolbar picks the picture names from the list's state. The help and close pictures
    // never change and are set once in OnInitDialog.
    ChooseNoteToolbar(&gNotes, &bar);
    SetPicture(window, IDC_NOTE_NEW, bar.newNote);
    SetPicture(window, IDC_NOTE_BACK, bar.back);
    SetPicture(window, IDC_NOTE_FORWARD, bar.forward);
    SetPicture(window, IDC_NOTE_DELETE, bar.remove);
    SetPicture(window, IDC_NOTE_READONLY, bar.readOnly);
}

void SetEditReadOnly(HWND window, NoteShow show)
{
    const NoteEntry* e = CurrentEntry();
    // The text is locked when nothing is shown, when there is no current entry, or when the entry
    // is read-only or could not be read whole.
    bool locked = show == kNoteShowNone || !e || e->readOnly || e->unsafe;
    SendDlgItemMessageA(window, IDC_NOTE_TEXT, EM_SETREADONLY, locked, 0);
}

void ShowNote(HWND window, NoteShow show)
{
    // kNoteStay changes nothing, not even the title or toolbar.
    if (show == kNoteStay)
        return;
    char title[64] = "";
    gText[0] = 0;
    if (const NoteEntry* e = CurrentEntry())
        FormatNoteTitle(e->name, gSettings.iDate, gSettings.sDate, title, sizeof(title));
    // Only a stored note is read from its file. Every other show puts empty text in the control.
    if (show == kNoteShowStored)
        ReadNoteFile(window, gText);
    SetWindowTextA(window, title);
    UpdateToolbar(window);
    // gLoading makes OnCommand ignore the EN_CHANGE that SetDlgItemTextA sends, so a load never
    // marks the note changed.
    gLoading = 1;
    SetDlgItemTextA(window, IDC_NOTE_TEXT, gText);
    gLoading = 0;
    SetEditReadOnly(window, show);
}

void Move(HWND window, NoteMove move)
{
    gSaveText = nullptr;
    // RunNoteMove saves or removes the current note through kIo as the move needs, and returns
    // what ShowNote must display.
    ShowNote(window, RunNoteMove(&gNotes, move, kIo));
}

int CompareNames(const char* a, const char* b)
{
    return lstrcmpiA(a, b);
}

void ScanNotes()
{
    // ResetNoteList clears the position and the new-note flag as well. Both are restored so a scan
    // alone never moves the view.
    int index = gNotes.index, newNote = gNotes.newNote;
    ResetNoteList(&gNotes);
    gNotes.index = index;
    gNotes.newNote = newNote;
    char mask[MAX_PATH];
    if (!PathOf(kNoteMask, mask))
        return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(mask, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            AddScannedNote(&gNotes, found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0);
    } while (gNotes.count < NOTE_LIST_SIZE && FindNextFileA(search, &found));
    FindClose(search);
    // The folder's order is not sorted everywhere.
    SortNoteList(&gNotes, CompareNames);
}

// A scan while the window runs: the shown note keeps its place by its name,
// so its text is never saved under another note's entry.
void Rescan(HWND window)
{
    gSaveText = nullptr;
    // If the current text could not be saved, the list is left alone, so the unsaved text stays in
    // its entry and in the control.
    if (SaveCurrentNote(&gNotes, kIo) == kNoteSaveFailed)
        return;
    char shown[NOTE_NAME_SIZE] = "";
    if (const NoteEntry* e = CurrentEntry())
        lstrcpynA(shown, e->name, sizeof(shown));
    ScanNotes();
    // If the shown note's file is gone, the window falls back to a new note.
    gNotes.index = NOTE_INDEX_NEW;
    for (int i = 0; i < gNotes.count; i++)
        if (lstrcmpiA(gNotes.entries[i].name, shown) == 0)
            gNotes.index = i;
    Move(window, kNoteLoad);
}

void ToggleReadOnly(HWND window)
{
    gSaveText = nullptr;
    // The text is saved before the attribute changes, so a note being locked holds what is on
    // screen.
    NoteSaveResult saved = SaveCurrentNote(&gNotes, kIo);
    if (saved == kNoteSaveFailed)
        return;
    // The emptied note is gone: the list stands at another one, whose
    // attribute is not what the user asked to change.
    if (saved == kNoteRemoved) {
        Move(window, kNoteLoad);
        return;
    }
    NoteEntry* e = CurrentEntry();
    char path[MAX_PATH];
    if (!e || !PathOf(e->name, path))
        return;
    // A file that is missing or whose attribute cannot be set leaves the entry's flag unchanged.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    DWORD wanted = e->readOnly ? attributes & ~FILE_ATTRIBUTE_READONLY : attributes | FILE_ATTRIBUTE_READONLY;
    if (wanted != attributes && !SetFileAttributesA(path, wanted))
        return;
    // The flag flips even when the file already had the wanted attribute, keeping the entry in
    // step with the file.
    e->readOnly = !e->readOnly;
    SetEditReadOnly(window, kNoteShowStored);
    UpdateToolbar(window);
}

void ApplyAlpha(HWND window)
{
    // SetLayeredWindowAttributes works only on a window with WS_EX_LAYERED, so the style is added
    // first.
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, (BYTE)WindowAlphaFromPercent(gSettings.TransparenzNotiz), LWA_ALPHA);
}

void LayOutText(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    // A client area shorter than the toolbar gives the text control a height of 0 rather than a
    // negative one.
    int height = client.bottom - kTextTop;
    MoveWindow(GetDlgItem(window, IDC_NOTE_TEXT), 0, kTextTop, client.right, height > 0 ? height : 0, TRUE);
}

void StoreRect(HWND window)
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return;
    gSettings.xNotizPos = r.left;
    gSettings.yNotizPos = r.top;
    // The w and h fields hold the right and bottom edges, not width and height. OnInitDialog reads
    // them back the same way.
    gSettings.wNotizPos = r.right;
    gSettings.hNotizPos = r.bottom;
}

void StartFocusTicks(HWND window)
{
    gFocusTicksLeft = kFocusTicks;
    // Each show restarts the count, so the focus is retried five more times.
    AppSetTimer(window, IDT_NOTEFOCUS, 250);
}

void OnInitDialog(HWND window)
{
    gNotesDialog = window;
    HWND edit = GetDlgItem(window, IDC_NOTE_TEXT);
    LoadNoteFont();
    gFont = CreateFontIndirectA(&gSettings.noteFont);
    if (gFont)
        SendMessageA(edit, WM_SETFONT, (WPARAM)gFont, FALSE);
    for (const ToolbarPlace& p : kToolbar)
        SetWindowPos(GetDlgItem(window, p.id), nullptr, p.x, 1, 32, 32, SWP_NOZORDER | SWP_NOACTIVATE);
    SetPicture(window, IDC_NOTE_HELP, "NOTE_HELP");
    SetPicture(window, IDC_NOTE_CLOSE, "NOTE_EXIT");
    SendMessageA(edit, EM_SETLIMITTEXT, NOTE_TEXT_LIMIT, 0);
    // The edit's own procedure is kept in gEditProc. NoteEditKeyProc passes every message it does
    // not handle on to it.
    gEditProc = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)NoteEditKeyProc);
    SendMessageA(window, WM_SETICON, ICON_BIG, (LPARAM)Picture("NOTE_EDIT"));
    SendMessageA(window, WM_SETICON, ICON_SMALL,
                 (LPARAM)LoadImageA(gInstance, "NOTE_EDIT", IMAGE_ICON, 16, 16, LR_SHARED));

    ScanNotes();
    // Every new dialog opens on a new note.
    gNotes.index = NOTE_INDEX_NEW;
    Move(window, kNoteLoad);

    int left = gSettings.xNotizPos, top = gSettings.yNotizPos;
    int right = gSettings.wNotizPos, bottom = gSettings.hNotizPos;
    WidenNoteRect(&left, &top, &right, &bottom);
    // A stored left or top of zero or less leaves the dialog where its template puts it.
    if (left > 0 && top > 0)
        SetWindowPos(window, nullptr, left, top, right - left, bottom - top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    LayOutText(window);
    SetWindowPos(window, gSettings.NoteTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetFocus(edit);
    StartFocusTicks(window);
    AppSetTimer(window, IDT_NOTEAUTOSAVE, 60000);
    ApplyAlpha(window);
}

void OnTimer(HWND window, UINT_PTR id)
{
    if (id == IDT_NOTEFOCUS) {
        SendMessageA(window, WM_APP_NOTEFOCUS, 0, 0);
        if (--gFocusTicksLeft <= 0)
            KillTimer(window, IDT_NOTEFOCUS);
    } else if (id == IDT_NOTEAUTOSAVE) {
        const NoteEntry* e = CurrentEntry();
        // Autosave only writes a changed note with some text in it. An empty control is left for
        // close or exit to decide.
        if (e && e->changed && !IoTextEmpty(nullptr))
            SendMessageA(window, WM_APP_NOTESAVE, 0, 0);
    }
}

void OnCommand(HWND window, int id, int code)
{
    if (id == IDC_NOTE_TEXT) {
        // Edits during a load are not counted as changes.
        if (code == EN_CHANGE && !gLoading)
            if (NoteEntry* e = CurrentEntry())
                e->changed = 1;
        return;
    }
    // IDCANCEL, from Escape or the close box, closes the note as the toolbar's close button does.
    if (id == IDCANCEL) {
        SendMessageA(window, WM_APP_NOTECLOSE, 0, 0);
        return;
    }
    // The toolbar pictures are static controls, so a click arrives as STN_CLICKED. Most clicks are
    // sent on as the dialog's own messages, sharing one path with the keys and with senders
    // outside this file.
    if (code != STN_CLICKED)
        return;
    switch (id) {
    case IDC_NOTE_NEW: Move(window, kNoteNew); break;
    case IDC_NOTE_DELETE: SendMessageA(window, WM_APP_NOTEDELETE, 0, 0); break;
    case IDC_NOTE_BACK: SendMessageA(window, WM_APP_NOTEPREV, 0, 0); break;
    case IDC_NOTE_FORWARD: SendMessageA(window, WM_APP_NOTENEXT, 0, 0); break;
    case IDC_NOTE_HELP: ShowHelp(window, nullptr, 7); break;
    case IDC_NOTE_CLOSE: SendMessageA(window, WM_APP_NOTECLOSE, 0, 0); break;
    case IDC_NOTE_READONLY: SendMessageA(window, WM_APP_NOTEREADONLY, 0, 0); break;
    default: break;
    }
}

void OnDestroy(HWND window)
{
    if (gFont) {
        DeleteObject(gFont);
        gFont = nullptr;
    }
    KillTimer(window, IDT_NOTEFOCUS);
    KillTimer(window, IDT_NOTEAUTOSAVE);
    gNotesDialog = nullptr;
    // Resetting the index and new-note flag means a dialog created later starts on a new note.
    gNotes.index = NOTE_INDEX_NEW;
    gNotes.newNote = 1;
}

}  // namespace

int SaveNoteFile(HWND window, const char* text)
{
    gSaveText = text;
    // The save kind is decided before SaveCurrentNote, since the save changes the list's state.
    NoteSaveKind kind = DecideNoteSave(&gNotes, IoTextEmpty(nullptr));
    NoteSaveResult result = SaveCurrentNote(&gNotes, kIo);
    gSaveText = nullptr;
    // Dropping the emptied note left the list at another one: show that one,
    // so that the next edit goes into the file of the note in view.
    if (result == kNoteRemoved && window)
        Move(window, kNoteLoad);
    // Returns 1 only when a write was chosen and succeeded. A removal, a save with nothing to do,
    // or a failure returns 0.
    return kind == kNoteSaveWrite && result == kNoteSaved ? 1 : 0;
}

int ReadNoteFile(HWND, char* buffer)
{
    // The buffer must hold NOTE_TEXT_LIMIT + 1 bytes. It is emptied first, so every failure path
    // returns empty text.
    buffer[0] = 0;
    NoteEntry* e = CurrentEntry();
    if (!e)
        return 0;
    char path[MAX_PATH];
    HANDLE file = INVALID_HANDLE_VALUE;
    if (PathOf(e->name, path))
        file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    else
        lstrcpynA(path, e->name, MAX_PATH);
    if (file == INVALID_HANDLE_VALUE) {
        // Shown empty; never written or deleted from the window, so nothing is lost.
        e->unsafe = 1;
        AppMessageBox(gNotesDialog, GetLangText("NOTES", "ERRREADNOTE", "Fehler beim Lesen der Notiz!"), path,
                      MB_ICONERROR);
        return 0;
    }
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    DWORD got = 0;
    bool ok = ReadFile(file, buffer, NOTE_TEXT_LIMIT, &got, nullptr) != 0;
    CloseHandle(file);
    buffer[ok ? got : 0] = 0;
    // A longer file, or one with a zero byte, would be cut short by a save.
    bool whole = ok && high == 0 && size == got && size <= NOTE_TEXT_LIMIT && strlen(buffer) == got;
    e->unsafe = whole ? 0 : 1;
    // A fresh load is never treated as changed, even when it is unsafe.
    e->changed = 0;
    return whole ? 1 : 0;
}

LRESULT CALLBACK NoteEditKeyProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only key messages go through the key table. Every other message goes straight to the edit's
    // own procedure.
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) {
        HWND dialog = GetParent(edit);
        bool ctrl = GetKeyState(VK_CONTROL) < 0;
        // Every action other than kNoteKeyPass returns 0, so the edit control never sees that key.
        switch (NoteKeyActionFor(message, (unsigned)wParam, ctrl)) {
        case kNoteKeyPass: break;
        case kNoteKeySwallow: return 0;
        case kNoteKeySpaces:
            // Four spaces replace the selection, but only when the control is not read-only.
            if (!(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY))
                SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM) "    ");
            return 0;
        case kNoteKeyPrevious: SendMessageA(dialog, WM_APP_NOTEPREV, 0, 0); return 0;
        case kNoteKeyNext: SendMessageA(dialog, WM_APP_NOTENEXT, 0, 0); return 0;
        // First and Last move directly, without a dialog message.
        case kNoteKeyFirst: Move(dialog, kNoteFirst); return 0;
        case kNoteKeyLast: Move(dialog, kNoteLast); return 0;
        case kNoteKeyReadOnly: SendMessageA(dialog, WM_APP_NOTEREADONLY, 0, 0); return 0;
        case kNoteKeyNew: Move(dialog, kNoteNew); return 0;
        case kNoteKeyClose: SendMessageA(dialog, WM_APP_NOTECLOSE, 0, 0); return 0;
        }
    }
    return CallWindowProcA(gEditProc, edit, message, wParam, lParam);
}

INT_PTR CALLBACK NotesDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(window);
        // Returning TRUE would let the dialog manager move the focus to its first control.
        return FALSE;   // the focus is set
    case WM_APP_NOTELOAD: Move(window, kNoteLoad); return TRUE;
    case WM_APP_NOTESAVE: SaveNoteFile(window, nullptr); return TRUE;
    case WM_APP_NOTECLOSE:
        // The note is saved, then its position stored, then the owner hides the window. The
        // owner's WM_APP_HIDENOTES sends WM_APP_NOTESAVE once more before hiding.
        SaveNoteFile(window, nullptr);
        StoreRect(window);
        SendMessageA(GetWindow(window, GW_OWNER), WM_APP_HIDENOTES, 0, 0);
        return TRUE;
    case WM_APP_NOTEDELETE: Move(window, kNoteDelete); return TRUE;
    case WM_APP_NOTEREADONLY: ToggleReadOnly(window); return TRUE;
    case WM_APP_NOTESCAN: Rescan(window); return TRUE;
    case WM_APP_NOTEPREV: Move(window, kNotePrevious); return TRUE;
    case WM_APP_NOTENEXT: Move(window, kNoteNext); return TRUE;
    case WM_APP_NOTEFOCUS:
        if (IsWindowVisible(window)) {
            SetForegroundWindow(window);
            SetFocus(GetDlgItem(window, IDC_NOTE_TEXT));
        }
        return TRUE;
    case WM_APP_NOTEALPHA: ApplyAlpha(window); return TRUE;
    case WM_TIMER: OnTimer(window, wParam); return TRUE;
    case WM_COMMAND: OnCommand(window, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_SIZE: LayOutText(window); return TRUE;
    case WM_EXITSIZEMOVE: {
        // The rect is stored, widened by WidenNoteRect, applied, and stored again, so the settings
        // hold the rect the window really has.
        StoreRect(window);
        int left = gSettings.xNotizPos, top = gSettings.yNotizPos;
        int right = gSettings.wNotizPos, bottom = gSettings.hNotizPos;
        WidenNoteRect(&left, &top, &right, &bottom);
        SetWindowPos(window, nullptr, left, top, right - left, bottom - top, SWP_NOZORDER | SWP_NOACTIVATE);
        StoreRect(window);
        LayOutText(window);
        return TRUE;
    }
    case WM_HELP: ShowHelp(window, nullptr, 7); return TRUE;
    case WM_DESTROY: OnDestroy(window); return TRUE;
    default: return FALSE;
    }
}

LRESULT CALLBACK NotesOwnerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The dialog is created hidden with the owner. WM_APP_SHOWNOTES shows it later.
        if (HWND dialog = CreateDialogParamA(gInstance, MAKEINTRESOURCEA(IDD_NOTES), window, NotesDialogProc, 0))
            ShowWindow(dialog, SW_HIDE);
        return 0;
    case WM_DESTROY:
        if (gNotesDialog)
            DestroyWindow(gNotesDialog);
        if (gIdleThread) {
            // Waits at most 300 ms for the idle thread. The handle is closed whether or not the
            // thread has ended.
            WaitForSingleObject(gIdleThread, 300);
            CloseHandle(gIdleThread);
            gIdleThread = nullptr;
        }
        gNotesVisible = 0;
        // The global is cleared only when it refers to this window.
        if (gNotesOwner == window)
            gNotesOwner = nullptr;
        return 0;
    case WM_APP_HIDENOTES:
        if (gNotesDialog) {
            // The note is saved through the dialog before it is hidden.
            SendMessageA(gNotesDialog, WM_APP_NOTESAVE, 0, 0);
            ShowWindow(gNotesDialog, SW_HIDE);
        }
        gNotesVisible = 0;
        return 0;
    case WM_APP_SHOWNOTES:
        gNotesVisible = 1;
        if (HWND dialog = gNotesDialog) {
            // Not topmost: at the top of the other windows. The owner is hidden
            // and stays where it is.
            SetWindowPos(dialog, gSettings.NoteTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
            // Shows a new note on the first show, or on every show when NoteStartNew is set.
            if (gFirstShow || gSettings.NoteStartNew)
                Move(dialog, kNoteShow);
            gFirstShow = 0;
            StartFocusTicks(dialog);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int CreateNotesWindow()
{
    LogStandInCall("CreateNotesWindow");
    // Resets the list and the flags, so a second call starts like the first.
    ResetNoteList(&gNotes);
    gNotesVisible = 0;
    gFirstShow = 1;
    gSaveFailing = 0;
    WNDCLASSA wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = NotesOwnerWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kNotesClass;
    // A class already registered is accepted, so the window can be created again.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    // Creating the hidden owner runs its WM_CREATE, which builds the dialog. The owner is
    // zero-sized and never activated.
    gNotesOwner = CreateWindowExA(WS_EX_NOACTIVATE | WS_EX_LAYERED, kNotesClass, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    if (!gNotesOwner)
        return 0;
    DWORD id;
    gIdleThread = CreateThread(nullptr, 0, IdleOwnerThread, nullptr, 0, &id);
    // Returns 1 only if the owner window and the idle thread were both created.
    return gIdleThread ? 1 : 0;
}
