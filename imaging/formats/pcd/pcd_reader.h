// The Photo CD reader: one object per is5_ReadPCD call. A pack stores the
// picture at 192x128, 384x256 and 768x512 as plain luma and chroma planes;
// 1536x1024 and 3072x2048 are enlargements corrected by Huffman-coded
// streams, and 6144x4096 is one more plain enlargement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../core/io.h"
#include "../reader_entry.h"

class CISPCDReader {
public:
    int32_t m_status = 0;

    // R,G,B rows, top-down and packed, turned upright, into the call's buffer.
    // The resolution index counts 1 (192x128) to 6 (6144x4096); values outside
    // are clamped. Width and height stay 0 unless a picture comes back; a
    // correction stream cut short keeps its picture with status 3.
    void Read(CISReadCall& call, uint32_t* width, uint32_t* height, int32_t resolution);
    // The same picture as a packed 24-bit DIB; the R,G,B picture is read with
    // the thread's allocation callbacks set aside.
    void ReadDIB(CISReadCall& call, uint32_t* width, uint32_t* height, int32_t resolution);

    // Applies one correction stream, read from the source's position, to the
    // planes of a level `height` rows high (1024: 4Base, 2048: 16Base) whose
    // rows lie `rowLength` bytes apart in all three planes (chroma at half the
    // level's size). Returns 0 at the end mark, 3 when the data ends before
    // it, 63 for a bad table, plane or row number, 1 without memory, 5 for a
    // level the planes cannot hold.
    int32_t DecodeResiduals(CISIO* source, size_t rowLength, uint32_t height, BYTE* y, BYTE* c1, BYTE* c2);

    // Doubles the top-left width x height samples of a plane in place (rows
    // `stride` bytes apart, stride >= 2 x width): new samples between two
    // stored ones are their rounded mean, the last column and row repeat.
    static void Upsample2x(uint32_t width, uint32_t height, size_t stride, BYTE* plane);

    // Turns packed Y,C1,C2 pixels into R,G,B through the tone table (mode 0,
    // the only one); false with status 14 when the progress callback cancels,
    // 5 for another mode.
    bool YCCToRGB(BYTE* pixels, uint32_t width, uint32_t height, int32_t mode);
};
