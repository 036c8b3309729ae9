// Reading one picture of a pack: the header, the stored planes of the nearest
// level, the enlargements and their corrections, the colour conversion and
// the turn upright.
#include <algorithm>
#include <cstring>

#include "../../core/buffers.h"
#include "../rotate/rotate.h"
#include "pcd_reader.h"

namespace {

constexpr int32_t kSector = 2048;
constexpr int32_t kHeaderBytes = 3 * kSector;

// A plane of the final size and one spare byte, rows `stride` bytes apart.
bool MakePlane(ISArray<BYTE>* plane, size_t bytes)
{
    return bytes <= ISMaxAlloc() && bytes < size_t(INT32_MAX) && plane->Resize(int32_t(bytes));
}

}  // namespace

void CISPCDReader::Read(CISReadCall& call, uint32_t* width, uint32_t* height, int32_t resolution)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    CISIO* io = call.Source();
    BYTE header[kHeaderBytes];
    if (!io->ReadExactly(header, kHeaderBytes)) {
        m_status = 63;
        return;
    }
    if (std::memcmp(header, "PCD_OPA", 7) == 0) {
        m_status = 64;
        return;
    }
    if (std::memcmp(header + kSector, "PCD", 3) != 0) {
        m_status = 63;
        return;
    }
    const uint32_t orientation = header[3586] & 3;
    const int32_t index = std::min(std::max(resolution, 1), 6);
    const int32_t stored = std::min(index, 3);

    // The stored level's size, then the final one.
    const uint32_t w = 192u << (stored - 1), h = 128u << (stored - 1);
    const uint32_t W = w << (index - stored), H = h << (index - stored);
    // Refused before the decoding and enlarging that would only end there.
    if (uint64_t(W) * H * 3 > ISMaxAlloc())
        throw ISException("Image too large", 1);
    const size_t stride = W;
    const size_t planeBytes = size_t(W) * H + 1;
    ISArray<BYTE> planeY, planeC1, planeC2;
    if (!MakePlane(&planeY, planeBytes) || !MakePlane(&planeC1, planeBytes) || !MakePlane(&planeC2, planeBytes)) {
        m_status = 1;
        return;
    }
    BYTE* y = planeY.GetData();
    BYTE* c1 = planeC1.GetData();
    BYTE* c2 = planeC2.GetData();

    static const int32_t kSkipSectors[3] = {1, 20, 93};
    if (!io->Seek(kSkipSectors[stored - 1] * kSector, 1)) {
        m_status = 3;
        return;
    }
    // Each pair of rows: two luma rows, then a C1 and a C2 row of half width.
    for (uint32_t pair = 0; pair < h / 2; ++pair) {
        const int32_t half = int32_t(w / 2);
        if (!io->ReadExactly(y + size_t(2 * pair) * stride, int32_t(w)) ||
            !io->ReadExactly(y + size_t(2 * pair + 1) * stride, int32_t(w)) ||
            !io->ReadExactly(c1 + size_t(pair) * stride, half) || !io->ReadExactly(c2 + size_t(pair) * stride, half)) {
            m_status = 3;
            return;
        }
    }

    // A correction stream that is cut short or missing leaves the plain
    // enlargement from there on; the picture then comes back with 3.
    int32_t late = 0;
    int32_t size = 0;
    io->Size(&size);
    auto SeekTo = [&](int64_t target) {
        if (target > size || target > INT32_MAX || !io->Seek(int32_t(target), 0)) {
            late = 3;
            return false;
        }
        return true;
    };
    auto Correct = [&](uint32_t levelHeight) {
        const int32_t code = DecodeResiduals(io, stride, levelHeight, y, c1, c2);
        if (code == 3)
            late = 3;
        else if (code != 0)
            m_status = code;
        return code == 0;
    };
    uint32_t lw = w, lh = h;  // the size the luma plane has reached
    if (index >= 4) {
        Upsample2x(lw, lh, stride, y);
        Upsample2x(lw / 2, lh / 2, stride, c1);
        Upsample2x(lw / 2, lh / 2, stride, c2);
        lw *= 2;
        lh *= 2;
        int32_t here = 0;
        const bool atStream = io->Tell(&here) && SeekTo(int64_t(here) + 4 * kSector);
        if (atStream && !Correct(lh) && m_status != 0)
            return;
    }
    if (index >= 5) {
        Upsample2x(lw, lh, stride, y);
        Upsample2x(lw / 2, lh / 2, stride, c1);
        Upsample2x(lw / 2, lh / 2, stride, c2);
        lw *= 2;
        lh *= 2;
        int32_t here = 0;
        // The 16Base stream starts 12 sectors after the block last read.
        const bool atStream = late == 0 && io->Tell(&here) && SeekTo((int64_t(here) / kSector + 12) * kSector);
        if (atStream && !Correct(lh) && m_status != 0)
            return;
    }
    if (index >= 6) {
        Upsample2x(lw, lh, stride, y);
        Upsample2x(lw / 2, lh / 2, stride, c1);
        Upsample2x(lw / 2, lh / 2, stride, c2);
        lw *= 2;
        lh *= 2;
    }
    Upsample2x(W / 2, H / 2, stride, c1);
    Upsample2x(W / 2, H / 2, stride, c2);

    BYTE* out = call.Allocate(uint64_t(W) * H * 3);
    const size_t count = size_t(W) * H;
    for (size_t i = 0; i < count; ++i) {
        out[3 * i] = y[i];
        out[3 * i + 1] = c1[i];
        out[3 * i + 2] = c2[i];
    }
    planeY.Clear();
    planeC1.Clear();
    planeC2.Clear();
    if (!YCCToRGB(out, W, H, 0)) {
        call.Discard();
        return;
    }

    // Orientation 1 is a quarter turn counter-clockwise, 2 a half turn, 3 a
    // quarter turn clockwise.
    static const uint32_t kTurn[4] = {0, 2, 1, 0};
    uint32_t outW = W, outH = H;
    if (orientation != 0) {
        CISRotate rotate;
        if (!rotate.RotateInPlace8(out, W, H, kTurn[orientation], 3)) {
            call.Discard();
            m_status = rotate.m_status;
            return;
        }
        if (orientation != 2)
            std::swap(outW, outH);
    }
    m_status = late;
    if (width)
        *width = outW;
    if (height)
        *height = outH;
}
