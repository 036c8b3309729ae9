// The catalogue's records read from real files: counts of whole records,
// indexes outside the file, and the file left free for others meanwhile.
#include "online/online_record.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

// Each test gets a folder of its own and points the catalogue setting at a file inside it. The
// whole settings struct is restored afterwards.
class CatalogueFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps simultaneous runs of the same test apart.
        folder_ = vt::WindowsPath(vt::BuildPath("online_" + vt::TestName() + "_" + std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        saved_ = gSettings;
        path_ = folder_ + "\\onlinefotos.dat";
        lstrcpynA(gSettings.OnlineCatalogPath, path_.c_str(), MAX_PATH);
    }
    void TearDown() override
    {
        gSettings = saved_;
        // A failed test leaves its folder behind for inspection.
        if (!HasFailure())
            vt::DeleteFolderTree(folder_);
    }

    // Builds count encoded records, where record i has stamp 1056684959 + i, theme i and id
    // "pic<i>.jpg".
    std::vector<uint8_t> Records(int count)
    {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < count; ++i) {
            OnlineCatalogRecord r{};
            r.stamp = 1056684959 + i;
            r.theme = i;
            sprintf(r.id, "pic%d.jpg", i);
            uint8_t b[ONLINE_RECORD_SIZE];
            EncodeOnlineRecord(r, b);
            bytes.insert(bytes.end(), b, b + ONLINE_RECORD_SIZE);
        }
        return bytes;
    }

    std::string folder_, path_;
    AppSettings saved_;
};

TEST_F(CatalogueFile, CountsWholeRecordsAndReadsOnlyThoseThere)
{
    // With no catalogue file yet, the count is 0 and reading index 0 fails.
    EXPECT_EQ(0, CountOnlineRecords());
    OnlineCatalogRecord record;
    EXPECT_EQ(0, ReadOnlineRecord(&record, 0));
    const struct {
        size_t size;
        int count;
    } cases[] = {{0, 0}, {47, 0}, {48, 1}, {95, 1}, {96, 2}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Records(3);
        // Cutting three records down to 95 bytes leaves one whole record plus a partial one, and
        // the partial one is not counted.
        bytes.resize(c.size);
        ASSERT_TRUE(vt::WriteFileBytes(path_, bytes));
        EXPECT_EQ(c.count, CountOnlineRecords()) << c.size;
        EXPECT_EQ(0, ReadOnlineRecord(&record, -1)) << c.size;
        // Index count is the first one past the end and must fail, as must -1.
        EXPECT_EQ(0, ReadOnlineRecord(&record, c.count)) << c.size;
        for (int i = 0; i < c.count; ++i) {
            ASSERT_EQ(1, ReadOnlineRecord(&record, i)) << c.size;
            EXPECT_EQ(1056684959 + i, record.stamp);
            EXPECT_EQ(i, record.theme);
            EXPECT_EQ("pic" + std::to_string(i) + ".jpg", std::string(record.id));
        }
    }
}

TEST_F(CatalogueFile, AnIdWithoutNulEndsAtByte39AndTheFileStaysFreeForOthers)
{
    std::vector<uint8_t> bytes = Records(1);
    // The whole id field is overwritten with 'z', so no NUL ends it inside the field.
    memset(bytes.data() + 8, 'z', ONLINE_ID_SIZE);
    ASSERT_TRUE(vt::WriteFileBytes(path_, bytes));
    // A writer that shares only with readers, writers and deleters, as a rewrite would.
    HANDLE writer = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    OnlineCatalogRecord record;
    // The read succeeds while the writer's handle is open, so the reader's sharing mode must allow
    // write and delete access.
    ASSERT_EQ(1, ReadOnlineRecord(&record, 0));
    EXPECT_EQ(std::string(39, 'z'), std::string(record.id));
    CloseHandle(writer);
    // Nothing of ours holds the file: it can be deleted at once.
    ASSERT_EQ(1, CountOnlineRecords());
    EXPECT_TRUE(DeleteFileA(path_.c_str()));
}

}  // namespace
