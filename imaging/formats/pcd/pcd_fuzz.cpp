// Feeds arbitrary bytes, as they are, to the Photo CD reader at resolution
// indices 1 to 4, each as R,G,B and as a packed DIB.
#include <cstdint>
#include <initializer_list>

#include "imaging/is5.h"
#include "tests/fuzz/fuzz_limit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (2u << 20))
        return 0;
    const FuzzRun run;
    HISSRC source = is5_OpenMemorySource(data, static_cast<int32_t>(size));
    if (!source)
        return 0;
    for (int32_t index = 1; index <= 4; ++index) {
        for (uint32_t flags : {0u, 2u}) {
            is5_Seek(source, 0, 0);
            uint32_t width = 0, height = 0;
            void* buffer = is5_ReadPCD(source, &width, &height, index, flags);
            if (buffer)
                GlobalFree(buffer);
        }
    }
    is5_CloseSource(source);
    return 0;
}
