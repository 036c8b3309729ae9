// A picture record's adjustments on a decoded picture, shared by the desktop
// picture and the screen saver. Portable.
#pragma once

#include "imaging/platform/winshim.h"

struct PictureRecord;

// The record's brightness, contrast, saturation and sharpness, in place on
// packed 24-bit rows (stride width x 3). A null record changes nothing.
// blurMix is the share of the blurred picture for a sharpness below 0: the
// calendar takes all of it (1.0), the screen saver half (0.5).
void ProcessImage(BYTE* pixels, int width, int height, const PictureRecord* record, double blurMix = 1.0);

// As ProcessImage, on a block from GlobalAlloc that the caller owns: the
// sharpened or blurred picture takes its place (the old block is freed)
// instead of being copied back into it.
void ProcessOwnedImage(BYTE** pixels, int width, int height, const PictureRecord* record, double blurMix = 1.0);
