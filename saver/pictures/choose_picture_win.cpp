// The saver's choice over "bilder.dat" with rand and the local time.
#include <windows.h>

#include <cstdlib>

#include "common/dates/dates.h"
#include "common/picturedb/picture_walks.h"
#include "saver/pictures/pictures.h"
#include "settings/settings.h"

namespace {

// Lives for the whole process, so the held-back rule spans the saver's picture changes; it starts
// below both built-in indices.
int gLastChoice = PICTURE_CHOICE_NONE;

int Random(void*)
{
    return rand();
}

void Now(void*, int* weekday, int* hour, int* month)
{
    int day, year, minute, second;
    // Only the month, hour and weekday reach the chooser; day, year, minute and second are
    // dropped.
    GetLocalTimeFields(&day, month, &year, hour, &minute, &second, weekday);
}

}  // namespace

int CountPictureRecords(int* count)
{
    return CountPictureRecordsIn(Win32PictureFileOps(), gPictureDbPath, count);
}

int ReadPictureRecord(int index, PictureRecord* record)
{
    return ReadPictureRecordIn(Win32PictureFileOps(), gPictureDbPath, record, index);
}

int ChoosePicture(char name[PICTURE_PATH_SIZE], PictureRecord* record)
{
    // No context is needed, since Random and Now use only rand and the local time.
    PictureChoiceSources from = {Win32PictureFileOps(), gPictureDbPath, nullptr, Random, Now};
    return ChoosePictureIn(from, &gLastChoice, name, record);
}
