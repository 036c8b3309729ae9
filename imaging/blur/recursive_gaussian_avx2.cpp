// The recursive Gaussian's passes 32 bytes wide, for processors with
// AVX2; chosen at run time. The same operations as the 16-byte passes,
// lane by lane, so the same bytes.
#include "../core/cpu.h"

#if IS_SIMD_X86

#include <cstring>
#include <immintrin.h>
#include <limits>

#include "../core/frame.h"
#include "blur.h"

#define IS_BLUR_TARGET __attribute__((target("avx2")))
#include "recursive_passes.h"

IS_BLUR_TARGET int32_t ISRecursivePasses8Avx2(const BYTE* src, BYTE* dst, const ISBlurGeometry& g, double sigma,
                                     uint32_t flags, bool hasProgress, const BYTE* sharpen)
{
    return RecursiveAll<32, int16_t>(src, dst, g, sigma, flags, 255, hasProgress, sharpen);
}

IS_BLUR_TARGET int32_t ISRecursivePasses16Avx2(const uint16_t* src, uint16_t* dst, const ISBlurGeometry& g,
                                      double sigma, uint32_t flags, bool hasProgress)
{
    return RecursiveAll<32, int32_t>(src, dst, g, sigma, flags, 65535, hasProgress, nullptr);
}

#endif
