// The catalogue file's records, read one at a time or all at once: the file
// is opened for each read and shared for reading, writing and deleting, so
// that a rewrite of the catalogue is never held up.
#include "online/online_record.h"

#include <windows.h>

#include "online/catalog.h"
#include "settings/settings.h"

namespace {

HANDLE OpenCatalogue()
{
    char path[MAX_PATH];
    CopySettingPath(gSettings.OnlineCatalogPath, path);
    if (!path[0])
        return INVALID_HANDLE_VALUE;
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void CopySettingPath(const char* setting, char* out)
{
    LockSettings();
    lstrcpynA(out, setting, MAX_PATH);
    UnlockSettings();
}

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

std::vector<OnlineCatalogRecord> ReadOnlineRecords()
{
    HANDLE file = OpenCatalogue();
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::vector<uint8_t> bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) {
        const int count = OnlineRecordCount(size.QuadPart);
        // The server's catalogue gives at most 64,000 bytes of lines: far fewer records.
        const int kept = count < 0x100000 ? count : 0x100000;
        bytes.resize((size_t)kept * ONLINE_RECORD_SIZE);
        DWORD read = 0;
        if (!bytes.empty() && (!ReadFile(file, bytes.data(), (DWORD)bytes.size(), &read, nullptr) || read != bytes.size()))
            bytes.clear();
    }
    CloseHandle(file);
    return DecodeOnlineRecords(bytes.data(), bytes.size());
}
