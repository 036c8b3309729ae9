// Helpers of the Photo CD tests: gen_pcd.py's packs, reads from memory or
// from a file, and the checks of whole pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/is5.h"
#include "tests/support/test_support.h"

namespace pcdt {

using Bytes = std::vector<uint8_t>;

inline std::string FixturePath(const std::string& name)
{
    return vt::FixturePath("pcd/" + name);
}

inline Bytes Fixture(const std::string& name)
{
    Bytes b;
    EXPECT_TRUE(vt::ReadFileBytes(FixturePath(name), &b)) << name;
    return b;
}

enum class Source { kMemory, kFile };

inline const char* Name(Source s)
{
    return s == Source::kMemory ? "Memory" : "File";
}

struct Result {
    bool made = false;
    int32_t status = -1;
    uint32_t width = 0, height = 0;
    Bytes data;
};

inline Result ReadFrom(HISSRC source, int32_t index, uint32_t flags)
{
    Result r;
    r.width = r.height = 0xDEAD;
    void* buffer = is5_ReadPCD(source, &r.width, &r.height, index, flags);
    r.status = ISGetLastError();
    if (buffer) {
        r.made = true;
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        r.data.assign(p, p + GlobalSize(buffer));
        GlobalFree(buffer);
    }
    return r;
}

// The bytes read from a memory source, or written to a file of the build
// folder first and read from there.
inline Result Read(const Bytes& file, Source kind, int32_t index, uint32_t flags = 0)
{
    HISSRC source = nullptr;
    if (kind == Source::kFile) {
        // One file per test: ctest runs the tests side by side.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& ch : name)
            if (ch == '/')
                ch = '_';
        const std::string path = vt::BuildPath("pcd_test_" + name + ".pcd");
        EXPECT_TRUE(vt::WriteFileBytes(path, file));
        source = is5_OpenFileSource(path.c_str());
    } else {
        static const uint8_t kNothing = 0;
        source = is5_OpenMemorySource(file.empty() ? &kNothing : file.data(), int32_t(file.size()));
    }
    EXPECT_NE(nullptr, source);
    Result r = ReadFrom(source, index, flags);
    is5_CloseSource(source);
    return r;
}

// A fixture read from memory or straight from its file.
inline Result ReadFixture(const std::string& name, Source kind, int32_t index, uint32_t flags = 0)
{
    if (kind == Source::kMemory)
        return Read(Fixture(name), kind, index, flags);
    HISSRC source = is5_OpenFileSource(FixturePath(name).c_str());
    EXPECT_NE(nullptr, source) << name;
    Result r = ReadFrom(source, index, flags);
    is5_CloseSource(source);
    return r;
}

inline const uint8_t* Pixel(const Result& r, uint32_t x, uint32_t y)
{
    return &r.data[(size_t(y) * r.width + x) * 3];
}

// Pixels where `want(x, y, rgb)` is false: at most a few are named.
template <typename Want>
std::string Mismatches(const Result& r, Want want)
{
    std::string text;
    size_t count = 0;
    if (r.data.size() < size_t(r.width) * r.height * 3)
        return "buffer too small";
    for (uint32_t y = 0; y < r.height; ++y)
        for (uint32_t x = 0; x < r.width; ++x)
            if (!want(x, y, Pixel(r, x, y)) && count++ < 4) {
                const uint8_t* p = Pixel(r, x, y);
                char line[96];
                std::snprintf(line, sizeof line, "(%u,%u)=%u,%u,%u ", x, y, p[0], p[1], p[2]);
                text += line;
            }
    return count == 0 ? "" : std::to_string(count) + " pixels differ: " + text;
}

// Every pixel grey `value` except the luma rows listed with their own value.
inline std::string GreyRows(const Result& r, uint8_t value, std::vector<std::pair<uint32_t, uint8_t>> rows)
{
    return Mismatches(r, [&](uint32_t, uint32_t y, const uint8_t* p) {
        uint8_t want = value;
        for (const auto& row : rows)
            if (row.first == y)
                want = row.second;
        return p[0] == want && p[1] == want && p[2] == want;
    });
}

}  // namespace pcdt
