/*
 * Resizes 8- or 16-bit images with a separable four-tap cubic kernel. Resize checks the views and
 * computes each destination column's four sample offsets and weights once. It then lets
 * ISResizeInBands run Core on bands of destination rows. Core computes the horizontal sums of each
 * source row it needs, keeps up to four such rows in slots, and blends four of them with vertical
 * weights into each output row. The horizontal step uses a channel-specialised scalar loop, or the
 * AVX2 path for 3 or 4 channels. For bytes, the vertical step uses AVX2, then SSE2, before a
 * scalar tail.
 */
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "../core/cpu.h"
#include "bands.h"
#include "resamplers.h"

void ISBicubicTaps(double p, int32_t s, int32_t index[4], double weight[4])
{
    // For the non-negative positions passed here, trunc equals floor, so f is the sample at or
    // left of p and t lies in [0, 1).
    const double whole = std::trunc(p);
    const double t = p - whole;
    const int64_t f = static_cast<int64_t>(whole);
    // Neighbours past either edge repeat the edge sample.
    for (int32_t k = 0; k < 4; ++k)
        index[k] = static_cast<int32_t>(std::clamp<int64_t>(f - 1 + k, 0, s - 1));
    // With p = 2.5 and s = 3, f is 2 and t is 0.5. The indices are 1, 2, 2, 2, since 3 and 4 clamp
    // to 2, and the weights are -0.125, 0.625, 0.625, -0.125, summing to 1. At t = 0 the weights
    // are 0, 1, 0, 0, so p = 0 reproduces sample 0 exactly.
    weight[0] = -t * (1.0 - t) * (1.0 - t);
    weight[1] = 1.0 - 2.0 * t * t + t * t * t;
    weight[2] = t * (1.0 + t - t * t);
    weight[3] = -t * t * (1.0 - t);
}

template <typename T>
BOOL CISBicubicResizeT<T>::Resize(const CISImgView<const T>& src, const CISImgView<T>& dst, int32_t flags)
{
    // Null views, the same pixel buffer for source and destination, and any zero size all fail
    // with code 5.
    if (!src.pixels || !dst.pixels || static_cast<const void*>(src.pixels) == static_cast<const void*>(dst.pixels) ||
        !src.width || !src.height || !dst.width || !dst.height)
        return this->Fail(5);
    if (ISResizeCopyIfSame(src, dst))
        return TRUE;

    ISArray<ISBicubicColumn> columns;
    // There is one entry per destination column, each with four sample offsets and weights. The
    // bands only read them.
    if (!columns.Resize(static_cast<int32_t>(dst.width)))
        return this->Fail(5);
    const uint32_t ch = src.channels;
    const double ratio = static_cast<double>(src.width) / static_cast<double>(dst.width);
    const double lastColumn = static_cast<double>(src.width) - 1.0;
    for (uint32_t x = 0; x < dst.width; ++x) {
        // There is no half-pixel shift: with 4 source columns and 2 destination columns the ratio
        // is 2. Destination x = 1 gets p = 2, taps 1, 2, 3, 3 and weights 0, 1, 0, 0, so it copies
        // source column 2.
        const double p = std::clamp(x * ratio, 0.0, lastColumn);
        int32_t index[4];
        ISBicubicTaps(p, static_cast<int32_t>(src.width), index, columns[x].weight);
        // Multiplying by the channel count, in 64 bits, turns a column index into the position of
        // its first sample in a row.
        for (int32_t k = 0; k < 4; ++k)
            columns[x].offset[k] = static_cast<int32_t>(static_cast<int64_t>(index[k]) * ch);
    }

    const ISBicubicColumn* shared = columns.GetData();
    // The lambda takes src, dst and the column table by reference, so all three must outlive the
    // band calls. Success means the band status is 0.
    this->m_status = ISResizeInBands(*this, flags, true, dst.width, dst.height, this->m_progress,
                                     [&](CISBicubicResizeT<T>& op, const RECT& band) {
                                         return op.Core(src, dst, band, shared);
                                     });
    return this->m_status == 0;
}

namespace {

// The horizontal sums of one source row over the band's columns, each in the
// order of the one-sample formula; CH > 0 fixes the channel count so that the
// channels' sums run side by side.
template <typename T, int CH>
void BicubicHorizontal(const T* line, const ISBicubicColumn* columns, int32_t left, int32_t right, uint32_t channels,
                       double* out)
{
    // A fixed CH lets the channel loop unroll. Channel k reads from line + k so that each offset
    // steps whole pixels. The sums come out column by column with channels interleaved, the same
    // layout as the destination row.
    const uint32_t ch = CH > 0 ? CH : channels;
    for (int32_t x = left; x < right; ++x) {
        const ISBicubicColumn& c = columns[x];
#pragma GCC unroll 4
        for (uint32_t k = 0; k < ch; ++k) {
            const T* p = line + k;
            double inner = 0.0;
            inner += c.weight[0] * p[c.offset[0]];
            inner += c.weight[1] * p[c.offset[1]];
            inner += c.weight[2] * p[c.offset[2]];
            inner += c.weight[3] * p[c.offset[3]];
            *out++ = inner;
        }
    }
}

template <typename T>
void BicubicHorizontalAny(const T* line, const ISBicubicColumn* columns, int32_t left, int32_t right,
                          uint32_t channels, double* out)
{
    // Only 1, 3 and 4 channels get a fixed count; any other count goes through the general loop.
    switch (channels) {
    case 1:
        BicubicHorizontal<T, 1>(line, columns, left, right, channels, out);
        break;
    case 3:
        BicubicHorizontal<T, 3>(line, columns, left, right, channels, out);
        break;
    case 4:
        BicubicHorizontal<T, 4>(line, columns, left, right, channels, out);
        break;
    default:
        BicubicHorizontal<T, 0>(line, columns, left, right, channels, out);
        break;
    }
}

// One destination row from the four rows' horizontal sums, summed row by row
// in order as the one-sample formula does.
template <typename T>
void BicubicVertical(const double* const h[4], const double wy[4], size_t n, uint32_t maxSample, T* out)
{
    // i marks how far the wider paths got. For bytes, AVX2 covers blocks of 16 and returns its
    // stop point, SSE2 continues by 8, and the scalar loop finishes. For 16-bit samples only the
    // scalar loop runs.
    size_t i = 0;
#if IS_SIMD_X86
    if constexpr (sizeof(T) == 1)
        if (ISSimdLevelInUse() >= kISSimdAvx2)
            i = ISBicubicVerticalAvx2(h, wy, n, out);
#endif
#if defined(__SSE2__)
    if (sizeof(T) == 1) {
        const __m128d w0 = _mm_set1_pd(wy[0]), w1 = _mm_set1_pd(wy[1]), w2 = _mm_set1_pd(wy[2]),
                      w3 = _mm_set1_pd(wy[3]);
        // Each sum gets 1e-7 added, is clamped to 0..255 and is then truncated.
        const __m128d guard = _mm_set1_pd(1e-7), top = _mm_set1_pd(255.0), zero = _mm_setzero_pd();
        for (; i + 8 <= n; i += 8) {
            __m128i q[4];
            for (int j = 0; j < 4; ++j) {
                const size_t at = i + 2 * j;
                __m128d sum = _mm_mul_pd(w0, _mm_loadu_pd(h[0] + at));
                sum = _mm_add_pd(sum, _mm_mul_pd(w1, _mm_loadu_pd(h[1] + at)));
                sum = _mm_add_pd(sum, _mm_mul_pd(w2, _mm_loadu_pd(h[2] + at)));
                sum = _mm_add_pd(sum, _mm_mul_pd(w3, _mm_loadu_pd(h[3] + at)));
                // max gives 0 for NaN, as the scalar clamp does.
                q[j] = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_add_pd(sum, guard), zero), top));
            }
            // The values are already within 0..255, so the signed 16-bit and unsigned 8-bit
            // saturating packs leave them unchanged; the 8 bytes are stored with one 64-bit write.
            const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(q[0], q[1]), _mm_unpacklo_epi64(q[2], q[3]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
        }
    }
#endif
    for (; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < 4; ++j)
            sum += wy[j] * h[j][i];
        // maxSample bounds the result, which matters for 16-bit samples.
        out[i] = ISClampTrunc<T>(ISFlatGuard(sum), maxSample);
    }
}

}  // namespace

template <typename T>
int32_t CISBicubicResizeT<T>::Core(const CISImgView<const T>& src, const CISImgView<T>& dst, const RECT& band,
                                   const ISBicubicColumn* columns)
{
    const uint32_t ch = src.channels;
    const double ratio = static_cast<double>(src.height) / static_cast<double>(dst.height);
    const int32_t rows = band.bottom - band.top;
    // Consecutive destination rows share source rows, so each source row's
    // horizontal sums are kept while needed: the four rows of one destination
    // row are four consecutive indices (repeats at the edges), one slot each
    // by index % 4.
    const size_t n = static_cast<size_t>(band.right - band.left) * ch;
    // An empty band does nothing and succeeds. The 4n doubles are sized with an int32 count, so an
    // n above 0x7fffffff / 4 fails with 1.
    if (n == 0)
        return 0;
    if (n > 0x7fffffff / 4)
        return 1;
    ISArray<double> sums;
    if (!sums.Resize(static_cast<int32_t>(4 * n)))
        return 1;
    // held[slot] is the source row whose sums the slot holds, with -1 meaning none. If one output
    // row needs source rows 4, 5, 6, 7 in slots 0 to 3, the next row needing 5, 6, 7, 8 recomputes
    // only slot 0. Repeated edge rows such as 0, 0, 1, 2 hit the same held slot.
    int32_t held[4] = {-1, -1, -1, -1};
#if IS_SIMD_X86
    // A pixel's samples side by side in one register, from the row widened
    // to doubles once.
    const bool wide = (ch == 3 || ch == 4) && ISSimdLevelInUse() >= kISSimdAvx2;
    ISArray<double> widened;
    const size_t rowSamples = static_cast<size_t>(src.width) * ch;
    // The last pixel's 256-bit load reads one double past a 3-channel row. The four spare doubles
    // are zeroed once and the widening never writes them, so they stay 0.
    if (wide && (rowSamples > 0x7fffffff - 4 || !widened.Resize(static_cast<int32_t>(rowSamples + 4))))
        return 1;
    if (wide)
        widened.Fill(0.0);
#endif
    for (int32_t y = band.top; y < band.bottom; ++y) {
        int32_t index[4];
        double wy[4];
        ISBicubicTaps(y * ratio, static_cast<int32_t>(src.height), index, wy);
        const double* h[4];
        for (int32_t j = 0; j < 4; ++j) {
            const int32_t slot = index[j] & 3;
            double* row = sums.GetData() + slot * n;
            if (held[slot] != index[j]) {
#if IS_SIMD_X86
                if (wide) {
                    ISBicubicWidenAvx2(ISRow(src, index[j]), rowSamples, widened.GetData());
                    ISBicubicHorizontalAvx2(widened.GetData(), columns, band.left, band.right, ch, row);
                } else
#endif
                    BicubicHorizontalAny<T>(ISRow(src, index[j]), columns, band.left, band.right, ch, row);
                held[slot] = index[j];
            }
            h[j] = row;
        }
        // out starts at the band's first column in destination row y, matching the layout of the
        // sums.
        T* out = ISRow(dst, y) + static_cast<size_t>(band.left) * ch;
        BicubicVertical<T>(h, wy, n, this->m_maxSample, out);
        // Cancelled gets the rows done and the band's total; a cancelled band returns 14.
        if (this->Cancelled(y - band.top, rows))
            return 14;
    }
    return 0;
}

// Only 8- and 16-bit samples are instantiated.
template class CISBicubicResizeT<BYTE>;
template class CISBicubicResizeT<uint16_t>;
