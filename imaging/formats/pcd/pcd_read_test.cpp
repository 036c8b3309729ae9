// The Photo CD reader on gen_pcd.py's packs, from memory and from files:
// colours, sizes per index, orientation and the correction streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcd_test_util.h"

namespace {

using pcdt::Result;
using pcdt::Source;

class PcdRead : public ::testing::TestWithParam<Source> {};

INSTANTIATE_TEST_SUITE_P(Sources, PcdRead, ::testing::Values(Source::kMemory, Source::kFile),
                         [](const ::testing::TestParamInfo<Source>& info) { return pcdt::Name(info.param); });

struct ColourCase {
    const char* file;
    uint8_t rgb[3];
};

TEST_P(PcdRead, UniformPlanesGiveTheirColourAtEveryPixelAtTheSmallestAndLargestIndex)
{
    // Y, C1, C2 of each pack are in its name.
    const ColourCase kCases[] = {{"uniform_100_156_137.pcd", {143, 143, 143}},
                                 {"uniform_128_100_200.pcd", {249, 147, 50}},
                                 {"uniform_90_200_60.pcd", {0, 182, 219}},
                                 {"uniform_255_156_137.pcd", {255, 255, 255}}};
    const struct {
        int32_t index;
        uint32_t width, height;
    } kSizes[] = {{1, 192, 128}, {6, 6144, 4096}};
    for (const ColourCase& c : kCases) {
        for (const auto& s : kSizes) {
            const Result r = pcdt::ReadFixture(c.file, GetParam(), s.index);
            ASSERT_TRUE(r.made) << c.file << " index " << s.index << " status " << r.status;
            EXPECT_EQ(0, r.status) << c.file << " index " << s.index;
            EXPECT_EQ(s.width, r.width);
            EXPECT_EQ(s.height, r.height);
            EXPECT_EQ(size_t(s.width) * s.height * 3, r.data.size());
            EXPECT_EQ("", pcdt::Mismatches(r,
                                           [&](uint32_t, uint32_t, const uint8_t* p) {
                                               return p[0] == c.rgb[0] && p[1] == c.rgb[1] && p[2] == c.rgb[2];
                                           }))
                << c.file << " index " << s.index;
        }
    }
}

TEST_P(PcdRead, EachIndexHasItsSizeAndOutOfRangeIndicesAreClamped)
{
    const struct {
        int32_t index;
        uint32_t width, height;
    } kCases[] = {{2, 384, 256}, {3, 768, 512},  {4, 1536, 1024}, {5, 3072, 2048},
                  {0, 192, 128}, {-5, 192, 128}, {9, 6144, 4096}};
    for (const auto& c : kCases) {
        const Result r = pcdt::ReadFixture("uniform_128_100_200.pcd", GetParam(), c.index);
        ASSERT_TRUE(r.made) << c.index;
        EXPECT_EQ(0, r.status) << c.index;
        EXPECT_EQ(c.width, r.width) << c.index;
        EXPECT_EQ(c.height, r.height) << c.index;
        EXPECT_EQ("", pcdt::Mismatches(r, [](uint32_t, uint32_t,
                                             const uint8_t* p) { return p[0] == 249 && p[1] == 147 && p[2] == 50; }))
            << c.index;
    }
}

TEST_P(PcdRead, TheOrientationByteTurnsThePictureUpright)
{
    // A white 16x16 block in the top-left corner of a black Base/16 picture.
    enum Corner { kTopLeft, kBottomLeft, kBottomRight, kTopRight };
    const struct {
        const char* file;
        uint32_t width, height;
        Corner corner;
    } kCases[] = {{"block_o0.pcd", 192, 128, kTopLeft},
                  {"block_o1.pcd", 128, 192, kBottomLeft},
                  {"block_o2.pcd", 192, 128, kBottomRight},
                  {"block_o3.pcd", 128, 192, kTopRight}};
    for (const auto& c : kCases) {
        const Result r = pcdt::ReadFixture(c.file, GetParam(), 1);
        ASSERT_TRUE(r.made) << c.file;
        EXPECT_EQ(0, r.status) << c.file;
        ASSERT_EQ(c.width, r.width) << c.file;
        ASSERT_EQ(c.height, r.height) << c.file;
        const uint32_t left = c.corner == kTopLeft || c.corner == kBottomLeft ? 0 : r.width - 16;
        const uint32_t top = c.corner == kTopLeft || c.corner == kTopRight ? 0 : r.height - 16;
        EXPECT_EQ("", pcdt::Mismatches(r,
                                       [&](uint32_t x, uint32_t y, const uint8_t* p) {
                                           const bool inside = x >= left && x < left + 16 && y >= top && y < top + 16;
                                           const uint8_t want = inside ? 255 : 0;
                                           return p[0] == want && p[1] == want && p[2] == want;
                                       }))
            << c.file;
    }
    const Result turned = pcdt::ReadFixture("block_o1.pcd", GetParam(), 3);
    ASSERT_TRUE(turned.made);
    EXPECT_EQ(512u, turned.width);
    EXPECT_EQ(768u, turned.height);
}

TEST_P(PcdRead, CorrectionStreamsChangeTheRowsTheyName)
{
    // Y = 100 everywhere (grey 143); the 4Base stream adds 10 to luma row 5
    // (grey 157). At 16Base that row is rows 10 and 11 of the enlargement
    // (110 and 105), row 9 is 105, and the 16Base stream subtracts 10 from it.
    const struct {
        const char* file;
        int32_t index;
        std::vector<std::pair<uint32_t, uint8_t>> rows;
    } kCases[] = {
        {"corr4_row5.pcd", 4, {{5, 157}}},
        {"uniform_100_156_137.pcd", 4, {}},
        {"corr16_row9.pcd", 5, {{9, 136}, {10, 157}, {11, 150}}},
        {"corr4_row5.pcd", 5, {{10, 157}, {9, 150}, {11, 150}}},
        // 3000 codes in row 5: the 1536 that fit are stored, nothing reaches row 6.
        {"corr4_longrow.pcd", 4, {{5, 157}}},
    };
    for (const auto& c : kCases) {
        const Result r = pcdt::ReadFixture(c.file, GetParam(), c.index);
        ASSERT_TRUE(r.made) << c.file;
        EXPECT_EQ(0, r.status) << c.file;
        EXPECT_EQ("", pcdt::GreyRows(r, 143, c.rows)) << c.file << " index " << c.index;
    }
}

TEST_P(PcdRead, ACodeNoTableHasSkipsTheRestOfItsRowOnly)
{
    // Row 5: 700 codes of +10, a code no entry has, 835 more; row 7: +10.
    const Result r = pcdt::ReadFixture("corr4_badcode.pcd", GetParam(), 4);
    ASSERT_TRUE(r.made);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", pcdt::Mismatches(r, [](uint32_t x, uint32_t y, const uint8_t* p) {
                  const uint8_t want = (y == 5 && x < 700) || y == 7 ? 157 : 143;
                  return p[0] == want && p[1] == want && p[2] == want;
              }));
}

TEST_P(PcdRead, AStreamInEveryPlaneCorrectsChromaToo)
{
    // both_streams.pcd: 4Base luma rows 0, 512 and 1023 (+10 or random);
    // 16Base luma rows 40 and 2047 (+1), C1 row 20 (header row 41) and C2
    // row 50 (header row 100), random keys.
    const Result r = pcdt::ReadFixture("both_streams.pcd", GetParam(), 5);
    ASSERT_TRUE(r.made);
    EXPECT_EQ(0, r.status);
    ASSERT_EQ(3072u, r.width);
    ASSERT_EQ(2048u, r.height);
    // Row 2047 copies 4Base row 1023 (110) and gets +1: Y 111, 1.402 x 111
    // = 155.6, grey 158 in the tone table.
    EXPECT_EQ("", pcdt::Mismatches(r, [](uint32_t, uint32_t y, const uint8_t* p) {
                  return y != 2047 || (p[0] == 158 && p[1] == 158 && p[2] == 158);
              }));
    // The corrected C1 row reaches output row 41 through the enlargement:
    // blue there differs from red somewhere.
    bool tinted = false;
    for (uint32_t x = 0; x < r.width && !tinted; ++x) {
        const uint8_t* p = pcdt::Pixel(r, x, 41);
        tinted = p[2] != p[0];
    }
    EXPECT_TRUE(tinted);
}

}  // namespace
