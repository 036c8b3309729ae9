// The appointment file as the program reads and writes it, in a folder of
// each test, with the message boxes caught by the program's sink.
#include "alarms/alarms.h"
#include "alarms/alarm_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/seams.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// One message box as the program asked for it, kept so tests can check its text, caption and
// flags.
struct Box {
    std::string text, caption;
    UINT flags;
};
std::vector<Box> gBoxes;

// Stands in for the message box: records the call and answers IDOK, so no window opens during a
// test.
int CatchBox(HWND, const char* text, const char* caption, UINT flags)
{
    gBoxes.push_back({text ? text : "", caption ? caption : "", flags});
    return IDOK;
}

// A zeroed record with the given name and kind, dated 5.1.2027 and set to show a notice.
AlarmRecord Named(const char* name, int kind)
{
    AlarmRecord r;
    memset(&r, 0, sizeof(r));
    lstrcpynA(r.name, name, sizeof(r.name));
    r.repeatKind = (uint16_t)kind;
    r.day = 5;
    r.month = 1;
    r.year = 2027;
    r.action = ALARM_NOTICE;
    return r;
}

// Gives the exact bytes the program writes for these records, one encoded record after another, to
// build or compare a file.
Bytes Encoded(const std::vector<AlarmRecord>& records)
{
    Bytes all;
    for (const AlarmRecord& r : records) {
        uint8_t b[ALARM_RECORD_SIZE];
        EncodeAlarmRecord(&r, b);
        all.insert(all.end(), b, b + ALARM_RECORD_SIZE);
    }
    return all;
}

class AlarmFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps parallel runs of the same test apart.
        folder_ = vt::WindowsPath(vt::BuildPath("alarm_file_" + vt::TestName() + "_" +
                                                std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        file_ = folder_ + "\\alarm.kvk";
        lstrcpynA(gSettings.AlarmFile, file_.c_str(), MAX_PATH);
        gBoxes.clear();
        gMessageBoxSink = CatchBox;
        gAlarmAutoDelete = 0;
        SYSTEMTIME start{};
        // The clock starts at 10.12.2026 09:00, so records dated 2027 lie ahead and the 2025 one
        // lies behind.
        start.wYear = 2026, start.wMonth = 12, start.wDay = 10, start.wHour = 9;
        SetClockStart(&start);
    }

    void TearDown() override
    {
        gMessageBoxSink = nullptr;
        gAlarmAutoDelete = 0;
        SetClockStart(nullptr);
        LoadAlarmFile("");
        // After a failure the folder stays for inspection.
        if (!HasFailure())
            vt::DeleteFolderTree(folder_);
    }

    Bytes File()
    {
        Bytes b;
        vt::ReadFileBytes(file_, &b);
        return b;
    }

    std::string folder_, file_;
};

TEST_F(AlarmFileOnDisk, LoadReadsTheSettingsFileAndAppliesAutoDelete)
{
    // The middle record is off and dated before the clock; it is kept at first, then dropped once
    // auto-delete is on, so "a" moves to index 1.
    std::vector<AlarmRecord> records = {Named("b", ALARM_DAILY), Named("alt", ALARM_OFF), Named("a", ALARM_ONCE)};
    records[1].year = 2025;
    ASSERT_TRUE(vt::WriteFileBytes(file_, Encoded(records)));
    LoadAlarmFile(nullptr);
    ASSERT_EQ(gAlarmCount, 3);
    EXPECT_STREQ(gAlarms[1].name, "alt");
    gAlarmAutoDelete = 1;
    LoadAlarmFile(file_.c_str());
    ASSERT_EQ(gAlarmCount, 2);
    EXPECT_STREQ(gAlarms[1].name, "a");
    // A missing file gives an empty list and no message box.
    LoadAlarmFile((folder_ + "\\missing.kvk").c_str());
    EXPECT_EQ(gAlarmCount, 0);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(AlarmFileOnDisk, SaveWritesTheRecordsSortedCaseInsensitively)
{
    // Sorting by name ignoring case gives arzt, Bank, BANK, zahnarzt, with the two equal names
    // keeping their loaded order.
    std::vector<AlarmRecord> records = {Named("zahnarzt", 1), Named("Bank", 2), Named("arzt", 3), Named("BANK", 4)};
    ASSERT_TRUE(vt::WriteFileBytes(file_, Encoded(records)));
    LoadAlarmFile(nullptr);
    ASSERT_TRUE(SaveAlarmFile(nullptr));
    EXPECT_TRUE(File() == Encoded({records[2], records[1], records[3], records[0]}));
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_EQ(GetFileAttributesA((file_ + ".new").c_str()), INVALID_FILE_ATTRIBUTES);

    // No appointments left: an empty file, not the old records.
    gAlarmCount = 0;
    // Saving an empty list must still replace the file.
    ASSERT_TRUE(SaveAlarmFile(nullptr));
    EXPECT_TRUE(File().empty());
}

TEST_F(AlarmFileOnDisk, AFileHeldOpenByAnotherKeepsItsBytesAndTheUserIsToldOnce)
{
    Bytes old = Encoded({Named("b", ALARM_DAILY), Named("a", ALARM_DAILY)});
    ASSERT_TRUE(vt::WriteFileBytes(file_, old));
    LoadAlarmFile(nullptr);
    // Opening with no sharing keeps the save from replacing the file, so it must fail, tell the
    // user once and leave no work file behind.
    HANDLE held = CreateFileA(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(SaveAlarmFile(nullptr));
    CloseHandle(held);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].text, "Fehler beim Speichern der Termin-Datei!");
    EXPECT_EQ(gBoxes[0].caption, "");
    EXPECT_EQ(gBoxes[0].flags, (UINT)MB_ICONERROR);
    EXPECT_TRUE(File() == old);
    EXPECT_EQ(GetFileAttributesA((file_ + ".new").c_str()), INVALID_FILE_ATTRIBUTES);

    // A folder that does not exist: the work file cannot be made.
    gBoxes.clear();
    // Here the work file cannot even be created, and the user is told once again.
    lstrcpynA(gSettings.AlarmFile, (folder_ + "\\gone\\alarm.kvk").c_str(), MAX_PATH);
    EXPECT_FALSE(SaveAlarmFile(nullptr));
    EXPECT_EQ(gBoxes.size(), 1u);
}

}  // namespace
