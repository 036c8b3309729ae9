// PhotoYCC to R,G,B: each channel from three per-byte tables of products,
// clamped to 0..350 and mapped through the tone table of the film's output.
#include "pcd_reader.h"

#include "../../core/frame.h"

namespace {

// Only Tone indexes this table, and Tone clamps its sum to 0..350 first, so the 351 entries cover
// every index it can form.
const BYTE kTone[351] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
    22,  23,  24,  25,  26,  27,  28,  29,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,
    43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  65,
    66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,
    88,  89,  90,  91,  92,  93,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
    111, 112, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133,
    135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156,
    157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 175, 176, 177,
    178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 187, 188, 189, 190, 191, 192, 193, 194, 194, 195, 196, 197,
    198, 199, 199, 200, 201, 202, 203, 203, 204, 205, 206, 207, 207, 208, 209, 210, 210, 211, 212, 213, 213, 214,
    215, 215, 216, 217, 218, 218, 219, 220, 220, 221, 222, 222, 223, 223, 224, 225, 225, 226, 227, 227, 228, 228,
    229, 229, 230, 230, 231, 232, 232, 233, 233, 234, 234, 235, 235, 235, 236, 236, 237, 237, 238, 238, 238, 239,
    239, 240, 240, 240, 241, 241, 242, 242, 242, 243, 243, 243, 243, 244, 244, 244, 245, 245, 245, 245, 246, 246,
    246, 247, 247, 247, 247, 247, 248, 248, 248, 248, 249, 249, 249, 249, 249, 249, 250, 250, 250, 250, 250, 250,
    251, 251, 251, 251, 251, 251, 252, 252, 252, 252, 252, 252, 252, 252, 252, 253, 253, 253, 253, 253, 253, 253,
    253, 253, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255,
};

// The products of every byte value: luma for all three channels; C1 for green
// and blue; C2 for red and green.
struct Terms {
    // Each array maps a stored byte to its term, so converting a pixel costs lookups and additions
    // instead of multiplications.
    double y[256];
    double c1Green[256], c1Blue[256];
    double c2Red[256], c2Green[256];
    Terms()
    {
        for (int v = 0; v < 256; ++v) {
            y[v] = 1.402 * v;
            // A C1 byte of 156 or a C2 byte of 137 adds nothing, because c1Green[156],
            // c1Blue[156], c2Red[137] and c2Green[137] are all zero.
            c1Green[v] = -0.444066 * (v - 156);
            c1Blue[v] = 2.289 * (v - 156);
            c2Red[v] = 1.88 * (v - 137);
            c2Green[v] = -0.95692 * (v - 137);
        }
    }
};

// The table is built once, on the first call, as a function-local static, which C++11 initialises
// only once even when several threads call.
const Terms& TermTable()
{
    static const Terms terms;
    return terms;
}

// A sum at or below zero takes entry 0, and so does NaN, because it fails v > 0.0. The cast
// truncates, so 140.2 reads entry 140 and 349.9 reads entry 349.
inline BYTE Tone(double v)
{
    if (!(v > 0.0))
        return kTone[0];
    if (v >= 350.0)
        return kTone[350];
    return kTone[static_cast<int>(v)];
}

}  // namespace

// Converts in place: on entry each pixel's three bytes hold Y, C1 and C2, and on return R, G and
// B, with rows width*3 bytes apart and no padding. Only mode 0 is handled; any other mode, or null
// pixels, sets status 5.
bool CISPCDReader::YCCToRGB(BYTE* pixels, uint32_t width, uint32_t height, int32_t mode)
{
    if (mode != 0 || !pixels) {
        m_status = 5;
        return false;
    }
    const Terms& t = TermTable();
    for (uint32_t row = 0; row < height; ++row) {
        BYTE* p = pixels + size_t(row) * width * 3;
        for (uint32_t x = 0; x < width; ++x, p += 3) {
            const double y = t.y[p[0]];
            // The chroma bytes are copied before p[0] is overwritten. For example, Y=100, C1=156
            // and C2=137 give 140.2 for every channel, so each channel reads entry 140.
            const BYTE c1 = p[1], c2 = p[2];
            p[0] = Tone(y + t.c2Red[c2]);
            p[1] = Tone(y + t.c1Green[c1] + t.c2Green[c2]);
            p[2] = Tone(y + t.c1Blue[c1]);
        }
        // Progress is reported after every row as (row+1, height). A true result from
        // ISCallProgress cancels with status 14, leaving the rows already done converted and the
        // rest still Y, C1, C2.
        if (ISCallProgress(static_cast<int32_t>(row + 1), static_cast<int32_t>(height))) {
            m_status = 14;
            return false;
        }
    }
    return true;
}
