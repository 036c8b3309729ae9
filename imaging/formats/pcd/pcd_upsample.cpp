// Enlargement of a plane to twice its width and height, in place: the rows
// are spread from the last one backwards, so no second buffer is needed.
#include "pcd_reader.h"

#include <cstring>

void CISPCDReader::Upsample2x(uint32_t width, uint32_t height, size_t stride, BYTE* plane)
{
    if (width == 0 || height == 0 || !plane)
        return;
    // Row i becomes row 2i; only row 0 overlaps its own source, so each pair
    // is computed from the stored samples before either is written.
    for (uint32_t i = height; i-- > 0;) {
        const BYTE* s = plane + size_t(i) * stride;
        BYTE* d = plane + size_t(2 * i) * stride;
        const BYTE last = s[width - 1];
        d[2 * width - 1] = last;
        d[2 * width - 2] = last;
        for (uint32_t j = width - 1; j >= 1; --j) {
            const unsigned right = s[j], left = s[j - 1];
            d[2 * j - 1] = BYTE((right + left + 1) >> 1);
            d[2 * j - 2] = BYTE(left);
        }
    }
    const size_t wide = size_t(2) * width;
    for (uint32_t i = 0; i + 1 < height; ++i) {
        const BYTE* a = plane + size_t(2 * i) * stride;
        const BYTE* b = a + 2 * stride;
        BYTE* d = plane + size_t(2 * i + 1) * stride;
        for (size_t k = 0; k + 1 < width; ++k) {
            const unsigned even = unsigned(a[2 * k]) + b[2 * k];
            d[2 * k] = BYTE((even + 1) >> 1);
            d[2 * k + 1] = BYTE((even + a[2 * k + 2] + b[2 * k + 2] + 2) >> 2);
        }
        d[wide - 2] = BYTE((unsigned(a[wide - 2]) + b[wide - 2] + 1) >> 1);
        d[wide - 1] = BYTE((unsigned(a[wide - 1]) + b[wide - 1] + 1) >> 1);
    }
    std::memcpy(plane + size_t(2 * height - 1) * stride, plane + size_t(2 * height - 2) * stride, wide);
}
