// is5_ReadPCD: the R,G,B picture, or with flag 2 a packed 24-bit DIB made
// from it.
#include "../../core/callbacks_aside.h"
#include "../../dib/dib.h"
#include "pcd_reader.h"

namespace {

// Frees the intermediate picture on every way out.
struct Discarding {
    // The reference must outlive the read; the destructor discards whatever the picture call still
    // holds.
    CISReadCall& call;
    ~Discarding() { call.Discard(); }
};

}  // namespace

void CISPCDReader::ReadDIB(CISReadCall& call, uint32_t* width, uint32_t* height, int32_t resolution)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    // A separate read call on the same source collects the R,G,B picture, so call itself receives
    // only the DIB.
    CISReadCall picture(call.Source(), 24, 0);
    Discarding discard{picture};
    uint32_t w = 0, h = 0;
    {
        // The intermediate picture must come from GlobalAlloc.
        CISAllocCallbacksAside aside;
        // The aside's scope ends before call.Allocate below, so the DIB goes through the caller's
        // own allocation.
        ISRunCaught(&picture.m_status, [&] {
            Read(picture, &w, &h, resolution);
            picture.m_status = m_status;
        });
    }
    m_status = picture.m_status;
    // With no picture, the sizes stay zero and Read's status is kept. A picture that came back
    // with status 3 still goes on to become a DIB.
    if (!picture.Data())
        return;
    CISDIB dib;
    const uint64_t size = dib.ISCalcDIBSize(w, h, 24, 0);
    if (size == 0) {
        m_status = dib.m_status != 0 ? dib.m_status : 1;
        return;
    }
    void* memory = call.Allocate(size);
    // On failure the DIB is dropped and the converter's status replaces Read's.
    if (!dib.ISRGBToDIB(picture.Data(), w, h, 0, memory, 0)) {
        call.Discard();
        m_status = dib.m_status;
        return;
    }
    // The sizes are written only once the DIB is made.
    if (width)
        *width = w;
    if (height)
        *height = h;
}

extern "C" void* is5_ReadPCD(HISSRC source, uint32_t* width, uint32_t* height, int32_t resolutionIndex, uint32_t flags)
{
    static const char kName[] = "is5_ReadPCD";
    return ISReadEntry(kName, source, true, 24, flags, {24}, [&](CISReadCall& call) {
        CISPCDReader reader;
        if (call.Dib())
            reader.ReadDIB(call, width, height, resolutionIndex);
        else
            reader.Read(call, width, height, resolutionIndex);
        call.m_status = reader.m_status;
    });
}
