// The catalogue record codec, the id rule and the paths built from ids.
#include "online/online_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The record starts with the stamp and the theme as four-byte little-endian integers, then the id,
// padded with zero bytes to the end of the record.
TEST(OnlineRecord, EncodesLittleEndianAndDecodesBack)
{
    OnlineCatalogRecord record{};
    record.stamp = 1056684959;   // 2010-06-07 23:59
    record.theme = -2;
    strcpy(record.id, "abc.jpg");
    uint8_t bytes[ONLINE_RECORD_SIZE];
    EncodeOnlineRecord(record, bytes);
    // 1056684959 is 0x3EFBBB9F, so its bytes run 9F BB FB 3E with the low byte first. The theme -2
    // is 0xFFFFFFFE in two's complement, written FE FF FF FF.
    const uint8_t head[8] = {0x9F, 0xBB, 0xFB, 0x3E, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, memcmp(bytes, head, 8));
    EXPECT_EQ(0, memcmp(bytes + 8, "abc.jpg\0", 8));
    // Bytes from 16 on, past "abc.jpg" and its NUL, must all be zero.
    for (int i = 16; i < ONLINE_RECORD_SIZE; ++i)
        EXPECT_EQ(0, bytes[i]) << i;
    OnlineCatalogRecord back;
    DecodeOnlineRecord(bytes, &back);
    EXPECT_EQ(record.stamp, back.stamp);
    EXPECT_EQ(record.theme, back.theme);
    EXPECT_STREQ("abc.jpg", back.id);
}

TEST(OnlineRecord, AnIdWithoutNulReadsAsItsFirst39Bytes)
{
    uint8_t bytes[ONLINE_RECORD_SIZE];
    // Filling with 'x' leaves no zero byte anywhere. The loop then overwrites the whole id field
    // with letters, so the decoder finds no NUL to stop at.
    memset(bytes, 'x', sizeof(bytes));
    for (int i = 0; i < ONLINE_ID_SIZE; ++i)
        bytes[8 + i] = (uint8_t)('a' + i % 26);
    OnlineCatalogRecord record;
    DecodeOnlineRecord(bytes, &record);
    // The decoder keeps the id NUL-terminated by cutting it at 39 bytes, whatever the field holds.
    EXPECT_EQ(39u, strlen(record.id));
    EXPECT_EQ(0, memcmp(record.id, bytes + 8, 39));
}

TEST(OnlineRecord, CountsWholeRecordsOnly)
{
    const struct {
        int64_t size;
        int count;
    } cases[] = {{0, 0}, {47, 0}, {48, 1}, {95, 1}, {96, 2}, {-1, 0}, {48LL * 0x7FFFFFFF + 47, 0x7FFFFFFF},
                 {(int64_t)1 << 40, 0x7FFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(c.count, OnlineRecordCount(c.size)) << c.size;
}

TEST(OnlineRecord, AcceptsOnlyPlainIdsThatNameNoDevice)
{
    const std::string longest(39, 'a'), tooLong(40, 'a');
    // Accepted ids have 1 to 39 characters and start with a letter or digit. A device name passes
    // only when more letters follow it, as in "CONX", "COM0", "LPT10" and "nul_".
    const char* good[] = {"abc.jpg", "A-b_9.JPG", longest.c_str(), "a", "9", "cons", "CONX.jpg", "COM0.txt",
                          "LPT10", "nul_", "a..b", "aux-1.jpg"};
    for (const char* id : good)
        EXPECT_TRUE(IsValidOnlineId(id)) << id;
    // These are refused: 40 characters, an empty id, a leading dot, dash or underscore, a trailing
    // dot, slashes, a colon, a space, a tab, a percent sign, a non-ASCII byte and null. So are
    // CON, NUL, COM1, LPT9, PRN and AUX in any case, alone or before an extension.
    const char* bad[] = {tooLong.c_str(), "", ".x", "x.", "..\\x", "../x", "a\\b", "c:x", "a b", "%2e", "CON",
                         "nul.jpg", "Com1.txt", "lpt9", "PRN.a.b", "AUX", "_a", "-a", "a/b", "a\tb", "\xe4.jpg",
                         "ab.", "con", nullptr};
    for (const char* id : bad)
        EXPECT_FALSE(IsValidOnlineId(id)) << (id ? id : "(null)");
}

TEST(OnlineRecord, BuildsPathsOnlyForValidIdsWithinTheLimit)
{
    char path[400];
    // The base may end with a backslash or not; either way the separator appears once.
    ASSERT_TRUE(BuildOnlinePath("C:\\data\\", kOnlineThumbnail, "abc.jpg", path, sizeof(path)));
    EXPECT_STREQ("C:\\data\\online\\thumbs\\abc.jpg", path);
    ASSERT_TRUE(BuildOnlinePath("C:\\data", kOnlinePicture, "abc.jpg", path, sizeof(path)));
    EXPECT_STREQ("C:\\data\\online\\abc.jpg", path);

    strcpy(path, "old");
    // A refused id still leaves an empty string in the buffer rather than its old contents.
    EXPECT_FALSE(BuildOnlinePath("C:\\data\\", kOnlinePicture, "..\\..\\evil", path, sizeof(path)));
    EXPECT_STREQ("", path);
    EXPECT_FALSE(BuildOnlinePath("", kOnlinePicture, "abc.jpg", path, sizeof(path)));
    EXPECT_FALSE(BuildOnlinePath("C:\\data\\", kOnlinePicture, "abc.jpg", path, 10));

    // 259 characters fit, 260 do not.
    const std::string id(39, 'i');
    // The base takes 3 + 209 + 1 = 213 characters, "online\" adds 7 and the id 39, giving 259. One
    // more 'f' gives 260 and fails, although the buffer holds 400.
    const std::string base = "C:\\" + std::string(259 - 3 - 1 - 7 - 39, 'f') + "\\";
    ASSERT_TRUE(BuildOnlinePath(base.c_str(), kOnlinePicture, id.c_str(), path, sizeof(path)));
    EXPECT_EQ(259u, strlen(path));
    const std::string longer = "C:\\" + std::string(259 - 3 - 1 - 7 - 39 + 1, 'f') + "\\";
    EXPECT_FALSE(BuildOnlinePath(longer.c_str(), kOnlinePicture, id.c_str(), path, sizeof(path)));
    // The thumbnail path adds the 7 characters of "thumbs\", so the same base and id go over the
    // limit.
    EXPECT_FALSE(BuildOnlinePath(base.c_str(), kOnlineThumbnail, id.c_str(), path, sizeof(path)));
}

TEST(OnlineRecord, TakesOnlyFilesThatStartLikeAJpeg)
{
    // A JPEG must start with FF D8 FF. The third byte counts, so two bytes are too few and FF D8
    // 00 is refused.
    const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0}, bmp[] = {'B', 'M', 0, 0}, half[] = {0xFF, 0xD8, 0x00};
    EXPECT_TRUE(LooksLikeJpeg(jpeg, 4));
    EXPECT_TRUE(LooksLikeJpeg(jpeg, 3));
    EXPECT_FALSE(LooksLikeJpeg(jpeg, 2));
    EXPECT_FALSE(LooksLikeJpeg(bmp, 4));
    EXPECT_FALSE(LooksLikeJpeg(half, 3));
    EXPECT_FALSE(LooksLikeJpeg(nullptr, 3));
}

}  // namespace
