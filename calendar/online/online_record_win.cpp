// The catalogue file's records, read one at a time: the file is opened for
// each read and shared for reading, writing and deleting, so that a rewrite
// of the catalogue is never held up.
#include "online/online_record.h"

#include <windows.h>

#include "settings/settings.h"

namespace {

HANDLE OpenCatalogue()
{
    char path[MAX_PATH];
    LockSettings();
    lstrcpynA(path, gSettings.OnlineCatalogPath, sizeof(path));
    UnlockSettings();
    if (!path[0])
        return INVALID_HANDLE_VALUE;
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int CountOnlineRecords()
{
    HANDLE file = OpenCatalogue();
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size;
    int count = GetFileSizeEx(file, &size) ? OnlineRecordCount(size.QuadPart) : 0;
    CloseHandle(file);
    return count;
}

int ReadOnlineRecord(OnlineCatalogRecord* record, int index)
{
    if (!record || index < 0)
        return 0;
    HANDLE file = OpenCatalogue();
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    int ok = 0;
    LARGE_INTEGER size, at;
    at.QuadPart = (LONGLONG)index * ONLINE_RECORD_SIZE;
    uint8_t bytes[ONLINE_RECORD_SIZE];
    DWORD read = 0;
    if (GetFileSizeEx(file, &size) && index < OnlineRecordCount(size.QuadPart) &&
        SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, bytes, sizeof(bytes), &read, nullptr) &&
        read == sizeof(bytes)) {
        DecodeOnlineRecord(bytes, record);
        ok = 1;
    }
    CloseHandle(file);
    return ok;
}
