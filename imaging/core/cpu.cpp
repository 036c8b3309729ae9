// The vector level in use: the processor's, checked once, under the cap.
#include "cpu.h"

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

}  // namespace

ISSimdLevel ISSimdLevelSupported()
{
    static const ISSimdLevel level = Detect();
    return level;
}

ISSimdLevel ISSimdLevelInUse()
{
    const ISSimdLevel has = ISSimdLevelSupported();
    const char* cap = std::getenv("VESKO_SIMD");
    if (cap && std::strcmp(cap, "sse2") == 0)
        return kISSimdSse2;
    if (cap && std::strcmp(cap, "avx2") == 0 && has > kISSimdAvx2)
        return kISSimdAvx2;
    return has;
}
