// The options page "Bilder online" (dialog 132): the online catalogue one
// record at a time with its thumbnail, filtered by theme or to new entries,
// a preview, the install of the full picture into the picture database, and
// the update on request.
#include "online/online.h"

#include <commctrl.h>
#include <prsht.h>
#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/app.h"
#include "base/seams.h"
#include "http/http.h"
#include "online/catalog.h"
#include "online/online_page.h"
#include "online/online_page_res.h"
#include "options/picture_list.h"
#include "options/pictures_page.h"
#include "picturedb/picturedb.h"
#include "settings/settings.h"
#include "text/text.h"
#include "wallpaper/wallpaper.h"

// The page's state starts with direction +1 and everything else empty. It is not reset when the
// page closes, so newOnly holds for the next opening.
OnlinePageState gOnlinePage = {0, 0, 1, 0, 0, 0, 0, nullptr, nullptr, ""};

namespace {

// The script every picture download asks: A=1 for a thumbnail, A=2 for a preview and A=3 for the
// full picture, with B naming the catalogue id.
const char kPicturePath[] = "/foto/raridavezazezud.php";
// Limits passed to DownloadToFile for previews and thumbnails; Install passes 0 for the full
// picture.
const int kPreviewLimit = 64000;
const int kThumbnailLimit = 32000;
// Upper bound for the theme count read from the themes file, so a count such as 2000000000 cannot
// keep FillThemes looping.
const int kThemeMax = 1000;

// Every text of the page is looked up in the section "PICSONLINE", with its German text passed as
// def.
const char* Text(const char* key, const char* def)
{
    return GetLangText("PICSONLINE", key, def);
}

void SetStatus(HWND page, const char* text)
{
    SetDlgItemTextA(page, IDC_ONLINE_STATUS, text);
}

// Does nothing while no progress bar exists, that is before InitPage and after WM_DESTROY.
void SetProgress(int position)
{
    if (gOnlineProgress)
        SendMessageA(gOnlineProgress, PBM_SETPOS, position, 0);
}

void Enable(HWND page, int id, bool on)
{
    EnableWindow(GetDlgItem(page, id), on);
}

bool FileExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Reads the whole catalogue file anew on every call.
int CountRecords()
{
    return (int)ReadOnlineRecords().size();
}

// FirstNewOnlineRecord gives the first record newer than lastPO. When none is newer the result is
// count, so current lies past the end and ShowRecord shows the NOUPDATE picture.
void ScanForNew()
{
    const std::vector<OnlineCatalogRecord> records = ReadOnlineRecords();
    gOnlinePage.count = (int)records.size();
    gOnlinePage.first = gOnlinePage.current = FirstNewOnlineRecord(records.data(), gOnlinePage.count, (int64_t)gOnlinePage.lastPO);
}

// Returns false when current is out of range, for example -1 after Last on an empty catalogue, or
// count after "neue" found nothing.
bool ReadCurrent(OnlineCatalogRecord* record)
{
    const std::vector<OnlineCatalogRecord> records = ReadOnlineRecords();
    if (gOnlinePage.current < 0 || gOnlinePage.current >= (int)records.size())
        return false;
    *record = records[(size_t)gOnlinePage.current];
    return true;
}

// A missing file is no JPEG. A file shorter than three bytes passes only what it has, read, to
// LooksLikeJpeg.
bool StartsLikeJpeg(const char* path)
{
    uint8_t head[3] = {0, 0, 0};
    DWORD read = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ReadFile(file, head, sizeof(head), &read, nullptr);
    CloseHandle(file);
    return LooksLikeJpeg(head, read);
}

// Downloads the query's file into path through a "~KV" file beside it: only a
// JPEG takes path's place, anything else is deleted before a reader sees it.
bool DownloadOnlineFile(const char* query, const char* path, int limit)
{
    char url[HTTP_URL_MAX + 1], folder[MAX_PATH], work[MAX_PATH];
    // Without a server URL, nothing is created on disk.
    if (!ServerUrl(kPicturePath, query, url, sizeof(url)))
        return false;
    // folder keeps the trailing backslash: "D:\data\online\thumbs\a1.jpg" becomes
    // "D:\data\online\thumbs\". With it cut, the parent is made first, then the folder itself.
    lstrcpynA(folder, path, sizeof(folder));
    char* slash = strrchr(folder, '\\');
    if (!slash)
        return false;
    slash[1] = 0;
    // The folders come with the settings; one deleted meanwhile is made again.
    if (!FileExists(folder)) {
        *slash = 0;
        if (char* parent = strrchr(folder, '\\')) {
            *parent = 0;
            CreateDirectoryA(folder, nullptr);
            *parent = '\\';
        }
        CreateDirectoryA(folder, nullptr);
        *slash = '\\';
    }
    // GetTempFileNameA makes an empty "~KV" file in the target's own folder, so the final move is
    // a rename within one folder.
    if (!GetTempFileNameA(folder, "~KV", 0, work))
        return false;
    // The steps run in order and stop at the first failure: download, JPEG check, replace. Any
    // failure deletes the work file, so path keeps whatever it held before.
    const bool ok = DownloadToFile(gOnlineProgress, url, work, limit) && StartsLikeJpeg(work) &&
                    MoveFileExA(work, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        DeleteFileA(work);
    return ok;
}

// Asks WinINet to go online for the server's goto.php page. The result is not checked, and the
// caller goes on either way.
void GoOnline(HWND page)
{
    char url[HTTP_URL_MAX + 1];
    if (ServerUrl("/r/goto.php", "", url, sizeof(url)))
        InternetGoOnlineA(url, page, 0);
}

// The preview may already be destroyed, so IsWindow is checked before DestroyWindow. The handle is
// cleared either way.
void ClosePreview()
{
    if (gOnlinePage.preview && IsWindow(gOnlinePage.preview))
        DestroyWindow(gOnlinePage.preview);
    gOnlinePage.preview = nullptr;
}

// STM_SETIMAGE returns the control's previous image. It is deleted unless it is the tracked
// thumbnail (deleted next) or the new bitmap, so no bitmap is deleted twice. The page then owns
// bitmap, and passing null frees the shown one.
void SetThumbnail(HWND page, HBITMAP bitmap)
{
    HBITMAP old = (HBITMAP)SendDlgItemMessageA(page, IDC_ONLINE_THUMBNAIL, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
    if (old && old != gOnlinePage.thumbnail && old != bitmap)
        DeleteObject(old);
    if (gOnlinePage.thumbnail && gOnlinePage.thumbnail != bitmap)
        DeleteObject(gOnlinePage.thumbnail);
    gOnlinePage.thumbnail = bitmap;
}

// CheckRadioButton checks one button and clears every other button in the id range SHOWALL to
// SHOWNEW.
void SetRadioButtons(HWND page)
{
    CheckRadioButton(page, IDC_ONLINE_SHOWALL, IDC_ONLINE_SHOWNEW, gOnlinePage.newOnly ? IDC_ONLINE_SHOWNEW : IDC_ONLINE_SHOWALL);
}

// SendMessage runs ShowRecord before Show returns, so the caller sees the page already updated.
void Show(HWND page)
{
    SendMessageA(page, WM_APP_ONLINESHOW, 0, 0);
}

void ShowRecord(HWND page)
{
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetThumbnail(page, nullptr);
    const std::vector<OnlineCatalogRecord> records = ReadOnlineRecords();
    gOnlinePage.count = (int)records.size();
    // The catalogue is reread, and WalkOnlineShow moves current and direction to a record of the
    // filter. It returns that record's index, or a negative value when there is none.
    const int found = WalkOnlineShow(records.data(), gOnlinePage.count, gOnlinePage.filter, &gOnlinePage.current, &gOnlinePage.direction);
    bool shown = false;
    char data[MAX_PATH], thumbnail[MAX_PATH], picture[MAX_PATH];
    CopySettingPath(gSettings.DataFolder, data);
    // The thumbnail and installed-picture paths are built from the record's id under the data
    // folder. A failed build counts as nothing shown.
    if (found >= 0 && BuildOnlinePath(data, kOnlineThumbnail, records[(size_t)found].id, thumbnail, MAX_PATH) &&
        BuildOnlinePath(data, kOnlinePicture, records[(size_t)found].id, picture, MAX_PATH)) {
        const char* id = records[(size_t)found].id;
        // A cached thumbnail is reused only if it still starts like a JPEG. Otherwise it is
        // downloaded with A=1 into the same path.
        bool have = FileExists(thumbnail) && StartsLikeJpeg(thumbnail);
        if (!have) {
            SetStatus(page, Text("THUMBNAILDOWNLOAD", "Thumbnail wird heruntergeladen..."));
            SetProgress(0);
            char query[80];
            snprintf(query, sizeof(query), "A=1&B=%s", id);
            have = DownloadOnlineFile(query, thumbnail, kThumbnailLimit);
            if (!have)
                SetStatus(page, Text("FEHLERDOWNLOAD", "Fehler beim Runterladen!"));
        }
        // A thumbnail that cannot be loaded at 150 x 112 also falls back to the NOUPDATE picture.
        HBITMAP bitmap = have ? LoadFromFile(thumbnail, 150, 112, 1) : nullptr;
        if (bitmap) {
            SetStatus(page, "");
            Enable(page, IDC_ONLINE_PREVIEWBUTTON, true);
            Enable(page, IDC_ONLINE_INSTALL, true);
            SetThumbnail(page, bitmap);
            // An existing picture file shows "!". "Bereits installiert" replaces it, and Install
            // is disabled, once the picture database has a record for that file.
            if (FileExists(picture)) {
                SetStatus(page, "!");
                if (FindPictureRecord(picture)) {
                    SetStatus(page, "Bereits installiert");
                    Enable(page, IDC_ONLINE_INSTALL, false);
                }
            }
            shown = true;
        }
    }
    if (!shown) {
        // The NOUPDATE bitmap is loaded anew each time and owned through SetThumbnail like a
        // downloaded one.
        SetThumbnail(page, (HBITMAP)LoadImageA(gInstance, "NOUPDATE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        Enable(page, IDC_ONLINE_PREVIEWBUTTON, false);
        Enable(page, IDC_ONLINE_INSTALL, false);
    }
    // First and Back need current above first; Next and Last need current below count - 1. current
    // 0, first 0 and count 5 give off, off, on, on.
    Enable(page, IDC_ONLINE_FIRST, gOnlinePage.current > gOnlinePage.first);
    Enable(page, IDC_ONLINE_BACK, gOnlinePage.current > gOnlinePage.first);
    Enable(page, IDC_ONLINE_NEXT, gOnlinePage.current < gOnlinePage.count - 1);
    Enable(page, IDC_ONLINE_LAST, gOnlinePage.current < gOnlinePage.count - 1);
    // Restores the cursor that was set before, or the arrow when there was none.
    SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
}

// Refills the combo from the section "Deutsch" of the themes file. T gives the count, clamped to 0
// to kThemeMax, and key i the name of theme i, stored as the item's data. Missing or empty keys
// are skipped, so with T=3 and only keys 0 and 2 the items carry data 0 and 2.
void FillThemes(HWND page)
{
    HWND combo = GetDlgItem(page, IDC_ONLINE_THEME);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    char path[MAX_PATH];
    CopySettingPath(gSettings.OnlineThemesPath, path);
    if (path[0] && FileExists(path)) {
        int themes = (int)GetPrivateProfileIntA("Deutsch", "T", 0, path);
        themes = themes < 0 ? 0 : themes > kThemeMax ? kThemeMax : themes;
        for (int i = 0; i < themes; ++i) {
            char key[16], name[257];
            snprintf(key, sizeof(key), "%d", i);
            if (!GetPrivateProfileStringA("Deutsch", key, "", name, sizeof(name), path) || !name[0])
                continue;
            const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
            if (item >= 0)
                SendMessageA(combo, CB_SETITEMDATA, (WPARAM)item, i);
        }
    }
    // Selects the item whose data equals filter. If none matches, -1 leaves the combo without a
    // selection.
    int select = -1;
    const int items = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int item = 0; item < items && select < 0; ++item)
        if ((int)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)item, 0) == gOnlinePage.filter)
            select = item;
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)select, 0);
}

// Any earlier preview window and file go first, so at most one preview file exists at a time.
void Preview(HWND page)
{
    GoOnline(page);
    SetStatus(page, "");
    ClosePreview();
    SetProgress(0);
    char folder[MAX_PATH];
    // A length of 0, or one at least the buffer size, makes the temporary folder's path unusable.
    DWORD length = GetTempPathA(sizeof(folder), folder);
    if (gOnlinePage.previewFile[0])
        DeleteFileA(gOnlinePage.previewFile);
    gOnlinePage.previewFile[0] = 0;
    OnlineCatalogRecord record;
    if (!ReadCurrent(&record) || !record.id[0])
        return;
    // The id is checked before it goes into the query. A "~KV" name in the temporary folder
    // becomes previewFile.
    if (!IsValidOnlineId(record.id) || length == 0 || length >= sizeof(folder) ||
        !GetTempFileNameA(folder, "~KV", 0, gOnlinePage.previewFile)) {
        gOnlinePage.previewFile[0] = 0;
        SetStatus(page, Text("FEHLERDOWNLOAD", "Fehler beim Runterladen!"));
        return;
    }
    SetStatus(page, Text("PREVIEWDOWNLOAD", "Vorschau wird heruntergeladen..."));
    char query[80];
    snprintf(query, sizeof(query), "A=2&B=%s", record.id);
    HWND preview = nullptr;
    // The dialog gets the file's path as its creation parameter.
    if (DownloadOnlineFile(query, gOnlinePage.previewFile, kPreviewLimit))
        preview = CreateDialogParamA(gInstance, MAKEINTRESOURCEA(IDD_ONLINE_PREVIEW), page, OnlinePreviewDialogProc,
                                     (LPARAM)gOnlinePage.previewFile);
    // The window shows itself only when the picture loads; one that cannot goes again.
    if (preview && IsWindowVisible(preview)) {
        gOnlinePage.preview = preview;
        SetStatus(page, "");
    } else {
        if (preview)
            DestroyWindow(preview);
        // GetTempFileNameA made the file; nothing else would delete it.
        DeleteFileA(gOnlinePage.previewFile);
        gOnlinePage.previewFile[0] = 0;
        SetStatus(page, Text("FEHLERDOWNLOAD", "Fehler beim Runterladen!"));
    }
}

// Downloads the full picture with A=3 to the data folder's online picture path, replacing any
// earlier copy. It then appends a database record only when none exists for that path.
void Install(HWND page)
{
    ClosePreview();
    SetProgress(0);
    OnlineCatalogRecord record;
    if (!ReadCurrent(&record) || !record.id[0])
        return;
    char data[MAX_PATH], target[MAX_PATH];
    CopySettingPath(gSettings.DataFolder, data);
    if (!BuildOnlinePath(data, kOnlinePicture, record.id, target, MAX_PATH)) {
        SetStatus(page, Text("FEHLERDOWNLOAD", "Fehler beim Runterladen!"));
        return;
    }
    SetStatus(page, Text("FULLDOWNLOAD", "Bild wird heruntergeladen..."));
    GoOnline(page);
    char query[96];
    snprintf(query, sizeof(query), "A=3&B=%s&P=KV840", record.id);
    if (!DownloadOnlineFile(query, target, 0)) {
        SetStatus(page, Text("FEHLERDOWNLOAD", "Fehler beim Runterladen!"));
        return;
    }
    if (!FindPictureRecord(target)) {
        // The record count before the write becomes the new record's number: two existing records
        // give number 2, written with index -1 after them.
        int count = 0;
        CountPictureRecords(&count);
        PictureRecord picture;
        MakeAddedPictureRecord(target, count, &picture);
        if (!WritePictureRecord(page, &picture, -1)) {
            SetStatus(page, Text("BILDNICHTINSTALLIERT", "Das Bild wurde nicht hinzugef\xfcgt"));
            return;
        }
        // Only a newly written record sets the pictures page's firstActivation.
        gPicturesPage.firstActivation = 1;
    }
    SetStatus(page, Text("BILDINSTALLIERT", "Bild wurde hinzugef\xfcgt"));
    // The refresh finds the picture installed and shows "Bereits installiert" with Install
    // disabled.
    Show(page);
}

void UpdateNow(HWND page)
{
    SetStatus(page, "");
    ClosePreview();
    SetProgress(0);
    char catalogue[MAX_PATH], url[HTTP_URL_MAX + 1];
    CopySettingPath(gSettings.OnlineCatalogPath, catalogue);
    const int local = GetFileTimeMinutes(catalogue);
    GoOnline(page);
    // Only a server catalogue newer than the local file's minute stamp, a result of 1 or more,
    // leads to downloads. Anything else, including a missing URL, gives the "no new pictures"
    // message box.
    if (!ServerUrl("/foto/raridavezazezud.fotos", "", url, sizeof(url)) || CheckRemoteFileTime(url, local) < 1) {
        const char* text = Text("NOUPDATE", "Keine neuen Bilder gefunden.");
        SetStatus(page, text);
        AppMessageBox(page, text, "KV840", MB_ICONINFORMATION);
        return;
    }
    // Themes and catalogue are fetched separately. A failed one keeps its old file and shows the
    // error, and the other still goes ahead.
    if (FetchOnlineThemes(gOnlineProgress))
        SendMessageA(page, WM_APP_ONLINETHEMES, 0, 0);
    else
        SetStatus(page, Text("FEHLERDOWNLOAD", "Fehler beim Runterladen!"));
    if (FetchOnlineCatalog(gOnlineProgress, page)) {
        SetStatus(page, Text("THUMBNAILUPDATE",
                             "Thumbnails werden aktualisiert...\n\nBitte warten, dieser Vorgang kann einige Minuten dauern."));
        SetProgress(0);
        // After a new catalogue, StartThumbnailDownload runs under the waiting status, and the
        // "neue" view is scanned again against lastPO.
        StartThumbnailDownload();
        SetStatus(page, "");
        gOnlinePage.count = CountRecords();
        if (gOnlinePage.newOnly)
            ScanForNew();
    } else {
        SetStatus(page, Text("FEHLERDOWNLOAD", "Fehler beim Runterladen!"));
    }
    // Counts again on either path, since a failed catalogue download keeps the old file.
    gOnlinePage.count = CountRecords();
    Show(page);
}

// Runs on every PSN_SETACTIVE, so the controls show the current language texts.
void SetTexts(HWND page)
{
    static const struct {
        int id;
        const char* key;
        const char* def;
    } kTexts[] = {
        {IDC_ONLINE_PREVIEWBUTTON, "PREVIEW", "&Vorschau"},
        {IDC_ONLINE_INSTALL, "INSTALL", "Bild &hinzuf\xfcgen"},
        {IDC_ONLINE_UPDATE, "UPDATE", "Jetzt &aktualisieren"},
        {IDC_ONLINE_SHOWLABEL, "SHOW", "Anzeigen"},
        {IDC_ONLINE_SHOWALL, "SHOWALL", "alle"},
        {IDC_ONLINE_SHOWNEW, "SHOWNEW", "neue"},
        {IDC_ONLINE_THEMELABEL, "THEME", "Thema:"},
        {IDC_ONLINE_AUTOUPDATE, "AUTOUPDATE", "automatisch aktualisieren"},
    };
    for (const auto& t : kTexts)
        SetDlgItemTextA(page, t.id, Text(t.key, t.def));
}

void InitPage(HWND page)
{
    // The banner is taken back from the control with STM_SETIMAGE and deleted at WM_DESTROY.
    HBITMAP banner = (HBITMAP)LoadImageA(gInstance, "ONLINEBANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (banner)
        SendDlgItemMessageA(page, IDC_ONLINE_BANNER, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)banner);
    // The real progress bar is created over the IDC_ONLINE_PROGRESS placeholder's rectangle,
    // mapped into page coordinates. It is published through gOnlineProgress for the download
    // functions.
    RECT place;
    GetWindowRect(GetDlgItem(page, IDC_ONLINE_PROGRESS), &place);
    MapWindowPoints(nullptr, page, (POINT*)&place, 2);
    gOnlineProgress = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, place.left, place.top,
                                      place.right - place.left, place.bottom - place.top, page, nullptr, gInstance, nullptr);
    SetProgress(0);
    Enable(page, IDC_ONLINE_PREVIEWBUTTON, false);
    Enable(page, IDC_ONLINE_INSTALL, false);
    SetRadioButtons(page);
    // Filter, direction, bitmap and preview start fresh with each page. newOnly is kept, so "neue"
    // holds when the page opens again.
    gOnlinePage.filter = 0;
    gOnlinePage.direction = 1;
    gOnlinePage.thumbnail = nullptr;
    gOnlinePage.preview = nullptr;
    gOnlinePage.previewFile[0] = 0;
    SendMessageA(page, WM_APP_ONLINETHEMES, 0, 0);
    // lastPO must be loaded before ScanForNew compares the records with it.
    gOnlinePage.lastPO = LoadOnlineMarks();
    gOnlinePage.count = CountRecords();
    gOnlinePage.first = gOnlinePage.current = 0;
    if (gOnlinePage.newOnly)
        ScanForNew();
    CheckDlgButton(page, IDC_ONLINE_AUTOUPDATE, gSettings.AutoUpdateOP ? BST_CHECKED : BST_UNCHECKED);
    Show(page);
}

// Back stops at first. Next only steps, and ShowRecord's walk then settles on a record of the
// filter. Last starts at the last record with direction -1, so that walk goes backward.
void Navigate(HWND page, int id)
{
    switch (id) {
    case IDC_ONLINE_FIRST:
        gOnlinePage.current = gOnlinePage.first;
        gOnlinePage.direction = 1;
        break;
    case IDC_ONLINE_BACK:
        if (gOnlinePage.current > gOnlinePage.first) {
            gOnlinePage.current--;
            gOnlinePage.direction = -1;
        }
        break;
    case IDC_ONLINE_NEXT:
        gOnlinePage.current++;
        gOnlinePage.direction = 1;
        break;
    case IDC_ONLINE_LAST:
        gOnlinePage.current = CountRecords() - 1;
        gOnlinePage.direction = -1;
        break;
    }
    Show(page);
}

void Command(HWND page, int id, int code)
{
    switch (id) {
    case IDC_ONLINE_SHOWALL:
        gOnlinePage.newOnly = 0;
        gOnlinePage.first = gOnlinePage.current = 0;
        Show(page);
        break;
    // "neue" rescans from lastPO, moving first and current to the first new record.
    case IDC_ONLINE_SHOWNEW:
        gOnlinePage.newOnly = 1;
        ScanForNew();
        Show(page);
        break;
    case IDC_ONLINE_THEME:
        if (code == CBN_SELCHANGE) {
            HWND combo = GetDlgItem(page, IDC_ONLINE_THEME);
            const LRESULT item = SendMessageA(combo, CB_GETCURSEL, 0, 0);
            // The filter is the item's data, or 0 (every theme) when nothing is selected. The
            // record is shown again only when the current one does not belong to the new filter.
            gOnlinePage.filter = item >= 0 ? (int)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)item, 0) : 0;
            OnlineCatalogRecord record;
            if (!ReadCurrent(&record) || record.theme != gOnlinePage.filter) {
                gOnlinePage.direction = 1;
                Show(page);
            }
        }
        break;
    case IDC_ONLINE_AUTOUPDATE:
        // Marks the sheet changed so Apply becomes available; the setting is stored only on
        // PSN_APPLY.
        PropSheet_Changed(GetParent(page), page);
        break;
    case IDC_ONLINE_FIRST:
    case IDC_ONLINE_BACK:
    case IDC_ONLINE_NEXT:
    case IDC_ONLINE_LAST:
        Navigate(page, id);
        break;
    case IDC_ONLINE_THUMBNAIL:
        // A click on the thumbnail previews only while the Preview button is enabled, that is
        // while a record is shown.
        if (code == STN_CLICKED && IsWindowEnabled(GetDlgItem(page, IDC_ONLINE_PREVIEWBUTTON)))
            Preview(page);
        break;
    case IDC_ONLINE_PREVIEWBUTTON:
        Preview(page);
        break;
    case IDC_ONLINE_INSTALL:
        Install(page);
        break;
    case IDC_ONLINE_UPDATE:
        UpdateNow(page);
        break;
    }
}

INT_PTR Notify(HWND page, const NMHDR* header)
{
    switch (header->code) {
    case PSN_SETACTIVE:
        SetRadioButtons(page);
        SetStatus(page, "");
        SetTexts(page);
        Show(page);
        SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
        return TRUE;
    // Stores the checkbox as AutoUpdateOP, then the catalogue file's time in minutes as lastPO
    // through SaveOnlineMarks. A later "neue" then shows only records newer than the catalogue at
    // Apply time.
    case PSN_APPLY: {
        gSettings.AutoUpdateOP = IsDlgButtonChecked(page, IDC_ONLINE_AUTOUPDATE) == BST_CHECKED;
        SaveSettings();
        AppSleep(25);
        char catalogue[MAX_PATH];
        CopySettingPath(gSettings.OnlineCatalogPath, catalogue);
        gOnlinePage.lastPO = (DWORD)GetFileTimeMinutes(catalogue);
        SaveOnlineMarks(gOnlinePage.lastPO);
        SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    // FALSE in DWLP_MSGRESULT lets the sheet leave or cancel the page.
    case PSN_KILLACTIVE:
    case PSN_RESET:
        SetWindowLongPtrA(page, DWLP_MSGRESULT, FALSE);
        return TRUE;
    case PSN_HELP:
        ShowHelp(page, nullptr, ONLINE_HELP_TOPIC);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK OnlinePicturesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitPage(page);
        return TRUE;
    case WM_NOTIFY:
        return Notify(page, (const NMHDR*)lParam);
    case WM_COMMAND:
        Command(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_APP_ONLINESHOW:
        ShowRecord(page);
        return TRUE;
    case WM_APP_ONLINETHEMES:
        FillThemes(page);
        return TRUE;
    case WM_HELP:
        // F1 on a control passes its HELPINFO, with topic 0.
        ShowHelp(page, (void*)lParam, 0);
        return TRUE;
    // Tears down what InitPage and later actions created: the progress bar (nulled so SetProgress
    // stops), the preview and its file, the thumbnail freed through SetThumbnail, and the banner
    // taken back and deleted.
    case WM_DESTROY:
        if (gOnlineProgress)
            DestroyWindow(gOnlineProgress);
        gOnlineProgress = nullptr;
        ClosePreview();
        if (gOnlinePage.previewFile[0])
            DeleteFileA(gOnlinePage.previewFile);
        gOnlinePage.previewFile[0] = 0;
        SetThumbnail(page, nullptr);
        if (HBITMAP banner = (HBITMAP)SendDlgItemMessageA(page, IDC_ONLINE_BANNER, STM_SETIMAGE, IMAGE_BITMAP, 0))
            DeleteObject(banner);
        return FALSE;
    }
    return FALSE;
}
