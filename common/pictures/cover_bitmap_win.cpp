/*
 * Turns a decoded picture into a bitmap that exactly covers a box. A picture that already has the
 * box's size goes straight to is5_RGBToHBITMAP, through a copy when dithering. Any other picture
 * is scaled with is5_ResizeImage to the size ComputeWallpaperSize gives, and its middle is cut
 * with is5_CropImage unless that size already matches. Every failure path sets *failed to the step
 * that failed, and each GlobalAlloc buffer is freed before the function returns.
 */
#include "common/pictures/cover_bitmap.h"

#include <cstring>

#include "imaging/is5.h"

namespace {

HBITMAP MakeBitmap(const uint8_t* pixels, int width, int height, HDC dc, CoverStep bitmapStep, CoverStep* failed)
{
    // The stride is width x 3, so the buffer must be packed with no row padding.
    HBITMAP bitmap = is5_RGBToHBITMAP(pixels, (uint32_t)width, (uint32_t)height, (uint32_t)width * 3, nullptr, dc);
    if (!bitmap)
        *failed = bitmapStep;
    return bitmap;
}

}  // namespace

HBITMAP CoverToBitmap(const uint8_t* pixels, uint32_t w, uint32_t h, int width, int height, const CoverOptions& options,
                      HDC dc, CoverStep* failed)
{
    // Lets the rest of the function write *failed without checking for null.
    CoverStep ignored;
    if (!failed)
        failed = &ignored;
    *failed = COVER_DONE;
    if (!pixels || width <= 0 || height <= 0) {
        *failed = COVER_SIZE;
        return nullptr;
    }
    // Bytes in a packed width x height picture; used for both the exact-size copy and the cut.
    const SIZE_T boxBytes = (SIZE_T)width * (SIZE_T)height * 3;
    if ((int64_t)w == width && (int64_t)h == height) {
        if (!options.dither)
            return MakeBitmap(pixels, width, height, dc, COVER_BITMAP_EXACT, failed);
        // The caller's pixels stay unchanged, so the dithering is done in a copy.
        uint8_t* copy = (uint8_t*)GlobalAlloc(GMEM_FIXED, boxBytes);
        if (!copy) {
            *failed = COVER_DITHER_MEMORY;
            return nullptr;
        }
        std::memcpy(copy, pixels, boxBytes);
        DitherToHighColor(copy, width, height);
        HBITMAP bitmap = MakeBitmap(copy, width, height, dc, COVER_BITMAP_EXACT, failed);
        GlobalFree(copy);
        return bitmap;
    }
    WallpaperSize size;
    // true asks for cover, so the scaled picture is at least the box's size on both sides.
    if (!ComputeWallpaperSize(w, h, width, height, true, &size, options.order)) {
        *failed = COVER_SIZE;
        return nullptr;
    }
    uint8_t* scaled = (uint8_t*)GlobalAlloc(GMEM_ZEROINIT, (SIZE_T)size.scaledWidth * (SIZE_T)size.scaledHeight * 3);
    if (!scaled) {
        *failed = COVER_RESIZE_MEMORY;
        return nullptr;
    }
    HBITMAP bitmap = nullptr;
    if (!is5_ResizeImage(pixels, (int32_t)w, (int32_t)h, (int32_t)(w * 3), scaled, size.scaledWidth,
                         size.scaledHeight, size.scaledWidth * 3, 3, options.resizeMode, 0)) {
        *failed = COVER_RESIZE;
    } else if (size.scaledWidth == width && size.scaledHeight == height) {
        if (options.dither)
            DitherToHighColor(scaled, width, height);
        bitmap = MakeBitmap(scaled, width, height, dc, COVER_BITMAP_SCALED, failed);
    } else if (uint8_t* kept = (uint8_t*)GlobalAlloc(GMEM_ZEROINIT, boxBytes)) {
        // For 1334 x 720 on 1920 x 1080 the scaled size is 2000 x 1080, so left = 40 and the cut
        // spans x 40 to 1959.
        RECT middle = {size.left, size.top, size.left + width, size.top + height};
        if (is5_CropImage(scaled, (uint32_t)size.scaledWidth, (uint32_t)size.scaledHeight,
                          (uint32_t)size.scaledWidth * 3, kept, (uint32_t)width * 3, &middle, 3)) {
            if (options.dither)
                DitherToHighColor(kept, width, height);
            bitmap = MakeBitmap(kept, width, height, dc, COVER_BITMAP_CUT, failed);
        } else {
            *failed = COVER_CROP;
        }
        GlobalFree(kept);
    } else {
        *failed = COVER_CROP_MEMORY;
    }
    // The scaled buffer is freed on every path after its allocation, whether or not a bitmap was
    // made.
    GlobalFree(scaled);
    return bitmap;
}
