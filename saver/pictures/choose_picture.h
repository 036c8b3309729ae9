// Which picture the screen saver shows next, and where its name sends the
// loader. Portable: the database, the random numbers and the clock come in
// from the caller, so tests and the fuzz target drive every path.
#pragma once

#include "common/picturedb/picture_file.h"
#include "common/picturedb/picture_record.h"

// The index of no choice yet; below both built-in indices.
#define PICTURE_CHOICE_NONE (-999)
// Picture indices of the saver's two built-in pictures "JPG_01_00" and "JPG_02_00".
#define PICTURE_BUILTIN_FIRST (-2)
#define PICTURE_BUILTIN_LAST (-1)
// Random positions drawn before the saver falls back to a built-in picture.
#define PICTURE_CHOICE_DRAWS 39

struct PictureChoiceSources {
    const PictureFileOps* files;
    const char* database;   // full path of "bilder.dat"
    void* context;          // handed to the two functions below
    int (*random)(void* context);   // 0 .. RAND_MAX, as rand()
    void (*now)(void* context, int* weekday, int* hour, int* month);   // weekday 0 = Sunday, month 1..12
};

// A record index (>= 0, its name and record filled), or -2 / -1 for a built-in
// picture with an empty name. A record equal to *lastChoice is taken only when
// no other qualifies within the draws; then a built-in comes instead, so one
// usable record alternates with the built-ins. *lastChoice becomes the result.
int ChoosePictureIn(const PictureChoiceSources& from, int* lastChoice, char name[PICTURE_PATH_SIZE],
                    PictureRecord* record);

// -2 or -1 from one random number.
int DrawBuiltinPicture(int random);

enum PictureOrigin {
    PICTURE_FROM_SAVER,      // one of the saver's two built-in JPEG 2000 pictures
    PICTURE_FROM_CALENDAR,   // a month picture in the calendar program's file
    PICTURE_FROM_FILE,       // a picture file
};

// Where a database name is loaded from: shorter than 3 characters the saver's
// own, a built-in name ("C05X") the calendar program's file, else a file.
PictureOrigin PictureOriginOf(const char* name);

// "JPG_%02d_00" of built-in index -2 or -1 into a buffer of at least 10 characters;
// false for any other index.
bool SaverBuiltinName(int index, char* name);

// The reader types of the saver's loaders.
#define SAVER_READER_UNKNOWN 0
#define SAVER_READER_JPEG 1
#define SAVER_READER_JPEG2000 25

// The reader type of a file type of is5_GuessFileType, 0 for none.
int SaverReaderTypeOfFileType(int fileType);
