// What the client's Wine tests share: a data folder of their own, the
// program's edges turned towards the test, and files served or compared.
#pragma once

// Winsock's header before <windows.h>.
#include "tests/support/web_server.h"

#include <wininet.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/app.h"
#include "base/seams.h"
#include "http/http.h"
#include "settings/settings.h"

namespace httptest {

struct Box {
    std::string text, caption;
    UINT flags;
};

inline std::vector<Box>& Boxes()
{
    static std::vector<Box> boxes;
    return boxes;
}

inline int RecordBox(HWND, const char* text, const char* caption, UINT flags)
{
    Boxes().push_back({text ? text : "", caption ? caption : "", flags});
    return IDOK;
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    vt::ReadFileBytes(path, &bytes);
    return bytes;
}

inline bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Files in folder whose names start with prefix.
inline std::vector<std::string> FilesLike(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\" + prefix + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

// Berlin: UTC+1, summer time from the last Sunday of March 02:00 to the last
// Sunday of October 03:00.
inline TIME_ZONE_INFORMATION BerlinZone()
{
    TIME_ZONE_INFORMATION zone = {};
    zone.Bias = -60;
    zone.StandardBias = 0;
    zone.DaylightBias = -60;
    zone.StandardDate = {0, 10, 0, 5, 3, 0, 0, 0};
    zone.DaylightDate = {0, 3, 0, 5, 2, 0, 0, 0};
    return zone;
}

inline bool SetWriteTimeUtc(const std::string& path, const SYSTEMTIME& utc)
{
    FILETIME time;
    if (!SystemTimeToFileTime(&utc, &time))
        return false;
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = SetFileTime(file, nullptr, nullptr, &time) != FALSE;
    CloseHandle(file);
    return ok;
}

// A data folder of the test's own with its "online\thumbs", the settings
// pointing there, boxes recorded, the client's edges at their defaults.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work_ = vt::WindowsPath(vt::BuildPath("http_" + vt::TestName() + "_" + std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(work_);
        ASSERT_TRUE(CreateDirectoryA(work_.c_str(), nullptr));
        data_ = work_ + "\\";
        ASSERT_TRUE(CreateDirectoryA((data_ + "online").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((data_ + "online\\thumbs").c_str(), nullptr));
        saved_ = gSettings;
        lstrcpynA(gSettings.DataFolder, data_.c_str(), MAX_PATH);
        lstrcpynA(gSettings.OnlineCatalogPath, (data_ + "onlinefotos.dat").c_str(), MAX_PATH);
        ResetHttpSeams();
        Boxes().clear();
        gMessageBoxSink = RecordBox;
        gProxyUser[0] = gProxyPassword[0] = 0;
        gShutdown = 0;
    }

    void TearDown() override
    {
        gSettings = saved_;
        ResetHttpSeams();
        SetServerBase(nullptr);
        gMessageBoxSink = nullptr;
        gProxyUser[0] = gProxyPassword[0] = 0;
        _putenv("http_proxy=");
        if (!HasFailure())
            vt::DeleteFolderTree(work_);
    }

    // Writes a file under the server's root, making its folder.
    static void Serve(const vt::WebServer& server, const std::string& name, const std::vector<uint8_t>& bytes)
    {
        size_t slash = name.rfind('\\');
        if (slash != std::string::npos)
            CreateDirectoryA((server.Root() + "\\" + name.substr(0, slash)).c_str(), nullptr);
        ASSERT_TRUE(vt::WriteFileBytes(server.Root() + "\\" + name, bytes)) << name;
    }

    std::string work_, data_;
    AppSettings saved_;
};

}  // namespace httptest
