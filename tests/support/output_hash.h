// Pinning an operation's output: a picture made the same way everywhere and a
// 64-bit hash of the bytes that come out, so a faster kernel can be shown to
// give today's bytes.
#pragma once

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace vt {

// FNV-1a over the bytes.
inline uint64_t Fnv1a64(const void* data, size_t n, uint64_t hash = 0xCBF29CE484222325ull)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        hash ^= p[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

inline std::string HashText(uint64_t hash)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016" PRIX64, hash);
    return text;
}

// The vector paths the library's kernels can take, by the cap each sets in
// "VESKO_SIMD" (nullptr: none, the widest the processor has). A cap above
// what the processor has runs its best path again.
constexpr const char* kSimdCaps[] = {"sse2", "avx2", nullptr};

// Sets or clears the cap for the library calls that follow.
inline void SetSimdCap(const char* cap)
{
#ifdef _WIN32
    _putenv((std::string("VESKO_SIMD=") + (cap ? cap : "")).c_str());
#else
    if (cap)
        setenv("VESKO_SIMD", cap, 1);
    else
        unsetenv("VESKO_SIMD");
#endif
}

inline const char* SimdCapName(const char* cap) { return cap ? cap : "widest"; }

// Samples below `limit` (256 or 65536) that look like a photograph to a
// filter: smooth gradients, a bright disc, hard-edged bars and fine noise.
// Integer arithmetic only, so every build makes the same picture.
template <typename T>
std::vector<T> PhotoLikeSamples(uint32_t width, uint32_t height, uint32_t channels, uint32_t limit, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<T> v(size_t(width) * height * channels);
    const int64_t cx = width / 3, cy = height / 2, r2 = int64_t(width) * height / 8 + 1;
    size_t i = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < channels; ++c) {
                int64_t s = int64_t(x) * (60 + 30 * c) / (width + 1) + int64_t(y) * (90 - 20 * c) / (height + 1);
                const int64_t dx = int64_t(x) - cx, dy = int64_t(y) - cy;
                if (dx * dx + dy * dy < r2)
                    s += 80 - (dx * dx + dy * dy) * 60 / r2;
                if ((x / 7 + c) % 5 == 0 && y % 11 < 6)
                    s = 235 - s / 4;
                s += int64_t(random() % 17) - 8;
                s = s < 0 ? 0 : (s > 255 ? 255 : s);
                if (limit > 256)
                    s = std::min<int64_t>(s * 257 + int64_t(random() % 257), limit - 1);
                v[i++] = T(s);
            }
    return v;
}

}  // namespace vt
