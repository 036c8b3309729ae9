// A cell or strip blended in over what the screen shows, frame by frame.
#include "action/action_draw.h"

#include "imaging/is5.h"

namespace {

long long Microseconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Whole seconds and the rest apart: counts times a million overflow after
    // days of uptime.
    const long long seconds = now.QuadPart / frequency.QuadPart, rest = now.QuadPart % frequency.QuadPart;
    return seconds * 1000000 + rest * 1000000 / frequency.QuadPart;
}

}  // namespace

void CrossFadeCell(HDC dc, int x, int y, HBITMAP bitmap, int width, int height, double startOpacity,
                   double endOpacity, int frameMilliseconds)
{
    if (!dc || !bitmap || width <= 0 || height <= 0)
        return;
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const SIZE_T bytes = SIZE_T(width) * SIZE_T(height) * 3;
    BYTE* picture = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
    BYTE* screen = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    const int32_t stride = int32_t(w * 3);
    // The read-back counts toward the frames' work: the mean frame is
    // (conversions + blends + draws) / frames.
    long long work = Microseconds();
    long long frames = 0;
    const bool converted = picture && screen && is5_HBITMAPToRGB(bitmap, display ? display : dc, nullptr, picture) &&
                           gActionSeams.readScreen(dc, x, y, w, h, screen);
    work = Microseconds() - work;
    if (converted) {
        bool overrun = false;
        for (double opacity = startOpacity; opacity < 0.9;) {
            const DWORD started = gActionSeams.now();
            const long long frameStart = Microseconds();
            // Each frame blends into the previous frame's result.
            if (is5_OverlayImage(screen, width, height, 3, stride, picture, width, height, stride, 0, 0, opacity,
                                 0.0, overrun ? 0 : 1, 0)) {
                if (!is5_DrawRGB(dc, screen, w, h, uint32_t(stride), x, y, nullptr))
                    break;
                ++frames;
                work += Microseconds() - frameStart;
                gActionSeams.frameDrawn();
            }
            const DWORD took = gActionSeams.now() - started;
            if (took < DWORD(frameMilliseconds))
                gActionSeams.wait(DWORD(frameMilliseconds) - took + 2);
            else
                overrun = true;
            opacity += overrun ? 0.1 : 0.025;
            if (ActionClosing() || !(opacity < endOpacity))
                break;
        }
    }
    if (frames) {
        gFadeTiming.frames += frames;
        gFadeTiming.microseconds += work;
    }
    if (picture)
        GlobalFree(picture);
    if (screen)
        GlobalFree(screen);
    if (display)
        DeleteDC(display);
    BlitBitmapRegion(dc, x, y, bitmap, 0, 0, width, height);
    gActionSeams.frameDrawn();
}
