// Photo CD reads from memory, one thread: index 3 (Base, 768x512) of a pack
// ImageMagick writes from the photo, against Magick++ decoding the same bytes
// as "x.pcd[3]"; and index 6 (64Base, 6144x4096) of a pack the test writer
// (gen_pcd.py --bench) makes with corrections on every row of both streams,
// with its rate in pixels per second. Tiny mode reads index 1 of the first
// and index 4 of the second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <Magick++.h>

#include "imaging/is5.h"
#include "inputs.h"

namespace {

int32_t BaseIndex()
{
    return vb::Tiny() ? 1 : 3;
}
int32_t LargeIndex()
{
    return vb::Tiny() ? 4 : 6;
}

// ImageMagick's pack of the photo (it scales to 768x512 itself).
const std::vector<uint8_t>& MagickPack()
{
    static std::vector<uint8_t> file;
    if (file.empty()) {
        const vb::Picture& p = vb::Photo1080();
        Magick::Image image(p.width, p.height, "RGB", Magick::CharPixel, p.rgb.data());
        image.magick("PCD");
        Magick::Blob blob;
        image.write(&blob);
        const uint8_t* bytes = static_cast<const uint8_t*>(blob.data());
        file.assign(bytes, bytes + blob.length());
        vb::MarkMemoryBaseline();
    }
    return file;
}

const std::vector<uint8_t>& StreamPack()
{
    static std::vector<uint8_t> file;
    if (file.empty()) {
        const char* dir = std::getenv("VESKO_BENCH_DIR");
        const std::string path = std::string(dir ? dir : "bench-inputs") + "/pcd-both-streams.pcd";
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
        } else {
            const std::string cmd = "mkdir -p \"$(dirname '" + path +
                                    "')\" && python3 '" VESKO_SOURCE_DIR "/imaging/formats/pcd/gen_pcd.py' --bench '" +
                                    path + "'";
            if (std::system(cmd.c_str()) != 0)
                throw std::runtime_error("cannot make " + path);
        }
        file = vb::ReadAll(path);
        vb::MarkMemoryBaseline();
    }
    return file;
}

// One read; false (and the case skipped) unless it gives a picture with 0.
bool ReadOnce(benchmark::State& state, const std::vector<uint8_t>& file, int32_t index, uint32_t* pixels)
{
    HISSRC source = is5_OpenMemorySource(file.data(), static_cast<int32_t>(file.size()));
    uint32_t w = 0, h = 0;
    void* picture = is5_ReadPCD(source, &w, &h, index, 0);
    const int32_t status = ISGetLastError();
    is5_CloseSource(source);
    if (!picture || status != 0) {
        state.SkipWithError(("is5_ReadPCD gave " + std::to_string(status)).c_str());
        if (picture)
            GlobalFree(picture);
        return false;
    }
    benchmark::ClobberMemory();
    GlobalFree(picture);
    *pixels = w * h;
    return true;
}

void VeskoBase(benchmark::State& state)
{
    const std::vector<uint8_t>& file = MagickPack();
    uint32_t pixels = 0;
    for (auto _ : state)
        if (!ReadOnce(state, file, BaseIndex(), &pixels))
            break;
    state.SetLabel("is5_ReadPCD at index " + std::to_string(BaseIndex()) + " from a memory source");
}

void MagickBase(benchmark::State& state)
{
    const std::vector<uint8_t>& file = MagickPack();
    const Magick::Blob blob(file.data(), file.size());
    for (auto _ : state) {
        Magick::Image image;
        image.subImage(size_t(BaseIndex()));
        image.subRange(1);
        image.read(blob, Magick::Geometry(), 8, "PCD");
        if (image.columns() != (vb::Tiny() ? 192u : 768u)) {
            state.SkipWithError("Magick++ read another size");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel("Magick++ PCD (x.pcd[" + std::to_string(BaseIndex()) + "]) read from a blob");
}

void VeskoLarge(benchmark::State& state)
{
    const std::vector<uint8_t>& file = StreamPack();
    uint32_t pixels = 0;
    for (auto _ : state)
        if (!ReadOnce(state, file, LargeIndex(), &pixels))
            break;
    // The rate in megapixels per second: tools/bench prints items as M items/s.
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    state.SetLabel("is5_ReadPCD at index " + std::to_string(LargeIndex()) +
                   ", both correction streams, from memory; items are pixels");
}

#define READ_CASE(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()

READ_CASE(VeskoBase)->Name("pcd_read_base/vesko");
READ_CASE(MagickBase)->Name("pcd_read_base/imagemagick");
READ_CASE(VeskoLarge)->Name("pcd_read_64base/vesko");

}  // namespace
