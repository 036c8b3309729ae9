// The Gaussian, the unsharp mask and the box blur give the bytes they gave
// when their kernels were last changed on purpose: any faster loop must keep
// them, on every vector path. Each case hashes the whole destination, channels not processed
// included (they must keep what dst held).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blur.h"
#include "imaging/is5.h"
#include "tests/support/output_hash.h"

namespace {

enum class Op { Gaussian, Unsharp, Box };

struct BlurHashCase {
    const char* name;
    Op op;
    uint32_t width, height, channels, pad;  // pad: extra samples per row
    bool wide;                              // 16-bit samples
    double sigma;                           // or the mix for the box blur
    int32_t threshold;                      // or the size for the box blur
    double amount;
    uint32_t flags;
    uint64_t expected;
};

// Builds a source image of the full stride, padding included, seeded from the case's size so that
// cases differ. It runs the case's operation with equal src and dst strides, then returns the
// FNV-1a hash of the whole dst.
template <typename T>
uint64_t RunCase(const BlurHashCase& c)
{
    // Row stride in samples. For example, gauss_s3.3_pad has 150 x 3 + 5 = 455 samples per row,
    // and its 5 padding samples must keep dst's fill.
    const uint32_t stride = c.width * c.channels + c.pad;
    // One past the largest sample value: 256 for 8-bit samples and 65536 for 16-bit ones.
    const uint32_t limit = sizeof(T) == 1 ? 256 : 65536;
    const std::vector<T> src = vt::PhotoLikeSamples<T>(stride, c.height, 1, limit, c.width * 7 + c.height);
    // Not processed channels and the padding must keep these samples.
    std::vector<T> dst(src.size(), T(limit / 3));
    // The table holds only the channel mask and the 0x100/0x400 bits, and the 16-bit flag comes
    // from T. So mask 7 selects channels 0-2, 5 selects channels 0 and 2, and 0x15 on five
    // channels selects 0, 2 and 4.
    const uint32_t flags = c.flags | (sizeof(T) == 2 ? IS5_BLUR_16BIT : 0);
    BOOL ok = FALSE;
    switch (c.op) {
    case Op::Gaussian: {
        ISBlurGeometry g;
        g.width = c.width;
        g.height = c.height;
        g.channels = c.channels;
        g.srcStride = g.dstStride = stride;
        // A fresh object for each run, so no sharpening table is set and the plain blur is stored.
        CISGaussian gaussian;
        // Chosen at compile time, since only one of the two entries accepts T*.
        if constexpr (sizeof(T) == 1)
            ok = gaussian.ISGaussianBlur8(src.data(), dst.data(), g, c.sigma, flags);
        else
            ok = gaussian.ISGaussianBlur16(src.data(), dst.data(), g, c.sigma, flags);
        break;
    }
    case Op::Unsharp:
        ok = is5_UnsharpMaskImage(src.data(), c.width, c.height, c.channels, stride, dst.data(), stride, c.threshold,
                                  c.amount, c.sigma, flags);
        break;
    case Op::Box:
        // The threshold column carries the size and the sigma column the mix. So box_5_half blurs
        // with size 5 at mix 0.5, and box_60_even passes 60, which is raised to 61.
        ok = is5_BlurImage(src.data(), c.width, c.height, c.channels, stride, dst.data(), stride, c.threshold,
                           c.sigma, flags);
        break;
    }
    // A failed call still has its dst hashed, so its hash comparison fails too. The case name here
    // says which case it was.
    EXPECT_TRUE(ok) << c.name;
    // Hashes bytes, so 16-bit samples are hashed in their in-memory byte order.
    return vt::Fnv1a64(dst.data(), dst.size() * sizeof(T));
}

class BlurOutputHash : public ::testing::TestWithParam<BlurHashCase> {};

// Runs the case once per capability in kSimdCaps, and every path must give the same pinned hash.
TEST_P(BlurOutputHash, StaysAsPinnedOnEveryVectorPath)
{
    const BlurHashCase& c = GetParam();
    for (const char* cap : vt::kSimdCaps) {
        vt::SetSimdCap(cap);
        const uint64_t hash = c.wide ? RunCase<uint16_t>(c) : RunCase<uint8_t>(c);
        // The failure message names both the case and the vector path.
        EXPECT_EQ(vt::HashText(hash), vt::HashText(c.expected)) << c.name << ", " << vt::SimdCapName(cap);
    }
    // Clears the capability limit so that later tests do not run under the last one set.
    vt::SetSimdCap(nullptr);
}

// clang-format off
const BlurHashCase kCases[] = {
    {"gauss_s0.6_kernel", Op::Gaussian, 97, 61, 3, 0, false, 0.6, 0, 0, 7, 0x80CED49D78B44B57ull},
    {"gauss_s1", Op::Gaussian, 211, 133, 3, 0, false, 1.0, 0, 0, 7, 0x2DEF5A3856903562ull},
    {"gauss_s2", Op::Gaussian, 211, 133, 3, 0, false, 2.0, 0, 0, 7, 0xB59864275A723B91ull},
    {"gauss_s3.3_pad", Op::Gaussian, 150, 97, 3, 5, false, 3.3, 0, 0, 7, 0xC89F190F07A3E9BCull},
    {"gauss_s4.5_single", Op::Gaussian, 211, 133, 3, 0, false, 4.5, 0, 0, 7, 0x90BFECC4B352D966ull},
    {"gauss_s12_single", Op::Gaussian, 190, 170, 3, 0, false, 12.0, 0, 0, 7, 0xFCF1A85EE025EEA1ull},
    {"gauss_s2_grey", Op::Gaussian, 333, 77, 1, 0, false, 2.0, 0, 0, 1, 0x6B4650CA198F374Cull},
    {"gauss_s1_rgba", Op::Gaussian, 129, 65, 4, 0, false, 1.0, 0, 0, 15, 0xB9FD514D9D9464B3ull},
    {"gauss_s2_5ch_mask", Op::Gaussian, 71, 53, 5, 3, false, 2.0, 0, 0, 0x15, 0xF8F3EF3D9D2A414Eull},
    {"gauss_s1_rgb_two_of_three", Op::Gaussian, 88, 90, 3, 0, false, 1.0, 0, 0, 5, 0x9A45933FC68F45E1ull},
    {"gauss_s2_direct", Op::Gaussian, 120, 80, 3, 0, false, 2.0, 0, 0, 0x107, 0xA52944F229C4F811ull},
    {"gauss_s1.5_direct_trunc", Op::Gaussian, 120, 80, 3, 0, false, 1.5, 0, 0, 0x507, 0x10E3729E63BD2B7Eull},
    {"gauss_s1_tiny", Op::Gaussian, 5, 4, 3, 0, false, 1.0, 0, 0, 7, 0x570F843FD078E91Full},
    {"gauss_s2_tall", Op::Gaussian, 9, 300, 3, 0, false, 2.0, 0, 0, 7, 0x4CB3610A0E6AED45ull},
    {"gauss_s1_16bit", Op::Gaussian, 150, 97, 3, 0, true, 1.0, 0, 0, 7, 0xD5ABE9ABF95DD934ull},
    {"gauss_s6_16bit", Op::Gaussian, 150, 97, 3, 0, true, 6.0, 0, 0, 7, 0xF8B417A3A9D0A1F8ull},
    {"gauss_s0.8_16bit_kernel", Op::Gaussian, 64, 48, 3, 0, true, 0.8, 0, 0, 7, 0xD659B44AC7C20E31ull},
    {"unsharp_s2_sharp2", Op::Unsharp, 211, 133, 3, 0, false, 2.0, 150, 0.4, 7, 0x0C3BA305E1DF7B5Dull},
    {"unsharp_s2_sharp3", Op::Unsharp, 211, 133, 3, 0, false, 2.0, 50, 1.0, 7, 0x26908BB959B328C0ull},
    {"unsharp_s2_sharp1", Op::Unsharp, 211, 133, 3, 0, false, 2.0, 200, 0.2, 7, 0x71105487309E5F90ull},
    {"unsharp_s1_t0", Op::Unsharp, 211, 133, 3, 7, false, 1.0, 0, 1.5, 7, 0x865435FAB21DE295ull},
    {"unsharp_s1_grey", Op::Unsharp, 160, 90, 1, 0, false, 1.0, 10, 0.7, 1, 0x9E2960743844B212ull},
    {"unsharp_s2_rgba_mask", Op::Unsharp, 100, 70, 4, 0, false, 2.0, 5, 2.0, 11, 0xA37ED374DA295F21ull},
    {"unsharp_s5_single", Op::Unsharp, 211, 133, 3, 0, false, 5.0, 20, 0.8, 7, 0xD43DC8089485182Aull},
    {"unsharp_s0.7_kernel", Op::Unsharp, 97, 61, 3, 0, false, 0.7, 3, 1.2, 7, 0x01B9E3BEFA519A11ull},
    {"unsharp_s2_negative", Op::Unsharp, 97, 61, 3, 0, false, 2.0, 0, -0.6, 7, 0x40C8EEBB18D1ACA2ull},
    {"unsharp_s2_16bit", Op::Unsharp, 150, 97, 3, 0, true, 2.0, 3000, 0.5, 7, 0x89EA07B3ADFEEA21ull},
    {"box_21_mix1", Op::Box, 211, 133, 3, 0, false, 1.0, 21, 0, 7, 0x9722C8444891CFB3ull},
    {"box_60_even", Op::Box, 160, 130, 3, 4, false, 1.0, 60, 0, 7, 0x3521D34F195AF71Cull},
    {"box_5_half", Op::Box, 97, 61, 4, 0, false, 0.5, 5, 0, 13, 0x4ACE2107F39D13F6ull},
    {"box_9_16bit", Op::Box, 97, 61, 3, 0, true, 0.75, 9, 0, 7, 0x14D7D1771FA5C816ull},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, BlurOutputHash, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BlurHashCase>& info) {
                             // Parameter names may hold only letters, digits and underscores, so
                             // gauss_s0.6_kernel becomes gauss_s0_6_kernel.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '.')
                                     ch = '_';
                             return name;
                         });

}  // namespace

namespace {

// A full-HD picture through the wide paths (their stack frames and strips at
// real sizes) gives the bytes of the 16-byte path.
TEST(BlurVectorPaths, LargePictureGivesTheSameBytesOnEveryPath)
{
    const uint32_t w = 1920, h = 1080, stride = w * 3;
    const std::vector<uint8_t> src = vt::PhotoLikeSamples<uint8_t>(w, h, 3, 256, 99);
    std::vector<uint64_t> hashes;
    for (const char* cap : vt::kSimdCaps) {
        vt::SetSimdCap(cap);
        // A fresh dst for each path. With mask 7 on three channels and no padding, every sample is
        // written.
        std::vector<uint8_t> dst(src.size());
        // Sigma 2.0 is below 4.5, so this run takes the double-precision passes.
        ASSERT_TRUE(is5_UnsharpMaskImage(src.data(), w, h, 3, stride, dst.data(), stride, 50, 1.0, 2.0, 7));
        uint64_t hash = vt::Fnv1a64(dst.data(), dst.size());
        // Sigma 6.0 takes the single-precision passes. This run overwrites dst from the first.
        ASSERT_TRUE(is5_UnsharpMaskImage(src.data(), w, h, 3, stride, dst.data(), stride, 0, 0.5, 6.0, 7));
        // Seeded with the first hash, so one value per path covers both runs.
        hashes.push_back(vt::Fnv1a64(dst.data(), dst.size(), hash));
    }
    vt::SetSimdCap(nullptr);
    // Path 0 is the reference here: every other path must match it instead of a pinned value.
    for (size_t i = 1; i < hashes.size(); ++i)
        EXPECT_EQ(vt::HashText(hashes[i]), vt::HashText(hashes[0])) << vt::SimdCapName(vt::kSimdCaps[i]);
}

}  // namespace
