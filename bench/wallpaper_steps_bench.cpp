// The desktop picture's build step by step, one thread, so that the time of
// the whole (pipeline_bench.cpp) can be laid out by step: each case runs one
// step on what the step before made from the 24 MP JPEG, at 1920x1080 and
// 3840x2160. Steps a record may skip (tone, saturation, dither, fit's
// overlay) run with typical values: brightness 10 and contrast 20 percent,
// saturation step 7, sharpness 2.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/pictures/wallpaper_geometry.h"
#include "common/pictures/wallpaper_tables.h"
#include "imaging/core/io.h"
#include "imaging/is5.h"
#include "inputs.h"

namespace {

// This flag is passed to each step and, in Unsharp, OR'd with IS5_BLUR_RGB.
constexpr int32_t kOneThread = IS5_NO_SPLIT;

struct Screen {
    int32_t width, height;
};

// Tiny mode turns 1920x1080 into 32x18 and 3840x2160 into 64x36.
Screen ScreenOf(int32_t width, int32_t height)
{
    return vb::Tiny() ? Screen{width / 60, height / 60} : Screen{width, height};
}

// The decoded picture and its scaled, cut copy for one screen.
struct Stages {
    // w and h are the decoder's size. decoded holds packed RGB, w x h x 3 bytes.
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> decoded;
    // size carries the scaled size and the cut: its left, top, keptWidth and keptHeight.
    WallpaperSize size = {};
    std::vector<uint8_t> kept;
};

// Each screen's stages are built once, on first use, and kept for later cases. A width above 2000
// picks slot 1, so 3840 uses slot 1 and 1920 uses slot 0.
const Stages& StagesFor(Screen s)
{
    static std::unique_ptr<Stages> cached[2];
    // slot is a reference into the cache, so the reset below stores the new Stages there.
    std::unique_ptr<Stages>& slot = cached[s.width > 2000 ? 1 : 0];
    if (slot)
        return *slot;
    slot.reset(new Stages);
    Stages& st = *slot;
    const std::vector<uint8_t>& file = vb::PhotoJpeg(24);
    HISSRC src = is5_OpenMemorySource(file.data(), int32_t(file.size()));
    void* pixels = is5_ReadImage(src, &st.w, &st.h, 0, 0);
    is5_CloseSource(src);
    // When the decode fails, the stages are returned with empty vectors and stay in the cache.
    if (!pixels)
        return st;
    // The decoder's GlobalAlloc block is copied into a vector and freed right away, so the cache
    // owns only vectors.
    st.decoded.assign(static_cast<uint8_t*>(pixels), static_cast<uint8_t*>(pixels) + size_t(st.w) * st.h * 3);
    GlobalFree(pixels);
    ComputeWallpaperSize(st.w, st.h, s.width, s.height, true, &st.size);
    std::vector<uint8_t> scaled(size_t(st.size.scaledWidth) * st.size.scaledHeight * 3);
    is5_ResizeImage(st.decoded.data(), int32_t(st.w), int32_t(st.h), int32_t(st.w * 3), scaled.data(),
                    st.size.scaledWidth, st.size.scaledHeight, st.size.scaledWidth * 3, 3, IS5_RESIZE_BICUBIC,
                    kOneThread);
    st.kept.resize(size_t(st.size.keptWidth) * st.size.keptHeight * 3);
    // The RECT is left, top, right, bottom, where right = left + keptWidth, so the cut is exactly
    // keptWidth x keptHeight.
    const RECT middle = {st.size.left, st.size.top, st.size.left + st.size.keptWidth,
                         st.size.top + st.size.keptHeight};
    // The destination stride is keptWidth x 3, which matches the size kept was given above.
    is5_CropImage(scaled.data(), uint32_t(st.size.scaledWidth), uint32_t(st.size.scaledHeight),
                  uint32_t(st.size.scaledWidth) * 3, st.kept.data(), uint32_t(st.size.keptWidth) * 3, &middle, 3);
    return st;
}

// The decode does not depend on the screen, so the size arguments are ignored and only one case is
// registered.
void Decode(benchmark::State& state, int32_t, int32_t)
{
    const std::vector<uint8_t>& file = vb::PhotoJpeg(24);
    for (auto _ : state) {
        HISSRC src = is5_OpenMemorySource(file.data(), int32_t(file.size()));
        uint32_t w = 0, h = 0;
        void* pixels = is5_ReadImage(src, &w, &h, 0, 0);
        is5_CloseSource(src);
        if (!pixels) {
            state.SkipWithError("is5_ReadImage failed");
            break;
        }
        GlobalFree(pixels);
    }
}

// Into a fresh zeroed block, as the builder allocates it.
void Resize(benchmark::State& state, int32_t width, int32_t height)
{
    const Stages& st = StagesFor(ScreenOf(width, height));
    const WallpaperSize& z = st.size;
    for (auto _ : state) {
        // The zeroed allocation and its free both happen inside the timed loop, so their cost is
        // part of the step's time.
        void* scaled = GlobalAlloc(GMEM_ZEROINIT, size_t(z.scaledWidth) * z.scaledHeight * 3);
        if (!is5_ResizeImage(st.decoded.data(), int32_t(st.w), int32_t(st.h), int32_t(st.w * 3), scaled,
                             z.scaledWidth, z.scaledHeight, z.scaledWidth * 3, 3, IS5_RESIZE_BICUBIC, kOneThread)) {
            state.SkipWithError("is5_ResizeImage failed");
            break;
        }
        GlobalFree(scaled);
    }
}

// Steps in place on a copy of the kept picture; the copy is not timed.
template <typename Step>
void InPlace(benchmark::State& state, int32_t width, int32_t height, Step step)
{
    const Stages& st = StagesFor(ScreenOf(width, height));
    std::vector<uint8_t> work(st.kept.size());
    for (auto _ : state) {
        // Timing pauses for the copy, so each round starts from the same kept picture and the copy
        // is not counted.
        state.PauseTiming();
        std::memcpy(work.data(), st.kept.data(), work.size());
        state.ResumeTiming();
        // Every step gets the kept size and uses a stride of width x 3, matching the packed copy.
        if (!step(work.data(), st.size.keptWidth, st.size.keptHeight)) {
            state.SkipWithError("step failed");
            break;
        }
    }
}

void Tone(benchmark::State& state, int32_t width, int32_t height)
{
    InPlace(state, width, height, [](uint8_t* p, int32_t w, int32_t h) {
        // Brightness and contrast run as two calls: brightness 0.10 first, then contrast 0.20.
        // Because of &&, the contrast call runs only if the brightness call succeeded.
        return is5_AdjustBrightnessContrast(p, w, h, 3, w * 3, 0.10, 0.0, IS5_TONE_THREE_POINTS) &&
               is5_AdjustBrightnessContrast(p, w, h, 3, w * 3, 0.0, 0.20, IS5_TONE_THREE_POINTS);
    });
}

void Saturation(benchmark::State& state, int32_t width, int32_t height)
{
    InPlace(state, width, height, [](uint8_t* p, int32_t w, int32_t h) {
        return is5_ModifyImageSaturation(p, w, h, 3, w * 3, SaturationFactor(7)) != FALSE;
    });
}

// Into a fresh zeroed work block, which takes the picture's place, as the
// builder does (the old block is freed).
void Unsharp(benchmark::State& state, int32_t width, int32_t height)
{
    InPlace(state, width, height, [](uint8_t* p, int32_t w, int32_t h) {
        int32_t threshold = 0;
        double amount = 0;
        // SharpenParameters maps sharpness 2 to a threshold and an amount, while sigma stays fixed
        // at 2.0.
        SharpenParameters(2, &threshold, &amount);
        // The result goes into work and is thrown away. Allocating and freeing work are timed, as
        // the comment above the function describes.
        void* work = GlobalAlloc(GMEM_ZEROINIT, size_t(w) * h * 3);
        const BOOL ok = is5_UnsharpMaskImage(p, w, h, 3, w * 3, work, w * 3, threshold, amount, 2.0,
                                             IS5_BLUR_RGB | kOneThread);
        GlobalFree(work);
        return ok != FALSE;
    });
}

void Dither(benchmark::State& state, int32_t width, int32_t height)
{
    InPlace(state, width, height, [](uint8_t* p, int32_t w, int32_t h) {
        // DitherToHighColor returns nothing that is checked, so this step always reports success.
        DitherToHighColor(p, w, h);
        return true;
    });
}

// Fit: the kept picture onto a background canvas of the screen's size.
void Overlay(benchmark::State& state, int32_t width, int32_t height)
{
    const Stages& st = StagesFor(ScreenOf(width, height));
    const Screen s = ScreenOf(width, height);
    // The canvas is zeroed once and reused. Each round copies the kept picture onto it at the
    // origin 0, 0.
    std::vector<uint8_t> canvas(size_t(s.width) * s.height * 3);
    for (auto _ : state) {
        if (!is5_OverlayImage(canvas.data(), s.width, s.height, 3, s.width * 3, st.kept.data(), st.size.keptWidth,
                              st.size.keptHeight, st.size.keptWidth * 3, 0, 0, 1.0, 0.0, IS5_OVERLAY_COPY,
                              kOneThread)) {
            state.SkipWithError("is5_OverlayImage failed");
            break;
        }
        benchmark::ClobberMemory();
    }
}

void WriteBmp(benchmark::State& state, int32_t width, int32_t height)
{
    const Stages& st = StagesFor(ScreenOf(width, height));
    const int32_t w = st.size.keptWidth, h = st.size.keptHeight;
    // This is the pixel bytes plus 1024 more. If the kept picture is 1920x1080, that is 6,220,800
    // + 1024 = 6,221,824 bytes.
    const size_t capacity = size_t(w) * h * 3 + 1024;
    std::unique_ptr<uint8_t[]> block(new uint8_t[capacity]);
    for (auto _ : state) {
        // A new sink is attached to the same block each round, so every write starts at the
        // block's beginning.
        CISIO_Memory sink;
        sink.AttachWrite(block.get(), int32_t(capacity), FALSE);
        // A written count of zero or less counts as failure.
        if (is5_WriteBMP(reinterpret_cast<HISDEST>(static_cast<CISIO*>(&sink)), st.kept.data(), w, h, 24, w * 3, 0,
                         nullptr, nullptr, 0) <= 0) {
            state.SkipWithError("is5_WriteBMP failed");
            break;
        }
        benchmark::ClobberMemory();
    }
}

// The tag goes into the name. For example, resize_2160p gives "wallpaper_step_resize_2160p/vesko".
#define STEP_CASE(fn, tag, w, h) \
    BENCHMARK_CAPTURE(fn, tag, w, h)->Unit(benchmark::kMillisecond)->Name("wallpaper_step_" #tag "/vesko")
// For each step, the 2160p case is registered before the 1080p one.
#define STEP_CASES(fn, step)                               \
    STEP_CASE(fn, step##_2160p, 3840, 2160);               \
    STEP_CASE(fn, step##_1080p, 1920, 1080)

STEP_CASE(Decode, decode_24mp, 0, 0);
STEP_CASES(Resize, resize);
STEP_CASES(Tone, tone);
STEP_CASES(Saturation, saturation);
STEP_CASES(Unsharp, unsharp);
STEP_CASES(Dither, dither);
STEP_CASES(Overlay, overlay);
STEP_CASES(WriteBmp, bmp_write);

}  // namespace
