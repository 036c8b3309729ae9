// The saver's choice over an in-memory "bilder.dat" made of the input: its
// last four bytes seed the random numbers, set the clock and choose the step
// that fails. No crash, a name always terminated within its field, an index
// in range, no handle left open.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/picturedb/picture_file_memory.h"
#include "saver/pictures/choose_picture.h"

namespace {

const char kDb[] = "D:\\data\\bilder.dat";

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct State {
    uint32_t seed;
    int weekday, hour, month;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 16))
        return 0;
    const uint8_t* controls = data + size - 4;
    State state;
    state.seed = controls[0] | (uint32_t)controls[1] << 8;
    state.weekday = controls[2] % 7;
    state.hour = controls[2] % 24;
    state.month = 1 + controls[3] % 12;

    MemoryPictureFiles fs;
    InitMemoryPictureFiles(&fs);
    fs.files[kDb] = std::vector<uint8_t>(data, controls);
    fs.failAt = controls[3] >> 4 ? controls[3] >> 2 : 0;
    const int count = (int)(fs.files[kDb].size() / PICTURE_RECORD_SIZE);

    PictureChoiceSources from;
    from.files = &fs.ops;
    from.database = kDb;
    from.context = &state;
    from.random = [](void* c) {
        State* s = static_cast<State*>(c);
        s->seed = s->seed * 1103515245u + 12345u;
        return (int)((s->seed >> 16) & 0x7FFF);
    };
    from.now = [](void* c, int* weekday, int* hour, int* month) {
        State* s = static_cast<State*>(c);
        *weekday = s->weekday;
        *hour = s->hour;
        *month = s->month;
    };

    int last = PICTURE_CHOICE_NONE;
    for (int n = 0; n < 4; n++) {
        char name[PICTURE_PATH_SIZE];
        std::memset(name, 'x', sizeof name);
        PictureRecord record;
        int index = ChoosePictureIn(from, &last, name, &record);
        Check(std::memchr(name, 0, sizeof name) != nullptr);
        Check(index == last);
        Check(index == -2 || index == -1 || (index >= 0 && index < count));
        if (index < 0)
            Check(name[0] == 0);
        else
            Check(std::strcmp(name, record.picture) == 0);
        PictureOriginOf(name);
        Check(fs.handles.empty());
    }
    FreeMemoryPictureFiles(&fs);
    return 0;
}
