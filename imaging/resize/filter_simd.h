// What the filter engine's two-lane (SSE2) and four-lane (AVX2) loops share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../core/cpu.h"
#include "../platform/winshim.h"
#include "filter_contrib.h"

// The four-lane loops run where the processor has AVX2, on Windows too: its
// build assembles them with unaligned moves only, as the 16-byte aligned
// Win64 stack needs for spilled 32-byte registers.
#if IS_SIMD_X86
#define IS_FILTER_AVX2 1
#else
#define IS_FILTER_AVX2 0
#endif

// Source rows staged and summed together in the horizontal pass.
constexpr int32_t kISFilterStrip = 8;

// One destination column of a block: its list's entries, their offsets into
// the stage, and the flat bound; `exact` lists check every result.
struct ISColumnTaps {
    int32_t count;
    const int32_t* offsets;
    const ISContribution* entries;
    double bound;
    bool exact;
};

#if IS_FILTER_AVX2
bool ISFilterHasAvx2();
// Horizontal results of the staged rows for every column of a block, into
// the strip's rows of the ring.
void ISHorizontalStagedAvx2(const double* stage, const ISColumnTaps* taps, int32_t nb, int32_t ch,
                            double* const* out);
// One destination row: `count` samples from the list's rows of the ring.
void ISVerticalRowAvx2(const double* const* rows, const ISContribution* e, int32_t n, double flatBound, bool exact,
                       int32_t count, BYTE* out);
#endif
