// The saver's file-type table: fifteen rows, first match wins. GIF, Photo CD,
// PNM and TLA have no row, so the saver skips such files.
#include "saver/pictures/choose_picture.h"

namespace {

struct ReaderRow {
    int readerType;
    int fileType;
    const char* extension;   // kept with its row, not used for the choice
};

const ReaderRow kReaderRows[15] = {
    {0, 0, ""},       {6, 1, ".BMP"},   {1, 3, ".JPG"},   {1, 3, ".JPEG"},  {3, 4, ".PNG"},
    {9, 5, ".PCX"},   {12, 6, ".TIF"},  {12, 6, ".TIFF"}, {19, 7, ".WMF"},  {23, 8, ".EMF"},
    {20, 10, ".PSD"}, {24, 13, ".WBMP"}, {16, 14, ".TGA"}, {25, 17, ".JP2"}, {25, 17, ".J2K"},
};

}  // namespace

int SaverReaderTypeOfFileType(int fileType)
{
    for (const ReaderRow& row : kReaderRows)
        if (row.fileType == fileType)
            return row.readerType;
    return SAVER_READER_UNKNOWN;
}
