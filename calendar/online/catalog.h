// The online catalogue's portable half: the server's text catalogue turned
// into 48-byte records, the file step that puts them in place of
// "onlinefotos.dat", and the page's walks over records in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/picturedb/picture_file.h"
#include "online/online_record.h"

#define ONLINE_CATALOG_TEXT_MAX 64000   // bytes of the server's catalogue that count
#define ONLINE_ID_LINE_MAX 59           // characters of a line's id kept before trimming
#define ONLINE_SHOW_ROUNDS 9998         // records the page looks at before it gives up

// One record per line "yyyymmdd,theme,id" (LF or CR LF, the last line with or
// without LF) whose date is real (years 1900-2200) and whose id passes
// IsValidOnlineId; every other line is skipped. Appends encoded records.
void ParseOnlineCatalog(const uint8_t* text, size_t size, std::vector<uint8_t>* records);
// Parses one line (without its LF); false when it is skipped.
bool ParseOnlineCatalogLine(const char* line, size_t length, OnlineCatalogRecord* record);

// Reads the downloaded text (at most ONLINE_CATALOG_TEXT_MAX bytes) and puts
// its records in place of `catalogue` through a work file beside it, flushed
// and then moved over it. 1 on success; 0 with `catalogue` unchanged and no
// work file left on any failure.
int ConvertOnlineCatalogIn(const PictureFileOps* ops, const char* textPath, const char* catalogue);
// The work file's name beside the catalogue.
#define ONLINE_CATALOG_WORK_NAME "onlinefotos.work"

// The first record that counts as new: the one after the last record (from the
// end) whose stamp lies before lastPO; 0 when none does, count when every one does.
int FirstNewOnlineRecord(const OnlineCatalogRecord* records, int count, int64_t lastPO);

// The page's search for a record to show: from *current, moving by
// *direction (+1 or -1) and turning at both ends, at most ONLINE_SHOW_ROUNDS
// records, the first whose theme matches the filter (below 1: any). Its index,
// or -1 when *current leaves 0..count-1 or no record matched.
int WalkOnlineShow(const OnlineCatalogRecord* records, int count, int filter, int* current, int* direction);

// Every whole record of a catalogue file's bytes.
std::vector<OnlineCatalogRecord> DecodeOnlineRecords(const uint8_t* bytes, size_t size);
