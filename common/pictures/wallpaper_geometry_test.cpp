// Cover sizes in both orders against the formulas written out in float.
#include "common/pictures/wallpaper_geometry.h"

#include <gtest/gtest.h>

namespace {

// One cover case: a picture's size and a screen's size.
struct Sizes {
    uint32_t w, h;
    int32_t screenW, screenH;
};

// The cases include an exact match, landscape and portrait pictures, pictures smaller than the
// screen and a 1 x 1 picture; each is run in both orders.
const Sizes kSizes[] = {
    {1334, 720, 1920, 1080}, {1920, 1080, 1920, 1080}, {4000, 3000, 1920, 1080}, {3000, 4000, 1920, 1080},
    {1753, 1200, 1920, 1080}, {1280, 1200, 1918, 1080}, {640, 480, 274, 180},    {1023, 767, 1366, 768},
    {800, 300, 400, 300},     {200, 150, 400, 300},     {1, 1, 1920, 1200},      {4288, 2848, 2560, 1440},
    {1495, 1024, 1280, 1024}, {333, 1000, 1600, 900},   {7, 3, 1024, 768},       {2001, 1125, 1920, 1080},
};

// The scaled size as written: h' = (int)(W x h / w); below H, h' = H and w' = (int)(H x w / h).
void ProductFirst(const Sizes& s, int32_t* w, int32_t* h)
{
    // The product is worked out first, in float, and then truncated. Comparing the truncated
    // height with H picks the same branch as comparing the float, because truncating a value of 0
    // or more gives a result below an integer H just when the value is below H.
    float hh = (float)s.screenW * (float)s.h / (float)s.w;
    *w = s.screenW;
    *h = (int32_t)hh;
    if (*h < s.screenH) {
        *h = s.screenH;
        *w = (int32_t)((float)s.screenH * (float)s.w / (float)s.h);
    }
}

void RatioFirst(const Sizes& s, int32_t* w, int32_t* h)
{
    // Here the ratio is rounded to float on its own before the multiply, which is where the two
    // orders can end up one pixel apart.
    float hh = (float)s.screenW * ((float)s.h / (float)s.w);
    *w = s.screenW;
    *h = (int32_t)hh;
    if (hh < (float)s.screenH) {
        *h = s.screenH;
        *w = (int32_t)((float)s.screenH * ((float)s.w / (float)s.h));
    }
}

TEST(CoverSize, EachOrderFollowsItsFormula)
{
    for (const Sizes& s : kSizes) {
        const struct {
            WallpaperSizeOrder order;
            void (*formula)(const Sizes&, int32_t*, int32_t*);
        } orders[] = {{WALLPAPER_PRODUCT_FIRST, ProductFirst}, {WALLPAPER_RATIO_FIRST, RatioFirst}};
        for (const auto& o : orders) {
            int32_t w = 0, h = 0;
            o.formula(s, &w, &h);
            WallpaperSize size;
            ASSERT_TRUE(ComputeWallpaperSize(s.w, s.h, s.screenW, s.screenH, true, &size, o.order))
                << s.w << "x" << s.h;
            EXPECT_EQ(size.scaledWidth, w) << s.w << "x" << s.h << " order " << o.order;
            EXPECT_EQ(size.scaledHeight, h) << s.w << "x" << s.h << " order " << o.order;
            EXPECT_EQ(size.keptWidth, s.screenW);
            EXPECT_EQ(size.keptHeight, s.screenH);
            // The expected offsets are half the excess, rounded down: 2001 - 1920 = 81 gives 40.
            EXPECT_EQ(size.left, (w - s.screenW) / 2);
            EXPECT_EQ(size.top, (h - s.screenH) / 2);
        }
    }
}

// For 1334 x 720 on 1920 x 1080, 1920 x 720 / 1334 is about 1036, which is below 1080, so the
// width is the side that gets scaled. The product order gives 2001, the ratio order gives 2000,
// and a call with no order argument uses the ratio order.
TEST(CoverSize, OrdersDifferWhereTheRatioRoundsDown)
{
    WallpaperSize saver, calendar, byDefault;
    ASSERT_TRUE(ComputeWallpaperSize(1334, 720, 1920, 1080, true, &saver, WALLPAPER_PRODUCT_FIRST));
    ASSERT_TRUE(ComputeWallpaperSize(1334, 720, 1920, 1080, true, &calendar, WALLPAPER_RATIO_FIRST));
    ASSERT_TRUE(ComputeWallpaperSize(1334, 720, 1920, 1080, true, &byDefault));
    EXPECT_EQ(saver.scaledWidth, 2001);
    EXPECT_EQ(saver.scaledHeight, 1080);
    EXPECT_EQ(calendar.scaledWidth, 2000);
    EXPECT_EQ(byDefault.scaledWidth, 2000);
}

TEST(CoverSize, HostileSizesAreRefusedInBothOrders)
{
    // Each case must be refused: a picture side of 0, a screen side of 0 or below, or a scaled
    // picture too large for one buffer. For example, 10000 x 1 covering 1920 x 1080 would scale to
    // 10,800,000 x 1080.
    const Sizes bad[] = {{10000, 1, 1920, 1080}, {1, 10000, 1920, 1080}, {0, 100, 1920, 1080},
                         {100, 0, 1920, 1080},   {100, 100, 0, 1080},    {100, 100, 1920, -1},
                         {0xFFFFFFFFu, 1, 1920, 1080}, {1, 0xFFFFFFFFu, 1920, 1080}};
    for (const Sizes& s : bad)
        for (WallpaperSizeOrder order : {WALLPAPER_PRODUCT_FIRST, WALLPAPER_RATIO_FIRST}) {
            WallpaperSize size;
            EXPECT_FALSE(ComputeWallpaperSize(s.w, s.h, s.screenW, s.screenH, true, &size, order))
                << s.w << "x" << s.h << " on " << s.screenW << "x" << s.screenH;
        }
}

}  // namespace
