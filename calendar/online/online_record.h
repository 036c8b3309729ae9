// The records of the online picture catalogue "onlinefotos.dat" and the ids
// they carry: every user of an id checks it and builds its paths here.
#pragma once

#include <cstdint>
#include <vector>

#define ONLINE_RECORD_SIZE 48
#define ONLINE_ID_SIZE 40

struct OnlineCatalogRecord {
    int32_t stamp;              // the picture's date at 23:59 as a minute stamp
    int32_t theme;              // index into the theme list
    char id[ONLINE_ID_SIZE];    // the picture's id on the server, NUL-terminated
};
static_assert(sizeof(OnlineCatalogRecord) == ONLINE_RECORD_SIZE, "the record is 48 bytes on disk");

void EncodeOnlineRecord(const OnlineCatalogRecord& record, uint8_t bytes[ONLINE_RECORD_SIZE]);
// The id ends at its first NUL, at the latest after 39 characters.
void DecodeOnlineRecord(const uint8_t bytes[ONLINE_RECORD_SIZE], OnlineCatalogRecord* record);
// Whole records in a file of that size; 0 for a negative size.
int OnlineRecordCount(int64_t fileSize);

// [A-Za-z0-9][A-Za-z0-9._-]{0,38}, not ending in ".", and no device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9 in any case) before the first ".".
bool IsValidOnlineId(const char* id);

enum OnlineFileKind {
    kOnlineThumbnail,   // <data folder>online\thumbs\<id>
    kOnlinePicture,     // <data folder>online\<id>
};
// The path of an id's file under the data folder (with its trailing
// backslash). False, with path empty, for an invalid id or a path over 259
// characters or past size.
bool BuildOnlinePath(const char* dataFolder, OnlineFileKind kind, const char* id, char* path, int size);

// Starts like a JPEG file: FF D8 FF.
bool LooksLikeJpeg(const uint8_t* data, int64_t size);

// Windows side, over gSettings.OnlineCatalogPath (copied under the settings lock).
// Records in the catalogue, 0 when it is missing.
int CountOnlineRecords();
// Reads record index; 0 for a negative or past-the-end index or a failed read.
int ReadOnlineRecord(OnlineCatalogRecord* record, int index);
// Every record at once (none when the file is missing or cannot be read whole).
std::vector<OnlineCatalogRecord> ReadOnlineRecords();
// One of gSettings' paths (MAX_PATH characters) copied under the settings lock:
// the options sheet's reload blanks and refills them.
void CopySettingPath(const char* setting, char* out);
