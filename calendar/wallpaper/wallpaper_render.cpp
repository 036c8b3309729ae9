/*
 * Turns a decoded RGB picture into the desktop picture, as a GlobalAlloc'd RGB buffer that the
 * caller releases with GlobalFree. When the record does not crop to fill, a background canvas of
 * the screen size is made first. The picture is then sized by ComputeWallpaperSize, resized
 * bicubically, and cropped to the kept rectangle when that differs. The kept picture is adjusted
 * by the record, optionally dithered, and either returned as it is or copied centred onto the
 * canvas. On every failure, each buffer held so far is freed and null is returned.
 */
#include "wallpaper/wallpaper_render.h"

#include <cstring>

#include "imaging/is5.h"
#include "common/picturedb/picture_record.h"
#include "common/pictures/process_image.h"
#include "common/pictures/wallpaper_geometry.h"

namespace {

uint8_t* NewPixels(int32_t width, int32_t height)
{
    return (uint8_t*)GlobalAlloc(GMEM_ZEROINIT, (SIZE_T)width * (SIZE_T)height * 3);
}

void FreePixels(uint8_t* pixels)
{
    if (pixels)
        GlobalFree(pixels);
}

}  // namespace

uint8_t* BuildWallpaperPixels(const uint8_t* picture, uint32_t width, uint32_t height, int32_t screenWidth,
                              int32_t screenHeight, const PictureRecord* record, int reduceColours)
{
    if (!picture || !record || width == 0 || height == 0 || screenWidth <= 0 || screenHeight <= 0)
        return nullptr;
    // Byte counts and strides are passed as 32-bit values, so any buffer over 2^31-1 bytes is
    // refused. For example, 1280 x 1024 x 3 = 3932160 bytes passes.
    if ((uint64_t)screenWidth * (uint64_t)screenHeight * 3 > 0x7FFFFFFFu || (uint64_t)width * 3 > 0x7FFFFFFFu)
        return nullptr;

    // Fit needs the background canvas; without one the picture covers the screen.
    uint8_t* canvas = nullptr;
    if (!record->cropToFill) {
        canvas = NewPixels(screenWidth, screenHeight);
        if (canvas) {
            RECT whole = {0, 0, screenWidth, screenHeight};
            // A failed fill frees the canvas and fails the build, rather than falling back to
            // cover.
            if (!is5_FillSolidRect(canvas, (uint32_t)screenWidth, (uint32_t)screenHeight, 3,
                                   (uint32_t)screenWidth * 3, &whole, record->background, 0)) {
                FreePixels(canvas);
                return nullptr;
            }
        }
    }
    const bool cover = canvas == nullptr;

    WallpaperSize size;
    if (!ComputeWallpaperSize(width, height, screenWidth, screenHeight, cover, &size)) {
        FreePixels(canvas);
        return nullptr;
    }

    uint8_t* scaled = NewPixels(size.scaledWidth, size.scaledHeight);
    if (!scaled || !is5_ResizeImage(picture, (int32_t)width, (int32_t)height, (int32_t)(width * 3), scaled,
                                    size.scaledWidth, size.scaledHeight, size.scaledWidth * 3, 3,
                                    IS5_RESIZE_BICUBIC, 0)) {
        FreePixels(scaled);
        FreePixels(canvas);
        return nullptr;
    }

    uint8_t* kept = scaled;
    // The scaled picture is cropped only when the kept rectangle is smaller; otherwise the scaled
    // buffer is used directly.
    if (size.keptWidth != size.scaledWidth || size.keptHeight != size.scaledHeight) {
        kept = NewPixels(size.keptWidth, size.keptHeight);
        // The rectangle starts at the computed left and top and spans the kept size within the
        // scaled picture.
        RECT middle = {size.left, size.top, size.left + size.keptWidth, size.top + size.keptHeight};
        if (!kept || !is5_CropImage(scaled, (uint32_t)size.scaledWidth, (uint32_t)size.scaledHeight,
                                    (uint32_t)size.scaledWidth * 3, kept, (uint32_t)size.keptWidth * 3, &middle,
                                    3)) {
            FreePixels(kept);
            FreePixels(scaled);
            FreePixels(canvas);
            return nullptr;
        }
        FreePixels(scaled);
    }

    // The builder's own block: the sharpened or blurred picture may take its place.
    ProcessOwnedImage(&kept, size.keptWidth, size.keptHeight, record, 1.0);
    // Any nonzero reduceColours dithers the kept picture in place.
    if (reduceColours)
        DitherToHighColor(kept, size.keptWidth, size.keptHeight);
    if (cover)
        return kept;

    // The picture is centred with halved margins. For example, a 320-wide screen and a 300-wide
    // picture place it at x 10.
    BOOL placed = is5_OverlayImage(canvas, screenWidth, screenHeight, 3, screenWidth * 3, kept, size.keptWidth,
                                   size.keptHeight, size.keptWidth * 3, (screenWidth - size.keptWidth) >> 1,
                                   (screenHeight - size.keptHeight) >> 1, 1.0, 0.0, IS5_OVERLAY_COPY, 0);
    // The overlay copies the picture into the canvas, so the kept buffer is freed either way.
    FreePixels(kept);
    if (!placed) {
        FreePixels(canvas);
        return nullptr;
    }
    return canvas;
}
