// The screen saver's pictures: choosing the next one, loading it from a file,
// the calendar program's file or the saver's own resources, scaling it to
// cover the block of cells and applying its record's adjustments.
#pragma once

#include <windows.h>

#include "common/picturedb/picture_record.h"
#include "imaging/is5.h"
#include "saver/pictures/choose_picture.h"

// What the loaders need from the start-up and the action thread.
struct SaverPictureSetup {
    HMODULE resourceModule;          // holds "BITMAPS" "JPG_01_00" and "JPG_02_00"
    char calendarFile[MAX_PATH];     // `Path` joined with "vesko.exe"
    int rows, columns;               // the grid
    int cellWidth, cellHeight;       // one cell in pixels
    // Takes a bitmap of the block's size and cuts it into cells; the bitmap
    // stays LadeBild's, which deletes it afterwards.
    void (*cutPictureIntoCells)(HBITMAP bitmap, int x, int y, int rows, int columns);
};
extern SaverPictureSetup gPictureSetup;

// The database at gPictureDbPath, opened shared for reading for each call.
int CountPictureRecords(int* count);
int ReadPictureRecord(int index, PictureRecord* record);
// The next picture's index (>= 0 a record, -2 / -1 a built-in) with rand and
// the local time; the last choice is kept between calls.
int ChoosePicture(char name[PICTURE_PATH_SIZE], PictureRecord* record);

// Loads the picture, adjusts a database picture by its record and hands the
// block's bitmap to gPictureSetup.cutPictureIntoCells. Layout 0 (tiled) loads
// one cell, any other the whole grid. 1 when the cells were filled.
int LadeBild(const char* name, const PictureRecord* record, int index, int layout);

// Bitmaps of exactly width x height, or NULL after a log line; the caller deletes them.
HBITMAP ReadAndFitImage(HISSRC source, int readerType, int width, int height);
HBITMAP LoadFromFileEx(const char* path, int readerType, int width, int height);
HBITMAP LoadFromFile(const char* path, int width, int height);
// JPEG 2000 first, then JPEG.
HBITMAP LoadFromResource(HMODULE module, const char* name, const char* type, int width, int height);
// The reader for a file: by extension for JPEG 2000, else by its content;
// 0 when unknown (GIF, Photo CD, PNM and TLA among them) or unreadable.
int GetReaderType(const char* path);

// Hands the library's stream table to the JPEG 2000 reader for the calling
// thread: the thread that loads pictures calls it once before the first.
void InstallPictureReaders();
