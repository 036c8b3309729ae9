// is5_ReadPCD's DIB form and allocation callbacks, the generic reader on
// packs, progress and cancel, and the in-place enlargement.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/core/frame.h"
#include "imaging/formats/pcd/pcd_reader.h"
#include "pcd_test_util.h"

namespace {

using pcdt::Bytes;
using pcdt::Result;
using pcdt::Source;

// The top byte is widened to uint32_t before the shift by 24, so a byte of 128 or more never
// shifts into an int's sign bit.
uint32_t Le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// The packed DIB an R,G,B picture should give: bottom-up B,G,R rows padded
// to 4 bytes after a 40-byte header.
void ExpectDibOf(const Result& rgb, const uint8_t* dib, size_t size)
{
    // Each row is rounded up to a multiple of 4 bytes: a width of 384 gives 1152 and a width of 1
    // gives 4.
    const size_t stride = (size_t(rgb.width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(40 + stride * rgb.height, size);
    // The header words come in this order: size 40, width, a positive height (rows bottom-up), one
    // plane, 24 bits and compression 0.
    EXPECT_EQ(40u, Le32(dib));
    EXPECT_EQ(rgb.width, Le32(dib + 4));
    EXPECT_EQ(rgb.height, Le32(dib + 8));
    EXPECT_EQ(1, dib[12] | dib[13] << 8);
    EXPECT_EQ(24, dib[14] | dib[15] << 8);
    EXPECT_EQ(0u, Le32(dib + 16));
    size_t differ = 0;
    for (uint32_t y = 0; y < rgb.height; ++y) {
        // Picture row y sits at DIB row height-1-y, and each pixel's three bytes are reversed.
        const uint8_t* row = dib + 40 + stride * (rgb.height - 1 - y);
        for (uint32_t x = 0; x < rgb.width; ++x) {
            const uint8_t* p = pcdt::Pixel(rgb, x, y);
            differ += row[3 * x] != p[2] || row[3 * x + 1] != p[1] || row[3 * x + 2] != p[0];
        }
    }
    EXPECT_EQ(0u, differ);
}

class PcdEntry : public ::testing::TestWithParam<Source> {};

INSTANTIATE_TEST_SUITE_P(Sources, PcdEntry, ::testing::Values(Source::kMemory, Source::kFile),
                         [](const ::testing::TestParamInfo<Source>& info) { return pcdt::Name(info.param); });

TEST_P(PcdEntry, FlagTwoGivesTheSamePictureAsABottomUpDib)
{
    // Index 4 on the plasma pack gives a picture with status 3, and the DIB form must report the
    // same status.
    const struct {
        const char* file;
        int32_t index;
        int32_t status;
    } kCases[] = {{"im_plasma.pcd", 2, 0}, {"block_o1.pcd", 1, 0}, {"im_plasma.pcd", 4, 3}};
    for (const auto& c : kCases) {
        const Result rgb = pcdt::ReadFixture(c.file, GetParam(), c.index);
        const Result dib = pcdt::ReadFixture(c.file, GetParam(), c.index, IS5_DIB);
        ASSERT_TRUE(rgb.made && dib.made) << c.file;
        EXPECT_EQ(c.status, dib.status) << c.file;
        EXPECT_EQ(rgb.width, dib.width);
        EXPECT_EQ(rgb.height, dib.height);
        ExpectDibOf(rgb, dib.data.data(), dib.data.size());
    }
}

// These record the size of each allocation and count every realloc or free that goes through the
// callbacks.
std::vector<intptr_t> g_allocSizes;
int g_otherCalls = 0;
void* RecordAlloc(intptr_t bytes, intptr_t)
{
    g_allocSizes.push_back(bytes);
    return std::calloc(size_t(bytes), 1);
}
void* RecordRealloc(void* block, intptr_t bytes, intptr_t)
{
    ++g_otherCalls;
    return std::realloc(block, size_t(bytes));
}
BOOL RecordFree(void* block, intptr_t)
{
    ++g_otherCalls;
    std::free(block);
    return TRUE;
}

// Installs recording callbacks on the thread state and expects the DIB to be their only
// allocation, with the intermediate picture kept away from them.
TEST(PcdDibCallbacks, OnlyTheDibComesFromTheCallbacksWhichStayInPlace)
{
    ISThreadState* state = ISGetThreadState();
    state->allocCallback = RecordAlloc;
    state->reallocCallback = RecordRealloc;
    state->freeCallback = RecordFree;
    state->allocUser = 77;
    const Bytes plasma = pcdt::Fixture("im_plasma.pcd");
    const struct {
        const Bytes file;
        int32_t index;
        int32_t status;
        std::vector<intptr_t> blocks;
    } kCases[] = {
        {plasma, 2, 0, {40 + 1152 * 256}},
        {plasma, 4, 3, {40 + 4608 * 1024}},
        {pcdt::Fixture("fault_plane1.pcd"), 4, 63, {}},
        {pcdt::Fixture("overview.pcd"), 1, 64, {}},
    };
    // Index 2 gives 384 x 256, so 40 + 1152*256 bytes; index 4 gives 1536 x 1024, so 40 +
    // 4608*1024. The damaged pack and the overview pack are refused before any DIB is allocated.
    for (const auto& c : kCases) {
        g_allocSizes.clear();
        g_otherCalls = 0;
        HISSRC source = is5_OpenMemorySource(c.file.data(), int32_t(c.file.size()));
        uint32_t w = 0, h = 0;
        void* dib = is5_ReadPCD(source, &w, &h, c.index, IS5_DIB);
        EXPECT_EQ(c.status, ISGetLastError());
        is5_CloseSource(source);
        EXPECT_EQ(c.blocks, g_allocSizes) << c.index;
        // No realloc or free reaches the callbacks. The DIB is freed below with std::free, which
        // matches the calloc in RecordAlloc.
        EXPECT_EQ(0, g_otherCalls);
        EXPECT_EQ(dib != nullptr, !c.blocks.empty());
        // The callbacks and the user value must be back in place after the read has set its own
        // allocation aside.
        EXPECT_EQ(state->allocCallback, RecordAlloc);
        EXPECT_EQ(state->reallocCallback, RecordRealloc);
        EXPECT_EQ(state->freeCallback, RecordFree);
        EXPECT_EQ(state->allocUser, 77);
        std::free(dib);
    }
    // These are cleared so that later tests use the default allocation again.
    state->allocCallback = nullptr;
    state->reallocCallback = nullptr;
    state->freeCallback = nullptr;
    state->allocUser = 0;
}

// Reads through the generic entry, closes the source, then copies GlobalSize bytes of the buffer
// before freeing it. With no buffer the result is empty.
Bytes Generic(HISSRC source, uint32_t mode, uint32_t* w, uint32_t* h, int32_t* status)
{
    void* buffer = is5_ReadImage(source, w, h, mode, 0);
    *status = ISGetLastError();
    is5_CloseSource(source);
    Bytes out;
    if (buffer) {
        out.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + GlobalSize(buffer));
        GlobalFree(buffer);
    }
    return out;
}

// Mode 0 must give the R,G,B bytes of index 3, and mode 2 the same picture as a DIB, both at 768 x
// 512.
TEST_P(PcdEntry, TheGenericReaderReadsPacksAtBaseAndAsDib)
{
    // From memory only the marker at 2048 tells the type; a file is named .pcd.
    const std::string named = vt::BuildPath("pcd_test_plasma.pcd");
    const Bytes file = pcdt::Fixture("im_plasma.pcd");
    ASSERT_TRUE(vt::WriteFileBytes(named, file));
    const Result base = pcdt::Read(file, Source::kMemory, 3);
    ASSERT_TRUE(base.made);
    for (uint32_t mode : {0u, 2u}) {
        HISSRC source = GetParam() == Source::kFile ? is5_OpenFileSource(named.c_str())
                                                    : is5_OpenMemorySource(file.data(), int32_t(file.size()));
        uint32_t w = 0, h = 0;
        int32_t status = -1;
        const Bytes got = Generic(source, mode, &w, &h, &status);
        EXPECT_EQ(0, status) << mode;
        EXPECT_EQ(768u, w);
        EXPECT_EQ(512u, h);
        if (mode == 0)
            EXPECT_TRUE(got == base.data);
        else
            ExpectDibOf(base, got.data(), got.size());
    }
}

// Every mode from 0 to 3 must refuse the overview pack with 64 and return no buffer.
TEST(PcdGeneric, AnOverviewPackNamedPcdIsRefusedByTheReader)
{
    const std::string named = vt::BuildPath("pcd_test_overview.pcd");
    ASSERT_TRUE(vt::WriteFileBytes(named, pcdt::Fixture("overview.pcd")));
    for (uint32_t mode : {0u, 1u, 2u, 3u}) {
        uint32_t w = 0, h = 0;
        int32_t status = -1;
        const Bytes got = Generic(is5_OpenFileSource(named.c_str()), mode, &w, &h, &status);
        EXPECT_TRUE(got.empty()) << mode;
        EXPECT_EQ(64, status) << mode;
    }
}

struct Progress {
    std::vector<std::pair<int32_t, int32_t>> calls;
    bool stop = false;
};

// Returns FALSE, which cancels the read, once stop is set.
BOOL LogProgress(int32_t done, int32_t total, void* user)
{
    Progress* p = static_cast<Progress*>(user);
    p->calls.emplace_back(done, total);
    return p->stop ? FALSE : TRUE;
}

TEST_P(PcdEntry, ProgressComesOncePerRowAndFalseCancels)
{
    Progress all;
    is5_SetCallback(LogProgress, &all);
    const Result r = pcdt::ReadFixture("im_plasma.pcd", GetParam(), 3);
    is5_SetCallback(nullptr, nullptr);
    EXPECT_TRUE(r.made);
    // There is one call per row of the 768 x 512 picture, numbered 1 to 512 out of 512.
    ASSERT_EQ(512u, all.calls.size());
    for (size_t i = 0; i < all.calls.size(); ++i) {
        EXPECT_EQ(int32_t(i + 1), all.calls[i].first);
        EXPECT_EQ(512, all.calls[i].second);
    }

    // A callback that returns FALSE at the first row ends the read with 14 and no picture, in both
    // the plain and the DIB form.
    for (uint32_t flags : {0u, uint32_t(IS5_DIB)}) {
        Progress stop;
        stop.stop = true;
        is5_SetCallback(LogProgress, &stop);
        const Result cancelled = pcdt::ReadFixture("im_plasma.pcd", GetParam(), 3, flags);
        is5_SetCallback(nullptr, nullptr);
        EXPECT_FALSE(cancelled.made) << flags;
        EXPECT_EQ(14, cancelled.status) << flags;
        EXPECT_EQ(0u, cancelled.width);
        EXPECT_EQ(1u, stop.calls.size());
    }
}

TEST(PcdIsRead, ThePageIsTheResolutionIndex)
{
    const std::string in = pcdt::FixturePath("im_plasma.pcd");
    const std::string out = vt::BuildPath("pcd_test_isread.ppm");
    std::remove(out.c_str());
    // Page 2 selects resolution index 2, so the output is 384 x 256 and matches the stored index-2
    // fixture byte for byte.
    EXPECT_EQ("status=0 w=384 h=256\n",
              vt::RunBuiltTool("isread", "pcd_test_isread", "\"" + in + "\" \"" + out + "\" --entry ReadPCD --page 2"));
    vt::Pnm got;
    ASSERT_TRUE(vt::ReadPnm(out, &got));
    EXPECT_EQ(384, got.width);
    EXPECT_EQ(256, got.height);
    EXPECT_TRUE(pcdt::Fixture("im_plasma_2.rgb") == got.pixels);
}

TEST(PcdUpsample, APlaneDoublesInPlaceWithRoundedMeans)
{
    // [10 20 40; 30 50 70] in a plane 8 wide; bytes right of 6 stay as they are.
    std::vector<uint8_t> plane(8 * 4 + 1, 0xEE);
    const uint8_t stored[2][3] = {{10, 20, 40}, {30, 50, 70}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(&plane[size_t(y) * 8], stored[y], 3);
    // Upsample2x takes the stored width, height and row stride. Columns 6 and 7, and the spare
    // byte at 32, must stay untouched.
    CISPCDReader::Upsample2x(3, 2, 8, plane.data());
    // Odd columns are the rounded means of their neighbours, so 10 and 20 give 15, and the last
    // column repeats. Row 1 averages rows 0 and 2, so (15+40)/2 = 27.5 gives 28. Row 3 repeats row
    // 2.
    const uint8_t want[4][6] = {
        {10, 15, 20, 30, 40, 40}, {20, 28, 35, 45, 55, 55}, {30, 40, 50, 60, 70, 70}, {30, 40, 50, 60, 70, 70}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(x < 6 ? want[y][x] : 0xEE, plane[size_t(y) * 8 + x]) << x << "," << y;
    }
    EXPECT_EQ(0xEE, plane[32]);
}

}  // namespace
