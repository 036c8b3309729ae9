/*
 * Builds note file names from a date and the first free letter of that minute, turns such names
 * back into window titles by character position, and joins a folder and a name into a path. Each
 * function writes only into the caller's buffer. MakeNoteName and JoinNotePath leave an empty
 * string there on failure. MakeNoteName learns which names are taken only through the caller's
 * exists callback.
 */
#include <cstdio>
#include <cstring>

#include "notes/note_list.h"

bool MakeNoteName(int year, int month, int day, int hour, int minute, NoteExistsFn exists, void* user,
                  char name[NOTE_NAME_SIZE])
{
    // At most 26 names per minute; the first one that exists reports as free wins.
    for (char letter = 'a'; letter <= 'z'; letter++) {
        int n = snprintf(name, NOTE_NAME_SIZE, "N_%04d%02d%02d_%02d%02d%c.txt", year, month, day, hour, minute, letter);
        // Output that fails or does not fit NOTE_NAME_SIZE ends the search and takes the same
        // empty-name failure as all letters taken.
        if (n < 0 || n >= NOTE_NAME_SIZE)
            break;
        if (!exists(name, user))
            return true;
    }
    name[0] = 0;
    return false;
}

void FormatNoteTitle(const char* name, int dateOrder, const char* separator, char* title, int size)
{
    if (size <= 0)
        return;
    title[0] = 0;
    // "N_YYYYMMDD_HHMMx.txt": the fields by position.
    if (strlen(name) < 16)
        return;
    char year[5], month[3], day[3], hour[3], minute[3];
    memcpy(year, name + 2, 4);
    year[4] = 0;
    memcpy(month, name + 6, 2);
    month[2] = 0;
    memcpy(day, name + 8, 2);
    day[2] = 0;
    memcpy(hour, name + 11, 2);
    hour[2] = 0;
    memcpy(minute, name + 13, 2);
    minute[2] = 0;
    char letter = name[15];
    // A null separator joins the fields with nothing between them.
    const char* s = separator ? separator : "";
    switch (dateOrder) {
    case 0: snprintf(title, size, "%s%s%s%s%s %s:%s %c", month, s, day, s, year, hour, minute, letter); break;
    case 1: snprintf(title, size, "%s%s%s%s%s %s:%s %c", day, s, month, s, year, hour, minute, letter); break;
    case 2: snprintf(title, size, "%s%s%s%s%s %s:%s %c", year, s, month, s, day, hour, minute, letter); break;
    // An order outside 0 to 2 leaves the title empty.
    default: break;
    }
}

bool JoinNotePath(const char* folder, const char* name, char* path, int size)
{
    if (size <= 0)
        return false;
    size_t f = strlen(folder);
    // An empty folder gives the bare name; a folder ending in either slash gets no second one.
    bool slash = f > 0 && folder[f - 1] != '\\' && folder[f - 1] != '/';
    int n = snprintf(path, size, "%s%s%s", folder, slash ? "\\" : "", name);
    // snprintf returns the full length, so n >= size means a cut path: 29 characters need 30
    // bytes.
    if (n < 0 || n >= size) {
        path[0] = 0;
        return false;
    }
    return true;
}
