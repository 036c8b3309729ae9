// A pack ImageMagick wrote from a 768x512 plasma: each stored level equals
// ImageMagick's own plane decode mapped through the PhotoYCC formula and the
// tone table (gen_pcd.py --expect), except the one chroma sample ImageMagick
// enlarges in place.
#include <gtest/gtest.h>

#include <string>

#include "pcd_test_util.h"

namespace {

using pcdt::Source;

class PcdGolden : public ::testing::TestWithParam<Source> {};

INSTANTIATE_TEST_SUITE_P(Sources, PcdGolden, ::testing::Values(Source::kMemory, Source::kFile),
                         [](const ::testing::TestParamInfo<Source>& info) { return pcdt::Name(info.param); });

TEST_P(PcdGolden, StoredLevelsEqualImageMagicksPlanesThroughTheToneTable)
{
    const struct {
        int32_t index;
        uint32_t width, height;
    } kLevels[] = {{1, 192, 128}, {2, 384, 256}, {3, 768, 512}};
    for (const auto& level : kLevels) {
        const std::string expected = "im_plasma_" + std::to_string(level.index) + ".rgb";
        const pcdt::Bytes want = pcdt::Fixture(expected);
        const pcdt::Result r = pcdt::ReadFixture("im_plasma.pcd", GetParam(), level.index);
        ASSERT_TRUE(r.made) << level.index;
        EXPECT_EQ(0, r.status);
        EXPECT_EQ(level.width, r.width);
        EXPECT_EQ(level.height, r.height);
        ASSERT_EQ(want.size(), r.data.size()) << level.index;
        EXPECT_EQ("", pcdt::Mismatches(r,
                                       [&](uint32_t x, uint32_t y, const uint8_t* p) {
                                           const uint8_t* q = &want[(size_t(y) * level.width + x) * 3];
                                           return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
                                       }))
            << "index " << level.index;
    }
}

TEST_P(PcdGolden, ImageMagicksPackEndsAfterBaseSoHigherIndicesComeBackWithThree)
{
    // The enlargement of Base without corrections: the picture, and code 3.
    const pcdt::Result base = pcdt::ReadFixture("im_plasma.pcd", GetParam(), 3);
    for (int32_t index : {4, 5}) {
        const pcdt::Result r = pcdt::ReadFixture("im_plasma.pcd", GetParam(), index);
        ASSERT_TRUE(r.made) << index;
        EXPECT_EQ(3, r.status) << index;
        EXPECT_EQ(768u << (index - 3), r.width);
        EXPECT_EQ(512u << (index - 3), r.height);
    }
    ASSERT_TRUE(base.made);
}

}  // namespace
