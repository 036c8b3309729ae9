/*
 * Softens a cell bitmap in place behind the calendar. Its pixels are read into a packed 24-bit
 * buffer through the saver's conversion seam, brightened with gamma 1.5, then box-blurred once or
 * three times with a 0.5 mix. The result is turned back into a bitmap and copied over the cell.
 * The two buffers take turns as blur source and target, so the result always ends in the second;
 * any failure returns 0 before the copy and leaves the cell as it was.
 */
#include "overlay/calendar_overlay.h"

#include <vector>

#include "base/seams.h"
#include "common/bitmap/bitmap.h"
#include "imaging/is5.h"


int SoftenCellBitmap(HBITMAP cell, int width, int height, int threeTimes)
{
    BITMAP info;
    if (!cell || width <= 0 || height <= 0 || !GetObjectA(cell, sizeof(info), &info))
        return 0;
    // The conversion writes the whole bitmap: a size other than the one
    // given would overrun the buffers.
    if (info.bmWidth != width || info.bmHeight != height)
        return 0;
    // Rows are packed without padding: width 40 gives a stride of 120 and a 40 x 30 buffer of 3600
    // bytes.
    const uint32_t stride = static_cast<uint32_t>(width) * 3;
    std::vector<uint8_t> first(static_cast<size_t>(stride) * height), second(first.size());
    // The same display DC serves both conversions and is deleted on every path after it was
    // created.
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return 0;
    int done = 0;
    if (gSaverSeams.hbitmapToRgb(cell, display, nullptr, first.data()) &&
        is5_AdjustGamma(first.data(), width, height, 3, stride, 1.5, 0)) {
        // Size 100, which the blur makes odd itself.
        const int32_t size = 101;
        bool blurred = is5_BlurImage(first.data(), width, height, 3, stride, second.data(), stride, size, 0.5,
                                     IS5_BLUR_RGB) != 0;
        // For three blurs the result goes from second back to first and then into second again.
        if (blurred && threeTimes)
            blurred = is5_BlurImage(second.data(), width, height, 3, stride, first.data(), stride, size, 0.5,
                                    IS5_BLUR_RGB) &&
                      is5_BlurImage(first.data(), width, height, 3, stride, second.data(), stride, size, 0.5,
                                    IS5_BLUR_RGB);
        if (blurred) {
            // A new bitmap is built from the result, copied over the cell and then deleted; done
            // stays 0 if building it fails.
            HBITMAP soft = gSaverSeams.rgbToHbitmap(second.data(), width, height, stride, nullptr, display);
            if (soft) {
                done = CopyBitmapToBitmap(cell, soft);
                DeleteObject(soft);
            }
        }
    }
    DeleteDC(display);
    return done;
}
