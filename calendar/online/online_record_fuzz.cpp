// Decodes every 48-byte window of the input as a catalogue record and builds
// its paths: nothing may crash, a decoded id stays within its field, and a
// path is only ever built inside the data folder's "online" folders.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "online/online_record.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const char folder[] = "C:\\data\\";
    for (size_t at = 0; at + ONLINE_RECORD_SIZE <= size; at += ONLINE_RECORD_SIZE) {
        OnlineCatalogRecord record;
        DecodeOnlineRecord(data + at, &record);
        Check(strnlen(record.id, ONLINE_ID_SIZE) < ONLINE_ID_SIZE);
        uint8_t again[ONLINE_RECORD_SIZE];
        EncodeOnlineRecord(record, again);
        Check(memcmp(again, data + at, 8) == 0);
        char path[300];
        for (OnlineFileKind kind : {kOnlineThumbnail, kOnlinePicture}) {
            bool built = BuildOnlinePath(folder, kind, record.id, path, sizeof(path));
            Check(built == IsValidOnlineId(record.id));
            if (built) {
                const char* tail = path + strlen(folder) + (kind == kOnlineThumbnail ? 14 : 7);
                Check(strncmp(path, "C:\\data\\online\\", 15) == 0 && strcmp(tail, record.id) == 0);
                Check(!strstr(path, "..") || strstr(record.id, ".."));
                Check(!strchr(tail, '\\') && !strchr(tail, '/') && !strchr(tail, ':'));
            }
        }
    }
    Check(OnlineRecordCount((int64_t)size) == (int)(size / ONLINE_RECORD_SIZE));
    return 0;
}
