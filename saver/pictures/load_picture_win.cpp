// Loading the saver's pictures as bitmaps of the block's size, with a log line
// for every failure: nothing is shown to the user, the action thread simply
// chooses again.
#include <windows.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>

#include "common/pictures/cover_bitmap.h"
#include "common/pictures/process_image.h"
#include "common/win/display.h"
#include "imaging/formats/jpeg2000/saj2k.h"
#include "saver/pictures/choose_picture.h"
#include "saver/pictures/error_text.h"
#include "saver/pictures/pictures.h"
#include "settings/log.h"

SaverPictureSetup gPictureSetup;

namespace {

void LogLastError()
{
    int32_t code = ISGetLastError();
    if (code != 0)
        WriteLog("%s", ImagingErrorText(code));
}

// The decoded picture, or NULL after a log line. A read that ends with an
// error (a damaged file, a cancel) is a failure even with a buffer.
void* ReadPicture(HISSRC source, int readerType, uint32_t* w, uint32_t* h)
{
    void* pixels = readerType == SAVER_READER_JPEG2000 ? SAJ2KReadImage(source, w, h, 24, 1.0, 0)
                                                       : is5_ReadImage(source, w, h, 0, 0);
    int32_t code = ISGetLastError();
    if (pixels && code == 0)
        return pixels;
    if (pixels)
        GlobalFree(pixels);
    if (code != 0)
        WriteLog("%s", ImagingErrorText(code));
    else
        WriteLog("+++ ReadFile - kein Bild");
    return nullptr;
}

void LogCoverFailure(CoverStep step, int32_t code)
{
    const char* line = nullptr;
    bool withText = true;
    switch (step) {
    case COVER_DONE: return;
    case COVER_SIZE: line = "+++ ReadFile - ResizeImage() - Bildgr\xF6\xDF" "e!"; withText = false; break;
    case COVER_RESIZE_MEMORY: line = "+++ ReadFile - ResizeImage() - SPEICHER!!"; withText = false; break;
    case COVER_RESIZE: line = "+++ ReadFile - ResizeImage()"; break;
    case COVER_CROP_MEMORY: line = "+++ ReadFile - CropImage() - SPEICHER!!"; withText = false; break;
    case COVER_CROP: line = "+++ ReadFile - CropImage()"; break;
    case COVER_BITMAP_EXACT: line = "RGB2HBITMAP() -3-"; break;
    case COVER_BITMAP_SCALED: line = "RGB2HBITMAP() -2-"; break;
    case COVER_BITMAP_CUT: line = "+++ ReadFile - RGB2HBITMAP() -1-"; break;
    case COVER_DITHER_MEMORY: line = "RGB2HBITMAP() -3- - SPEICHER!!"; withText = false; break;
    }
    if (withText && code != 0)
        WriteLog("%s %s", line, ImagingErrorText(code));
    else
        WriteLog("%s", line);
}

void LogAdjustments(const PictureRecord* record)
{
    if (record->brightness != 0)
        WriteLog("ProcessImage() - Helligkeit");
    if (record->contrast != 0)
        WriteLog("ProcessImage() - Kontrast");
    if (record->saturationStep != 5)
        WriteLog("ProcessImage() - S\xE4ttigung");
    if (record->sharpness < 0)
        WriteLog("ProcessImage() - weicher");
    else if (record->sharpness > 0)
        WriteLog("ProcessImage() - sch\xE4rfer");
}

// The record's adjustments through a 24-bit buffer; the bitmap is replaced
// only when the round trip succeeded.
HBITMAP AdjustBitmap(HBITMAP bitmap, int width, int height, const PictureRecord* record)
{
    uint8_t* pixels = (uint8_t*)GlobalAlloc(GMEM_ZEROINIT, (SIZE_T)width * (SIZE_T)height * 3);
    if (!pixels)
        return bitmap;
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (is5_HBITMAPToRGB(bitmap, dc, nullptr, pixels)) {
        WriteLog("ProcessImage()");
        LogAdjustments(record);
        ProcessImage(pixels, width, height, record, 0.5);
        if (HBITMAP adjusted = is5_RGBToHBITMAP(pixels, (uint32_t)width, (uint32_t)height, (uint32_t)width * 3,
                                                nullptr, dc)) {
            DeleteObject(bitmap);
            bitmap = adjusted;
        } else {
            WriteLog("RGB2HBITMAP() %s", ImagingErrorText(ISGetLastError()));
        }
    }
    if (dc)
        DeleteDC(dc);
    GlobalFree(pixels);
    return bitmap;
}

HBITMAP LoadFromCalendarFile(const char* name, int width, int height)
{
    WriteLog("VESKO.EXE: %s", gPictureSetup.calendarFile);
    HMODULE calendar = LoadLibraryExA(gPictureSetup.calendarFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!calendar) {
        WriteLog("kann %s nicht \xF6" "ffnen!!", gPictureSetup.calendarFile);
        return nullptr;
    }
    HBITMAP bitmap = LoadFromResource(calendar, name, "KALENDER", width, height);
    FreeLibrary(calendar);
    return bitmap;
}

}  // namespace

void InstallPictureReaders()
{
    if (ISExtHookTable* hooks = is5_GetExtHook(0)) {
        SAJ2KSetExtHook(hooks);
        GlobalFree(hooks);
    }
}

HBITMAP ReadAndFitImage(HISSRC source, int readerType, int width, int height)
{
    if (!source)
        return nullptr;
    if (width <= 0 || height <= 0) {
        LogCoverFailure(COVER_SIZE, 0);
        return nullptr;
    }
    uint32_t w = 0, h = 0;
    void* pixels = ReadPicture(source, readerType, &w, &h);
    if (!pixels)
        return nullptr;
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!dc)
        WriteLog("+++ ReadFile - CreateDC()");
    const CoverOptions options = {IS5_RESIZE_BILINEAR, WALLPAPER_PRODUCT_FIRST, !IsTrueColorDisplay()};
    CoverStep failed = COVER_DONE;
    HBITMAP bitmap = CoverToBitmap((const uint8_t*)pixels, w, h, width, height, options, dc, &failed);
    if (!bitmap)
        LogCoverFailure(failed, ISGetLastError());
    GlobalFree(pixels);
    if (dc)
        DeleteDC(dc);
    return bitmap;
}

HBITMAP LoadFromFileEx(const char* path, int readerType, int width, int height)
{
    HISSRC source = path ? is5_OpenFileSource(path) : nullptr;
    if (!source) {
        WriteLog("+++ LoadFromFileEx() - kann Datei nicht \xF6" "ffnen!");
        LogLastError();
        return nullptr;
    }
    HBITMAP bitmap = ReadAndFitImage(source, readerType, width, height);
    is5_CloseSource(source);
    return bitmap;
}

HBITMAP LoadFromFile(const char* path, int width, int height)
{
    WriteLog("LoadFromFile(%s)", path ? path : "");
    int type = GetReaderType(path);
    if (type == SAVER_READER_UNKNOWN) {
        WriteLog("+++ unbekannter Typ! +++");
        return nullptr;
    }
    return LoadFromFileEx(path, type, width, height);
}

int GetReaderType(const char* path)
{
    if (!path)
        return SAVER_READER_UNKNOWN;
    HISSRC source = is5_OpenFileSource(path);
    if (!source)
        return SAVER_READER_UNKNOWN;
    int type = SAVER_READER_JPEG2000;
    const char* extension = PathFindExtensionA(path);
    if (lstrcmpiA(extension, ".jp2") != 0 && lstrcmpiA(extension, ".j2k") != 0) {
        type = SaverReaderTypeOfFileType(is5_GuessFileType(source));
        is5_Seek(source, 0, 0);
    }
    is5_CloseSource(source);
    return type;
}

HBITMAP LoadFromResource(HMODULE module, const char* name, const char* type, int width, int height)
{
    WriteLog("LoadFromResource( %s )", name ? name : "");
    HRSRC found = name && type ? FindResourceA(module, name, type) : nullptr;
    if (!found) {
        WriteLog("%s nicht gefunden! -2-", name ? name : "");
        return nullptr;
    }
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) {
        WriteLog("Zuwenig Speicher");
        return nullptr;
    }
    const void* data = LockResource(loaded);
    DWORD size = SizeofResource(module, found);
    HISSRC source = data && size > 0 && size <= 0x7FFFFFFF ? is5_OpenMemorySource(data, (int32_t)size) : nullptr;
    if (!source) {
        WriteLog("%s nicht gefunden! -1-", name);
        return nullptr;
    }
    WriteLog("ReadFile - 1");
    HBITMAP bitmap = ReadAndFitImage(source, SAVER_READER_JPEG2000, width, height);
    if (!bitmap) {
        WriteLog("ReadFile - 2");
        is5_Seek(source, 0, 0);
        bitmap = ReadAndFitImage(source, SAVER_READER_JPEG, width, height);
    }
    is5_CloseSource(source);
    return bitmap;
}

int LadeBild(const char* name, const PictureRecord* record, int index, int layout)
{
    if (!name)
        name = "";
    WriteLog("LadeBild( %s )", name);
    const int rows = layout == 0 ? 1 : gPictureSetup.rows;
    const int columns = layout == 0 ? 1 : gPictureSetup.columns;
    const int width = columns * gPictureSetup.cellWidth;
    const int height = rows * gPictureSetup.cellHeight;

    const PictureOrigin origin = PictureOriginOf(name);
    if (origin == PICTURE_FROM_SAVER)
        index = DrawBuiltinPicture(rand());
    HBITMAP bitmap = nullptr;
    if (index < 0) {
        char resource[16];
        if (SaverBuiltinName(index, resource))
            bitmap = LoadFromResource(gPictureSetup.resourceModule, resource, "BITMAPS", width, height);
    } else if (origin == PICTURE_FROM_FILE) {
        bitmap = LoadFromFile(name, width, height);
    } else {
        bitmap = LoadFromCalendarFile(name, width, height);
    }
    if (!bitmap) {
        WriteLog("++++ Fehler beim Bild-Einlesen! ++++");
        return 0;
    }
    if (index >= 0 && record)
        bitmap = AdjustBitmap(bitmap, width, height, record);
    if (gPictureSetup.cutPictureIntoCells)
        gPictureSetup.cutPictureIntoCells(bitmap, 0, 0, rows, columns);
    DeleteObject(bitmap);
    return 1;
}
