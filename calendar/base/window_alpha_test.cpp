/*
 * Checks alpha inside and beyond the 20..100 range, including clamped ends and truncation, as 50
 * giving 127.
 */
#include "base/window_alpha.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowAlpha, PercentWithinTheOptionsRange)
{
    const struct {
        int percent, alpha;
    } kCases[] = {{90, 229}, {80, 204}, {100, 255}, {20, 51}, {0, 51}, {-5, 51}, {500, 255}, {50, 127}};
    for (const auto& c : kCases)
        EXPECT_EQ(WindowAlphaFromPercent(c.percent), c.alpha) << c.percent;
}

}  // namespace
