// The desktop picture gives the bytes it gave when its steps were last
// changed on purpose, over a table of records (cover and fit, every
// sharpness, brightness, contrast, saturation, colour reduction), on every
// vector path: any faster step must keep them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/picturedb/picture_record.h"
#include "imaging/is5.h"
#include "tests/support/output_hash.h"
#include "wallpaper/wallpaper_render.h"

namespace {

// Each case is one row of the table: a picture size, a screen size, the record settings, and the
// hash the output must give.
struct WallpaperHashCase {
    const char* name;
    uint32_t width, height;    // the picture
    int32_t screenW, screenH;  // the screen
    int cropToFill, sharpness, brightness, contrast, saturationStep, reduce;
    // This is the FNV-1a 64-bit hash of the finished screen pixels.
    uint64_t expected;
};

class WallpaperOutputHash : public ::testing::TestWithParam<WallpaperHashCase> {
protected:
    // The imaging library is initialised once for the whole suite, before any case runs.
    static void SetUpTestSuite() { is5_Initialize(""); }
};

TEST_P(WallpaperOutputHash, StaysAsPinnedOnEveryVectorPath)
{
    const WallpaperHashCase& c = GetParam();
    // The sample picture is generated from a seed of width+height, so every run of a case builds
    // the same input.
    const std::vector<uint8_t> picture = vt::PhotoLikeSamples<uint8_t>(c.width, c.height, 3, 256, c.width + c.height);
    PictureRecord record;
    // The case starts from built-in record 1 and overrides only the fields the table varies. The
    // fixed background shows in the borders of the fit cases.
    MakeBuiltinPictureRecord(1, &record);
    record.cropToFill = uint16_t(c.cropToFill);
    record.background = 0x00336699;
    record.sharpness = c.sharpness;
    record.brightness = c.brightness;
    record.contrast = c.contrast;
    record.saturationStep = c.saturationStep;
    // Every SIMD capability must give the same bytes, so each one builds and hashes the picture in
    // turn.
    for (const char* cap : vt::kSimdCaps) {
        vt::SetSimdCap(cap);
        uint8_t* pixels =
            BuildWallpaperPixels(picture.data(), c.width, c.height, c.screenW, c.screenH, &record, c.reduce);
        ASSERT_NE(pixels, nullptr);
        // Only the screen-sized RGB block is hashed; for example, 320 x 200 gives 192000 bytes.
        const uint64_t hash = vt::Fnv1a64(pixels, size_t(c.screenW) * size_t(c.screenH) * 3);
        GlobalFree(pixels);
        // The hashes are compared as text, so a failure prints both values along with the case and
        // path name.
        EXPECT_EQ(vt::HashText(hash), vt::HashText(c.expected)) << c.name << ", " << vt::SimdCapName(cap);
    }
    // The default capability is restored, so later tests are not left on a forced path.
    vt::SetSimdCap(nullptr);
}

// clang-format off
const WallpaperHashCase kCases[] = {
    {"cover_plain", 640, 427, 320, 200, 1, 0, 0, 0, 5, 0, 0xF0D22D5A1CAADE60ull},
    {"cover_sharp1", 640, 427, 320, 200, 1, 1, 0, 0, 5, 0, 0xF0D22D5A1CAADE60ull},
    {"cover_sharp2", 640, 427, 320, 200, 1, 2, 0, 0, 5, 0, 0xD178DB481D67814Aull},
    {"cover_sharp3", 640, 427, 320, 200, 1, 3, 0, 0, 5, 0, 0x286B09A97710DAADull},
    {"cover_blur1", 640, 427, 320, 200, 1, -1, 0, 0, 5, 0, 0xC481B53AD6C194F5ull},
    {"cover_blur2", 640, 427, 320, 200, 1, -2, 0, 0, 5, 0, 0x45BF6AE9731DE2D7ull},
    {"cover_blur3", 640, 427, 320, 200, 1, -3, 0, 0, 5, 0, 0xFDCB3AD3EC6FA216ull},
    {"cover_bright", 640, 427, 320, 200, 1, 0, 25, 0, 5, 0, 0xA983E2B32A7E0C42ull},
    {"cover_dark", 640, 427, 320, 200, 1, 0, -40, 0, 5, 0, 0x19EE8375AA82A158ull},
    {"cover_contrast", 640, 427, 320, 200, 1, 0, 0, 30, 5, 0, 0x16A2A9E16443B0EEull},
    {"cover_flat", 640, 427, 320, 200, 1, 0, 0, -50, 5, 0, 0xC23AA08DB0B16F1Bull},
    {"cover_grey", 640, 427, 320, 200, 1, 0, 0, 0, 0, 0, 0x6EFA3525F3BE30CAull},
    {"cover_saturated", 640, 427, 320, 200, 1, 0, 0, 0, 10, 0, 0x92E312EB610A03BCull},
    {"cover_all", 640, 427, 320, 200, 1, 2, 10, 20, 7, 0, 0x6A0EB877AFAB8877ull},
    {"cover_all_dark", 640, 427, 320, 200, 1, 3, -15, -10, 3, 0, 0x4D331C9A8D04898Aull},
    {"cover_all_reduced", 640, 427, 320, 200, 1, 2, 10, 20, 7, 1, 0xB31EB4F6AD6788BCull},
    {"cover_enlarged", 200, 150, 333, 180, 1, 2, 5, 5, 6, 0, 0x3F4421657CB0BDF8ull},
    {"cover_tall", 300, 700, 256, 160, 1, 3, 0, 15, 4, 0, 0x6229F98337BA1D0Cull},
    {"fit_plain", 640, 427, 320, 240, 0, 0, 0, 0, 5, 0, 0xD680F274FF9EB541ull},
    {"fit_all", 640, 427, 320, 240, 0, 2, -20, 40, 8, 0, 0xFA23C027B0B1A7D2ull},
    {"fit_reduced", 300, 700, 320, 240, 0, 1, 0, 0, 2, 1, 0xB36D0EA826E5A6C3ull},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, WallpaperOutputHash, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WallpaperHashCase>& info) {
                             // Each instance is named after its case, so a failure names the row.
                             return std::string(info.param.name);
                         });

}  // namespace
