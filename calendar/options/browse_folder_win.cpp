/*
 * Shows the shell's folder chooser and copies the chosen file-system path into result, cut to
 * capacity. It returns nonzero only when the shell gave a path.
 */
#include "options/options.h"

#include <shlobj.h>

#include "base/seams.h"

int BrowseForFolder(HWND owner, const char* title, char* result, int capacity)
{
    if (capacity <= 0)
        return 0;
    result[0] = 0;
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNFSANCESTORS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_SHAREABLE;
    PIDLIST_ABSOLUTE list = AppBrowseForFolder(&info);
    if (!list)
        return 0;
    char path[MAX_PATH];
    int ok = SHGetPathFromIDListA(list, path);
    CoTaskMemFree(list);
    if (ok)
        lstrcpynA(result, path, capacity);
    return ok;
}
