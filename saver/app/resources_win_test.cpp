// veskosaver.scr read as a data file: its name and its pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

class SaverResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LOAD_LIBRARY_AS_DATAFILE maps the file only for resource lookups; none of its code runs.
        module_ = LoadLibraryExA(vt::WindowsPath(vt::BuildPath("bin/veskosaver.scr")).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << "bin/veskosaver.scr";
    }

    void TearDown() override
    {
        if (module_)
            FreeLibrary(module_);
    }

    // The packed DIB of an RT_BITMAP, empty when missing.
    std::vector<uint8_t> Bitmap(const char* name)
    {
        // An empty result makes the size assertions in the tests fail, so a missing picture is
        // reported and not read.
        HRSRC found = FindResourceA(module_, name, (LPCSTR)RT_BITMAP);
        if (!found)
            return {};
        const uint8_t* data = (const uint8_t*)LockResource(LoadResource(module_, found));
        DWORD size = SizeofResource(module_, found);
        // A copy, so the bytes stay usable independent of the module's mapping.
        return std::vector<uint8_t>(data, data + size);
    }

    HMODULE module_ = nullptr;
};

TEST_F(SaverResources, NamesItselfKv840)
{
    char text[64] = "";
    // String resource 1 holds the saver's name.
    ASSERT_GT(LoadStringA(module_, 1, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "KV840");
}

TEST_F(SaverResources, TheEmblemIsA24BitPictureOf180By146)
{
    std::vector<uint8_t> dib = Bitmap("HG_CONFIG");
    ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER h;
    memcpy(&h, dib.data(), sizeof(h));
    EXPECT_EQ(h.biWidth, 180);
    EXPECT_EQ(h.biHeight, 146);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, (DWORD)BI_RGB);
    // Each row is 180 * 3 = 540 bytes, already a multiple of 4 after (540 + 3) & ~3. 146 rows make
    // 78840 pixel bytes after the header.
    EXPECT_GE(dib.size(), h.biSize + (size_t)((180 * 3 + 3) & ~3) * 146);
}

TEST_F(SaverResources, TheErrorPicturesAreWhiteTextOnBlackIn16Colours)
{
    for (const char* name : {"BITMAP64", "FARBEN", "SPEICHER"}) {
        std::vector<uint8_t> dib = Bitmap(name);
        ASSERT_GE(dib.size(), sizeof(BITMAPINFOHEADER)) << name;
        BITMAPINFOHEADER h;
        memcpy(&h, dib.data(), sizeof(h));
        EXPECT_EQ(h.biWidth, 400) << name;
        EXPECT_EQ(h.biHeight, 80) << name;
        ASSERT_EQ(h.biBitCount, 4) << name;
        ASSERT_EQ(h.biCompression, (DWORD)BI_RGB) << name;
        // A biClrUsed of 0 means the full palette, 16 entries for 4 bits per pixel.
        const int colours = h.biClrUsed ? (int)h.biClrUsed : 16;
        ASSERT_LE(colours, 16);
        const RGBQUAD* palette = (const RGBQUAD*)(dib.data() + h.biSize);
        // With BI_RGB no colour masks sit between the palette and the pixels.
        const uint8_t* pixels = dib.data() + h.biSize + colours * sizeof(RGBQUAD);
        // 400 pixels of 4 bits are 1600 bits, which rounds to 50 DWORDs, so each row is 200 bytes.
        const size_t stride = ((400 * 4 + 31) / 32) * 4;
        ASSERT_GE(dib.size(), (size_t)(pixels - dib.data()) + stride * 80) << name;
        std::vector<int> counts(16, 0);
        for (int y = 0; y < 80; y++)
            for (int x = 0; x < 400; x++) {
                uint8_t b = pixels[y * stride + x / 2];
                // Two pixels per byte: an even x takes the high nibble, an odd x the low one.
                counts[x % 2 ? (b & 15) : (b >> 4)]++;
            }
        auto brightness = [&](int i) { return palette[i].rgbRed + palette[i].rgbGreen + palette[i].rgbBlue; };
        // The index may be one the palette lacks, so it is checked against colours before the
        // palette is read.
        int commonest = (int)(std::max_element(counts.begin(), counts.end()) - counts.begin());
        int brightest = -1;
        // Only indices that occur in the picture can count as brightest.
        for (int i = 0; i < colours; i++)
            if (counts[i] && (brightest < 0 || brightness(i) > brightness(brightest)))
                brightest = i;
        ASSERT_LT(commonest, colours) << name;
        EXPECT_EQ(brightness(commonest), 0) << name << ": black is not the commonest colour";
        EXPECT_EQ(brightness(brightest), 3 * 255) << name << ": white is not the brightest colour";
        EXPECT_GT(counts[brightest], 400) << name << ": hardly any text";
    }
}

}  // namespace
