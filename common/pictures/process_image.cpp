/*
 * Applies a picture record's adjustments to packed 24-bit pixels in a fixed order: brightness,
 * then contrast, then saturation, then either sharpening or blurring. The first three write
 * straight into the pixels. Sharpening and blurring write into a separate buffer through
 * FilterThroughCopy, which copies the result back into lent pixels, or frees an owned GlobalAlloc
 * block and hands back the new one. Both public functions go through Process and differ only in
 * ownership.
 */
#include "common/pictures/process_image.h"

#include <cstring>

#include "common/picturedb/picture_record.h"
#include "common/pictures/wallpaper_tables.h"
#include "imaging/is5.h"

namespace {

// A filter that needs a separate target: the result replaces the pixels
// only when the filter succeeded. Lent pixels get it copied back; an owned
// block is swapped for it.
template <typename Filter>
void FilterThroughCopy(BYTE** pixels, int width, int height, bool owned, Filter filter)
{
    // A failed allocation or a failed filter leaves the pixels as they were.
    uint8_t* work = (uint8_t*)GlobalAlloc(GMEM_ZEROINIT, (SIZE_T)width * (SIZE_T)height * 3);
    if (!work)
        return;
    if (!filter(*pixels, work)) {
        GlobalFree(work);
        return;
    }
    if (owned) {
        GlobalFree(*pixels);
        *pixels = work;
        return;
    }
    std::memcpy(*pixels, work, (size_t)width * (size_t)height * 3);
    GlobalFree(work);
}

void Process(BYTE** pixels, int width, int height, const PictureRecord* record, double blurMix, bool owned)
{
    if (!*pixels || !record || width <= 0 || height <= 0)
        return;
    // Pictures whose byte count would pass 0x7FFFFFFF are left untouched, e.g. 30000 x 30000 x 3.
    if ((uint64_t)width * (uint64_t)height * 3 > 0x7FFFFFFFu)
        return;
    BYTE* p = *pixels;
    const int32_t stride = width * 3;
    // Brightness and contrast are passed as hundredths, so a record value of 25 becomes 0.25; each
    // runs as its own pass.
    if (record->brightness != 0)
        is5_AdjustBrightnessContrast(p, width, height, 3, stride, record->brightness / 100.0, 0.0,
                                     IS5_TONE_THREE_POINTS);
    if (record->contrast != 0)
        is5_AdjustBrightnessContrast(p, width, height, 3, stride, 0.0, record->contrast / 100.0,
                                     IS5_TONE_THREE_POINTS);
    // A step of 5 is skipped without looking up the table.
    if (record->saturationStep != 5) {
        // Steps outside the table give 1.0, which changes nothing.
        double factor = SaturationFactor(record->saturationStep);
        if (factor != 1.0)
            is5_ModifyImageSaturation(p, width, height, 3, stride, factor);
    }
    if (record->sharpness > 0) {
        int32_t threshold = 0;
        double amount = 0;
        // The threshold and amount come from the record's sharpness; the radius 2.0 is fixed.
        SharpenParameters(record->sharpness, &threshold, &amount);
        FilterThroughCopy(pixels, width, height, owned, [&](const BYTE* from, uint8_t* work) {
            return is5_UnsharpMaskImage(from, width, height, 3, stride, work, stride, threshold, amount, 2.0,
                                        IS5_BLUR_RGB);
        });
    } else if (record->sharpness < 0) {
        const int32_t size = BlurSize(record->sharpness);
        FilterThroughCopy(pixels, width, height, owned, [&](const BYTE* from, uint8_t* work) {
            return is5_BlurImage(from, width, height, 3, stride, work, stride, size, blurMix, IS5_BLUR_RGB);
        });
    }
}

}  // namespace

void ProcessImage(BYTE* pixels, int width, int height, const PictureRecord* record, double blurMix)
{
    // Taking the address of the local copy lets Process take a BYTE**, and owned = false keeps
    // FilterThroughCopy from freeing or replacing the caller's block.
    Process(&pixels, width, height, record, blurMix, false);
}

void ProcessOwnedImage(BYTE** pixels, int width, int height, const PictureRecord* record, double blurMix)
{
    // A null handle does nothing.
    if (pixels)
        Process(pixels, width, height, record, blurMix, true);
}
