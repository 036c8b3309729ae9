// The catalogue's file step on real files: a reader that holds the old file
// without sharing its deletion delays the move by up to a second; one that
// holds it longer leaves the old file whole and no work file behind.
#include "online/online.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "online/catalog.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

class ConvertCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = vt::WindowsPath(vt::BuildPath("online_" + vt::TestName() + "_" + std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        saved_ = gSettings;
        catalogue_ = folder_ + "\\onlinefotos.dat";
        text_ = folder_ + "\\~KV1.tmp";
        lstrcpynA(gSettings.OnlineCatalogPath, catalogue_.c_str(), MAX_PATH);
        const std::string text = "20100607,3,abc.jpg\r\n20100608,4,def.jpg\r\n";
        ASSERT_TRUE(vt::WriteFileBytes(text_, std::vector<uint8_t>(text.begin(), text.end())));
        ParseOnlineCatalog((const uint8_t*)text.data(), text.size(), &expected_);
        ASSERT_TRUE(vt::WriteFileBytes(catalogue_, old_));
    }
    void TearDown() override
    {
        gSettings = saved_;
        if (!HasFailure())
            vt::DeleteFolderTree(folder_);
    }

    std::vector<uint8_t> Catalogue() const
    {
        std::vector<uint8_t> bytes;
        vt::ReadFileBytes(catalogue_, &bytes);
        return bytes;
    }

    // Holds the catalogue open for reading, sharing only reads, for ms.
    std::thread HoldFor(DWORD ms)
    {
        HANDLE file = CreateFileA(catalogue_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, file);
        return std::thread([file, ms] {
            Sleep(ms);
            CloseHandle(file);
        });
    }

    std::string folder_, catalogue_, text_;
    std::vector<uint8_t> expected_, old_ = std::vector<uint8_t>(96, 0x5A);
    AppSettings saved_;
};

TEST_F(ConvertCatalogue, WaitsForAReaderThatLetsGoWithinASecond)
{
    std::thread reader = HoldFor(300);
    EXPECT_EQ(1, ConvertOnlineCatalog(nullptr, text_.c_str()));
    reader.join();
    EXPECT_EQ(expected_, Catalogue());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder_ + "\\" ONLINE_CATALOG_WORK_NAME).c_str()));
}

TEST_F(ConvertCatalogue, AReaderHoldingOnKeepsTheOldFileWhole)
{
    std::thread reader = HoldFor(2500);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(0, ConvertOnlineCatalog(nullptr, text_.c_str()));
    const ULONGLONG took = GetTickCount64() - start;
    reader.join();
    EXPECT_GE(took, 900u);
    EXPECT_LT(took, 2400u);
    EXPECT_EQ(old_, Catalogue());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((folder_ + "\\" ONLINE_CATALOG_WORK_NAME).c_str()));
    // A text that cannot be read changes nothing either.
    EXPECT_EQ(0, ConvertOnlineCatalog(nullptr, (folder_ + "\\missing.tmp").c_str()));
    EXPECT_EQ(old_, Catalogue());
}

}  // namespace
