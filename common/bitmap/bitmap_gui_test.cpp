// The bitmap and file helpers on a real display: pixels they draw, the JPEG
// they write (read back by djpeg), and every DC and GDI object they make
// released again, counted through their GDI calls.
#include "common/bitmap/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// Goes up for each non-null DC or bitmap made through the counted calls and down for each release
// or delete, whatever the handle. TearDown expects it back at 0, so a helper that makes a DC and
// never frees it leaves it at 1 or more.
int gLive = 0;   // DCs and objects made through the helpers' calls and not yet freed

// A failed GetDC adds nothing, so only handles that must later be released are counted.
HDC WINAPI CountedGetDC(HWND window)
{
    HDC dc = GetDC(window);
    gLive += dc != nullptr;
    return dc;
}

int WINAPI CountedReleaseDC(HWND window, HDC dc)
{
    // Counts down before the call and whether or not it succeeds, so releasing a handle that was
    // never counted drives the total below 0.
    gLive--;
    return ReleaseDC(window, dc);
}

HDC WINAPI CountedCreateCompatibleDC(HDC dc)
{
    HDC made = CreateCompatibleDC(dc);
    gLive += made != nullptr;
    return made;
}

BOOL WINAPI CountedDeleteDC(HDC dc)
{
    gLive--;
    return DeleteDC(dc);
}

HBITMAP WINAPI CountedCreateBitmap(int width, int height, UINT planes, UINT bits, const void* data)
{
    HBITMAP made = CreateBitmap(width, height, planes, bits, data);
    gLive += made != nullptr;
    return made;
}

BOOL WINAPI CountedDeleteObject(HGDIOBJ object)
{
    // Counts every object freed through the table, even one made elsewhere; this is why the mask
    // test frees its mask through gBitmapGdi and frees its own bitmaps with plain DeleteObject.
    gLive--;
    return DeleteObject(object);
}

// Drops a leading "Z:" so a path from vt::BuildPath can be put into the host shell command below;
// any other path passes unchanged, e.g. "Z:/tmp/a.jpg" becomes "/tmp/a.jpg".
std::string HostSide(const std::string& path)
{
    return path.rfind("Z:", 0) == 0 ? path.substr(2) : path;
}

// A 32-bit top-down DIB section to draw on and read back.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;

    Canvas(int w, int h, uint32_t fill) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = w;
        // A negative height makes the rows top down, so pixels[y * width + x] is row y counted
        // from the top.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint32_t*>(bits);
        dc = CreateCompatibleDC(nullptr);
        // Selecting the section into a memory DC lets the helpers draw into it through canvas.dc.
        old = SelectObject(dc, section);
        for (int i = 0; i < w * h; i++)
            pixels[i] = fill;
    }
    ~Canvas()
    {
        // The old object goes back in before the DC is deleted, so the section is not selected
        // when it is freed.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(section);
    }
    uint32_t At(int x, int y)
    {
        // GDI may batch drawing; flushing first makes the section's memory show what was blitted.
        GdiFlush();
        // The mask drops the top byte, leaving 0xRRGGBB as a 32-bit DIB stores a pixel (blue in
        // the low byte).
        return pixels[y * width + x] & 0xFFFFFF;
    }
};

// A device bitmap of one colour.
HBITMAP SolidBitmap(int width, int height, COLORREF colour)
{
    // Made with plain GDI calls, not gBitmapGdi, so building test bitmaps never touches gLive.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

class BitmapHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counted calls go in for each test and the saved table comes back in TearDown, so only
        // the helpers' own GDI traffic is counted.
        saved_ = gBitmapGdi;
        gBitmapGdi = {CountedGetDC,  CountedReleaseDC,   CountedCreateCompatibleDC,
                      CountedDeleteDC, CountedCreateBitmap, CountedDeleteObject};
        gLive = 0;
        // The process id in the name keeps paths from runs in different processes apart.
        base_ = vt::BuildPath("calendar_bitmap_" + std::to_string(GetCurrentProcessId()));
    }
    void TearDown() override
    {
        EXPECT_EQ(gLive, 0) << "DCs or GDI objects left by a helper";
        gBitmapGdi = saved_;
    }
    BitmapGdiCalls saved_;
    std::string base_;
};

TEST_F(BitmapHelpers, ThumbnailOfOneColourIsAJpegThatDjpegReads)
{
    const COLORREF colour = RGB(200, 60, 30);
    HBITMAP bitmap = SolidBitmap(150, 112, colour);
    std::string jpeg = base_ + "_thumb.jpg";
    // Removes a leftover from an earlier run, so the existence check below shows that this call
    // wrote the file.
    DeleteFileA(jpeg.c_str());
    // The helper returns 0 whether or not it wrote, so only the file's presence shows success.
    EXPECT_EQ(SaveBitmapAsJpeg(bitmap, 150, 112, jpeg.c_str()), 0);
    DeleteObject(bitmap);
    ASSERT_NE(GetFileAttributesA(jpeg.c_str()), INVALID_FILE_ATTRIBUTES);

    std::string ppm = base_ + "_thumb.ppm";
    DeleteFileA(ppm.c_str());
    // Wine does not wait for Unix children: the picture appears whole, by a rename.
    vt::RunHost("/bin/sh", {"-c", "\"djpeg -pnm " + HostSide(jpeg) + " > " + HostSide(base_) + ".tmp && mv " +
                                      HostSide(base_) + ".tmp " + HostSide(ppm) + "\""});
    vt::Pnm picture;
    bool decoded = false;
    // Polls up to 200 times at 50 ms, about 10 seconds, until the decoded picture can be read.
    for (int i = 0; i < 200 && !(decoded = vt::ReadPnm(ppm, &picture)); i++)
        Sleep(50);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(picture.width, 150);
    EXPECT_EQ(picture.height, 112);
    ASSERT_EQ(picture.channels, 3);
    const int expected[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    int worst = 0;
    for (size_t i = 0; i < picture.pixels.size(); i++)
        worst = std::max(worst, std::abs(picture.pixels[i] - expected[i % 3]));
    EXPECT_LE(worst, 3);
    DeleteFileA(jpeg.c_str());
    DeleteFileA(ppm.c_str());
}

TEST_F(BitmapHelpers, ThumbnailThatCannotBeWrittenLeavesNoFile)
{
    HBITMAP bitmap = SolidBitmap(150, 112, RGB(1, 2, 3));
    // A file in a folder that does not exist cannot be opened, so nothing may appear.
    std::string missingFolder = base_ + "_missing\\thumb.jpg";
    EXPECT_EQ(SaveBitmapAsJpeg(bitmap, 150, 112, missingFolder.c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(missingFolder.c_str()), INVALID_FILE_ATTRIBUTES);
    // Larger than the bitmap, or no bitmap at all: nothing is written.
    std::string tooLarge = base_ + "_large.jpg";
    // 151 is one column past the bitmap's width, which the helper refuses before writing anything.
    EXPECT_EQ(SaveBitmapAsJpeg(bitmap, 151, 112, tooLarge.c_str()), 0);
    EXPECT_EQ(SaveBitmapAsJpeg(nullptr, 150, 112, tooLarge.c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(tooLarge.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteObject(bitmap);
}

TEST_F(BitmapHelpers, SizeOfABitmap)
{
    HBITMAP bitmap = SolidBitmap(17, 9, 0);
    // Starts from non-zero values so the check shows the helper sets all four sides.
    RECT rect = {5, 5, 5, 5};
    GetBitmapSize(bitmap, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 17);
    EXPECT_EQ(rect.bottom, 9);
    DeleteObject(bitmap);
}

TEST_F(BitmapHelpers, BlitPutsExactlyTheBitmapsPixels)
{
    const uint32_t white = 0xFFFFFF, red = 0xFF0000;   // as a 32-bit DIB holds them
    Canvas canvas(10, 10, white);
    HBITMAP bitmap = SolidBitmap(4, 4, RGB(255, 0, 0));
    // A null bitmap and a null DC must each draw nothing; every pixel is checked to still be
    // white.
    BlitBitmap(canvas.dc, 2, 3, nullptr);
    BlitBitmap(nullptr, 2, 3, bitmap);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            ASSERT_EQ(canvas.At(x, y), white) << x << "," << y;
    BlitBitmap(canvas.dc, 2, 3, bitmap);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) {
            // A 4 x 4 bitmap at (2, 3) covers x 2 to 5 and y 3 to 6.
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
            EXPECT_EQ(canvas.At(x, y), inside ? red : white) << x << "," << y;
        }
    DeleteObject(bitmap);
}

TEST_F(BitmapHelpers, CopyPutsTheSourceAtTheTopLeft)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = -6;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(target, nullptr);
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 8 * 6; i++)
        pixels[i] = 0xFFFFFF;
    HBITMAP source = SolidBitmap(3, 2, RGB(0, 128, 0));
    EXPECT_EQ(CopyBitmapToBitmap(nullptr, source), 0);
    EXPECT_EQ(CopyBitmapToBitmap(target, nullptr), 0);
    // A stock brush is a GDI object but not a bitmap, so GetObjectA does not fill a whole BITMAP
    // and the copy is refused.
    EXPECT_EQ(CopyBitmapToBitmap(target, (HBITMAP)GetStockObject(WHITE_BRUSH)), 0);
    ASSERT_EQ(CopyBitmapToBitmap(target, source), 1);
    GdiFlush();
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(pixels[y * 8 + x] & 0xFFFFFF, x < 3 && y < 2 ? 0x008000u : 0xFFFFFFu) << x << "," << y;
    DeleteObject(source);
    DeleteObject(target);
}

// Pixels are not checked here; TearDown's count shows the window DC is released, and the null
// window and null bitmap calls return before any DC is taken.
TEST_F(BitmapHelpers, BlitToAWindowReleasesItsDC)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    HBITMAP bitmap = SolidBitmap(4, 4, RGB(0, 0, 255));
    BlitBitmapToWindow(window, 1, 1, bitmap);
    BlitBitmapToWindow(window, 1, 1, nullptr);
    BlitBitmapToWindow(nullptr, 1, 1, bitmap);
    DeleteObject(bitmap);
    DestroyWindow(window);
}

TEST_F(BitmapHelpers, MaskIsAnOpaqueMonochromeBitmapOfTheSameSize)
{
    EXPECT_EQ(CreateMaskBitmap(nullptr), nullptr);
    HBITMAP bitmap = SolidBitmap(16, 16, RGB(9, 9, 9));
    HBITMAP mask = CreateMaskBitmap(bitmap);
    ASSERT_NE(mask, nullptr);
    BITMAP info;
    ASSERT_EQ(GetObjectA(mask, sizeof(info), &info), (int)sizeof(info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Filled with 0xAA so bytes the read skipped could not pass as 0.
    std::vector<uint8_t> bits(info.bmWidthBytes * 16, 0xAA);
    ASSERT_EQ(GetBitmapBits(mask, (LONG)bits.size(), bits.data()), (LONG)bits.size());
    for (uint8_t b : bits)
        EXPECT_EQ(b, 0);
    // CreateMaskBitmap made the mask through the counted createBitmap, so it is freed through the
    // counted call; plain DeleteObject would leave gLive at 1.
    gBitmapGdi.deleteObject(mask);
    DeleteObject(bitmap);
}

TEST_F(BitmapHelpers, WriteTimeOfMissingAndOfUnsharedOpenFiles)
{
    // Sentinel values show that a missing file leaves `time` untouched.
    FILETIME time = {0x1234, 0x5678};
    EXPECT_EQ(GetFileWriteTime((base_ + "_nothing_here.txt").c_str(), &time), 0);
    EXPECT_EQ(time.dwLowDateTime, 0x1234u);
    EXPECT_EQ(time.dwHighDateTime, 0x5678u);

    std::string path = base_ + "_held.txt";
    // Share mode 0 keeps the file open with no sharing; the test expects the write time to be read
    // by path even so.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // A fixed time is set on the open handle and must come back exactly when read by path.
    SYSTEMTIME when = {2021, 3, 0, 14, 15, 9, 26, 0};
    FILETIME set;
    ASSERT_TRUE(SystemTimeToFileTime(&when, &set));
    ASSERT_TRUE(SetFileTime(held, nullptr, nullptr, &set));
    EXPECT_EQ(GetFileWriteTime(path.c_str(), &time), 1);
    EXPECT_EQ(CompareFileTime(&time, &set), 0);
    CloseHandle(held);
    DeleteFileA(path.c_str());
}

}  // namespace
