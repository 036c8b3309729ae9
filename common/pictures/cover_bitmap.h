// A decoded picture scaled to cover a box, cut from the middle and made a
// bitmap: the last steps of both programs' picture loaders.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/pictures/wallpaper_geometry.h"

// The step that failed, so a caller can name it in its log.
enum CoverStep {
    COVER_DONE,
    COVER_SIZE,             // a size of 0, or the scaled picture past the buffer limit
    COVER_RESIZE_MEMORY,    // no buffer for the scaled picture
    COVER_RESIZE,           // is5_ResizeImage failed
    COVER_CROP_MEMORY,      // no buffer for the cut
    COVER_CROP,             // is5_CropImage failed
    COVER_BITMAP_EXACT,     // is5_RGBToHBITMAP of a picture that had the box's size
    COVER_BITMAP_SCALED,    // ... of a scaled picture that had the box's size
    COVER_BITMAP_CUT,       // ... of the cut
    COVER_DITHER_MEMORY,    // no copy to reduce the colours of an exact-size picture in
};

struct CoverOptions {
    int32_t resizeMode;         // IS5_RESIZE_*
    WallpaperSizeOrder order;   // how the scaled size is computed
    bool dither;                // reduce to 5 bits a channel before the bitmap is made
};

// A bitmap of exactly width x height, or NULL with *failed set (failed may be
// NULL). The picture (packed 24-bit rows) stays the caller's and unchanged;
// a picture of the box's size is neither scaled nor cut. `dc` may be NULL.
HBITMAP CoverToBitmap(const uint8_t* pixels, uint32_t w, uint32_t h, int width, int height, const CoverOptions& options,
                      HDC dc, CoverStep* failed);
