// The automatic catalogue update, the version check, and the catalogue's and
// theme list's downloads that the page's "update now" shares.
#include "online/online.h"

#include <wininet.h>

#include <cstdio>
#include <cstring>

#include "base/seams.h"
#include "common/picturedb/picture_file.h"
#include "http/http.h"
#include "http/minute_stamp.h"
#include "online/catalog.h"
#include "settings/settings.h"
#include "text/text.h"

// The progress window the automatic update passes to the catalogue download.
HWND gOnlineProgress;

namespace {

const char kCataloguePath[] = "/foto/raridavezazezud.fotos";
const char kThemesPath[] = "/foto/raridavezazezud.themen";
// The byte limit passed to DownloadToFile for the theme list.
const int kThemesLimit = 16000;
// The query for the version check. kBrowserQuery is the same without its last two parameters and
// goes to the page opened on yes.
const char kVersionQuery[] = "P=KV840&V=3.3.0&L=2&A=1&B=1";
const char kBrowserQuery[] = "P=KV840&V=3.3.0&L=2";

// The current clock time as a minute stamp, in the same units as the stored stamps, so a day is
// 1440.
int64_t NowMinutes()
{
    SYSTEMTIME now;
    GetClockTime(&now);
    return MinuteStamp(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
}

bool Online()
{
    DWORD flags = 0;
    // Returns false when the state query fails or reports offline.
    return gHttpSeams.connectedState(&flags) && !(flags & INTERNET_CONNECTION_OFFLINE);
}

// The thumbnail worker may be reading the catalogue: a move over it that
// meets a sharing error is tried again for up to a second.
bool ReplaceRetrying(void*, const char* from, const char* to)
{
    const PictureFileOps* base = Win32PictureFileOps();
    // One second from now; with 50 ms pauses that allows about twenty tries.
    const ULONGLONG end = GetTickCount64() + 1000;
    for (;;) {
        if (base->replace(base->context, from, to))
            return true;
        const DWORD error = GetLastError();
        // Only sharing, access and lock errors are retried; any other error fails at once.
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION) ||
            GetTickCount64() >= end)
            return false;
        Sleep(50);
    }
}

const PictureFileOps* CatalogueFileOps()
{
    // Built once: a copy of the Win32 operations with only replace swapped for the retrying
    // version.
    static const PictureFileOps ops = [] {
        PictureFileOps o = *Win32PictureFileOps();
        o.replace = ReplaceRetrying;
        return o;
    }();
    return &ops;
}

}  // namespace

int ConvertOnlineCatalog(HWND page, const char* textPath)
{
    // The status text is shown before the path checks, so it appears even when nothing is
    // converted.
    if (page)
        SetDlgItemTextA(page, 1683, GetLangText("PICSONLINE", "UPDATESTART", "Update wird heruntergeladen..."));
    char catalogue[MAX_PATH];
    CopySettingPath(gSettings.OnlineCatalogPath, catalogue);
    // Nothing is converted without a catalogue path and a text file.
    if (!catalogue[0] || !textPath)
        return 0;
    return ConvertOnlineCatalogIn(CatalogueFileOps(), textPath, catalogue);
}

int FetchOnlineThemes(HWND progress)
{
    char url[HTTP_URL_MAX + 1], themes[MAX_PATH];
    CopySettingPath(gSettings.OnlineThemesPath, themes);
    // The theme list is downloaded straight onto its final path, limited to kThemesLimit bytes.
    if (!themes[0] || !ServerUrl(kThemesPath, "", url, sizeof(url)))
        return 0;
    return DownloadToFile(progress, url, themes, kThemesLimit);
}

int FetchOnlineCatalog(HWND progress, HWND page)
{
    char url[HTTP_URL_MAX + 1], folder[MAX_PATH], text[MAX_PATH];
    if (!ServerUrl(kCataloguePath, "", url, sizeof(url)))
        return 0;
    // GetTempPathA returns the needed size when the buffer is too small, hence the >= check.
    DWORD length = GetTempPathA(sizeof(folder), folder);
    // With 0 as the unique number, GetTempFileNameA creates an empty "~KV" file in the temporary
    // folder and so reserves the name.
    if (length == 0 || length >= sizeof(folder) || !GetTempFileNameA(folder, "~KV", 0, text))
        return 0;
    int converted = 0;
    if (DownloadToFile(progress, url, text, ONLINE_CATALOG_TEXT_MAX)) {
        AppSleep(100);
        converted = ConvertOnlineCatalog(page, text);
    }
    // The text file is deleted whether or not the download or the conversion succeeded.
    DeleteFileA(text);
    return converted;
}

void UpdateOnlineCatalog()
{
    LoadUpdateStamps();
    const int64_t now = NowMinutes();
    // 1440 minutes is a day. With LastUpdatePO at now - 1440 the update is still skipped.
    if ((int64_t)gSettings.LastUpdatePO + 1440 >= now || !Online())
        return;
    // The stamp is saved before any request, so a failed check or download is not retried within
    // the day.
    gSettings.LastUpdatePO = (DWORD)now;
    SaveUpdateStamps();
    char catalogue[MAX_PATH], url[HTTP_URL_MAX + 1];
    CopySettingPath(gSettings.OnlineCatalogPath, catalogue);
    // A result of zero or less ends the update here.
    if (!ServerUrl(kCataloguePath, "", url, sizeof(url)) || CheckRemoteFileTime(url, GetFileTimeMinutes(catalogue)) <= 0)
        return;
    AppSleep(100);
    // The theme list comes first. If it fails, the catalogue is not fetched.
    if (!FetchOnlineThemes(nullptr))
        return;
    // Thumbnails are fetched only after the new catalogue has been converted.
    if (FetchOnlineCatalog(gOnlineProgress, nullptr))
        StartThumbnailDownload();
}

void CheckForNewVersion()
{
    LoadUpdateStamps();
    const int64_t now = NowMinutes();
    // 4320 minutes is three days.
    if ((int64_t)gSettings.LastUpdate + 4320 >= now || !Online())
        return;
    char url[HTTP_URL_MAX + 1], answer[260];
    if (!ServerUrl("/version/ver.php", kVersionQuery, url, sizeof(url)) || !DownloadToBuffer(url, answer, sizeof(answer)))
        return;
    // Unlike the catalogue stamp, this one is saved only after a successful download.
    gSettings.LastUpdate = (DWORD)now;
    SaveUpdateStamps();
    // Only "NEU" in any case, with nothing after it, leads to the question.
    if (_stricmp(answer, "NEU") != 0)
        return;
    if (AppMessageBox(nullptr, GetLangText("MAIN", "NEUEVERSION", "Neue Programmversion gefunden. Jetzt herunterladen?"),
                      "KV840", MB_ICONQUESTION | MB_YESNO) == IDYES)
        OpenServerPage("/r/goto.php", kBrowserQuery);
}
