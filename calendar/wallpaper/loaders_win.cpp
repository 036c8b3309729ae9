// Pictures and thumbnails as bitmaps of a given box size.
#include <windows.h>

#include "base/app.h"
#include "imaging/formats/jpeg2000/saj2k.h"
#include "imaging/is5.h"
#include "wallpaper/wallpaper.h"
#include "common/pictures/cover_bitmap.h"
#include "wallpaper/wallpaper_render.h"
#include "common/pictures/wallpaper_tables.h"
#include "common/win/resource_source.h"

namespace {

// These are the reader type codes this file compares with. GetReaderType returns 0 when a file
// cannot be opened or recognised, and LoadFromFile then gives up.
const int kReaderUnknown = 0;
const int kReaderWmf = 19;
const int kReaderJpeg2000 = 25;

// The calendar's cover: sizes ratio first, no colour reduction here.
HBITMAP CoverToBitmap(const uint8_t* pixels, uint32_t w, uint32_t h, int width, int height, int32_t mode, HDC dc)
{
    // The options carry the resize mode, the ratio-first sizing and no colour reduction.
    const CoverOptions options = {mode, WALLPAPER_RATIO_FIRST, false};
    return CoverToBitmap(pixels, w, h, width, height, options, dc, nullptr);
}

HBITMAP CoverWithDisplay(const uint8_t* pixels, uint32_t w, uint32_t h, int width, int height, int32_t mode)
{
    // If the display DC cannot be created, a null DC is passed on, and only a real one is deleted.
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bitmap = CoverToBitmap(pixels, w, h, width, height, mode, dc);
    if (dc)
        DeleteDC(dc);
    return bitmap;
}

}  // namespace

void* ReadWholePicture(HISSRC source, bool jpeg2000, uint32_t* width, uint32_t* height)
{
    // JPEG 2000 goes through its own reader at 24 bits and scale 1.0; everything else goes through
    // is5_ReadImage.
    void* pixels = jpeg2000 ? SAJ2KReadImage(source, width, height, 24, 1.0, 0)
                            : is5_ReadImage(source, width, height, 0, 0);
    // A reader hands back what it read before a failure: never shown as a picture.
    if (pixels && ISGetLastError() != 0) {
        GlobalFree(pixels);
        pixels = nullptr;
    }
    return pixels;
}

HBITMAP ReadAndFitImage(HISSRC source, int readerType, int width, int height, int nearest)
{
    // A null source or an empty box returns null before anything is read.
    if (!source || width <= 0 || height <= 0)
        return nullptr;
    uint32_t w = 0, h = 0;
    void* pixels = ReadWholePicture(source, readerType == kReaderJpeg2000, &w, &h);
    if (!pixels)
        return nullptr;
    // Any nonzero `nearest` picks nearest-neighbour resizing; zero picks bilinear.
    HBITMAP bitmap = CoverWithDisplay((const uint8_t*)pixels, w, h, width, height,
                                      nearest ? IS5_RESIZE_NEAREST : IS5_RESIZE_BILINEAR);
    // The read pixels are freed once the bitmap exists, and the bitmap is the caller's.
    GlobalFree(pixels);
    return bitmap;
}

HBITMAP LoadFromResource(const char* name, const char* type, int width, int height)
{
    HISSRC source = OpenResourceSource(ProgramModule(), name, type);
    if (!source)
        return nullptr;
    HBITMAP bitmap = ReadAndFitImage(source, kReaderUnknown, width, height, 0);
    // The resource source is closed whether the read succeeded or not.
    is5_CloseSource(source);
    return bitmap;
}

HBITMAP LoadFromFileEx(const char* path, int readerType, int width, int height, int nearest)
{
    if (!path || width <= 0 || height <= 0)
        return nullptr;
    if (readerType == kReaderWmf) {
        // Drawn on grey; a picture that does not come out at the box size is
        // fitted like any other.
        uint32_t w = 0, h = 0;
        // The metafile is drawn at the box size onto grey, and `w` and `h` report what actually
        // came out.
        void* pixels = is5_ReadMetafile(path, &w, &h, (uint32_t)width, (uint32_t)height, 0x808080, 0);
        if (!pixels)
            return nullptr;
        // At exactly the box size, the pixels become a bitmap directly with a stride of w*3.
        // Otherwise they are covered to the box without a DC.
        HBITMAP bitmap = ((int64_t)w == width && (int64_t)h == height)
                             ? is5_RGBToHBITMAP(pixels, w, h, w * 3, nullptr, nullptr)
                             : CoverToBitmap((const uint8_t*)pixels, w, h, width, height,
                                             nearest ? IS5_RESIZE_NEAREST : IS5_RESIZE_BILINEAR, nullptr);
        GlobalFree(pixels);
        return bitmap;
    }
    HISSRC source = is5_OpenFileSource(path);
    if (!source)
        return nullptr;
    HBITMAP bitmap = ReadAndFitImage(source, readerType, width, height, nearest);
    is5_CloseSource(source);
    return bitmap;
}

int GetReaderType(const char* path)
{
    if (!path)
        return kReaderUnknown;
    HISSRC source = is5_OpenFileSource(path);
    if (!source)
        return kReaderUnknown;
    // A JPEG 2000 extension decides the type on its own. Other files are identified from their
    // content.
    int type = kReaderJpeg2000;
    if (!HasJpeg2000Extension(path)) {
        type = ReaderTypeOfFileType(is5_GuessFileType(source));
        is5_Seek(source, 0, 0);
    }
    is5_CloseSource(source);
    return type;
}

HBITMAP LoadFromFile(const char* path, int width, int height, int nearest)
{
    int type = GetReaderType(path);
    if (type == kReaderUnknown)
        return nullptr;
    return LoadFromFileEx(path, type, width, height, nearest);
}

HBITMAP LoadPreviewBitmap(HINSTANCE instance, const char* name, int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // A null instance reads the preview from the program's own module.
    HISSRC source = OpenResourceSource(instance ? (HMODULE)instance : ProgramModule(), name, "PREVIEW");
    if (!source)
        return nullptr;
    uint32_t w = 0, h = 0;
    // Previews are always read with is5_ReadImage, and the source is closed before the pixels are
    // used.
    void* pixels = is5_ReadImage(source, &w, &h, 0, 0);
    is5_CloseSource(source);
    if (!pixels)
        return nullptr;
    HBITMAP bitmap = CoverWithDisplay((const uint8_t*)pixels, w, h, width, height, IS5_RESIZE_BILINEAR);
    GlobalFree(pixels);
    return bitmap;
}

HBITMAP ProcessBitmap(BYTE* work, HBITMAP bitmap, int width, int height, const PictureRecord* record)
{
    if (!work || !bitmap || width <= 0 || height <= 0)
        return nullptr;
    // The work buffer holds width x height pixels: a bitmap of another size
    // would be read past its end.
    BITMAP info;
    // A negative height, as a top-down bitmap reports, is accepted as long as its size matches.
    if (GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth != width ||
        (info.bmHeight != height && info.bmHeight != -height))
        return nullptr;
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP result = nullptr;
    // The bitmap is read into `work`, adjusted there in place, and turned back into a new bitmap.
    // The input bitmap is left to the caller.
    if (is5_HBITMAPToRGB(bitmap, dc, nullptr, work)) {
        ProcessImage(work, width, height, record, 1.0);
        result = is5_RGBToHBITMAP(work, (uint32_t)width, (uint32_t)height, (uint32_t)width * 3, nullptr, dc);
    }
    if (dc)
        DeleteDC(dc);
    return result;
}
