// An appointment end to end: the test build of the program on a set clock
// that runs five times faster, with an appointment file holding a once-only
// notice for 10:00. The program logs each due check with its clock time.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alarms/alarm_record.h"
#include "alarms/alarm_res.h"
#include "base/app.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

using vt::ReadText;
using vt::WindowsPath;

class AlarmProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Naming the folder after the process id keeps test processes that run at the same time
        // from sharing files.
        std::string id = std::to_string(GetCurrentProcessId());
        folder_ = WindowsPath(vt::BuildPath("alarm_program_" + id));
        vt::DeleteFolderTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        file_ = folder_ + "\\termine.kvk";
        callLog_ = folder_ + "\\calls.txt";
        boxes_ = folder_ + "\\boxes.txt";
        // Settings left over from an earlier run are removed first, so the program sees only the
        // values set here.
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, "AutoStart", 0);
        HKEY key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        // The size passed includes the terminating zero of the path.
        RegSetValueExA(key, "AlarmFile", 0, REG_SZ, (const BYTE*)file_.c_str(), (DWORD)file_.size() + 1);
        RegCloseKey(key);
    }

    void TearDown() override
    {
        // A program still running at the end of the test is killed with exit code 99 before its
        // handles are closed.
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process_.hProcess, 99);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        // After a failure the folder is left in place, so its appointment file, call log and
        // message-box log can be inspected.
        if (!HasFailure())
            vt::DeleteFolderTree(folder_);
    }

    void Start()
    {
        std::string exe = WindowsPath(vt::BuildPath("bin/vesko_test.exe"));
        ASSERT_NE(GetFileAttributesA(exe.c_str()), INVALID_FILE_ATTRIBUTES) << "no test build of the program";
        // The program clock starts a minute and a half before the 10:00 notice, so the checks of
        // the 09:59 minute happen before it.
        SetEnvironmentVariableA("VESKO_TEST_CLOCK", "2026-12-10 09:58:30");
        SetEnvironmentVariableA("VESKO_TEST_TIMESCALE", "0.2");
        SetEnvironmentVariableA("VESKO_TEST_MSGBOX", boxes_.c_str());
        SetEnvironmentVariableA("VESKO_TEST_CALLLOG", callLog_.c_str());
        // CreateProcessA needs a writable command line, so the quoted path is copied into a
        // zero-terminated char buffer.
        std::string line = "\"" + exe + "\"";
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back(0);
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        ASSERT_TRUE(CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                   &process_));
        // The child took its copy of the environment when it was created, so clearing these two
        // does not affect it; the message-box and call-log variables stay set.
        SetEnvironmentVariableA("VESKO_TEST_CLOCK", nullptr);
        SetEnvironmentVariableA("VESKO_TEST_TIMESCALE", nullptr);
    }

    // The clock time "hh:mm:ss" of the last due check the program logged.
    std::string LastCheck()
    {
        std::string log = ReadText(callLog_);
        // rfind finds the newest entry; the eight characters after the prefix are the time.
        size_t at = log.rfind("CheckAlarmsDue 2026-12-10 ");
        if (at == std::string::npos)
            return "";
        return log.substr(at + strlen("CheckAlarmsDue 2026-12-10 "), 8);
    }

    std::vector<AlarmRecord> Saved()
    {
        std::vector<uint8_t> bytes;
        vt::ReadFileBytes(file_, &bytes);
        std::vector<AlarmRecord> records;
        // Only whole records are read; a trailing partial record is ignored.
        for (size_t at = 0; at + ALARM_RECORD_SIZE <= bytes.size(); at += ALARM_RECORD_SIZE) {
            AlarmRecord r;
            DecodeAlarmRecord(bytes.data() + at, ALARM_RECORD_SIZE, &r);
            records.push_back(r);
        }
        return records;
    }

    std::string folder_, file_, callLog_, boxes_;
    PROCESS_INFORMATION process_{};
};

TEST_F(AlarmProgram, TheNoticeShowsInTheRightMinuteAndOkTurnsTheRecordOff)
{
    AlarmRecord r;
    // Zeroing first leaves the reserved bytes and the rest of each text field at zero.
    memset(&r, 0, sizeof(r));
    r.repeatKind = ALARM_ONCE;
    r.day = 10, r.month = 12, r.year = 2026, r.hour = 10, r.minute = 0;
    r.action = ALARM_NOTICE;
    strcpy(r.name, "Zahnarzt");
    strcpy(r.note, "Kontrolle, Bonusheft mitnehmen");
    uint8_t bytes[ALARM_RECORD_SIZE];
    EncodeAlarmRecord(&r, bytes);
    ASSERT_TRUE(vt::WriteFileBytes(file_, std::vector<uint8_t>(bytes, bytes + sizeof(bytes))));
    Start();

    // Checks before 10:00 open nothing; the first from 10:00 on opens the notice.
    HWND notice = nullptr;
    std::vector<std::string> quiet;   // check times seen while no notice showed
    std::string opened;
    ASSERT_TRUE(vt::WaitFor(
        [&] {
            std::string check = LastCheck();
            notice = FindWindowA(nullptr, "Zahnarzt");
            // Until a visible window with the record's name exists, each logged check time is kept
            // as a quiet check.
            if (!notice || !IsWindowVisible(notice)) {
                if (!check.empty())
                    quiet.push_back(check);
                return false;
            }
            opened = check;
            return true;
        },
        60000))
        << "no notice; last check at " << LastCheck();
    bool checkedInTheMinuteBefore = false;
    // Zero-padded "hh:mm:ss" strings compare as text in time order, so plain string comparison
    // tests the minute.
    for (const std::string& t : quiet)
        checkedInTheMinuteBefore |= t >= "09:59:00" && t < "10:00:00";
    EXPECT_TRUE(checkedInTheMinuteBefore) << "no check between 09:59 and 10:00 without a notice";
    EXPECT_GE(opened, "10:00:00") << "the notice came early";
    EXPECT_LT(opened, "10:01:00") << "the notice came late";

    char text[512] = "";
    GetDlgItemTextA(notice, IDC_NOTICE_TIME, text, sizeof(text));
    // The time label holds the date and time, a blank line and then the note.
    EXPECT_STREQ(text, "10.12.2026 10:00\n\nKontrolle, Bonusheft mitnehmen");
    GetDlgItemTextA(notice, IDC_NOTICE_NOTE, text, sizeof(text));
    EXPECT_STREQ(text, "Kontrolle, Bonusheft mitnehmen");
    GetDlgItemTextA(notice, IDC_NOTICE_SNOOZE, text, sizeof(text));
    EXPECT_STREQ(text, "Snooze");
    Sleep(300);
    vt::Pnm shot;
    EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/alarm_notice.png"), &shot));

    // Clicking OK is the answer that turns a once-only record off and clears its snooze.
    SendMessageA(GetDlgItem(notice, IDC_NOTICE_OK), BM_CLICK, 0, 0);
    EXPECT_TRUE(vt::WaitFor([&] { return !IsWindow(notice); }, 5000));
    // The program writes the file some time after the dialog closes, so the test waits for the
    // record to read as off.
    EXPECT_TRUE(vt::WaitFor(
        [&] {
            std::vector<AlarmRecord> saved = Saved();
            return saved.size() == 1 && saved[0].repeatKind == ALARM_OFF;
        },
        10000));
    std::vector<AlarmRecord> saved = Saved();
    ASSERT_EQ(saved.size(), 1u);
    // 10 December 2026 is day 334 + 10 = 344 of a common year, the day the notice fired.
    EXPECT_EQ(saved[0].lastFiredDay, 344);
    EXPECT_EQ(saved[0].snoozeLeft, 0);

    HWND main = FindWindowA(nullptr, MAIN_WINDOW_TITLE);
    ASSERT_NE(main, nullptr);
    // Posting the exit message must end the process within 15 seconds.
    PostMessageA(main, WM_APP_EXITMAIN, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, 15000), WAIT_OBJECT_0);
    // An empty message-box log means the program showed no message box during the run.
    EXPECT_EQ(ReadText(boxes_), "");
}

}  // namespace
