// The widest vector instructions the library's kernels use on this
// processor. Every level gives the same bytes; the wider ones are only
// faster.
#pragma once

#include <cstdint>

// Builds for x86-64 with GCC or Clang carry kernels for every level.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define IS_SIMD_X86 1
#else
#define IS_SIMD_X86 0
#endif

enum ISSimdLevel : int32_t {
    kISSimdSse2 = 0,  // the baseline of x86-64 (and the level of other builds)
    kISSimdAvx2 = 1,
    kISSimdAvx512 = 2,
};

// What the processor and the operating system support (checked once),
// capped by the environment variable "VESKO_SIMD" ("sse2" or "avx2") as it
// stands at the call, so that tests can run every path in one process.
ISSimdLevel ISSimdLevelInUse();

// The level the processor supports, whatever the cap.
ISSimdLevel ISSimdLevelSupported();
