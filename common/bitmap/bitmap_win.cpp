/*
 * Small GDI helpers over bitmaps and files. The helpers that draw, copy, convert or mask a bitmap
 * check it with GetBitmapInfo, and every DC or mask bitmap they make goes through the gBitmapGdi
 * table and is freed before they return, so tests can swap the table and count what stays open.
 * SaveBitmapAsJpeg converts the whole bitmap to packed 24-bit RGB with is5 and then writes part of
 * it as a JPEG; the rest blit, copy, size or mask bitmaps, or read a file's write time.
 */
#include "common/bitmap/bitmap.h"

#include <cstdint>
#include <cstdlib>

#include "imaging/is5.h"

// Holds the real GDI functions by default; the GUI tests replace it with counting wrappers.
BitmapGdiCalls gBitmapGdi = {GetDC, ReleaseDC, CreateCompatibleDC, DeleteDC, CreateBitmap, DeleteObject};

namespace {

// True only for a non-null handle whose GetObjectA fills a whole BITMAP with width above 0 and
// height not 0; the height may be negative, and callers use its absolute value.
bool GetBitmapInfo(HBITMAP bitmap, BITMAP* info)
{
    return bitmap && GetObjectA(bitmap, sizeof(*info), info) == sizeof(*info) && info->bmWidth > 0 &&
           info->bmHeight != 0;
}

}  // namespace

int SaveBitmapAsJpeg(HBITMAP bitmap, int width, int height, const char* path)
{
    BITMAP info;
    if (!path || width <= 0 || height <= 0 || !GetBitmapInfo(bitmap, &info))
        return 0;
    // The conversion fills the bitmap's whole size, so the buffer must hold
    // that, whatever part of it the thumbnail takes.
    LONG bitmapHeight = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    if (width > info.bmWidth || height > bitmapHeight)
        return 0;
    // Rows are packed at 3 bytes a pixel. The 64-bit math keeps the check from wrapping: a 30000 x
    // 30000 bitmap needs 2,700,000,000 bytes, above 0x7FFFFFFF, and is refused.
    uint64_t stride = (uint64_t)info.bmWidth * 3;
    uint64_t bytes = stride * (uint64_t)bitmapHeight;
    if (bytes > 0x7FFFFFFF)
        return 0;
    void* pixels = calloc((size_t)bytes, 1);
    if (!pixels)
        return 0;
    // Convert before the sink exists, so a failure leaves no file.
    HDC screen = gBitmapGdi.getDC(nullptr);
    // The screen DC is released right after the conversion, before any file is opened.
    BOOL converted = screen && is5_HBITMAPToRGB(bitmap, screen, nullptr, pixels);
    if (screen)
        gBitmapGdi.releaseDC(nullptr, screen);
    if (converted) {
        if (HISDEST sink = is5_OpenFileDest(path, 0)) {
            // Writes only the top-left width x height. The stride stays the full bitmap's, so each
            // row is read from where the conversion put it.
            is5_WriteJPG(sink, pixels, (uint32_t)width, (uint32_t)height, 24, (uint32_t)stride, 40, nullptr, 0);
            // Success is read from the library's last error because the write's return value is
            // not used; after a failed write the sink is closed before the partial file is
            // deleted.
            bool written = ISGetLastError() == 0;
            is5_CloseDest(sink);
            if (!written)
                DeleteFileA(path);
        }
    }
    free(pixels);
    // Returns 0 on success and on failure alike; only the file shows the outcome.
    return 0;
}

void GetBitmapSize(HBITMAP bitmap, RECT* rect)
{
    if (!rect)
        return;
    BITMAP info;
    // Zeroed first, so a null or unreadable bitmap gives an empty rectangle. bmHeight is copied as
    // given, so a negative height becomes a negative bottom.
    SetRect(rect, 0, 0, 0, 0);
    if (bitmap && GetObjectA(bitmap, sizeof(info), &info) == sizeof(info)) {
        rect->right = info.bmWidth;
        rect->bottom = info.bmHeight;
    }
}

void BlitBitmap(HDC dc, int x, int y, HBITMAP bitmap)
{
    BITMAP info;
    if (!dc || !GetBitmapInfo(bitmap, &info))
        return;
    HDC memory = gBitmapGdi.createCompatibleDC(dc);
    if (!memory)
        return;
    // If the bitmap cannot be selected, nothing is drawn, but the memory DC is still deleted.
    if (HGDIOBJ old = SelectObject(memory, bitmap)) {
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    gBitmapGdi.deleteDC(memory);
}

void BlitBitmapToWindow(HWND window, int x, int y, HBITMAP bitmap)
{
    if (!window || !bitmap)
        return;
    HDC dc = gBitmapGdi.getDC(window);
    if (!dc)
        return;
    BlitBitmap(dc, x, y, bitmap);
    gBitmapGdi.releaseDC(window, dc);
}

int CopyBitmapToBitmap(HBITMAP destination, HBITMAP source)
{
    BITMAP to, from;
    if (!GetBitmapInfo(destination, &to) || !GetBitmapInfo(source, &from))
        return 0;
    HDC screen = gBitmapGdi.getDC(nullptr);
    if (!screen)
        return 0;
    HDC target = gBitmapGdi.createCompatibleDC(screen);
    HDC origin = gBitmapGdi.createCompatibleDC(screen);
    int done = 0;
    if (target && origin) {
        HGDIOBJ oldTarget = SelectObject(target, destination);
        HGDIOBJ oldOrigin = SelectObject(origin, source);
        // Copies only the source's size from (0, 0); destination pixels outside that area keep
        // their values.
        if (oldTarget && oldOrigin)
            done = BitBlt(target, 0, 0, from.bmWidth, from.bmHeight < 0 ? -from.bmHeight : from.bmHeight, origin, 0,
                          0, SRCCOPY) ? 1 : 0;
        // Each DC gets its original object back before it is deleted, but only where the select
        // succeeded.
        if (oldTarget)
            SelectObject(target, oldTarget);
        if (oldOrigin)
            SelectObject(origin, oldOrigin);
    }
    if (target)
        gBitmapGdi.deleteDC(target);
    if (origin)
        gBitmapGdi.deleteDC(origin);
    // The screen DC is released on every path once getDC has succeeded.
    gBitmapGdi.releaseDC(nullptr, screen);
    return done;
}

HBITMAP CreateMaskBitmap(HBITMAP bitmap)
{
    BITMAP info;
    if (!GetBitmapInfo(bitmap, &info))
        return nullptr;
    LONG height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    // Monochrome rows are padded to 16 bits; all zero is an opaque mask.
    uint64_t bytes = ((uint64_t)info.bmWidth + 15) / 16 * 2 * (uint64_t)height;
    if (bytes > 0x7FFFFFFF)
        return nullptr;
    void* bits = calloc((size_t)bytes, 1);
    if (!bits)
        return nullptr;
    // The calloc buffer gives an all-zero 1-plane, 1-bit bitmap; the buffer is freed right after
    // the call.
    HBITMAP mask = gBitmapGdi.createBitmap(info.bmWidth, height, 1, 1, bits);
    free(bits);
    return mask;
}

int GetFileWriteTime(const char* path, FILETIME* time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A missing file, a null path or a null time gives 0 and writes nothing to `time`.
    if (!path || !time || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    *time = data.ftLastWriteTime;
    return 1;
}
