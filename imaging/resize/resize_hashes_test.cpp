// Every resize mode gives the bytes it gave when its resampler was last
// changed on purpose, on the calling thread and over the pool's bands alike,
// on every vector path: any faster loop must keep them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/is5.h"
#include "tests/support/output_hash.h"

namespace {

// One table row: the mode, the source and destination sizes in pixels, the channel count, whether
// samples are 16-bit, and the hash the destination bytes must give.
struct ResizeHashCase {
    int mode;
    uint32_t sw, sh, dw, dh, channels;
    bool wide;  // 16-bit samples
    uint64_t expected;
};

// Builds a photo-like source for the case, resizes it into a destination of the case's size and
// returns the hash of the destination's bytes; `split` decides whether the work stays on the
// calling thread.
template <typename T>
uint64_t RunCase(const ResizeHashCase& c, int32_t split)
{
    // The range of sample values: 0..255 for 8-bit samples, 0..65535 for 16-bit ones.
    const uint32_t limit = sizeof(T) == 1 ? 256 : 65536;
    const std::vector<T> src = vt::PhotoLikeSamples<T>(c.sw, c.sh, c.channels, limit, c.sw + 3 * c.dw);
    // Filled with 1 rather than left at 0, so any sample the resampler never writes keeps the
    // value 1 and still shows in the hash.
    std::vector<T> dst(size_t(c.dw) * c.dh * c.channels, T(1));
    // `split` is either IS5_NO_SPLIT or 0; the 16-bit flag is added only when T is two bytes wide,
    // so one template serves both sample widths.
    const int32_t flags = split | (sizeof(T) == 2 ? IS5_RESIZE_16BIT : 0);
    // Both strides are passed as width × channels, the same value in either sample width.
    EXPECT_TRUE(is5_ResizeImage(src.data(), int32_t(c.sw), int32_t(c.sh), int32_t(c.sw * c.channels), dst.data(),
                                int32_t(c.dw), int32_t(c.dh), int32_t(c.dw * c.channels), int32_t(c.channels),
                                c.mode, flags));
    // The hash covers dst.size() × sizeof(T) bytes, so 16-bit samples are hashed in their
    // in-memory byte order.
    return vt::Fnv1a64(dst.data(), dst.size() * sizeof(T));
}

// The library is initialised once for the whole suite, before the first case runs.
class ResizeOutputHash : public ::testing::TestWithParam<ResizeHashCase> {
protected:
    static void SetUpTestSuite() { is5_Initialize(""); }
};

// Each case runs under every forced SIMD capability and under both split settings, and every run
// must give the same pinned hash, so one table value covers every vector path and both threading
// modes.
TEST_P(ResizeOutputHash, StaysAsPinnedOnOneThreadOverThePoolAndOnEveryVectorPath)
{
    const ResizeHashCase& c = GetParam();
    for (const char* cap : vt::kSimdCaps) {
        vt::SetSimdCap(cap);
        for (int32_t split : {int32_t(IS5_NO_SPLIT), 0}) {
            const uint64_t hash = c.wide ? RunCase<uint16_t>(c, split) : RunCase<uint8_t>(c, split);
            // The failure message names the threading mode and the capability that broke the
            // match.
            EXPECT_EQ(vt::HashText(hash), vt::HashText(c.expected))
                << (split ? "one thread, " : "pool, ") << vt::SimdCapName(cap);
        }
    }
    // Restores the default capability, so later tests do not run under the last forced one.
    vt::SetSimdCap(nullptr);
}

// clang-format off
const ResizeHashCase kCases[] = {
    {0, 301, 203, 120, 77, 3, false, 0x6A54A7B90EBD902Aull},
    {1, 301, 203, 120, 77, 3, false, 0x7C358D2BC6BAEB67ull},
    {2, 301, 203, 120, 77, 3, false, 0x362CABA1C558549Bull},
    {3, 301, 203, 120, 77, 3, false, 0xDDF84FA2C8194B97ull},
    {4, 301, 203, 120, 77, 3, false, 0xF3321F940DB1B323ull},
    {5, 301, 203, 120, 77, 3, false, 0x508B72D666EDCEFEull},
    {6, 301, 203, 120, 77, 3, false, 0x718EFC8E495C9738ull},
    {7, 301, 203, 120, 77, 3, false, 0x508B72D666EDCEFEull},
    {8, 301, 203, 120, 77, 3, false, 0x135003EB1AC02E8Eull},
    {9, 301, 203, 120, 77, 3, false, 0x97D695F2A4FBBEB5ull},
    {10, 301, 203, 120, 77, 3, false, 0x97F9A5F4ED8F0ADFull},
    {11, 301, 203, 120, 77, 3, false, 0x718EFC8E495C9738ull},
    {12, 301, 203, 120, 77, 3, false, 0xA20D6B25AB559A52ull},
    {13, 301, 203, 120, 77, 3, false, 0xE0C7C335D9F35B64ull},
    {8, 97, 61, 250, 170, 3, false, 0x2DCBA38102FB06A6ull},
    {13, 97, 61, 250, 170, 3, false, 0x951611A40270199Aull},
    {3, 97, 61, 250, 170, 3, false, 0x4C53C6A6DD4FD0A7ull},
    {9, 400, 300, 399, 31, 4, false, 0xB9E4314BD42FC833ull},
    {8, 400, 300, 57, 290, 1, false, 0x4EAF75452677888Bull},
    {13, 640, 480, 101, 99, 3, false, 0xE729A6EC98E71C75ull},
    {14, 300, 200, 100, 50, 3, false, 0x500AE71BC85FB8DBull},
    {15, 301, 203, 120, 77, 3, false, 0x1DD1B613257EB7F1ull},
    {15, 250, 170, 97, 61, 3, false, 0x51B9D73DCE185450ull},
    {16, 301, 203, 120, 77, 3, false, 0xB15BBBED94DADBD6ull},
    {16, 97, 61, 250, 170, 4, false, 0xCC6EAC646181E411ull},
    {17, 301, 203, 120, 77, 3, false, 0x058DFCF37B020387ull},
    {17, 97, 61, 250, 170, 3, false, 0x2426BBF0205E068Full},
    {17, 640, 427, 333, 222, 1, false, 0x46360D0590B03D4Eull},
    {18, 301, 203, 120, 77, 3, false, 0x3DC7F78094D0EEA3ull},
    {18, 97, 61, 250, 170, 3, false, 0xDA028AFF7A6FCBEBull},
    {14, 300, 200, 100, 50, 3, true, 0x4C916243A20BB8BDull},
    {15, 301, 203, 120, 77, 3, true, 0x798CCE3F2B178463ull},
    {16, 301, 203, 120, 77, 3, true, 0xC7EAFAD4388CF71Bull},
    {17, 97, 61, 250, 170, 3, true, 0x2F4C391E80972535ull},
    {18, 301, 203, 120, 77, 4, true, 0x1EC90D4C902467D6ull},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ResizeOutputHash, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ResizeHashCase>& info) {
                             // Builds a unique test name from the case, such as
                             // mode17_97x61_to_250x170_ch3_16bit; the suffix separates the 8-bit
                             // and 16-bit rows that share a mode and sizes.
                             const ResizeHashCase& c = info.param;
                             return "mode" + std::to_string(c.mode) + "_" + std::to_string(c.sw) + "x" +
                                    std::to_string(c.sh) + "_to_" + std::to_string(c.dw) + "x" +
                                    std::to_string(c.dh) + "_ch" + std::to_string(c.channels) +
                                    (c.wide ? "_16bit" : "");
                         });

}  // namespace

namespace {

// A 12 MP picture through the wide filter loops (their stack frames at real
// sizes) gives the bytes of the two-lane loops.
TEST(ResizeVectorPaths, LargePictureGivesTheSameBytesOnEveryPath)
{
    // 4608 × 2592 is about 12 million pixels, scaled down to 1920 × 1080.
    const int32_t w = 4608, h = 2592, dw = 1920, dh = 1080;
    const std::vector<uint8_t> src = vt::PhotoLikeSamples<uint8_t>(w, h, 3, 256, 7);
    std::vector<uint64_t> hashes;
    for (const char* cap : vt::kSimdCaps) {
        vt::SetSimdCap(cap);
        // One hash per capability is chained over all three modes: each Fnv1a64 call starts from
        // the previous result, so a difference in any single mode changes it.
        uint64_t hash = 0;
        for (int mode : {IS5_RESIZE_LANCZOS3, IS5_RESIZE_CATMULL_ROM, IS5_RESIZE_BICUBIC}) {
            std::vector<uint8_t> dst(size_t(dw) * dh * 3);
            ASSERT_TRUE(is5_ResizeImage(src.data(), w, h, w * 3, dst.data(), dw, dh, dw * 3, 3, mode, 0));
            hash = vt::Fnv1a64(dst.data(), dst.size(), hash);
        }
        hashes.push_back(hash);
    }
    // Restores the default capability before the hashes are compared, so an ASSERT that fails
    // later cannot leave a capability forced.
    vt::SetSimdCap(nullptr);
    // Every capability's chained hash is compared with the hash of the first entry in kSimdCaps.
    for (size_t i = 1; i < hashes.size(); ++i)
        EXPECT_EQ(vt::HashText(hashes[i]), vt::HashText(hashes[0])) << vt::SimdCapName(vt::kSimdCaps[i]);
}

}  // namespace
