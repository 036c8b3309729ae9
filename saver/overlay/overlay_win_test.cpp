// The calendar overlay's drawing on 24-bit cell bitmaps in memory DCs: the
// day numbers, the weekday names, the softening and the whole month.
#include "overlay/calendar_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/seams.h"
#include "settings/lang_files.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

// Compares the three 8-bit channels only, which is how the tests find pixels of exact colours.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// Any pixel that differs from this background was changed by the overlay, since none of its
// colours equals it.
const Rgb kBack = {0x30, 0x60, 0x90};   // no colour the overlay draws
const Rgb kWhite = {255, 255, 255}, kBlack = {0, 0, 0}, kGrey = {0x80, 0x80, 0x80}, kRed = {255, 0, 0},
          kYellow = {0xFA, 0xFA, 0x40};

// A top-down 24-bit DIB section whose pixels the test reads directly.
class Cell {
public:
    // A negative biHeight makes the DIB top-down, so row y starts at bits_ + y * stride_ with no
    // flipping.
    Cell(int width, int height, Rgb fill = kBack) : width_(width), height_(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        // DIB rows are padded to 4 bytes: width 2 gives 6 bytes, rounded to 8, while widths 40 and
        // 100 give 120 and 300 unchanged.
        stride_ = (width * 3 + 3) & ~3;
        Fill(fill);
    }
    ~Cell() { DeleteObject(bitmap_); }
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    HBITMAP Bitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const
    {
        // Flushes pending GDI drawing into the section before the pixels are read through bits_.
        GdiFlush();
        const uint8_t* p = bits_ + y * stride_ + x * 3;
        // The DIB stores blue, green, red in that order.
        return {p[2], p[1], p[0]};
    }
    void Set(int x, int y, Rgb c)
    {
        uint8_t* p = bits_ + y * stride_ + x * 3;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    void Fill(Rgb c)
    {
        // Flushes before writing directly, so a queued GDI operation cannot land after the fill.
        GdiFlush();
        for (int y = 0; y < height_; y++)
            for (int x = 0; x < width_; x++)
                Set(x, y, c);
    }
    int Count(Rgb c) const
    {
        int n = 0;
        for (int y = 0; y < height_; y++)
            for (int x = 0; x < width_; x++)
                n += At(x, y) == c;
        return n;
    }
    std::vector<Rgb> Pixels() const
    {
        std::vector<Rgb> all;
        for (int y = 0; y < height_; y++)
            for (int x = 0; x < width_; x++)
                all.push_back(At(x, y));
        return all;
    }

private:
    int width_, height_, stride_ = 0;
    HBITMAP bitmap_ = nullptr;
    uint8_t* bits_ = nullptr;
};

// A bold settings-style font; a negative lfHeight asks GDI for that character height.
LOGFONTA SettingsFont(LONG height)
{
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = 700;
    lstrcpynA(font.lfFaceName, "Times New Roman", LF_FACESIZE);
    return font;
}

// Owns the HFONT and deletes it when it goes out of scope.
struct Font {
    explicit Font(LONG height)
    {
        LOGFONTA f = SettingsFont(height);
        handle = CreateFontIndirectA(&f);
    }
    ~Font() { DeleteObject(handle); }
    HFONT handle;
};

// The DT_CALCRECT box of the text at (x, y) in the font.
RECT TextBox(const char* text, int x, int y, HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // The box starts empty at (x, y); DT_CALCRECT widens right and bottom to the text's size
    // without drawing anything.
    RECT box = {x, y, x, y};
    DrawTextA(dc, text, -1, &box, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    // The old font is put back before the DC is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return box;
}

// Changed pixels of the cell against the background.
struct Changes {
    int count = 0;
    // Starts inverted so the first changed pixel sets all four edges; with no change the box stays
    // inverted.
    RECT bounds = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};   // right and bottom exclusive
};

// Whether every changed pixel lies between the background and white, as the
// smoothed edges of white text do; and some are white.
bool OnlyWhiteAdded(const Cell& cell)
{
    int white = 0;
    for (int y = 0; y < cell.Height(); y++)
        for (int x = 0; x < cell.Width(); x++) {
            Rgb p = cell.At(x, y);
            white += p == kWhite;
            // For each channel, t is how far the pixel moved from kBack toward white (0 at kBack,
            // 1 at white). Antialiased white text moves all three channels by the same fraction,
            // so a drop below the background or a spread above 0.03 between channels rejects the
            // cell.
            double tr = (p.r - kBack.r) / double(255 - kBack.r), tg = (p.g - kBack.g) / double(255 - kBack.g),
                   tb = (p.b - kBack.b) / double(255 - kBack.b);
            if (tr < 0 || tg < 0 || tb < 0 || std::abs(tr - tg) > 0.03 || std::abs(tr - tb) > 0.03)
                return false;
        }
    // At least one pure white pixel is required, so an untouched cell fails.
    return white > 0;
}

Changes ChangesOf(const Cell& cell, Rgb background = kBack)
{
    Changes c;
    for (int y = 0; y < cell.Height(); y++)
        for (int x = 0; x < cell.Width(); x++)
            if (cell.At(x, y) != background) {
                c.count++;
                c.bounds.left = std::min<LONG>(c.bounds.left, x);
                c.bounds.top = std::min<LONG>(c.bounds.top, y);
                c.bounds.right = std::max<LONG>(c.bounds.right, x + 1);
                c.bounds.bottom = std::max<LONG>(c.bounds.bottom, y + 1);
            }
    return c;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(DayNumber, ColoursShadowsAndBox)
{
    Font font(-40);
    // x = 100 / 24 = 4 and y = 100 / 16 = 6.
    const int x = 100 / 24, y = 100 / 16;
    RECT eights = TextBox("88 ", x, y, font.handle);
    int w = eights.right - eights.left, h = eights.bottom - eights.top;
    // The measured box of "88 " at (x, y), grown by another x to the right, another y at the
    // bottom and one pixel on every side.
    RECT allowed = {x - 1, y - 1, 2 * x + w + 1, 2 * y + h + 1};

    struct Case {
        const char* what;
        int day;
        bool red, today;
        bool wantsRed;
    } cases[] = {
        {"a Sunday", 1, true, false, true},
        {"a Wednesday", 4, false, false, false},
        {"today", 7, false, true, false},
        {"today on a Sunday", 8, true, true, false},
        {"the 31st", 31, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Cell cell(100, 100);
        DrawDayNumber(cell.Bitmap(), k.day, x, y, k.red, k.today, 100, 100, font.handle);
        // Today's whole cell turns yellow, so changes are counted against yellow instead of kBack.
        Rgb background = k.today ? kYellow : kBack;
        if (k.today) {
            EXPECT_EQ(cell.At(0, 0), kYellow);
            EXPECT_EQ(cell.At(99, 99), kYellow);
        }
        // Red days draw red figures and the others grey; today on a Sunday counts as not red,
        // because today is never red.
        EXPECT_GT(cell.Count(k.wantsRed ? kRed : kGrey), 20);
        EXPECT_EQ(cell.Count(kRed) > 0, k.wantsRed);
        EXPECT_GT(cell.Count(kWhite), 0);
        EXPECT_GT(cell.Count(kBlack), 0);
        Changes changed = ChangesOf(cell, background);
        EXPECT_TRUE(Inside(changed.bounds, allowed))
            << changed.bounds.left << "," << changed.bounds.top << " " << changed.bounds.right << ","
            << changed.bounds.bottom << " outside " << allowed.right << "," << allowed.bottom;
    }
}

TEST(DayNumber, DaysOutsideTheMonthDrawNothing)
{
    Font font(-40);
    // Day 0, 32 and -1 must leave the cell untouched even when red and today are set, so not even
    // the yellow fill appears.
    for (int day : {0, 32, -1}) {
        Cell cell(100, 100);
        DrawDayNumber(cell.Bitmap(), day, 4, 6, true, true, 100, 100, font.handle);
        EXPECT_EQ(ChangesOf(cell).count, 0) << day;
    }
}

// A language file of the test's own for the lookups of this thread.
class WeekdayNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // A folder per test name in the temp path, which gLangFolder points to until TearDown
        // restores the saved path.
        folder_ = std::string(temp) + "overlay_" + vt::TestName();
        CreateDirectoryA(folder_.c_str(), nullptr);
        lstrcpynA(savedFolder_, gLangFolder, MAX_PATH);
        lstrcpynA(gLangFolder, folder_.c_str(), MAX_PATH);
    }
    void TearDown() override
    {
        // Clears the chosen language file before the folder that holds it is deleted.
        gLanguageFiles.current[0] = 0;
        lstrcpynA(gLangFolder, savedFolder_, MAX_PATH);
        vt::DeleteFolderTree(folder_);
    }
    void UseLanguage(const std::string& alarmSection)
    {
        // The weekday names are looked up as MO, DI and so on in the [ALARM] section.
        std::string text = "[LANGUAGE]\r\nNAME=Test\r\n[ALARM]\r\n" + alarmSection;
        ASSERT_TRUE(vt::WriteFileBytes(folder_ + "\\test.lng", std::vector<uint8_t>(text.begin(), text.end())));
        lstrcpynA(gLanguageFiles.current, "test.lng", MAX_PATH);
    }

    std::string folder_;
    char savedFolder_[MAX_PATH] = {};
};

TEST_F(WeekdayNames, HeaderIsWhiteInsideItsOwnBox)
{
    Font font(-20);
    const int x = 100 / 24, y = 100 / 24;
    Cell cell(100, 100);
    DrawWeekdayHeader(cell.Bitmap(), 0, x, y, 100, 100, font.handle);
    Changes changed = ChangesOf(cell);
    EXPECT_GT(changed.count, 20);
    EXPECT_TRUE(OnlyWhiteAdded(cell));
    // The expected box is " Mo " with a space on each side; the drawn pixels must stay inside it.
    EXPECT_TRUE(Inside(changed.bounds, TextBox(" Mo ", x, y, font.handle)));
    // The last column: Sunday.
    Cell sunday(100, 100);
    DrawWeekdayHeader(sunday.Bitmap(), 6, x, y, 100, 100, font.handle);
    EXPECT_TRUE(Inside(ChangesOf(sunday).bounds, TextBox(" So ", x, y, font.handle)));
    EXPECT_GT(ChangesOf(sunday).count, 20);
}

TEST_F(WeekdayNames, LongNamesAreKeptToSevenCharacters)
{
    // Ten characters: the drawn name has to reach past six W's and stay within seven.
    UseLanguage("MO=WWWWWWWWWW\r\n");
    Font font(-20);
    Cell cell(300, 100);
    DrawWeekdayHeader(cell.Bitmap(), 0, 4, 4, 300, 100, font.handle);
    Changes changed = ChangesOf(cell);
    EXPECT_TRUE(OnlyWhiteAdded(cell));
    EXPECT_GT(changed.bounds.right, TextBox(" Mo ", 4, 4, font.handle).right);
    RECT seven = TextBox(" WWWWWWW ", 4, 4, font.handle);
    EXPECT_TRUE(Inside(changed.bounds, seven));
    // The 2-pixel tolerance allows for antialiased edges at the right end of the sixth W.
    EXPECT_GT(changed.bounds.right, TextBox(" WWWWWW ", 4, 4, font.handle).right - 2);
}

TEST_F(WeekdayNames, AnEmptyNameDrawsNothing)
{
    // An empty MO draws nothing, while DI in the same file still draws.
    UseLanguage("MO=\r\nDI=Tu\r\n");
    Font font(-20);
    Cell monday(100, 100), tuesday(100, 100);
    DrawWeekdayHeader(monday.Bitmap(), 0, 4, 4, 100, 100, font.handle);
    DrawWeekdayHeader(tuesday.Bitmap(), 1, 4, 4, 100, 100, font.handle);
    EXPECT_EQ(ChangesOf(monday).count, 0);
    EXPECT_GT(ChangesOf(tuesday).count, 0);
}

// Population variance over every channel of every pixel, computed as the mean of squares minus the
// squared mean.
double Variance(const std::vector<Rgb>& pixels)
{
    double sum = 0, squares = 0;
    for (const Rgb& p : pixels)
        for (uint8_t v : {p.r, p.g, p.b}) {
            sum += v;
            squares += double(v) * v;
        }
    double n = pixels.size() * 3.0;
    return squares / n - (sum / n) * (sum / n);
}

// 2 x 2 squares of black and white; 0 and 255 stay fixed under gamma, so only the blur changes
// this detail.
void Checkerboard(Cell* cell)
{
    for (int y = 0; y < cell->Height(); y++)
        for (int x = 0; x < cell->Width(); x++)
            cell->Set(x, y, ((x / 2) + (y / 2)) % 2 ? kWhite : kBlack);
}

TEST(SoftenCell, FlatGreyTakesTheGammaOnly)
{
    Cell cell(100, 100, {128, 128, 128});
    EXPECT_EQ(SoftenCellBitmap(cell.Bitmap(), 100, 100, 0), 1);
    // 128 becomes 161, which matches 255 × (128 / 255)^(1 / 1.5); a flat area is unchanged by the
    // blur in both modes.
    EXPECT_EQ(cell.Count({161, 161, 161}), 100 * 100);
    Cell again(64, 48, {128, 128, 128});
    EXPECT_EQ(SoftenCellBitmap(again.Bitmap(), 64, 48, 1), 1);
    EXPECT_EQ(again.Count({161, 161, 161}), 64 * 48);
}

TEST(SoftenCell, OnePassHalvesTheDetailAndThreePassesAlmostRemoveIt)
{
    Cell once(100, 100), thrice(100, 100);
    Checkerboard(&once);
    Checkerboard(&thrice);
    double before = Variance(once.Pixels());
    ASSERT_EQ(SoftenCellBitmap(once.Bitmap(), 100, 100, 0), 1);
    ASSERT_EQ(SoftenCellBitmap(thrice.Bitmap(), 100, 100, 1), 1);
    // Mixing half of the blurred result into the picture keeps half of each pixel's distance from
    // the mean, leaving about a quarter of the variance, hence the 0.20 to 0.30 window.
    double one = Variance(once.Pixels()) / before, three = Variance(thrice.Pixels()) / before;
    EXPECT_GT(one, 0.20);
    EXPECT_LT(one, 0.30);
    EXPECT_LT(three, 0.03);
}

BOOL FailToRgb(HBITMAP, HDC, HPALETTE, void*)
{
    return FALSE;
}
HBITMAP FailToBitmap(const void*, uint32_t, uint32_t, uint32_t, HPALETTE, HDC)
{
    return nullptr;
}

TEST(SoftenCell, AFailedConversionOrAWrongSizeLeavesTheCell)
{
    struct Case {
        const char* what;
        bool failRgb, failBitmap;
        int width, height;
    } cases[] = {
        {"to RGB", true, false, 40, 30},
        {"to a bitmap", false, true, 40, 30},
        {"larger than the bitmap", false, false, 80, 30},
        {"smaller than the bitmap", false, false, 40, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Cell cell(40, 30);
        Checkerboard(&cell);
        std::vector<Rgb> before = cell.Pixels();
        if (k.failRgb)
            gSaverSeams.hbitmapToRgb = FailToRgb;
        if (k.failBitmap)
            gSaverSeams.rgbToHbitmap = FailToBitmap;
        EXPECT_EQ(SoftenCellBitmap(cell.Bitmap(), k.width, k.height, 1), 0);
        // The seams are reset before the comparison, so no case inherits another's failing
        // conversion.
        ResetSaverSeams();
        // Each failure must leave every pixel as it was before the call.
        EXPECT_TRUE(cell.Pixels() == before);
    }
}

// A table of cells as the action thread keeps it.
struct Table {
    // Only rows x columns entries are filled; the rest of handles stays null and the rest of cells
    // empty.
    Table(int rows, int columns, int cellWidth, int cellHeight)
    {
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < columns; c++) {
                cells[r][c] = std::make_unique<Cell>(cellWidth, cellHeight);
                handles[r][c] = cells[r][c]->Bitmap();
            }
    }
    std::unique_ptr<Cell> cells[CALENDAR_GRID_MAX][CALENDAR_GRID_MAX];
    HBITMAP handles[CALENDAR_GRID_MAX][CALENDAR_GRID_MAX] = {};
};

TEST(CalendarOverlay, February2026FromSaturdayThe7th)
{
    Table table(6, 7, 100, 100);
    // The handle table, then 6 rows, 7 columns and 100 x 100 cells, in the order the Table was
    // built.
    CalendarCells cells = {table.handles, 6, 7, 100, 100};
    // February 2026, seen from Saturday the 7th, with a Monday-first week; the 1st, a Sunday,
    // lands in cell 13.
    ASSERT_EQ(DrawCalendarIntoCells(cells, SettingsFont(-40), 0, 2, 7, 2, 2026, 6), 1);
    for (int c = 0; c < 7; c++) {
        EXPECT_GT(table.cells[0][c]->Count(kWhite), 20) << "header " << c;
        EXPECT_EQ(table.cells[0][c]->Count(kRed), 0) << "header " << c;
    }
    auto cell = [&](int index) -> const Cell& { return *table.cells[index / 7][index % 7]; };
    // Cell 19 is 13 + 6, the 7th: today, mostly yellow and not red.
    EXPECT_GT(cell(19).Count(kYellow), 100 * 100 / 2);
    EXPECT_EQ(cell(19).Count(kRed), 0);
    // Cells 13, 20, 26 and 27 hold the 1st, the 8th, the 14th and the 15th, in the Sunday and
    // Saturday columns of a Monday-first week.
    for (int index : {13, 20, 26, 27})
        EXPECT_GT(cell(index).Count(kRed), 20) << index;
    // Cells 14 to 18 are the 2nd to the 6th, Monday to Friday.
    for (int index = 14; index <= 18; index++)
        EXPECT_EQ(cell(index).Count(kRed), 0) << index;
    // The 28th in cell 40; cell 41 stays blank, as do the header row's cells before the 1st.
    EXPECT_GT(cell(40).Count(kGrey) + cell(40).Count(kRed), 0);
    EXPECT_EQ(ChangesOf(cell(41)).count, 0);
    // Cell 13 holds the red Sunday figure, so none of its pixels are grey.
    EXPECT_EQ(cell(13).Count(kGrey), 0);

    // The whole picture, for a person to look at.
    Cell whole(700, 600);
    HDC to = CreateCompatibleDC(nullptr), from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTo = SelectObject(to, whole.Bitmap());
    for (int r = 0; r < 6; r++)
        for (int c = 0; c < 7; c++) {
            HGDIOBJ old = SelectObject(from, table.handles[r][c]);
            // Each cell is copied to (column × 100, row × 100) of the 700 x 600 picture.
            BitBlt(to, c * 100, r * 100, 100, 100, from, 0, 0, SRCCOPY);
            SelectObject(from, old);
        }
    SelectObject(to, oldTo);
    DeleteDC(to);
    DeleteDC(from);
    std::string path = vt::BuildPath("screenshots/overlay_february_2026.ppm");
    CreateDirectoryA(vt::BuildPath("screenshots").c_str(), nullptr);
    // A binary PPM header; the pixels follow as RGB triples, top row first, as Cell stores them.
    std::string ppm = "P6\n700 600\n255\n";
    std::vector<uint8_t> bytes(ppm.begin(), ppm.end());
    for (const Rgb& p : whole.Pixels()) {
        bytes.push_back(p.r);
        bytes.push_back(p.g);
        bytes.push_back(p.b);
    }
    EXPECT_TRUE(vt::WriteFileBytes(path, bytes));
}

TEST(CalendarOverlay, OtherGridsStayInsideTheTable)
{
    struct Case {
        int rows, columns;
    } cases[] = {{1, 1}, {2, 3}, {24, 24}, {30, 40}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.rows << " x " << k.columns);
        // The table is always the full CALENDAR_GRID_MAX square, so cells outside the requested
        // grid can be checked to stay untouched.
        Table table(CALENDAR_GRID_MAX, CALENDAR_GRID_MAX, 20, 20);
        CalendarCells cells = {table.handles, k.rows, k.columns, 20, 20};
        ASSERT_EQ(DrawCalendarIntoCells(cells, SettingsFont(-12), 0, 0, 15, 3, 2026, 0), 1);
        // Grids larger than the table, such as 30 x 40, are clamped to CALENDAR_GRID_MAX.
        int rows = std::min(k.rows, CALENDAR_GRID_MAX), columns = std::min(k.columns, CALENDAR_GRID_MAX);
        for (int r = 0; r < CALENDAR_GRID_MAX; r++)
            for (int c = 0; c < CALENDAR_GRID_MAX; c++) {
                bool inGrid = r < rows && c < columns;
                // March 2026 begins on a Sunday: from a Monday-first week cells 6 to 36 hold days.
                int index = r * columns + c;
                // A row-0 cell always changes. Any other cell changes only when its row-major
                // index in the clamped grid holds a day; with 31 days from cell 6, that is 6 to
                // 36.
                bool drawn = inGrid && (r == 0 || (index >= 6 && index <= 36));
                ASSERT_EQ(ChangesOf(*table.cells[r][c]).count > 0, drawn) << r << "," << c;
            }
    }
}

}  // namespace
