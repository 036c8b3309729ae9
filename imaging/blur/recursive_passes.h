// The recursive Gaussian's two passes at one vector width (16, 32 or 64
// bytes). Many lines are filtered side by side, one per lane, each lane doing
// exactly FilterLine's operations in FilterLine's order, so every width gives
// FilterLine's results bit for bit. Included by one source file per width;
// that file defines IS_BLUR_TARGET (the target attribute of its functions)
// first, and everything here stays internal to it.
#pragma once

#include <cstring>
#include <limits>

#if defined(__SSE2__) || defined(IS_BLUR_X86)
#include <emmintrin.h>
#define IS_BLUR_HAS_SSE2 1
#else
#define IS_BLUR_HAS_SSE2 0
#endif

#include "../core/frame.h"
#include "blur.h"

#ifndef IS_BLUR_TARGET
#define IS_BLUR_TARGET
#endif

namespace {

// One register of B bytes of the filter's precision, and as many 32-bit
// integers. The buffers are arrays of Real seen through these.
template <typename Real, int B>
struct ISLanes {
    typedef Real V __attribute__((vector_size(B), may_alias));
    typedef int32_t I __attribute__((vector_size(B / sizeof(Real) * 4), may_alias));
    static constexpr int64_t P = int64_t(B / sizeof(Real));
};

template <typename V, typename Real>
IS_BLUR_TARGET inline V Splat(Real value)
{
    V v;
    for (size_t i = 0; i < sizeof(V) / sizeof(Real); ++i)
        v[i] = value;
    return v;
}

// Stores n values (a multiple of 16) already clamped to the sample range.
#if IS_BLUR_HAS_SSE2
IS_BLUR_TARGET inline void StoreSamples(const int32_t* from, BYTE* to, int64_t n)
{
    for (int64_t i = 0; i < n; i += 16) {
        const __m128i* v = reinterpret_cast<const __m128i*>(from + i);
        const __m128i low = _mm_packs_epi32(_mm_load_si128(v), _mm_load_si128(v + 1));
        const __m128i high = _mm_packs_epi32(_mm_load_si128(v + 2), _mm_load_si128(v + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
    }
}

IS_BLUR_TARGET inline void StoreSamples(const int32_t* from, uint16_t* to, int64_t n)
{
    // Signed packing is exact once the range is moved down by 32768.
    const __m128i bias = _mm_set1_epi32(32768), flip = _mm_set1_epi16(-32768);
    for (int64_t i = 0; i < n; i += 8) {
        const __m128i* v = reinterpret_cast<const __m128i*>(from + i);
        const __m128i packed =
            _mm_packs_epi32(_mm_sub_epi32(_mm_load_si128(v), bias), _mm_sub_epi32(_mm_load_si128(v + 1), bias));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_xor_si128(packed, flip));
    }
}
#else
template <typename T>
inline void StoreSamples(const int32_t* from, T* to, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        to[i] = T(from[i]);
}
#endif

// to[i] = Real(from[i]) for i < n.
template <typename Real, typename T>
IS_BLUR_TARGET inline void WidenRow(const T* from, Real* to, int64_t n)
{
    int64_t i = 0;
#if IS_BLUR_HAS_SSE2
    constexpr int64_t step = 16 / int64_t(sizeof(T));
    const __m128i zero = _mm_setzero_si128();
    for (; i + step <= n; i += step) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Into 32-bit integers, four at a time.
        __m128i q[4];
        int quads = 2;
        if constexpr (sizeof(T) == 1) {
            const __m128i low = _mm_unpacklo_epi8(v, zero), high = _mm_unpackhi_epi8(v, zero);
            q[0] = _mm_unpacklo_epi16(low, zero);
            q[1] = _mm_unpackhi_epi16(low, zero);
            q[2] = _mm_unpacklo_epi16(high, zero);
            q[3] = _mm_unpackhi_epi16(high, zero);
            quads = 4;
        } else {
            q[0] = _mm_unpacklo_epi16(v, zero);
            q[1] = _mm_unpackhi_epi16(v, zero);
        }
        for (int j = 0; j < quads; ++j) {
            if constexpr (sizeof(Real) == 4) {
                _mm_storeu_ps(reinterpret_cast<float*>(to + i + 4 * j), _mm_cvtepi32_ps(q[j]));
            } else {
                _mm_storeu_pd(reinterpret_cast<double*>(to + i + 4 * j), _mm_cvtepi32_pd(q[j]));
                _mm_storeu_pd(reinterpret_cast<double*>(to + i + 4 * j + 2),
                              _mm_cvtepi32_pd(_mm_shuffle_epi32(q[j], 0x0E)));
            }
        }
    }
#endif
    for (; i < n; ++i)
        to[i] = Real(from[i]);
}

// Filters `width` lines side by side (a multiple of the lanes), fed step by
// step by the caller. The inputs live in rings of a few rows (the only ones a
// step reads); the causal outputs in y, row s + 4 for step s, rows 0-3
// standing for the steps before the line. `rings` holds 13 rows of `width`.
template <typename Real, int B>
class ISLaneFilter {
    typedef typename ISLanes<Real, B>::V V;
    typedef typename ISLanes<Real, B>::I I;
    static constexpr int64_t P = ISLanes<Real, B>::P;

public:
    IS_BLUR_TARGET ISLaneFilter(const ISDericheCoefficients<Real>& k, int64_t width, Real* rings)
        : m_k(k), m_row(width / P), m_width(width), m_rings(rings)
    {
    }

    // Where the caller puts the input of causal step s (s >= 0) before
    // calling Causal(s).
    IS_BLUR_TARGET Real* Input(int64_t s) const { return m_rings + (s & 3) * m_width; }

    // Step 0's input is in Input(0): before the line every input is that
    // sample and every output Gc times it.
    IS_BLUR_TARGET void Start(Real* y) const
    {
        for (int64_t s = 1; s < 4; ++s)
            std::memcpy(Input(s), Input(0), size_t(m_width) * sizeof(Real));
        const V* x0 = Vec(Input(0));
        for (int64_t s = 0; s < 4; ++s) {
            V* y0 = Row(y, s);
            for (int64_t i = 0; i < m_row; ++i)
                y0[i] = m_k.Gc * x0[i];
        }
    }

    // y row s + 4 from the inputs of steps s-3..s and y rows s..s+3, in
    // FilterLine's order. (Input(s - j) for s < j is the start's copy.)
    IS_BLUR_TARGET void Causal(Real* y, int64_t s) const
    {
        const Real f0 = m_k.F[0], f1 = m_k.F[1], f2 = m_k.F[2], f3 = m_k.F[3];
        const Real d1 = m_k.D[1], d2 = m_k.D[2], d3 = m_k.D[3], d4 = m_k.D[4];
        const int64_t r = m_row;
        const V* x0 = Vec(Input(s));
        const V* x1 = Vec(Input(s + 3));
        const V* x2 = Vec(Input(s + 2));
        const V* x3 = Vec(Input(s + 1));
        V* y0 = Row(y, s + 4);
        for (int64_t i = 0; i < r; ++i)
            y0[i] = f0 * x0[i] + f1 * x1[i] + f2 * x2[i] + f3 * x3[i] - d1 * y0[i - r] - d2 * y0[i - 2 * r] -
                    d3 * y0[i - 3 * r] - d4 * y0[i - 4 * r];
    }

    // After the line: the last step's input is in `last`, and past the line
    // every input is that sample and every output Ga times it.
    IS_BLUR_TARGET void StartBack(const Real* last)
    {
        Real* back = m_rings + 4 * m_width;
        for (int i = 0; i < 4; ++i) {
            m_x[i] = reinterpret_cast<V*>(back + i * m_width);
            m_r[i] = reinterpret_cast<V*>(back + (4 + i) * m_width);
        }
        m_spare = reinterpret_cast<V*>(back + 8 * m_width);
        const V* x = Vec(last);
        for (int64_t i = 0; i < m_row; ++i) {
            m_x[0][i] = m_x[1][i] = m_x[2][i] = m_x[3][i] = x[i];
            m_r[0][i] = m_r[1][i] = m_r[2][i] = m_r[3][i] = m_k.Ga * x[i];
        }
    }

    // Where the caller puts the input of step s before calling Anticausal(s).
    IS_BLUR_TARGET Real* BackInput() const { return reinterpret_cast<Real*>(m_spare); }

    // The output of step s: y row s + 4 plus the anticausal output (from the
    // inputs of steps s+1..s+4 and the four later outputs), truncated toward
    // zero and saturated at low and high (NaN gives low), into `out`. Call
    // for s from the last step down to 0.
    IS_BLUR_TARGET void Anticausal(const Real* y, int64_t s, Real low, Real high, int32_t* out)
    {
        const Real m1 = m_k.M[1], m2 = m_k.M[2], m3 = m_k.M[3], m4 = m_k.M[4];
        const Real a1 = m_k.DA[1], a2 = m_k.DA[2], a3 = m_k.DA[3], a4 = m_k.DA[4];
        const V lo = Splat<V>(low), hi = Splat<V>(high);
        const int64_t r = m_row;
        const V* y0 = Row(y, s + 4);
        I* to = reinterpret_cast<I*>(out);
        const V *x1 = m_x[0], *x2 = m_x[1], *x3 = m_x[2], *x4 = m_x[3];
        V *r1 = m_r[0], *r2 = m_r[1], *r3 = m_r[2], *r4 = m_r[3];
        for (int64_t i = 0; i < r; ++i) {
            const V a = m1 * x1[i] + m2 * x2[i] + m3 * x3[i] + m4 * x4[i] - a1 * r1[i] - a2 * r2[i] - a3 * r3[i] -
                        a4 * r4[i];
            r4[i] = a;  // the oldest output's row takes the newest
            V v = y0[i] + a;
            v = v > lo ? v : lo;
            v = v >= hi ? hi : v;
            to[i] = __builtin_convertvector(v, I);
        }
        m_r[3] = r3;
        m_r[2] = r2;
        m_r[1] = r1;
        m_r[0] = r4;
        // Step s's input is the next step's nearest; the farthest goes spare.
        V* dropped = m_x[3];
        m_x[3] = m_x[2];
        m_x[2] = m_x[1];
        m_x[1] = m_x[0];
        m_x[0] = m_spare;
        m_spare = dropped;
    }

private:
    IS_BLUR_TARGET V* Row(Real* b, int64_t s) const { return reinterpret_cast<V*>(b + s * m_width); }
    IS_BLUR_TARGET const V* Row(const Real* b, int64_t s) const
    {
        return reinterpret_cast<const V*>(b + s * m_width);
    }
    IS_BLUR_TARGET static const V* Vec(const Real* b) { return reinterpret_cast<const V*>(b); }

    const ISDericheCoefficients<Real>& m_k;
    const int64_t m_row, m_width;
    Real* m_rings;
    V* m_x[4] = {};
    V* m_r[4] = {};
    V* m_spare = nullptr;
};

// An array aligned for the widest vector loads.
template <typename E>
struct ISAlignedLanes {
    ISArray<E> storage;
    E* data = nullptr;
    bool Resize(int64_t n)
    {
        const int64_t extra = int64_t(64 / sizeof(E));
        if (n + extra > INT32_MAX || !storage.Resize(int32_t(n + extra)))
            return false;
        const uintptr_t at = reinterpret_cast<uintptr_t>(storage.GetData());
        data = storage.GetData() + ((64 - at % 64) % 64) / sizeof(E);
        return true;
    }
};

// Step x of a row group: sample x of each of its `count` rows (`stride`
// apart) side by side.
template <typename Real, int kChannels, typename T>
IS_BLUR_TARGET inline void LoadGroupStep(const T* rows, size_t stride, int64_t x, int64_t count, int64_t channels,
                                          Real* to)
{
    if (kChannels)
        channels = kChannels;
    const T* from = rows + x * channels;
    for (int64_t r = 0; r < count; ++r, to += channels, from += stride)
        for (int64_t c = 0; c < channels; ++c)
            to[c] = Real(from[c]);
}

// Step y of a column strip: K neighbouring samples of row y.
template <typename Real, typename Inter>
IS_BLUR_TARGET inline void LoadStripStep(const Inter* in, int64_t count, int64_t K, Real* to)
{
    if (count == K) {
        for (int64_t i = 0; i < K; ++i)
            to[i] = Real(in[i]);
    } else {
        for (int64_t i = 0; i < K; ++i)
            to[i] = i < count ? Real(in[i]) : Real(0);
    }
}

// Both passes over all channels at once. Rows: groups of whole rows side by
// side, every sample of the group a lane, into the intermediate image.
// Columns: strips of K neighbouring samples of each row, into dst. The
// intermediate holds one block per row group, and in it the group's rows of
// one strip after the other: the row pass fills one block at a time and the
// column pass reads a strip in order, a group's rows at a time. kChannels is the channel count when known at compile time, else 0.
// With `sharpen` (a 256 x 256 table, entry [blurred * 256 + source]), each
// 8-bit result goes through it with its source sample before it is stored.
// Returns the status.
template <typename Real, int B, int kChannels, typename Inter, typename T>
IS_BLUR_TARGET int32_t RecursivePasses(const T* src, T* dst, const ISBlurGeometry& g, double sigma, uint32_t flags,
                                       uint32_t maximum, bool hasProgress, const BYTE* sharpen)
{
    constexpr int64_t P = ISLanes<Real, B>::P;       // lanes per register
    constexpr int64_t K = (B > 32 ? 8 : 16) * P;     // samples per column strip
    constexpr int64_t kAhead = 16;                   // dst rows fetched ahead in the column pass
    const int64_t w = g.width, h = g.height, channels = kChannels ? kChannels : g.channels;
    const int64_t rowLength = w * channels;
    // About eight registers of rows: enough independent lanes to hide the
    // recurrence's latency; never more rows than the image has.
    const int64_t wanted = (8 * P + channels - 1) / channels;
    const int64_t groupRows = wanted < h ? wanted : h;
    const int64_t G = (groupRows * channels + P - 1) / P * P;  // lanes per row group

    const int64_t strips = (rowLength + K - 1) / K;
    const int64_t paddedRow = strips * K;
    ISArray<Inter> intermediate;
    if (uint64_t(paddedRow) * uint64_t(h) > INT32_MAX || !intermediate.Resize(int32_t(paddedRow * h)))
        return 1;
    Inter* inter = intermediate.GetData();

    ISAlignedLanes<Real> yRows, yColumns, rowRings, columnRings;
    ISAlignedLanes<int32_t> truncated;
    if (!yRows.Resize((w + 4) * G) || !yColumns.Resize((h + 4) * K) || !rowRings.Resize(13 * G) ||
        !columnRings.Resize(13 * K) || !truncated.Resize(G > K ? G : K))
        return 1;
    Real* yr = yRows.data;
    Real* yc = yColumns.data;
    int32_t* whole = truncated.data;
    // Lanes past a group's samples are never stored; they start at zero.
    std::memset(rowRings.data, 0, size_t(13 * G) * sizeof(Real));

    ISDericheCoefficients<Real> k;
    k.Compute(Real(sigma));
    const Real interLow = Real(std::numeric_limits<Inter>::min());
    const Real interHigh = Real(std::numeric_limits<Inter>::max());

    ISLaneFilter<Real, B> rows(k, G, rowRings.data);
    for (int64_t top = 0; top < h; top += groupRows) {
        const int64_t count = h - top < groupRows ? h - top : groupRows;
        const T* group = src + top * g.srcStride;
        LoadGroupStep<Real, kChannels>(group, g.srcStride, 0, count, channels, rows.Input(0));
        rows.Start(yr);
        for (int64_t x = 0; x < w; ++x) {
            if (x > 0)
                LoadGroupStep<Real, kChannels>(group, g.srcStride, x, count, channels, rows.Input(x));
            rows.Causal(yr, x);
        }
        rows.StartBack(rows.Input(w - 1));
        Inter* block = inter + top * paddedRow;
        for (int64_t x = w - 1; x >= 0; --x) {
            LoadGroupStep<Real, kChannels>(group, g.srcStride, x, count, channels, rows.BackInput());
            rows.Anticausal(yr, x, interLow, interHigh, whole);
            const int32_t* from = whole;
            for (int64_t c = 0; c < channels; ++c) {
                const int64_t i = x * channels + c;
                Inter* to = block + (i / K) * count * K + i % K;
                for (int64_t r = 0; r < count; ++r)
                    to[r * K] = Inter(from[r * channels + c]);
            }
        }
    }
    for (int64_t c = 0; c < channels; ++c)
        if (hasProgress && (flags & (1u << c)) && ISCallProgress(int32_t(c), int32_t(2 * channels)))
            return 14;

    bool written[K];
    ISLaneFilter<Real, B> columns(k, K, columnRings.data);
    for (int64_t left = 0; left < rowLength; left += K) {
        const int64_t count = rowLength - left < K ? rowLength - left : K;
        bool all = true;
        for (int64_t i = 0; i < K; ++i) {
            written[i] = i < count && (flags & (1u << ((left + i) % channels)));
            all = all && written[i];
        }
        // Row y of the strip: in its group's block, after the group's rows of
        // the strips to the left.
        const auto stripRow = [&](int64_t y) {
            const int64_t top = y / groupRows * groupRows;
            const int64_t rowsIn = h - top < groupRows ? h - top : groupRows;
            return inter + top * paddedRow + (left / K * rowsIn + (y - top)) * K;
        };
        LoadStripStep(stripRow(0), count, K, columns.Input(0));
        columns.Start(yc);
        for (int64_t y = 0; y < h; ++y) {
            if (y > 0)
                LoadStripStep(stripRow(y), count, K, columns.Input(y));
            // The strip's rows lie in short runs far apart: fetch ahead.
            if (y + kAhead < h) {
                const char* next = reinterpret_cast<const char*>(stripRow(y + kAhead));
                for (int64_t i = 0; i < K * int64_t(sizeof(Inter)); i += 64)
                    __builtin_prefetch(next + i);
            }
            columns.Causal(yc, y);
        }
        columns.StartBack(columns.Input(h - 1));
        for (int64_t y = h - 1; y >= 0; --y) {
            if (y >= kAhead) {
                const char* next = reinterpret_cast<const char*>(stripRow(y - kAhead));
                for (int64_t i = 0; i < K * int64_t(sizeof(Inter)); i += 64)
                    __builtin_prefetch(next + i);
            }
            LoadStripStep(stripRow(y), count, K, columns.BackInput());
            columns.Anticausal(yc, y, Real(0), Real(maximum), whole);
            T* out = dst + y * g.dstStride + left;
            if (y >= kAhead) {
                for (int64_t i = 0; i < count; i += 64 / int64_t(sizeof(T)))
                    __builtin_prefetch(out - kAhead * g.dstStride + i, 1);
                // Sharpening reads the source at the same place.
                for (int64_t i = 0; sharpen && i < count; i += 64 / int64_t(sizeof(T)))
                    __builtin_prefetch(src + (y - kAhead) * g.srcStride + left + i);
            }
            if (sharpen) {
                const T* in = src + y * g.srcStride + left;
                if (all) {
                    for (int64_t i = 0; i < K; ++i)
                        out[i] = T(sharpen[(whole[i] << 8) | in[i]]);
                } else {
                    for (int64_t i = 0; i < count; ++i)
                        if (written[i])
                            out[i] = T(sharpen[(whole[i] << 8) | in[i]]);
                }
            } else if (all) {
                StoreSamples(whole, out, K);
            } else {
                for (int64_t i = 0; i < count; ++i)
                    if (written[i])
                        out[i] = T(whole[i]);
            }
        }
        // One poll per column filtered, with its channel's value.
        for (int64_t i = 0; hasProgress && i < count; ++i)
            if (written[i] && ISCallProgress(int32_t(2 * ((left + i) % channels)), int32_t(2 * channels)))
                return 14;
    }
    return 0;
}

// Both passes in the precision sigma asks for (double below 4.5, single from
// there), the usual channel counts with loops of their own.
template <int B, typename Inter, typename T>
IS_BLUR_TARGET int32_t RecursiveAll(const T* src, T* dst, const ISBlurGeometry& g, double sigma, uint32_t flags,
                                    uint32_t maximum, bool hasProgress, const BYTE* sharpen)
{
    if (sigma < 4.5) {
        switch (g.channels) {
        case 1:
            return RecursivePasses<double, B, 1, Inter>(src, dst, g, sigma, flags, maximum, hasProgress, sharpen);
        case 3:
            return RecursivePasses<double, B, 3, Inter>(src, dst, g, sigma, flags, maximum, hasProgress, sharpen);
        case 4:
            return RecursivePasses<double, B, 4, Inter>(src, dst, g, sigma, flags, maximum, hasProgress, sharpen);
        default:
            return RecursivePasses<double, B, 0, Inter>(src, dst, g, sigma, flags, maximum, hasProgress, sharpen);
        }
    }
    switch (g.channels) {
    case 1:
        return RecursivePasses<float, B, 1, Inter>(src, dst, g, sigma, flags, maximum, hasProgress, sharpen);
    case 3:
        return RecursivePasses<float, B, 3, Inter>(src, dst, g, sigma, flags, maximum, hasProgress, sharpen);
    case 4:
        return RecursivePasses<float, B, 4, Inter>(src, dst, g, sigma, flags, maximum, hasProgress, sharpen);
    default:
        return RecursivePasses<float, B, 0, Inter>(src, dst, g, sigma, flags, maximum, hasProgress, sharpen);
    }
}

}  // namespace
