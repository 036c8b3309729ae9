// The library's allocation limit, as the fuzz harnesses lower it: every
// reader refuses a picture whose largest block is one byte over it with "out
// of memory" before it allocates, and reads the same picture when it fits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/core/buffers.h"
#include "imaging/dib/dib.h"
#include "imaging/is5.h"
#include "tests/support/test_support.h"

namespace {

// Reads `file` and returns the library's code.
using Read = std::function<int32_t(const std::vector<uint8_t>& file)>;

// Returns the reader's code, or -1 when the read gives no buffer and no error, so a silent failure
// matches neither the expected 1 nor the expected 0. A returned buffer is freed with GlobalFree
// before the source is closed.
int32_t ReadWith(const std::vector<uint8_t>& file, const std::function<void*(HISSRC)>& read)
{
    HISSRC source = is5_OpenMemorySource(file.data(), int32_t(file.size()));
    void* buffer = read(source);
    // Read straight after the reader returns, before freeing and closing, so the code tested is
    // the one the read left.
    const int32_t status = ISGetLastError();
    if (buffer)
        GlobalFree(buffer);
    is5_CloseSource(source);
    return buffer || status ? status : -1;
}

// One row of the table: a test name, a fixture under the build's fixtures folder, the exact byte
// count of the read's largest block, and the call that reads it.
struct LimitCase {
    const char* name;
    const char* fixture;
    uint64_t bytes;  // the largest block the read needs
    Read read;
};

// gtest finds this overload by argument-dependent lookup, so a failing case is printed by its name
// rather than as raw struct bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// Shared outputs for every reader. The lambdas capture nothing, and reach these only because they
// are globals. Their values are never checked.
uint32_t gWidth, gHeight;

const LimitCase kCases[] = {
    {"jpeg_rgb", "jpeg_base.jpg", 61 * 47 * 3,
     [](const std::vector<uint8_t>& f) {
         // 61 × 47 pixels at 3 bytes: 8601 bytes, so the refusing run sets the limit to 8600.
         return ReadWith(f, [](HISSRC s) { return is5_ReadJPG(s, &gWidth, &gHeight, 24, 0); });
     }},
    // Progressive: libjpeg's whole-image coefficients (72 blocks of 128
    // bytes) are the larger block.
    {"jpeg_progressive", "jpeg_prog.jpg", 72 * 128,
     [](const std::vector<uint8_t>& f) {
         // 72 × 128 = 9216 bytes, above the 8601-byte RGB output of the same-sized picture.
         return ReadWith(f, [](HISSRC s) { return is5_ReadJPG(s, &gWidth, &gHeight, 24, 0); });
     }},
    {"jpeg_dib", "jpeg_base.jpg", 40 + 184 * 47,
     [](const std::vector<uint8_t>& f) {
         // Last argument 2, as in every _dib case. A 61-pixel row is 183 bytes, padded to 184, and
         // 40 bytes of header go in front: 40 + 184 × 47 = 8688.
         return ReadWith(f, [](HISSRC s) { return is5_ReadJPG(s, &gWidth, &gHeight, 24, 2); });
     }},
    {"bmp_rgb", "bmp_im24.bmp", 37 * 23 * 3,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) {
             // Room for a full 256-entry palette, in case the reader fills one.
             RGBQUAD palette[256];
             return is5_ReadBMP(s, &gWidth, &gHeight, 24, palette, 0);
         });
     }},
    {"bmp_dib", "bmp_im24.bmp", 40 + 112 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) {
             RGBQUAD palette[256];
             // A 37-pixel row at 3 bytes is 111, padded to 112: 40 + 2576 = 2616.
             return is5_ReadBMP(s, &gWidth, &gHeight, 24, palette, 2);
         });
     }},
    {"tga_rgb", "tga_im10.tga", 37 * 23 * 3,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadTGA(s, &gWidth, &gHeight, 24, nullptr, 0); });
     }},
    {"tga_8", "tga_im9.tga", 37 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) {
             RGBQUAD palette[256];
             return is5_ReadTGA(s, &gWidth, &gHeight, 8, palette, 0);
         });
     }},
    {"tga_dib", "tga_im1.tga", 1064 + 40 * 23,
     [](const std::vector<uint8_t>& f) {
         // 1064 is the 40-byte header plus 256 four-byte palette entries. An 8-bit row of 37
         // pixels pads to 40 bytes.
         return ReadWith(f, [](HISSRC s) { return is5_ReadTGA(s, &gWidth, &gHeight, 24, nullptr, 2); });
     }},
    {"wbmp_8", "wbmp_pbm.wbmp", 37 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) {
             RGBQUAD palette[256];
             return is5_ReadWBMP(s, &gWidth, &gHeight, palette, 8, 0);
         });
     }},
    {"wbmp_dib", "wbmp_pbm.wbmp", 48 + 8 * 23,
     [](const std::vector<uint8_t>& f) {
         // A 1-bit row of 37 pixels needs 5 bytes and pads to 8. The 48 is the header plus two
         // palette entries.
         return ReadWith(f, [](HISSRC s) { return is5_ReadWBMP(s, &gWidth, &gHeight, nullptr, 1, 2); });
     }},
    {"gif_raw", "gif89_256.gif", 37 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) {
             RGBQUAD palette[256];
             return is5_ReadGIF(s, &gWidth, &gHeight, nullptr, palette, 0);
         });
     }},
    {"gif_dib", "gif89_256.gif", 1064 + 40 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadGIF(s, &gWidth, &gHeight, nullptr, nullptr, 2); });
     }},
    {"pcx_rgb", "pcx_t200.pcx", 37 * 23 * 3,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPCX(s, &gWidth, &gHeight, 24, nullptr, 0); });
     }},
    {"pcx_dib", "pcx_e200.pcx", 1064 + 40 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPCX(s, &gWidth, &gHeight, 24, nullptr, 2); });
     }},
    {"png_rgb", "png/rgb8.png", 19 * 11 * 3,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPNG(s, &gWidth, &gHeight, 24, nullptr, 0); });
     }},
    {"png_dib", "png/rgb8.png", 40 + 60 * 11,
     [](const std::vector<uint8_t>& f) {
         // A row of 19 pixels is 57 bytes, padded to 60: 40 + 660 = 700.
         return ReadWith(f, [](HISSRC s) { return is5_ReadPNG(s, &gWidth, &gHeight, 24, nullptr, 2); });
     }},
    {"psd_rgb", "psd/rgb8_rle.psd", 40 * 30 * 3,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPSD(s, &gWidth, &gHeight, 24, nullptr, 0); });
     }},
    {"psd_8", "psd/grey.psd", 40 * 30,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) {
             RGBQUAD palette[256];
             return is5_ReadPSD(s, &gWidth, &gHeight, 8, palette, 0);
         });
     }},
    // The DIB is larger than the picture it is made from.
    {"psd_dib", "psd/cmyk8.psd", 40 + 120 * 30,
     [](const std::vector<uint8_t>& f) {
         // 40 + 120 × 30 = 3640 bytes, against the 3600 of a 40 × 30 RGB picture.
         return ReadWith(f, [](HISSRC s) { return is5_ReadPSD(s, &gWidth, &gHeight, 24, nullptr, 2); });
     }},
    {"psd_dib8", "psd/bitmap.psd", 1064 + 40 * 30,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPSD(s, &gWidth, &gHeight, 24, nullptr, 2); });
     }},
    // Strips of 10 rows: the strip buffer (10 rows and a byte) is smaller.
    {"tla_rgba", "tla/rt_37x23_b4_f7_abc.tla", 37 * 23 * 4,
     [](const std::vector<uint8_t>& f) {
         // 37 × 23 × 4 = 3404 bytes for the whole picture, against 10 × 148 + 1 = 1481 for a
         // strip.
         return ReadWith(f, [](HISSRC s) { return is5_ReadTLA(s, &gWidth, &gHeight, "abc", 4, nullptr, 0); });
     }},
    {"tla_raw", "tla/rt_37x23_b1_f7_plain.tla", 37 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) {
             RGBQUAD palette[256];
             return is5_ReadTLA(s, &gWidth, &gHeight, nullptr, 1, palette, 0);
         });
     }},
    {"tla_dib", "tla/rt_37x23_b3_f7_abc.tla", 40 + 112 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadTLA(s, &gWidth, &gHeight, "abc", 3, nullptr, 2); });
     }},
    // The output is the largest block; the three planes are a third of it each.
    {"pcd_rgb", "pcd/im_plasma.pcd", 768 * 512 * 3,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPCD(s, &gWidth, &gHeight, 3, 0); });
     }},
    {"pcd_4base", "pcd/uniform_100_156_137.pcd", 1536 * 1024 * 3,
     [](const std::vector<uint8_t>& f) {
         // A fourth argument of 4 gives a 1536 × 1024 picture here: 4,718,592 bytes.
         return ReadWith(f, [](HISSRC s) { return is5_ReadPCD(s, &gWidth, &gHeight, 4, 0); });
     }},
    // A quarter turn's temporary is as large as the picture.
    {"pcd_turned", "pcd/block_o1.pcd", 768 * 512 * 3,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPCD(s, &gWidth, &gHeight, 3, 0); });
     }},
    {"pcd_dib", "pcd/im_plasma.pcd", 40 + 2304 * 512,
     [](const std::vector<uint8_t>& f) {
         // 2304 bytes a row, for 768 pixels at 3 bytes.
         return ReadWith(f, [](HISSRC s) { return is5_ReadPCD(s, &gWidth, &gHeight, 3, 2); });
     }},
    {"generic_rgba", "reader_photo24.bmp", 61 * 47 * 4,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadImage(s, &gWidth, &gHeight, 1, 0); });
     }},
    // The RGBA raster (4 bytes a pixel) is the largest block (LZW's code table
    // would be larger: the files are uncompressed).
    {"tiff_rgb", "tif_c_none.tif", 37 * 23 * 4,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadTIFF(s, &gWidth, &gHeight, 24, nullptr, 0, 0); });
     }},
    {"tiff_rgba", "tif_c_none.tif", 37 * 23 * 4,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadTIFF(s, &gWidth, &gHeight, 32, nullptr, 0, 0); });
     }},
    {"tiff_dib", "tif_c_none.tif", 37 * 23 * 4,
     [](const std::vector<uint8_t>& f) {
         // Whatever the depth or flags, the limit stays at the 3404-byte raster; the padded DIB
         // would be only 2616 bytes.
         return ReadWith(f, [](HISSRC s) { return is5_ReadTIFF(s, &gWidth, &gHeight, 24, nullptr, 0, 2); });
     }},
    // The stored rows (112 bytes each) are the larger block here.
    {"pnm_rgb", "pnm_pat.ppm", 37 * 23 * 3,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPNM(s, &gWidth, &gHeight, 24, 0); });
     }},
    {"pnm_dib", "pnm_pat.ppm", 40 + 112 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPNM(s, &gWidth, &gHeight, 24, 2); });
     }},
    {"pnm_grey", "pnm_ramp.pgm", 37 * 23,
     [](const std::vector<uint8_t>& f) {
         return ReadWith(f, [](HISSRC s) { return is5_ReadPNM(s, &gWidth, &gHeight, 8, 0); });
     }},
    {"dib_decode", "bmp_im24.bmp", 112 * 23,
     [](const std::vector<uint8_t>& f) {
         // The packed DIB is the file without its 14-byte header, aligned.
         std::vector<uint32_t> dib((f.size() - 14 + 3) / 4);
         // The buffer is a whole number of 32-bit words, so the header starts aligned. The up to 3
         // bytes past the copied data are the vector's zeros. The fixture must hold more than 14
         // bytes.
         std::memcpy(dib.data(), f.data() + 14, f.size() - 14);
         // The RGB output belongs to the test, so the limit counts only the 112 × 23 = 2576 bytes
         // of padded rows.
         std::vector<uint8_t> rgb(37 * 23 * 3);
         CISDIB op;
         const BOOL ok = op.ISDIBToRGB(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), rgb.data());
         // Success maps to 0, as in the reader cases; a failure is expected to leave 1 in
         // m_status.
         return ok ? 0 : op.m_status;
     }},
};

class AllocLimit : public ::testing::TestWithParam<LimitCase> {
protected:
    // Restores the default even when an ASSERT ends the test early, so no later test runs under a
    // lowered limit.
    void TearDown() override { ISSetMaxAlloc(0); }
};

TEST_P(AllocLimit, PictureOneByteOverTheLimitIsRefusedAndFitsAtIt)
{
    const LimitCase& c = GetParam();
    std::vector<uint8_t> file;
    ASSERT_TRUE(vt::ReadFileBytes(vt::FixturePath(c.fixture), &file));
    // One byte under the need, e.g. 8600 for jpeg_rgb, must be refused with code 1.
    ISSetMaxAlloc(c.bytes - 1);
    EXPECT_EQ(c.read(file), 1);
    // At exactly the need, e.g. 8601, the same file must read with code 0, so the refusal above
    // came from the limit and not from the file.
    ISSetMaxAlloc(c.bytes);
    EXPECT_EQ(c.read(file), 0);
    // A limit of 0 means the library default, which the next line checks.
    ISSetMaxAlloc(0);
    EXPECT_EQ(ISMaxAlloc(), kISMaxAlloc);
}

// Each name must be unique and made only of letters, digits and underscores, as gtest wants for
// test names.
INSTANTIATE_TEST_SUITE_P(Readers, AllocLimit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
