// The vector level in use: the processor's, checked once, under the caps.
#include "cpu.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

ISSimdLevel Detect()
{
#if IS_SIMD_X86
    // libgcc's check includes the operating system's saving of the wide
    // registers (XGETBV), not only the CPUID bits.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
        return kISSimdAvx512;
    if (__builtin_cpu_supports("avx2"))
        return kISSimdAvx2;
#endif
    return kISSimdSse2;
}

ISSimdLevel EnvironmentCap()
{
    const char* value = std::getenv("VESKO_SIMD");
    if (value && std::strcmp(value, "sse2") == 0)
        return kISSimdSse2;
    if (value && std::strcmp(value, "avx2") == 0)
        return kISSimdAvx2;
    return kISSimdAvx512;
}

std::atomic<int32_t> g_testCap{-1};

}  // namespace

ISSimdLevel ISSimdLevelSupported()
{
    static const ISSimdLevel level = Detect();
    return level;
}

ISSimdLevel ISSimdLevelInUse()
{
    static const ISSimdLevel capped = [] {
        const ISSimdLevel cap = EnvironmentCap();
        const ISSimdLevel has = ISSimdLevelSupported();
        return has < cap ? has : cap;
    }();
    const int32_t test = g_testCap.load(std::memory_order_relaxed);
    return test >= 0 && test < capped ? ISSimdLevel(test) : capped;
}

void ISSetSimdLevelForTest(int32_t level)
{
    g_testCap.store(level, std::memory_order_relaxed);
}
