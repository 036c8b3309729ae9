// Damaged and hostile packs: refused with a clear code and no write outside
// the planes, or read as far as the data goes with code 3; never a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/core/buffers.h"
#include "pcd_test_util.h"

namespace {

using pcdt::Bytes;
using pcdt::Result;
using pcdt::Source;

constexpr size_t kSector = 2048;

class PcdHostile : public ::testing::TestWithParam<Source> {};

INSTANTIATE_TEST_SUITE_P(Sources, PcdHostile, ::testing::Values(Source::kMemory, Source::kFile),
                         [](const ::testing::TestParamInfo<Source>& info) { return pcdt::Name(info.param); });

Bytes WithText(size_t size, size_t at, const char* text)
{
    Bytes b(size, 0);
    std::memcpy(&b[at], text, std::strlen(text));
    return b;
}

Bytes Cut(Bytes file, size_t size)
{
    file.resize(size);
    return file;
}

TEST_P(PcdHostile, BadHeadersAndCutPlanesGiveNoPicture)
{
    const Bytes grey = pcdt::Fixture("uniform_100_156_137.pcd");
    const struct {
        const char* name;
        Bytes file;
        int32_t index;
        int32_t status;
    } kCases[] = {
        {"overview header alone", WithText(6144, 0, "PCD_OPA"), 1, 64},
        {"overview pack", pcdt::Fixture("overview.pcd"), 3, 64},
        {"no PCD at 2048", Bytes(8192, 0), 1, 63},
        {"6000 bytes, PCD at 2048", WithText(6000, 2048, "PCD_IPI"), 1, 63},
        {"6000 bytes, PCD_OPA", WithText(6000, 0, "PCD_OPA"), 1, 63},
        {"cut inside Base/16", Cut(grey, 4 * kSector + 5000), 1, 3},
        {"cut inside Base", Cut(grey, 96 * kSector + 300000), 3, 3},
        {"cut inside Base at index 6", Cut(grey, 96 * kSector + 300000), 6, 3},
        {"code of 17 bits", pcdt::Fixture("fault_code17.pcd"), 4, 63},
        {"plane 1", pcdt::Fixture("fault_plane1.pcd"), 4, 63},
        {"plane 2 with one table", pcdt::Fixture("fault_plane2.pcd"), 4, 63},
        {"row 5000", pcdt::Fixture("fault_row5000.pcd"), 4, 63},
        {"plane 1 at index 6", pcdt::Fixture("fault_plane1.pcd"), 6, 63},
    };
    for (const auto& c : kCases) {
        for (uint32_t flags : {0u, uint32_t(IS5_DIB)}) {
            const Result r = pcdt::Read(c.file, GetParam(), c.index, flags);
            EXPECT_FALSE(r.made) << c.name << " flags " << flags;
            EXPECT_EQ(c.status, r.status) << c.name << " flags " << flags;
            EXPECT_EQ(0u, r.width) << c.name;
            EXPECT_EQ(0u, r.height) << c.name;
        }
    }
}

// An enlargement whose picture the limit cannot hold is refused before its
// planes are enlarged and its streams read: a bad code in the 4Base stream,
// which gives 63 when it is read, is never reached.
TEST_P(PcdHostile, AnEnlargementPastTheLimitIsRefusedBeforeItsStreams)
{
    // Room for the 1536 x 1024 planes, not for the picture at 3 bytes a pixel.
    ISSetMaxAlloc(uint64_t(1536) * 1024 * 2);
    const Result past = pcdt::ReadFixture("fault_code17.pcd", GetParam(), 4);
    const Result base = pcdt::ReadFixture("uniform_100_156_137.pcd", GetParam(), 3);
    ISSetMaxAlloc(0);
    EXPECT_FALSE(past.made);
    EXPECT_EQ(1, past.status);
    EXPECT_TRUE(base.made);
    EXPECT_EQ(0, base.status);
}

TEST_P(PcdHostile, AStreamOfZerosWithoutSyncGivesTheEnlargementAndThree)
{
    const Result r = pcdt::ReadFixture("zeros4.pcd", GetParam(), 4);
    ASSERT_TRUE(r.made);
    EXPECT_EQ(3, r.status);
    EXPECT_EQ(1536u, r.width);
    EXPECT_EQ(1024u, r.height);
    EXPECT_EQ("", pcdt::GreyRows(r, 143, {}));
}

TEST_P(PcdHostile, StreamsCutAnywhereKeepThePictureAndSayThree)
{
    // both_streams.pcd: the 4Base stream in sector 388, the 16Base stream 13
    // sectors after it, each within its sector. Cuts every 97 bytes through
    // the stream data (the gap between the streams behaves as its first cut
    // does); from a file every third of them.
    const Bytes whole = pcdt::Fixture("both_streams.pcd");
    const size_t start = 388 * kSector, stream16 = start + 13 * kSector;
    ASSERT_EQ(stream16 + kSector, whole.size());
    size_t lastData = whole.size() - 1;
    while (lastData > start && whole[lastData] == 0)
        --lastData;
    // The end mark's row number holds the last set bit; the mark ends within
    // two bytes of it.
    std::vector<size_t> cuts;
    bool inGap = false;
    for (size_t cut = start; cut <= whole.size(); cut += 97) {
        const bool gap = cut >= start + kSector && cut < stream16;
        if (gap && inGap)
            continue;
        inGap = gap;
        cuts.push_back(cut);
    }
    cuts.push_back(whole.size());
    if (GetParam() == Source::kFile) {
        std::vector<size_t> some;
        for (size_t i = 0; i < cuts.size(); i += 3)
            some.push_back(cuts[i]);
        some.push_back(whole.size());
        cuts.swap(some);
    }
    for (size_t cut : cuts) {
        const auto begin = std::chrono::steady_clock::now();
        const Result r = pcdt::Read(Cut(whole, cut), GetParam(), 6);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        EXPECT_LT(seconds, 10.0) << cut;
        ASSERT_TRUE(r.made) << cut;
        EXPECT_EQ(6144u, r.width) << cut;
        EXPECT_EQ(4096u, r.height) << cut;
        if (cut <= lastData) {
            EXPECT_EQ(3, r.status) << "cut at " << cut;
        } else if (cut >= lastData + 3) {
            EXPECT_EQ(0, r.status) << "cut at " << cut;
        }
    }
}

}  // namespace
