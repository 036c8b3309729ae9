// The vector level: the processor's, under the cap of "VESKO_SIMD".
#include <gtest/gtest.h>

#include "cpu.h"
#include "tests/support/output_hash.h"

namespace {

// The cap is read again at each call: "sse2" forces the baseline, "avx2" only lowers a higher
// level, and any other value or none leaves the processor's level.
TEST(SimdLevel, FollowsTheCapAndNeverExceedsTheProcessor)
{
    const ISSimdLevel has = ISSimdLevelSupported();
    RecordProperty("supported_level", int(has));
    vt::SetSimdCap("sse2");
    EXPECT_EQ(ISSimdLevelInUse(), kISSimdSse2);
    vt::SetSimdCap("avx2");
    EXPECT_EQ(ISSimdLevelInUse(), has < kISSimdAvx2 ? has : kISSimdAvx2);
    vt::SetSimdCap("anything else");
    EXPECT_EQ(ISSimdLevelInUse(), has);
    vt::SetSimdCap(nullptr);
    EXPECT_EQ(ISSimdLevelInUse(), has);
#if !IS_SIMD_X86
    EXPECT_EQ(has, kISSimdSse2);
#endif
}

}  // namespace
