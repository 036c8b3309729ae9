// The action thread's drawing on memory DCs: cutting a picture into cells,
// strips, the cross-fade, slides and drops, frame by frame under a frame clock.
#include "action/action_draw.h"
#include "action/action_test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A 32-bit top-down DIB section selected into a memory DC: the "screen".
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int width = 0, height = 0;

    // A negative biHeight makes the DIB top-down, so bits[y × width + x] is row y counted from the
    // top; the pixels are reached directly through `bits` with no GetDIBits call.
    Surface(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    // The old object is selected back in first, because a bitmap that is still selected into a DC
    // cannot be deleted.
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // 0x00RRGGBB
    uint32_t At(int x, int y) const
    {
        // Pending GDI drawing is flushed first, so the read sees every blit that has been issued;
        // the top byte of the 32-bit pixel is masked off.
        GdiFlush();
        return bits[y * width + x] & 0xFFFFFF;
    }
    void Fill(const std::function<uint32_t(int, int)>& colour)
    {
        // Flushes before writing, so that batched GDI output cannot land on top of the new fill
        // afterwards.
        GdiFlush();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * width + x] = colour(x, y);
    }
};

// A bitmap compatible with the surface's DC, painted pixel by pixel.
HBITMAP MakeBitmap(HDC dc, int w, int h, const std::function<uint32_t(int, int)>& colour)
{
    // The bitmap is made compatible with the surface's DC, so it gets the surface's 32-bit format;
    // SetPixelV takes a COLORREF, so the 0x00RRGGBB value is split into its channels and passed
    // through RGB().
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            SetPixelV(memory, x, y, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
        }
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}

// Every pixel of a bitmap as 0x00RRGGBB, row by row.
std::vector<uint32_t> PixelsOf(HDC dc, HBITMAP bitmap, int w, int h)
{
    // Reads the pixels back through GetPixel and repacks each COLORREF as 0x00RRGGBB; the vector
    // is row-major, so pixel (x, y) is at index y × w + x.
    std::vector<uint32_t> out;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = GetPixel(memory, x, y);
            out.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    SelectObject(memory, old);
    DeleteDC(memory);
    return out;
}

// The frame clock: waits return at once and move the clock on.
DWORD gClock = 0;
// Called after every drawn frame, once gFrames has been counted, so a test can sample the screen
// or set `closing` at a chosen frame.
std::function<void()> gOnFrame;
int gFrames = 0;

class ActionDraw : public ::testing::Test {
protected:
    // Clears gActionCells, points it at the surface and at this fixture's `closing`, and gives
    // every grid cell a fresh bitmap of cell size; TearDown deletes them again.
    void SetUpGrid(Surface& screen, int rows, int columns, int speed = 80)
    {
        gActionCells = {};
        gActionCells.dc = screen.dc;
        gActionCells.grid = MakeTileGrid(screen.width, screen.height, rows, columns);
        gActionCells.speedAnimation = speed;
        gActionCells.closing = &closing;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                gActionCells.cells[r][c] =
                    CreateCompatibleBitmap(screen.dc, gActionCells.grid.cellWidth, gActionCells.grid.cellHeight);
    }
    // Installs the frame clock: `wait` advances gClock by the requested milliseconds without
    // sleeping, so elapsed time can be checked exactly; readScreen and createBitmap keep whatever
    // values they had.
    void SetUp() override
    {
        gClock = 0;
        gFrames = 0;
        gOnFrame = nullptr;
        gActionSeams.now = [] { return gClock; };
        gActionSeams.wait = [](DWORD ms) { gClock += ms; };
        gActionSeams.frameDrawn = [] {
            ++gFrames;
            if (gOnFrame)
                gOnFrame();
        };
    }
    // Deletes the cell bitmaps and restores the default seams; tests that loop over several cases
    // call TearDown and SetUp by hand between them.
    void TearDown() override
    {
        for (auto& row : gActionCells.cells)
            for (HBITMAP& cell : row)
                if (cell)
                    DeleteObject(cell);
        gActionCells = {};
        ResetActionSeams();
    }
    // Stands in for the flag the user-interface thread sets; the tests raise it at chosen points.
    std::atomic<int> closing{0};
};

// A colour unique to each cell of a grid with up to three columns; for example cell (1, 2) gives 6
// × 0x102030 = 0x60C120, and the mask keeps the result within 24 bits.
uint32_t CellColour(int row, int column)
{
    return 0x102030u * uint32_t(row * 3 + column + 1) & 0xFFFFFF;
}

TEST_F(ActionDraw, PictureIsCutIntoItsCellsAndARowIsAssembledBack)
{
    Surface screen(30, 16);
    // 30 × 16 pixels split into 2 rows and 3 columns, which the checks read back as 10 × 8 cells.
    SetUpGrid(screen, 2, 3);
    const TileGrid& g = gActionCells.grid;
    HBITMAP picture = MakeBitmap(screen.dc, 30, 16, [&](int x, int y) {
        return CellColour(y / g.cellHeight, x / g.cellWidth);
    });
    CutPictureIntoCells(picture, 0, 0, 2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::vector<uint32_t> pixels = PixelsOf(screen.dc, gActionCells.cells[r][c], 10, 8);
            // All 80 pixels (10 × 8) of each cell must carry that cell's colour.
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), CellColour(r, c)), 80) << r << "," << c;
        }

    HBITMAP strip = CreateCompatibleBitmap(screen.dc, 30, 8);
    // Row 1's three cells placed side by side fill the 30 × 8 strip, 10 columns per cell.
    AssembleCellStrip(strip, 1, 0, 1, 3);
    const std::vector<uint32_t> row = PixelsOf(screen.dc, strip, 30, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(row[size_t(y * 30 + x)], CellColour(1, x / 10)) << x << "," << y;

    // A column strip of cells (0, 2) and (1, 2), and the screen's area of a cell.
    HBITMAP column = CreateCompatibleBitmap(screen.dc, 10, 16);
    // A block one column wide and two rows high stacks cells (0, 2) and (1, 2); the first and last
    // pixels show the top and bottom cells.
    AssembleCellStrip(column, 0, 2, 2, 1);
    const std::vector<uint32_t> col = PixelsOf(screen.dc, column, 10, 16);
    EXPECT_EQ(col[0], CellColour(0, 2));
    EXPECT_EQ(col[size_t(15 * 10 + 9)], CellColour(1, 2));

    // Green carries x × 8 and blue carries y × 8, so every pixel of the 30 × 16 surface differs
    // from every other.
    screen.Fill([](int x, int y) { return uint32_t(x * 8) << 8 | uint32_t(y * 8); });
    HBITMAP copy = CreateCompatibleBitmap(screen.dc, 10, 8);
    // Cell (1, 2) starts at (2 × 10, 1 × 8) = (20, 8), so the copy's corners must match screen
    // pixels (20, 8) and (29, 15).
    CopyDCRegionToBitmap(screen.dc, copy, 1, 2, 1, 1);
    const std::vector<uint32_t> area = PixelsOf(screen.dc, copy, 10, 8);
    EXPECT_EQ(area[0], screen.At(20, 8));
    EXPECT_EQ(area[size_t(7 * 10 + 9)], screen.At(29, 15));

    // Closing stops the cutting before the next cell.
    closing = 1;
    HBITMAP black = MakeBitmap(screen.dc, 30, 16, [](int, int) { return 0u; });
    CutPictureIntoCells(black, 0, 0, 2, 3);
    // Cell (0, 0) still holds its earlier colour, so the cutting stopped before drawing even the
    // first cell.
    EXPECT_EQ(PixelsOf(screen.dc, gActionCells.cells[0][0], 10, 8)[0], CellColour(0, 0));
    for (HBITMAP b : {picture, strip, column, copy, black})
        DeleteObject(b);
}

TEST_F(ActionDraw, CrossFadeMovesTowardTheNewCellAndEndsOnItExactly)
{
    Surface screen(40, 30);
    SetUpGrid(screen, 1, 1);
    screen.Fill([](int, int) { return 0x200000u; });   // red 0x20
    const uint32_t target = 0xE080A0;
    HBITMAP cell = MakeBitmap(screen.dc, 20, 10, [&](int, int) { return target; });
    std::vector<uint32_t> samples;
    gOnFrame = [&] { samples.push_back(screen.At(15, 15)); };
    // The fade starts at opacity 0.1, ends at 1.0 and lasts 120 ms per frame; the screen pixel
    // (15, 15) inside the cell is sampled after each frame.
    CrossFadeCell(screen.dc, 10, 10, cell, 20, 10, 0.1, 1.0, 120);
    // 0.1 to 0.875 by 0.025: 32 frames, then the cell whole.
    ASSERT_EQ(samples.size(), 33u);
    uint32_t before = 0x200000;
    // On every fade frame, each channel must move no farther from the target than it was before
    // and must never pass it.
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        for (int shift : {16, 8, 0}) {
            const int now = int(samples[i] >> shift & 0xFF), was = int(before >> shift & 0xFF);
            const int goal = int(target >> shift & 0xFF);
            EXPECT_LE(std::abs(goal - now), std::abs(goal - was)) << "frame " << i + 1 << " shift " << shift;
            EXPECT_TRUE((goal - now) * (goal - was) >= 0) << "frame " << i + 1 << " went past";
        }
        before = samples[i];
    }
    // The first frame must already differ from the background, because the start opacity is above
    // zero.
    EXPECT_NE(samples[0], 0x200000u);
    // After the fade, only the 20 × 10 cell area at (10, 10) holds the target colour; the rest of
    // the surface is untouched.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 20;
            ASSERT_EQ(screen.At(x, y), inside ? target : 0x200000u) << x << "," << y;
        }
    // 32 frames of 120 ms, each padded by 2 ms.
    EXPECT_EQ(gClock, 32u * 122u);
    DeleteObject(cell);
}

TEST_F(ActionDraw, CrossFadeWithoutTheScreenDrawsTheCellAtOnce)
{
    Surface screen(40, 30);
    SetUpGrid(screen, 1, 1);
    screen.Fill([](int, int) { return 0x000040u; });
    HBITMAP cell = MakeBitmap(screen.dc, 20, 10, [](int x, int) { return 0x10u * uint32_t(x); });
    // A failing screen read leaves the fade without the screen's pixels, so the cell is drawn at
    // once.
    gActionSeams.readScreen = [](HDC, int32_t, int32_t, uint32_t, uint32_t, void*) -> BOOL { return FALSE; };
    CrossFadeCell(screen.dc, 0, 0, cell, 20, 10, 0.1, 1.0, 50);
    // One frame and no waiting: the clock stays at 0.
    EXPECT_EQ(gFrames, 1);
    EXPECT_EQ(gClock, 0u);
    // Inside the cell, x = 7 gives 0x10 × 7 = 0x70; x = 25 is outside the 20-pixel-wide cell and
    // keeps the background 0x40.
    EXPECT_EQ(screen.At(7, 3), 0x70u);
    EXPECT_EQ(screen.At(25, 3), 0x40u);
    DeleteObject(cell);
}

TEST_F(ActionDraw, CrossFadeStopsWithinAFrameOfClosing)
{
    Surface screen(20, 10);
    SetUpGrid(screen, 1, 1);
    HBITMAP cell = MakeBitmap(screen.dc, 20, 10, [](int, int) { return 0x808080u; });
    // `closing` is raised while the third frame is being reported.
    gOnFrame = [&] {
        if (gFrames == 3)
            closing = 1;
    };
    CrossFadeCell(screen.dc, 0, 0, cell, 20, 10, 0.1, 1.0, 120);
    // The fade notices `closing` before a fourth blend, and its last frame draws the cell whole,
    // so the screen still ends on the new cell.
    EXPECT_EQ(gFrames, 4);   // three fade frames, then the cell whole
    EXPECT_EQ(screen.At(3, 3), 0x808080u);
    DeleteObject(cell);
}

// Columns of the old screen and of the new row are numbered in their colours.
uint32_t OldColumn(int x) { return 0x000100u * uint32_t(x + 1); }
// Old columns are numbered in green and new ones in red; the +1 keeps column 0 from being black,
// and 40 columns still fit in one byte.
uint32_t NewColumn(int x) { return 0x010000u * uint32_t(x + 1); }

TEST_F(ActionDraw, RowsSlideInOverOrPushingTheOldRow)
{
    struct Case { int columns; bool fromLeft; bool push; };
    // One column slides over the old row from either side; with two columns the new row pushes the
    // old one out.
    const Case cases[] = {{1, true, false}, {1, false, false}, {2, true, true}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns, from the " << (c.fromLeft ? "left" : "right"));
        Surface screen(40, 6);
        SetUpGrid(screen, 1, c.columns, 80);
        HBITMAP row = MakeBitmap(screen.dc, 40, 6, [](int x, int) { return NewColumn(x); });
        CutPictureIntoCells(row, 0, 0, 1, c.columns);
        screen.Fill([](int x, int) { return OldColumn(x); });
        const TileActions actions = ActionTileActions(nullptr);
        int frame = 0;
        gOnFrame = [&] {
            ++frame;
            const int k = frame;   // speed 80: one pixel a frame
            // Frames from 40 on are not checked against the formula; the final state is checked
            // after the slide.
            if (k >= 40)
                return;
            for (int x = 0; x < 40; ++x) {
                uint32_t expected;
                // From the left at frame k, the first k screen columns show the rightmost k
                // columns of the new row; under push, the old row shifts right by k, and otherwise
                // it stays where it was.
                if (c.fromLeft)
                    expected = x < k ? NewColumn(40 - k + x) : c.push ? OldColumn(x - k) : OldColumn(x);
                else
                    expected = x >= 40 - k ? NewColumn(x - (40 - k)) : c.push ? OldColumn(x + k) : OldColumn(x);
                ASSERT_EQ(screen.At(x, 2), expected) << "frame " << k << " x " << x;
            }
        };
        actions.slideRow(actions.context, 0, c.fromLeft, c.push);
        // 40 pixels at one pixel a frame take exactly 40 frames.
        EXPECT_EQ(frame, 40);
        // Row 5 is checked separately, to confirm the whole height ends on the new row.
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(screen.At(x, 5), NewColumn(x)) << x;
        // Frame time 18 ms at speed 80, padded by 2.
        EXPECT_EQ(gClock, 40u * 20u);
        DeleteObject(row);
        // Each loop case needs fresh cells and a fresh clock, so the fixture's teardown and setup
        // are run by hand.
        TearDown();
        SetUp();
    }
}

TEST_F(ActionDraw, SlideStopsAtClosingAndDrawsTheRowInPlace)
{
    Surface screen(40, 6);
    SetUpGrid(screen, 1, 1, 80);
    HBITMAP row = MakeBitmap(screen.dc, 40, 6, [](int x, int) { return NewColumn(x); });
    CutPictureIntoCells(row, 0, 0, 1, 1);
    screen.Fill([](int x, int) { return OldColumn(x); });
    gOnFrame = [&] {
        if (gFrames == 5)
            closing = 1;
    };
    const TileActions actions = ActionTileActions(nullptr);
    actions.slideRow(actions.context, 0, true, false);
    // `closing` set during frame 5 leaves one more frame, which draws the row in place instead of
    // sliding further.
    EXPECT_EQ(gFrames, 6);
    for (int x = 0; x < 40; ++x)
        ASSERT_EQ(screen.At(x, 0), NewColumn(x)) << x;
    DeleteObject(row);
}

TEST_F(ActionDraw, DroppedCellLandsInPlaceAndLeavesTheBackground)
{
    // Speed 80 drops 5 pixels a frame; a row of 8 overshoots its place at 8.
    for (int speed : {80, 10}) {
        SCOPED_TRACE(speed);
        Surface screen(10, 16);
        SetUpGrid(screen, 2, 1, speed);
        // The cell picture is full red with y in blue; the background is full blue with y in
        // green, so each row of either can be told apart.
        HBITMAP picture = MakeBitmap(screen.dc, 10, 16, [](int, int y) { return 0xFF0000u + uint32_t(y); });
        CutPictureIntoCells(picture, 0, 0, 2, 1);
        screen.Fill([](int, int y) { return 0x0000FFu + (uint32_t(y) << 8); });
        const TileActions actions = ActionTileActions(nullptr);
        gOnFrame = [&] {
            // Above the falling cell only the background shows.
            for (int y = 0; y < 16; ++y) {
                const uint32_t p = screen.At(4, y);
                // Scanning down, the first pixel with full red is the top of the falling cell;
                // every pixel above it must still be the background.
                if (p >> 16 == 0xFF)
                    break;
                ASSERT_EQ(p, 0x0000FFu + (uint32_t(y) << 8)) << "frame " << gFrames << " y " << y;
            }
        };
        // Drops cell (1, 0), the lower 10 × 8 cell, into rows 8..15.
        actions.dropCell(actions.context, {1, 0});
        // At the end, rows 0..7 keep the background and rows 8..15 hold the cell's pixels exactly.
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(screen.At(4, y), y < 8 ? 0x0000FFu + (uint32_t(y) << 8) : 0xFF0000u + uint32_t(y)) << y;
        // The drop takes at least 4 frames at speed 80 and at least 16 at speed 10.
        EXPECT_GE(gFrames, speed == 80 ? 4 : 16);
        DeleteObject(picture);
        TearDown();
        SetUp();
    }
}

}  // namespace

namespace {

TEST(ActionTestHooks, HoldPointsAndFixedChoicesAreRead)
{
    struct Case { const char* list; int picture, frame; bool hold; };
    // Hold lists are comma-separated picture.frame entries; "end" is frame 0. Spaces after a comma
    // are accepted. "12.1" does not match picture 1, so picture numbers are compared whole.
    // Malformed or empty lists hold nowhere.
    const Case cases[] = {
        {"1.3,2.end", 1, 3, true}, {"1.3,2.end", 2, 0, true}, {"1.3,2.end", 1, 0, false},
        {"1.3, 2.150", 2, 150, true}, {"12.1", 1, 1, false}, {"x", 1, 1, false}, {"", 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHoldPoint(c.list, c.picture, c.frame), c.hold) << c.list << " " << c.picture << "." << c.frame;

    TileFixedChoice choice;
    // Three comma-separated integers become layout, effect and fade; the fade may be negative.
    EXPECT_TRUE(ParseFixedChoice("1,11,-1", &choice));
    EXPECT_EQ(choice.layout, 1);
    EXPECT_EQ(choice.effect, 11);
    EXPECT_EQ(choice.fade, -1);
    // Refused inputs: effect 22, only two fields, non-numbers, and characters trailing after a
    // number.
    for (const char* bad : {"1,22,0", "1,11", "a,b,c", "1,11,0x"})
        EXPECT_FALSE(ParseFixedChoice(bad, &choice)) << bad;
}

}  // namespace
