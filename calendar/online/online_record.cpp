/*
 * Stores catalogue records in a fixed 48-byte layout: the stamp is at offset 0, the theme at 4,
 * both little-endian, and the id is zero-padded from offset 8. Ids are restricted to a small set
 * of characters and may not name a device. Paths are built only from ids that pass this check, so
 * an id can add no separator or drive.
 */
#include "online/online_record.h"

#include <cstring>

namespace {

// Least significant byte first, whatever the host's byte order. For example, 0x01020304 is stored
// as 04 03 02 01.
void PutInt32(uint8_t* at, int32_t value)
{
    uint32_t v = (uint32_t)value;
    for (int i = 0; i < 4; ++i)
        at[i] = (uint8_t)(v >> (8 * i));
}

int32_t GetInt32(const uint8_t* at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= (uint32_t)at[i] << (8 * i);
    return (int32_t)v;
}

bool IsIdChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

// Windows opens these devices whatever follows the first dot.
bool IsDeviceName(const char* stem, size_t length)
{
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL"};
    char name[5] = {0};
    // Only names of 3 or 4 characters can be devices. For example, "com1" becomes "COM1" and
    // matches, while "COM0" does not.
    if (length < 3 || length > 4)
        return false;
    for (size_t i = 0; i < length; ++i)
        name[i] = Upper(stem[i]);
    if (length == 3) {
        for (const char* device : kNames)
            if (strcmp(name, device) == 0)
                return true;
        return false;
    }
    return (strncmp(name, "COM", 3) == 0 || strncmp(name, "LPT", 3) == 0) && name[3] >= '1' && name[3] <= '9';
}

}  // namespace

void EncodeOnlineRecord(const OnlineCatalogRecord& record, uint8_t bytes[ONLINE_RECORD_SIZE])
{
    // The memset zeroes everything after the id. The id is capped at 39 characters, so its 40-byte
    // field always keeps at least one NUL.
    memset(bytes, 0, ONLINE_RECORD_SIZE);
    PutInt32(bytes, record.stamp);
    PutInt32(bytes + 4, record.theme);
    size_t n = strnlen(record.id, ONLINE_ID_SIZE - 1);
    memcpy(bytes + 8, record.id, n);
}

void DecodeOnlineRecord(const uint8_t bytes[ONLINE_RECORD_SIZE], OnlineCatalogRecord* record)
{
    memset(record, 0, sizeof(*record));
    record->stamp = GetInt32(bytes);
    record->theme = GetInt32(bytes + 4);
    // A field with no NUL gives its first 39 characters. The earlier memset supplies the
    // terminator.
    size_t n = strnlen((const char*)bytes + 8, ONLINE_ID_SIZE - 1);
    memcpy(record->id, bytes + 8, n);
}

int OnlineRecordCount(int64_t fileSize)
{
    if (fileSize < 0)
        return 0;
    int64_t count = fileSize / ONLINE_RECORD_SIZE;
    // A trailing partial record does not count: 100 bytes give 2 records.
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : (int)count;
}

bool IsValidOnlineId(const char* id)
{
    if (!id)
        return false;
    // A length of 40 means there is no NUL within the field's size, so the id is rejected.
    size_t n = strnlen(id, ONLINE_ID_SIZE);
    if (n == 0 || n >= ONLINE_ID_SIZE || !IsIdChar(id[0]) || id[0] == '.' || id[0] == '_' || id[0] == '-' ||
        id[n - 1] == '.')
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!IsIdChar(id[i]))
            return false;
    const char* dot = strchr(id, '.');
    // Only the part before the first dot is checked, so "nul.jpg" is rejected through "nul".
    return !IsDeviceName(id, dot ? (size_t)(dot - id) : n);
}

bool BuildOnlinePath(const char* dataFolder, OnlineFileKind kind, const char* id, char* path, int size)
{
    if (!path || size <= 0)
        return false;
    path[0] = 0;
    if (!dataFolder || !*dataFolder || !IsValidOnlineId(id))
        return false;
    const char* middle = kind == kOnlineThumbnail ? "online\\thumbs\\" : "online\\";
    size_t folder = strlen(dataFolder);
    // The data folder is known to be non-empty here, so reading the character at folder - 1 is in
    // range.
    bool slash = dataFolder[folder - 1] == '\\';
    size_t need = folder + (slash ? 0 : 1) + strlen(middle) + strlen(id);
    // The value in need leaves out the NUL. For example, "C:\data\" (8 characters) plus
    // "online\thumbs\" (14) plus "abc.jpg" (7) makes 29, so size must be at least 30.
    if (need > 259 || need + 1 > (size_t)size)
        return false;
    strcpy(path, dataFolder);
    if (!slash)
        strcat(path, "\\");
    strcat(path, middle);
    strcat(path, id);
    return true;
}

bool LooksLikeJpeg(const uint8_t* data, int64_t size)
{
    // The size is checked before any of the three bytes is read.
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}
