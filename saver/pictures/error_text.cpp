// The imaging library's English error texts, for the saver's log lines: the
// saver keeps its own table, as it sees the library only through is5.h.
#include "saver/pictures/error_text.h"

#include <cstdio>

namespace {

// Indexed by the library's error code. The entries for 0 and 57 are null, so those codes have no
// text.
const char* const kTexts[] = {
    nullptr,
    "out of memory",
    "error on file open",
    "error on file read",
    "error on file write",
    "bad user param",
    "bad BMP file",
    "some RLE variations are not supported",
    "bad GIF version number",
    "bad JPG file",
    "error with device context",
    "problem with a GetDIBits call",
    "bad GIF file",
    "resource not found",
    "callback returned FALSE - operation aborted",
    "invalid PNG file",
    "internal PNG lib behavior",
    "misc unexpected behavior error",
    "trouble creating a font object",
    "misc internal TIFF error",
    "invalid TIFF file",
    "this will not read TIFF-LZW images",
    "invalid PCX image",
    "a call to the fn CreateCompatibleBitmap failed",
    "end of an image while using single-line de/compression",
    "error during a call to GetDIBits",
    "device does not support an operation required by this function",
    "invalid windows metafile",
    "the file was not of the requested bit-depth",
    "a call to BitBlt failed.",
    "output buffer is too small for this operation",
    "not enough room in the output palette to store the colors from this image",
    "Invalid TGA File",
    "No TGA Thumbnail in the file",
    "reserved value",
    "a call to the fn CreateDIBitmap failed",
    "LZW de/compression is not permitted",
    "a call to SelectObject has failed (DC does not support this operation?)",
    "the HISSRC or HISDEST object passed into the function does appear to be valid",
    "the function is obsolete",
    "a call to CreateDIBSection failed",
    "a call to SetWinMetaFileBits failed (95/98 only)",
    "a call to GetEnhMetaFileBits\tor GetWinMetaFileBits failed",
    "apparently invalid PAX password",
    "invalid PAX file",
    "this function is not supported in this build (see DLL build options)",
    "invalid PSD (Photoshop) file",
    "this Photoshop sub-format is not supported",
    "decryption error - possible bad password for encrypted files",
    "encryption failed",
    "compression failed",
    "decompression error - possible bad password for encrypted files",
    "invalid TLA file. may indicate incorrect password",
    "invalid or unsupported WBMP (Wireless Bitmap) image.",
    "IS does not support reading this TIFF tag",
    "IS was not able to allocate thread-local storage. this is a severe low-memory condition.",
    "invalid EXIF format",
    nullptr,
    "invalid IPTC format",
    "no IPTC tag was found with the given ID",
    "can't read interlaced PNGs one line at a time",
    "can't warp to or from a non-convex polygon",
    "unable to determine polygon transformation matrix",
    "invalid PhotoCD image",
    "image is a PhotoCD index file, not a single image",
    "EXIF data does not contain a thumbnail",
    "the requested data is not in the PNG file",
    "unable to parse the Photoshop resource",
    "output image was too small for the requested filter type",
    "error initializing zLib for de/compression",
    "error in zLib de/compression",
    "processor does not support the requested operation",
};
// Pins the table to 72 entries, which the bound in ImagingErrorText relies on; a new code means
// changing both.
static_assert(sizeof kTexts / sizeof kTexts[0] == 72, "codes 0 to 71");

// One buffer for every call, so each returned text is overwritten by the next call and must be
// used or copied first.
char gErrorText[256];

}  // namespace

// Returns the shared buffer for any int, never null.
const char* ImagingErrorText(int code)
{
    // Checks the range before indexing: 0, negatives, 72 and up, and the null entry 57 all give
    // "-!-", while 71 gives the last entry.
    const char* text = code > 0 && code < 72 && kTexts[code] ? kTexts[code] : "-!-";
    // The text goes in through "%s", never as the format itself, and is cut at 255 characters plus
    // the terminator.
    std::snprintf(gErrorText, sizeof gErrorText, "%s", text);
    return gErrorText;
}
