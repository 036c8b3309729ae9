/*
 * Checks ImagingErrorText on sample codes: the first and last real ones, the neighbours of the
 * null entry 57, and 0, negative and too-large codes, which must all give "-!-".
 */
#include "saver/pictures/error_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(SaverErrorText, CodesGiveTheLibraryTextsAndOthersAMark)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {1, "out of memory"},
        {3, "error on file read"},
        {14, "callback returned FALSE - operation aborted"},
        {23, "a call to the fn CreateCompatibleBitmap failed"},
        {56, "invalid EXIF format"},
        {58, "invalid IPTC format"},
        {71, "processor does not support the requested operation"},
        {57, "-!-"},
        {0, "-!-"},
        {-1, "-!-"},
        {72, "-!-"},
        {1000000, "-!-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(ImagingErrorText(c.code)), c.text) << c.code;
}
