// What the online Wine tests share: a private registry and a data folder of
// their own, the program's edges turned towards the test, served lines
// encoded as the records the program must write.
#pragma once

#include "http/http_test_support.h"
#include "tests/support/private_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/seams.h"
#include "http/minute_stamp.h"
#include "online/catalog.h"
#include "online/online.h"
#include "settings/settings.h"

namespace onlinetest {

using namespace httptest;

// The tests read and set LastUpdatePO and LastUpdate under this registry key.
const char kSettingsKey[] = "Software\\Brantlow\\Desktop\\840";

// Records of served lines "yyyymmdd,theme,id", encoded here from the stamp's formula.
inline std::vector<uint8_t> Encode(const std::vector<std::string>& lines)
{
    std::vector<uint8_t> bytes;
    for (const std::string& line : lines) {
        OnlineCatalogRecord r{};
        // Year, month and day come from fixed columns 0-3, 4-5 and 6-7. The theme runs from column
        // 9 to the next comma, and the id is the rest. For "20100607,1,abc.jpg" the comma is at
        // 10, so the theme is "1" and the id is "abc.jpg".
        const int year = atoi(line.substr(0, 4).c_str()), month = atoi(line.substr(4, 2).c_str()),
                  day = atoi(line.substr(6, 2).c_str());
        // Every record carries 23:59 of its day.
        r.stamp = MinuteStamp(year, month, day, 23, 59);
        size_t comma = line.find(',', 9);
        r.theme = atoi(line.substr(9, comma - 9).c_str());
        // The record was zeroed, so copying at most 39 bytes keeps the id NUL-terminated.
        strncpy(r.id, line.substr(comma + 1).c_str(), sizeof(r.id) - 1);
        uint8_t b[ONLINE_RECORD_SIZE];
        EncodeOnlineRecord(r, b);
        bytes.insert(bytes.end(), b, b + ONLINE_RECORD_SIZE);
    }
    return bytes;
}

// Every line, the last one included, gets a newline. A test that needs an unterminated last line
// appends it itself.
inline std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A function-local static collects, for the whole process, the URLs the program asks to open;
// SetUp clears it.
inline std::vector<std::string>& OpenedUrls()
{
    static std::vector<std::string> urls;
    return urls;
}

class OnlineTest : public vt::PrivateRegistry {
protected:
    void SetUp() override
    {
        // The private registry is set up first. If that failed, nothing else is set up.
        vt::PrivateRegistry::SetUp();
        if (HasFatalFailure())
            return;
        work_ = vt::WindowsPath(vt::BuildPath("online_" + vt::TestName() + "_" + std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(work_);
        ASSERT_TRUE(CreateDirectoryA(work_.c_str(), nullptr));
        // data_ ends with a backslash, so paths below it are built by plain concatenation.
        data_ = work_ + "\\";
        ASSERT_TRUE(CreateDirectoryA((data_ + "online").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((data_ + "online\\thumbs").c_str(), nullptr));
        // The settings are saved before the data folder and the four file paths are pointed into
        // the test's folder; TearDown restores them.
        saved_ = gSettings;
        lstrcpynA(gSettings.DataFolder, data_.c_str(), MAX_PATH);
        lstrcpynA(gSettings.OnlineCatalogPath, (data_ + "onlinefotos.dat").c_str(), MAX_PATH);
        lstrcpynA(gSettings.OnlineThemesPath, (data_ + "onlinethemen.dat").c_str(), MAX_PATH);
        lstrcpynA(gSettings.PictureDbPath, (data_ + "bilder.dat").c_str(), MAX_PATH);
        ResetHttpSeams();
        Boxes().clear();
        OpenedUrls().clear();
        // Message boxes go to RecordBox and opened URLs to OpenedUrls instead of the screen and
        // the browser.
        gMessageBoxSink = RecordBox;
        gOpenUrlSink = [](const char* url) { OpenedUrls().push_back(url); };
        gShutdown = 0;
        gTimeScale = 0.01;
        // A temporary folder of the test's own, so that other tests' files never count.
        temp_ = work_ + "\\temp";
        ASSERT_TRUE(CreateDirectoryA(temp_.c_str(), nullptr));
        char old[MAX_PATH] = "";
        // An unset TMP is remembered as empty, and TearDown turns that back into removing the
        // variable.
        oldTmp_ = GetEnvironmentVariableA("TMP", old, sizeof(old)) ? old : "";
        SetEnvironmentVariableA("TMP", (temp_ + "\\").c_str());
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof(temp), temp);
        // GetTempPathA reads TMP first, so this confirms that temporary files made by the code
        // under test land in temp_.
        ASSERT_EQ(temp_ + "\\", std::string(temp));
    }

    void TearDown() override
    {
        SetEnvironmentVariableA("TMP", oldTmp_.empty() ? nullptr : oldTmp_.c_str());
        // Shutdown is raised before any thumbnail worker window is destroyed, then lowered again
        // for the next test.
        SetShutdown(1);
        if (HWND window = FindWindowA("DownThumbsThread", nullptr))
            DestroyWindow(window);
        SetShutdown(0);
        gTimeScale = 1.0;
        // Clearing the clock start, the server base and the sinks undoes what SetUp and the test
        // changed.
        SetClockStart(nullptr);
        gSettings = saved_;
        ResetHttpSeams();
        SetServerBase(nullptr);
        gMessageBoxSink = nullptr;
        gOpenUrlSink = nullptr;
        if (!HasFailure())
            vt::DeleteFolderTree(work_);
        vt::PrivateRegistry::TearDown();
    }

    // The clock at a whole minute, and that minute's stamp.
    int SetNow(int year, int month, int day, int hour, int minute)
    {
        // The seconds stay zero, so the clock sits at the start of the minute.
        SYSTEMTIME start = {};
        start.wYear = (WORD)year;
        start.wMonth = (WORD)month;
        start.wDay = (WORD)day;
        start.wHour = (WORD)hour;
        start.wMinute = (WORD)minute;
        SetClockStart(&start);
        // The returned stamp is the value the program stores as LastUpdatePO or LastUpdate when it
        // runs at this moment.
        return MinuteStamp(year, month, day, hour, minute);
    }

    static void Serve(const vt::WebServer& server, const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // Only the part before the last backslash is created as a folder, so a name can nest one
        // level deep, as in "A1\abc.jpg".
        size_t slash = name.rfind('\\');
        if (slash != std::string::npos)
            CreateDirectoryA((server.Root() + "\\" + name.substr(0, slash)).c_str(), nullptr);
        ASSERT_TRUE(vt::WriteFileBytes(server.Root() + "\\" + name, bytes)) << name;
    }

    static std::vector<std::string> Asked(const vt::WebServer& server, size_t atLeast = 0)
    {
        std::vector<std::string> lines;
        // Only the request lines are kept, so they can be compared with lists of expected lines.
        for (const vt::WebRequest& r : server.Requests(atLeast))
            lines.push_back(r.request);
        return lines;
    }

    // No "~KV" file left in the data folder or the temporary folder.
    void ExpectNoTemporaryFiles(const std::string& where)
    {
        // "~KV" is the prefix FetchOnlineCatalog gives its temporary text file, so a match means a
        // file was left behind.
        EXPECT_TRUE(FilesLike(work_, "~KV").empty()) << where;
        EXPECT_TRUE(FilesLike(data_ + "online", "~KV").empty()) << where;
        EXPECT_TRUE(FilesLike(temp_, "~KV").empty()) << where;
    }

    std::string work_, data_, temp_, oldTmp_;
    AppSettings saved_;
};

}  // namespace onlinetest
