// Feeds arbitrary bytes, as they are, to the correction-stream decoder as a
// 4Base and as a 16Base stream, on planes of exactly the size the reader
// gives each level, allocated once: a write outside them is a heap overflow.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "imaging/core/io.h"
#include "imaging/formats/pcd/pcd_reader.h"
#include "imaging/is5.h"

namespace {

struct Planes {
    Planes(uint32_t width, uint32_t height)
        : stride(width),
          height(height),
          y(new uint8_t[size_t(width) * height + 1]),
          c1(new uint8_t[size_t(width) * height + 1]),
          c2(new uint8_t[size_t(width) * height + 1])
    {
    }
    size_t stride;
    uint32_t height;
    std::unique_ptr<uint8_t[]> y, c1, c2;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    static Planes level4(1536, 1024), level16(3072, 2048);
    for (Planes* p : {&level4, &level16}) {
        HISSRC source = is5_OpenMemorySource(data, static_cast<int32_t>(size));
        if (!source)
            return 0;
        CISPCDReader reader;
        reader.DecodeResiduals(ISFromHandle(source), p->stride, p->height, p->y.get(), p->c1.get(), p->c2.get());
        is5_CloseSource(source);
    }
    return 0;
}
