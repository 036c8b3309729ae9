// The catalogue's portable half: lines to records, the file step under
// failures at every step, and the page's walks.
#include "online/catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/picturedb/picture_file_memory.h"

namespace {

// Parses into a fresh vector, so each call shows only the records of its own text.
std::vector<uint8_t> Parse(const std::string& text)
{
    std::vector<uint8_t> records;
    ParseOnlineCatalog((const uint8_t*)text.data(), text.size(), &records);
    return records;
}

// 48 bytes: stamp and theme little-endian, the id and zeros.
std::vector<uint8_t> Record(uint32_t stamp, uint32_t theme, const std::string& id)
{
    std::vector<uint8_t> bytes(ONLINE_RECORD_SIZE, 0);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = (uint8_t)(stamp >> (8 * i));
        bytes[4 + i] = (uint8_t)(theme >> (8 * i));
    }
    // The id is copied without its terminator; the vector's zero bytes after it stand for the
    // record's padding.
    memcpy(bytes.data() + 8, id.data(), id.size());
    return bytes;
}

TEST(CatalogParse, ALineGivesItsStampThemeAndIdWhateverItsEnding)
{
    // 2010-06-07 is day 158: 2010 * 525600 + 158 * 1440 + 1439.
    const uint8_t head[8] = {0x9F, 0xBB, 0xFB, 0x3E, 0x03, 0x00, 0x00, 0x00};
    // The same record must come from an LF ending, a CR LF ending, no ending at all, and blanks
    // around the id followed by a CR.
    for (const char* text : {"20100607,3,abc.jpg\n", "20100607,3,abc.jpg\r\n", "20100607,3,abc.jpg",
                             "20100607,3,  abc.jpg \r\n"}) {
        const std::vector<uint8_t> records = Parse(text);
        ASSERT_EQ((size_t)ONLINE_RECORD_SIZE, records.size()) << text;
        EXPECT_EQ(0, memcmp(records.data(), head, 8)) << text;
        EXPECT_EQ(0, memcmp(records.data() + 8, "abc.jpg", 7)) << text;
        // Byte 15 is the first one after the seven id characters at offset 8; every byte from
        // there on must be zero.
        for (int i = 15; i < ONLINE_RECORD_SIZE; ++i)
            EXPECT_EQ(0, records[i]) << text << " byte " << i;
    }
}

TEST(CatalogParse, StampsFollowTheFormulaAcrossTheYear)
{
    const struct {
        const char* line;
        uint32_t stamp;
        uint32_t theme;
    } cases[] = {
        {"19000101,0,a", 1900u * 525600 + 1 * 1440 + 1439, 0},
        {"20001231,7,a", 2000u * 525600 + 366 * 1440 + 1439, 7},        // leap year
        {"20040229,-2,a", 2004u * 525600 + 60 * 1440 + 1439, (uint32_t)-2},
        {"22001231,1000,a", 2200u * 525600 + 365 * 1440 + 1439, 1000},   // 2200 is no leap year
        {"20100607,99999999999,a", 2010u * 525600 + 158 * 1440 + 1439, 0x7FFFFFFF},
    };
    // The cases reach both year limits, the last day of a leap year and of a non-leap year, 29
    // February, a negative theme stored as its two's-complement bits, and a theme clamped at
    // 0x7FFFFFFF.
    for (const auto& c : cases)
        EXPECT_EQ(Record(c.stamp, c.theme, "a"), Parse(c.line)) << c.line;
}

TEST(CatalogParse, ALongIdIsCutTo59ThenTo39)
{
    std::string id60;
    for (int i = 0; i < 60; ++i)
        id60 += (char)('a' + i % 26);
    const std::vector<uint8_t> records = Parse("20100607,3," + id60 + "\n");
    ASSERT_EQ((size_t)ONLINE_RECORD_SIZE, records.size());
    // 1056684959 is the stamp for 2010-06-07; only the first 39 of the 60 letters reach the
    // record.
    EXPECT_EQ(Record(1056684959, 3, id60.substr(0, 39)), records);
    // Blanks within the first 59 characters are trimmed before the cut to 39.
    const std::vector<uint8_t> padded = Parse("20100607,3,          " + id60 + "\n");
    // Ten blanks use up ten of the 59 kept characters, which leaves 49 letters, still more than
    // the 39 that are kept.
    EXPECT_EQ(Record(1056684959, 3, id60.substr(0, 39)), padded);
}

TEST(CatalogParse, LinesWithoutARealDateOrASafeIdAreSkipped)
{
    for (const char* line : {"20101301,1,x.jpg", "20100230,1,x.jpg", "2010,1,x.jpg", "", "\r",
                             "20100607,1,..\\x.jpg", "20100607,1,../x", "20100607,1,CON.jpg", "20100607,1,a b.jpg",
                             "18991231,1,x.jpg", "22010101,1,x.jpg", "20100600,1,x.jpg", "20100607,1,",
                             "20100607,1", "20100607", "garbage", "20100607,1,x.jpg.", "20100607,1,C:x.jpg"}) {
        // Each line is tried with and without an LF: a bad month or day, a year outside 1900-2200,
        // short or missing fields, an empty id, and ids that IsValidOnlineId rejects.
        EXPECT_TRUE(Parse(std::string(line) + "\n").empty()) << line;
        EXPECT_TRUE(Parse(line).empty()) << line;
    }
    // Skipped lines take nothing from their neighbours.
    EXPECT_EQ(Parse("20100607,3,abc.jpg\n20100608,4,d.jpg"),
              Parse("20100607,3,abc.jpg\n\n20101301,1,x.jpg\r\n20100608,4,d.jpg"));
}

TEST(CatalogParse, AFullCatalogueGivesOneRecordPerLine)
{
    std::string text;
    int lines = 0;
    for (;;) {
        char line[64];
        // Each line is 24 bytes with a day of 1..28 and a real month, so 2666 lines fill 63984 of
        // the 64000 bytes that count.
        snprintf(line, sizeof(line), "2010%02d%02d,%d,p%06d.jpg\r\n", 1 + lines % 12, 1 + lines % 28, lines % 9, lines);
        if (text.size() + strlen(line) > ONLINE_CATALOG_TEXT_MAX)
            break;
        text += line;
        ++lines;
    }
    const std::vector<uint8_t> records = Parse(text);
    ASSERT_EQ((size_t)lines * ONLINE_RECORD_SIZE, records.size());
    const std::vector<OnlineCatalogRecord> decoded = DecodeOnlineRecords(records.data(), records.size());
    char id[16];
    snprintf(id, sizeof(id), "p%06d.jpg", lines - 1);
    // The last line's id and theme show that the tail of a full-size text is parsed as well.
    EXPECT_STREQ(id, decoded.back().id);
    EXPECT_EQ((lines - 1) % 9, decoded.back().theme);
}

class CatalogFile : public ::testing::Test {
protected:
    void SetUp() override { InitMemoryPictureFiles(&files_); }
    void TearDown() override { FreeMemoryPictureFiles(&files_); }

    // Replaces the bytes of the text file in the memory file set under kText.
    void PutText(const std::string& text) { files_.files[kText] = std::vector<uint8_t>(text.begin(), text.end()); }

    static constexpr const char* kText = "C:\\temp\\~KV1.tmp";
    static constexpr const char* kCatalogue = "C:\\data\\onlinefotos.dat";
    // kWork is the work file's name in the catalogue's folder; the tests check that no file of
    // that name is left behind.
    static constexpr const char* kWork = "C:\\data\\" ONLINE_CATALOG_WORK_NAME;
    MemoryPictureFiles files_;
};

TEST_F(CatalogFile, WritesTheRecordsOfTheText)
{
    PutText("20100607,3,abc.jpg\n20101301,1,x.jpg\n20100608,4,d.jpg");
    // 480 bytes of 7 stand for an old catalogue of ten records, all of which must be replaced.
    files_.files[kCatalogue] = std::vector<uint8_t>(480, 7);
    EXPECT_EQ(1, ConvertOnlineCatalogIn(&files_.ops, kText, kCatalogue));
    // The skipped line with month 13 leaves two records, the same as parsing the two good lines
    // alone.
    EXPECT_EQ(Parse("20100607,3,abc.jpg\n20100608,4,d.jpg\n"), files_.files[kCatalogue]);
    EXPECT_EQ(0u, files_.files.count(kWork));
    EXPECT_TRUE(files_.handles.empty());
    // An empty catalogue makes an empty file; a missing text changes nothing.
    PutText("");
    EXPECT_EQ(1, ConvertOnlineCatalogIn(&files_.ops, kText, kCatalogue));
    EXPECT_TRUE(files_.files[kCatalogue].empty());
    files_.files[kCatalogue] = {9};
    // A text of only blanks counts as empty too, so it empties the catalogue rather than keeping
    // it.
    PutText("\r\n");
    EXPECT_EQ(1, ConvertOnlineCatalogIn(&files_.ops, kText, kCatalogue));
    EXPECT_TRUE(files_.files[kCatalogue].empty());
    // A missing text, or one without a single catalogue line (an error page
    // the server sent with 200), changes nothing.
    files_.files[kCatalogue] = {1, 2, 3};
    PutText("<html><body>Wartung</body></html>\n");
    // The page has no catalogue line and is not blank, so the call fails and the old bytes stay.
    EXPECT_EQ(0, ConvertOnlineCatalogIn(&files_.ops, kText, kCatalogue));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), files_.files[kCatalogue]);
    EXPECT_EQ(0u, files_.files.count(kWork));
    files_.files.erase(kText);
    // With the text file gone, the read fails before any work file is made.
    EXPECT_EQ(0, ConvertOnlineCatalogIn(&files_.ops, kText, kCatalogue));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), files_.files[kCatalogue]);
}

TEST_F(CatalogFile, AFailureAtAnyStepLeavesTheOldCatalogueByteIdentical)
{
    // 200 lines: several writes, so one of them fails mid-file.
    std::string text;
    // 200 records make 9600 bytes; at 3072 bytes per write that is three full writes and one of
    // 384.
    for (int i = 0; i < 200; ++i)
        text += "20100607," + std::to_string(i % 5) + ",p" + std::to_string(i) + ".jpg\n";
    const std::vector<uint8_t> old = Parse("20090101,1,old.jpg\n20090102,2,older.jpg\n");
    int failures = 0;
    for (int failAt = 1;; ++failAt) {
        // The files and the step count are reset each round, so step failAt is counted from the
        // same start every time.
        files_.files.clear();
        files_.steps = 0;
        PutText(text);
        files_.files[kCatalogue] = old;
        files_.failAt = failAt;
        const int result = ConvertOnlineCatalogIn(&files_.ops, kText, kCatalogue);
        EXPECT_EQ(0u, files_.files.count(kWork)) << failAt;
        EXPECT_TRUE(files_.handles.empty()) << failAt;
        if (result) {
            // A success must mean that failAt lay beyond the last step; a success with failAt
            // inside the steps would mean a failure was ignored.
            EXPECT_GT(files_.failAt, files_.steps) << "a failed step went unnoticed";
            EXPECT_EQ(Parse(text), files_.files[kCatalogue]);
            break;
        }
        ++failures;
        EXPECT_EQ(old, files_.files[kCatalogue]) << failAt;
        // Bounds the loop in case the conversion keeps failing.
        ASSERT_LT(failAt, 100);
    }
    // Open, size and read of the text; open, four writes, flush of the work file; replace.
    EXPECT_EQ(10, failures);
}

std::vector<OnlineCatalogRecord> Themes(const std::vector<int>& themes)
{
    // Records carry only a theme and the stamp 1000 + index; their ids stay zero.
    std::vector<OnlineCatalogRecord> records(themes.size());
    for (size_t i = 0; i < themes.size(); ++i) {
        records[i] = OnlineCatalogRecord{};
        records[i].theme = themes[i];
        records[i].stamp = (int32_t)(1000 + i);
    }
    return records;
}

TEST(ShowWalk, FindsTheNextRecordOfTheThemeTurningAtBothEnds)
{
    const std::vector<OnlineCatalogRecord> records = Themes({1, 2, 1, 1, 2});
    const struct {
        int filter, current, direction;
        int found, direction_after;
    } cases[] = {
        {0, 3, 1, 3, 1},     // no filter: the current record
        {2, 0, 1, 1, 1},     // forward to the next of theme 2
        {2, 2, 1, 4, 1},
        {2, 4, -1, 4, -1},
        {2, 3, -1, 1, -1},   // back
        {1, 4, 1, 3, -1},    // past the end: turns, then back
        {2, 0, -1, 1, 1},    // before the start: turns, then forward
        {3, 0, 1, -1, 1},    // no record of the theme
        {1, 5, 1, -1, 1},    // past the end: nothing read
        {1, -1, -1, -1, -1},
    };
    // In case {1, 4, 1}, record 4 has theme 2, so the walk runs past the end, turns to -1 and
    // stops at 3; a current outside 0..4 gives -1.
    for (const auto& c : cases) {
        int current = c.current, direction = c.direction;
        const int found = WalkOnlineShow(records.data(), (int)records.size(), c.filter, &current, &direction);
        EXPECT_EQ(c.found, found) << c.filter << " from " << c.current;
        // Only a found record puts current on it and settles the direction; after -1 neither is
        // checked.
        if (found >= 0) {
            EXPECT_EQ(found, current);
            EXPECT_EQ(c.direction_after, direction) << c.filter << " from " << c.current;
        }
    }
    int current = 0, direction = 1;
    // An empty catalogue gives -1 even with no filter.
    EXPECT_EQ(-1, WalkOnlineShow(nullptr, 0, 0, &current, &direction));
}

TEST(ShowWalk, TheFirstNewRecordFollowsTheLastOneBeforeTheMark)
{
    const std::vector<OnlineCatalogRecord> records = Themes({1, 1, 1, 1});   // stamps 1000..1003
    const struct {
        int64_t lastPO;
        int first;
    } cases[] = {{0, 0}, {1000, 0}, {1001, 1}, {1003, 3}, {1004, 4}, {0xFFFFFFFFLL, 4}};
    // With stamps 1000..1003, a lastPO of 1001 has record 0 before it, so record 1 is the first
    // new one; 1000 has none before it, giving 0; 1004 and above give 4.
    for (const auto& c : cases)
        EXPECT_EQ(c.first, FirstNewOnlineRecord(records.data(), (int)records.size(), c.lastPO)) << c.lastPO;
    // With no records the result is 0, whatever the mark.
    EXPECT_EQ(0, FirstNewOnlineRecord(nullptr, 0, 5000));
}

}  // namespace
