/*
 * Picks the screen saver's next picture from the picture database. The file operations, random
 * numbers and clock all come from the caller. ChoosePictureIn counts the records, reads the clock
 * once, and then draws up to PICTURE_CHOICE_DRAWS random indices. It takes the first readable
 * record that IsRecordUsable admits and that differs from *lastChoice; when none does,
 * DrawBuiltinPicture supplies -2 or -1. PictureOriginOf and SaverBuiltinName then tell a loader
 * where a chosen name or built-in index is read from.
 */
#include "saver/pictures/choose_picture.h"

#include <cstdio>
#include <cstring>

#include "common/picturedb/picture_usable.h"
#include "common/picturedb/picture_walks.h"

int DrawBuiltinPicture(int random)
{
    // The unsigned cast keeps a negative number from giving a negative remainder; 32767 gives 1 -
    // 2 = -1, and 0 gives -2.
    return (int)((unsigned)random % 2u) - 2;
}

int ChoosePictureIn(const PictureChoiceSources& from, int* lastChoice, char name[PICTURE_PATH_SIZE],
                    PictureRecord* record)
{
    int count = 0;
    int found = -1;
    PictureRecord chosen;
    std::memset(&chosen, 0, sizeof chosen);
    if (CountPictureRecordsIn(from.files, from.database, &count) && count > 0) {
        int weekday = 0, hour = 0, month = 0;
        from.now(from.context, &weekday, &hour, &month);
        for (int draw = 0; draw < PICTURE_CHOICE_DRAWS; draw++) {
            const int i = (int)((unsigned)from.random(from.context) % (unsigned)count);
            PictureRecord candidate;
            // A record that cannot be read (the calendar holds the file) does not qualify.
            if (!ReadPictureRecordIn(from.files, from.database, &candidate, i))
                continue;
            if (!IsRecordUsable(candidate, weekday, hour, month))
                continue;
            found = i;
            chosen = candidate;
            // A usable record equal to the last choice stays in found but the search goes on, so
            // any later usable index replaces it.
            if (i != *lastChoice)
                break;
        }
        // The record shown last time is kept back once.
        if (found == *lastChoice)
            found = -1;
    }
    if (found >= 0) {
        *record = chosen;
        std::memcpy(name, chosen.picture, PICTURE_PATH_SIZE);
        // The field may be full with no terminator, so the last byte is forced to 0.
        name[PICTURE_PATH_SIZE - 1] = 0;
        *lastChoice = found;
        return found;
    }
    name[0] = 0;
    *lastChoice = DrawBuiltinPicture(from.random(from.context));
    return *lastChoice;
}

PictureOrigin PictureOriginOf(const char* name)
{
    if (!name || strnlen(name, 3) < 3)
        return PICTURE_FROM_SAVER;
    if (IsBuiltinPicture(name))
        return PICTURE_FROM_CALENDAR;
    return PICTURE_FROM_FILE;
}

bool SaverBuiltinName(int index, char* name)
{
    if (index != PICTURE_BUILTIN_FIRST && index != PICTURE_BUILTIN_LAST)
        return false;
    // index + 3 maps -2 to "JPG_01_00" and -1 to "JPG_02_00"; the limit of 10 is the nine
    // characters plus the terminator.
    std::snprintf(name, 10, "JPG_%02d_00", index + 3);
    return true;
}
