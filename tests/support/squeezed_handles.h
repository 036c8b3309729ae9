// A GDI handle table with only a few handles left: a single object leaked per
// call exhausts it within a test's rounds and makes the calls fail.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace vt {

// Takes GDI handles until GDI refuses, then gives back kLeft of them.
class SqueezedHandleTable : public ::testing::Test {
protected:
    static constexpr size_t kLeft = 500;

    void SetUp() override
    {
        for (;;) {
            HRGN region = CreateRectRgn(0, 0, 1, 1);
            if (!region)
                break;
            m_held.push_back(region);
            ASSERT_LT(m_held.size(), 200000u) << "GDI never ran out of handles";
        }
        ASSERT_GT(m_held.size(), kLeft);
        for (size_t i = 0; i < kLeft; ++i) {
            DeleteObject(m_held.back());
            m_held.pop_back();
        }
    }
    void TearDown() override
    {
        for (HRGN region : m_held)
            DeleteObject(region);
        m_held.clear();
    }
    std::vector<HRGN> m_held;
};

}  // namespace vt
