// The saver's softening of calendar cells without GDI: a 1918x1080 grid of
// 7 x 6 cells of 274 x 180, each given gamma 1.5 and then three box blurs of
// 101 mixed half and half with their input, as the dropping cells' calendar
// has it. One thread; libvips composes the same of vips_gamma, a separable
// 101-tap integer box (vips_convsep) and vips_linear for the mix.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <vips/vips.h>

#include "imaging/is5.h"
#include "inputs.h"

namespace {

// 7 x 6 gives 42 cells, each blurred three times with a 101-wide box.
constexpr int kColumns = 7, kRows = 6, kBox = 101, kPasses = 3;
// kMix is handed to is5_BlurImage as its mix. The libvips version forms 0.5 x blur + 0.5 x input
// to match it.
constexpr double kGamma = 1.5, kMix = 0.5;

// All cells share one width and height, so the buffers sized from the first cell fit every cell.
struct Cells {
    uint32_t width = 0, height = 0;
    std::vector<std::vector<uint8_t>> pixels;   // packed RGB, one per cell
};

const Cells& GridCells()
{
    // The static lambda builds the grid on the first call only, and every later call reuses it.
    static Cells cells = [] {
        const vb::Picture& p = vb::Photo1080();
        Cells c;
        // For a 1920x1080 picture, 1920/7 = 274 and 1080/6 = 180, so the grid covers 1918 columns
        // and the last 2 are left out. The max with 1 keeps a picture narrower than 7 or shorter
        // than 6 from giving empty cells.
        c.width = std::max<uint32_t>(1, p.width / kColumns);
        c.height = std::max<uint32_t>(1, p.height / kRows);
        for (int r = 0; r < kRows; ++r)
            for (int col = 0; col < kColumns; ++col) {
                std::vector<uint8_t> cell(size_t(c.width) * c.height * 3);
                for (uint32_t y = 0; y < c.height; ++y) {
                    // The byte offset is (source row x picture width + first column) x 3. For r=1,
                    // col=2 and y=0 on a 1920-wide picture, that is (180 x 1920 + 548) x 3.
                    const uint8_t* from = p.rgb.data() + (size_t(r * c.height + y) * p.width + col * c.width) * 3;
                    std::copy(from, from + c.width * 3, cell.data() + size_t(y) * c.width * 3);
                }
                c.pixels.push_back(std::move(cell));
            }
        return c;
    }();
    return cells;
}

void VeskoSoftening(benchmark::State& state)
{
    const Cells& cells = GridCells();
    const uint32_t stride = cells.width * 3;
    // Two buffers are reused across all cells and rounds, so the timed loop does no allocating.
    std::vector<uint8_t> first(cells.pixels[0].size()), second(first.size());
    vb::MarkMemoryBaseline();
    for (auto _ : state) {
        for (const std::vector<uint8_t>& cell : cells.pixels) {
            // Gamma works in place, so it runs on a copy and the stored cell stays unchanged for
            // later rounds.
            std::copy(cell.begin(), cell.end(), first.begin());
            bool ok = is5_AdjustGamma(first.data(), cells.width, cells.height, 3, stride, kGamma, 0);
            uint8_t* from = first.data();
            uint8_t* to = second.data();
            // Each pass reads from one buffer and writes into the other, then the two are swapped
            // so that from always points at the newest result. After three passes the result sits
            // in second.
            for (int pass = 0; ok && pass < kPasses; ++pass) {
                ok = is5_BlurImage(from, cells.width, cells.height, 3, stride, to, stride, kBox, kMix, IS5_BLUR_RGB);
                std::swap(from, to);
            }
            // Return leaves both loops at once, so the peak_rss_mib counter is not set when a step
            // fails.
            if (!ok) {
                state.SkipWithError("softening failed");
                return;
            }
            benchmark::DoNotOptimize(from);
        }
        benchmark::ClobberMemory();
    }
    state.counters["peak_rss_mib"] = vb::PeakRssMiB();
}

void VipsSoftening(benchmark::State& state)
{
    const Cells& cells = GridCells();
    // A 101 x 1 mask of ones with scale 101 averages the taps. convsep applies it along rows and
    // then columns.
    VipsImage* mask = vips_image_new_matrix(kBox, 1);
    for (int i = 0; i < kBox; ++i)
        *VIPS_MATRIX(mask, i, 0) = 1.0;
    vips_image_set_double(mask, "scale", double(kBox));
    vips_image_set_double(mask, "offset", 0.0);
    std::vector<VipsImage*> inputs;
    for (const std::vector<uint8_t>& cell : cells.pixels)
        inputs.push_back(vips_image_new_from_memory_copy(cell.data(), cell.size(), int(cells.width),
                                                         int(cells.height), 3, VIPS_FORMAT_UCHAR));
    vb::MarkMemoryBaseline();
    for (auto _ : state) {
        for (VipsImage* in : inputs) {
            VipsObject* scope = VIPS_OBJECT(vips_image_new());
            // Every image stored in the scope's local array is released together when the scope is
            // unreffed. That takes 1 + 6 x 3 = 19 slots: one for gamma and six for each pass.
            VipsImage** t = reinterpret_cast<VipsImage**>(vips_object_local_array(scope, 1 + 6 * kPasses));
            bool failed = vips_gamma(in, &t[0], "exponent", kGamma, nullptr) != 0;
            VipsImage* current = t[0];
            for (int pass = 0; !failed && pass < kPasses; ++pass) {
                // Pass p uses slots 1+6p to 6+6p. Pass 0 uses t[1..6] and pass 2 uses t[13..18],
                // the last slot.
                VipsImage** s = t + 1 + 6 * pass;
                // Blur, both halves scaled by 0.5, their sum, then a cast back to 8 bits. Storing
                // the memory copy in s[5] hands it to the scope as well.
                failed = vips_convsep(current, &s[0], mask, "precision", VIPS_PRECISION_INTEGER, nullptr) ||
                         vips_linear1(s[0], &s[1], kMix, 0.0, nullptr) ||
                         vips_linear1(current, &s[2], 1.0 - kMix, 0.0, nullptr) ||
                         vips_add(s[1], s[2], &s[3], nullptr) || vips_cast_uchar(s[3], &s[4], nullptr) ||
                         // Made whole before the next pass, as ours are: a lazy chain of
                         // three wide blurs would recompute each row many times over.
                         !(s[5] = vips_image_copy_memory(s[4]));
                // The next pass blurs the result of this one, as the ping-pong buffers do in
                // VeskoSoftening.
                current = s[5];
            }
            if (failed) {
                g_object_unref(scope);
                state.SkipWithError(vips_error_buffer());
                break;
            }
            size_t size = 0;
            // Writing to memory forces the whole lazy chain to be computed. The buffer is freed at
            // once, since only the time matters.
            void* mem = vips_image_write_to_memory(current, &size);
            g_free(mem);
            g_object_unref(scope);
        }
    }
    // The inputs and the mask outlive the timed loop and are released only here.
    for (VipsImage* in : inputs)
        g_object_unref(in);
    g_object_unref(mask);
    state.counters["peak_rss_mib"] = vb::PeakRssMiB();
}

}  // namespace

BENCHMARK(VeskoSoftening)->Name("saver_softening/vesko")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VipsSoftening)->Name("saver_softening/libvips")->Unit(benchmark::kMillisecond)->UseRealTime();
