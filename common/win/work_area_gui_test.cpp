// A window that reaches past the work area comes back onto it, whole where it
// fits, with its top-left corner showing where it does not.
#include "common/win/work_area.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    int x, y, width, height;   // relative to the work area's top-left corner; < 0 from its far edge
    int wantX, wantY;          // likewise
};

TEST(WorkArea, WindowsPastItsEdgesComeBackOntoIt)
{
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    const int w = work.right - work.left, h = work.bottom - work.top;
    const Case cases[] = {
        {"inside", 10, 20, 300, 200, 10, 20},
        {"past the right and bottom", w - 100, h - 50, 300, 200, w - 300, h - 200},
        {"past the left and top", -120, -40, 300, 200, 0, 0},
        {"past the bottom only", 30, h - 10, 300, 200, 30, h - 200},
        {"larger than the work area", 50, 60, w + 100, h + 80, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, work.left + c.x, work.top + c.y,
                                      c.width, c.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        KeepOnWorkArea(window);
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left - work.left, c.wantX);
        EXPECT_EQ(r.top - work.top, c.wantY);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        DestroyWindow(window);
    }
}

}  // namespace
