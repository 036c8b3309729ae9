// The bicubic resize's horizontal sums four lanes wide, for processors with
// AVX2: the three or four samples of a pixel side by side in one register.
// Each lane adds its products in the one-sample formula's order, so the sums
// are those of the scalar loop.
#include "../core/cpu.h"

#if IS_SIMD_X86

#include <immintrin.h>

#include "resamplers.h"

#define IS_AVX2 __attribute__((target("avx2")))

IS_AVX2 void ISBicubicWidenAvx2(const BYTE* from, size_t n, double* to)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        int32_t four;
        __builtin_memcpy(&four, from + i, 4);
        _mm256_storeu_pd(to + i, _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four))));
    }
    for (; i < n; ++i)
        to[i] = from[i];
}

IS_AVX2 void ISBicubicWidenAvx2(const uint16_t* from, size_t n, double* to)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(to + i, _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i)))));
    for (; i < n; ++i)
        to[i] = from[i];
}

IS_AVX2 void ISBicubicHorizontalAvx2(const double* line, const ISBicubicColumn* columns, int32_t left, int32_t right,
                                     uint32_t channels, double* out)
{
    for (int32_t x = left; x < right; ++x, out += channels) {
        const ISBicubicColumn& c = columns[x];
        __m256d inner = _mm256_setzero_pd();
        inner = _mm256_add_pd(inner, _mm256_mul_pd(_mm256_set1_pd(c.weight[0]), _mm256_loadu_pd(line + c.offset[0])));
        inner = _mm256_add_pd(inner, _mm256_mul_pd(_mm256_set1_pd(c.weight[1]), _mm256_loadu_pd(line + c.offset[1])));
        inner = _mm256_add_pd(inner, _mm256_mul_pd(_mm256_set1_pd(c.weight[2]), _mm256_loadu_pd(line + c.offset[2])));
        inner = _mm256_add_pd(inner, _mm256_mul_pd(_mm256_set1_pd(c.weight[3]), _mm256_loadu_pd(line + c.offset[3])));
        if (channels == 4 || x + 1 < right) {
            // With three channels the fourth lane is written over by the next pixel.
            _mm256_storeu_pd(out, inner);
        } else {
            _mm_storeu_pd(out, _mm256_castpd256_pd128(inner));
            _mm_store_sd(out + 2, _mm256_extractf128_pd(inner, 1));
        }
    }
}

IS_AVX2 size_t ISBicubicVerticalAvx2(const double* const h[4], const double wy[4], size_t n, BYTE* out)
{
    const __m256d w0 = _mm256_set1_pd(wy[0]), w1 = _mm256_set1_pd(wy[1]), w2 = _mm256_set1_pd(wy[2]),
                  w3 = _mm256_set1_pd(wy[3]);
    const __m256d guard = _mm256_set1_pd(1e-7), top = _mm256_set1_pd(255.0), zero = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i q[4];
        for (int j = 0; j < 4; ++j) {
            const size_t at = i + 4 * j;
            __m256d sum = _mm256_mul_pd(w0, _mm256_loadu_pd(h[0] + at));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(w1, _mm256_loadu_pd(h[1] + at)));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(w2, _mm256_loadu_pd(h[2] + at)));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(w3, _mm256_loadu_pd(h[3] + at)));
            // max gives 0 for NaN, as the scalar clamp does.
            q[j] = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(_mm256_add_pd(sum, guard), zero), top));
        }
        const __m128i low = _mm_packs_epi32(q[0], q[1]), high = _mm_packs_epi32(q[2], q[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
    return i;
}

#endif
