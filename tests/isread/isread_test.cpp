// The isread tool: its status line and its PNM output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// label names the test and its output and log files; memory adds "--memory" in front of the paths.
struct ToolCase {
    const char* label;
    std::string arguments;  // after IN OUT
    bool memory;
};

class IsRead : public ::testing::TestWithParam<ToolCase> {};

TEST_P(IsRead, WritesWhatDjpegWrites)
{
    const ToolCase& c = GetParam();
    std::string in = vt::FixturePath("reader_photo.jpg");
    std::string out = vt::BuildPath(std::string("isread_test_") + c.label + ".ppm");
    // A file left by an earlier run would let the pixel check pass without the tool writing
    // anything.
    std::remove(out.c_str());
    std::string line =
        vt::RunBuiltTool("isread", "isread_test_" + std::string(c.label),
                         std::string(c.memory ? "--memory " : "") + "\"" + in + "\" \"" + out + "\" " + c.arguments);
    // The fixture is 61 × 47. The tool prints the code first and then the dimensions it got.
    EXPECT_EQ("status=0 w=61 h=47\n", line);
    vt::Pnm got, reference;
    ASSERT_TRUE(vt::ReadPnm(out, &got));
    ASSERT_TRUE(vt::ReadPnm(vt::FixturePath("reader_photo.ppm"), &reference));
    // Only the samples are compared; width, height and channels are not checked here.
    EXPECT_EQ(reference.pixels, got.pixels);
}

INSTANTIATE_TEST_SUITE_P(Calls, IsRead,
                         ::testing::Values(ToolCase{"Mode0", "--mode 0", false},
                                           ToolCase{"Mode0Memory", "--mode 0", true},
                                           ToolCase{"Entry", "--entry ReadJPG --depth 24", false},
                                           ToolCase{"Dib", "--entry ReadJPG --depth 24 --flags 2", true},
                                           ToolCase{"Mode2", "--mode 2", true}),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.label); });

TEST(IsReadStatus, DimsEntryPrintsItsValues)
{
    // A "-" for the output: the dimensions entry writes no picture, and its status line carries
    // more fields.
    std::string line = vt::RunBuiltTool("isread", "isread_test_dims",
                                        "\"" + vt::FixturePath("reader_grey.jpg") + "\" - --entry GetJPGDims");
    EXPECT_EQ("status=0 w=64 h=64 bits=8 space=1 coding=0 res=1,1,0\n", line);
}

TEST(IsReadStatus, FailureGivesTheCodeAndNoFile)
{
    std::string out = vt::BuildPath("isread_test_fail.ppm");
    std::remove(out.c_str());
    std::string in = vt::BuildPath("isread_test_unknown.dat");
    // 64 bytes of 'x' that no reader takes; the tool must report code 2, zero dimensions and write
    // nothing.
    ASSERT_TRUE(vt::WriteFileBytes(in, std::vector<uint8_t>(64, 'x')));
    std::string line = vt::RunBuiltTool("isread", "isread_test_fail", "\"" + in + "\" \"" + out + "\" --mode 0");
    EXPECT_EQ("status=2 w=0 h=0\n", line);
    // The output was removed above, so any file here was made by this run.
    FILE* f = std::fopen(out.c_str(), "rb");
    EXPECT_EQ(nullptr, f);
    if (f)
        std::fclose(f);
}

}  // namespace
