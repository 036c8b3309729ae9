// The calendar over the running saver, as a new user meets it: veskosaver_test.scr
// /s in a virtual desktop on an X display of the test's own, on the test
// build's clock, with the frame clock and a hold point at the end of the
// picture that carries the calendar.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/picturedb/picture_record.h"
#include "common/settings/registry.h"
#include "common/win/data_folder.h"
#include "tests/support/private_display.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

using vt::ReadText;
using vt::WaitFor;
using vt::WindowsPath;

const std::string kScr = std::string(SETTINGS_KEY) + "\\SCR";
const char kInternational[] = "Control Panel\\International";
const uint32_t kGreyPicture = 0x707070;

// A 24-bit bottom-up BMP of one colour.
std::vector<uint8_t> FlatBmp(int w, int h, uint32_t colour)
{
    const int row = (w * 3 + 3) & ~3;
    const uint32_t size = 54 + uint32_t(row * h);
    std::vector<uint8_t> b(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &b[54 + size_t(y) * row + size_t(x) * 3];
            p[0] = uint8_t(colour);
            p[1] = uint8_t(colour >> 8);
            p[2] = uint8_t(colour >> 16);
        }
    return b;
}

PictureRecord Neutral(const std::string& picture)
{
    PictureRecord r;
    memset(&r, 0, sizeof r);
    r.state = 2;
    r.weekdayMask = 0x7F;
    r.hourTo = 24;
    r.monthFrom = 1;
    r.monthTo = 12;
    r.saturationStep = 5;
    strncpy(r.picture, picture.c_str(), sizeof r.picture - 1);
    return r;
}

// Pixels of a colour (0xRRGGBB) in the 100 x 100 cell `index` of a 7-column grid.
int CountInCell(const vt::Pnm& shot, int index, uint32_t colour)
{
    const int x0 = (index % 7) * 100, y0 = (index / 7) * 100;
    int n = 0;
    for (int y = y0; y < y0 + 100; ++y)
        for (int x = x0; x < x0 + 100; ++x) {
            const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + x) * shot.channels];
            n += (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) == colour;
        }
    return n;
}

class CalendarProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        saver_ = WindowsPath(vt::BuildPath("bin/veskosaver_test.scr"));
        ctl_ = WindowsPath(vt::BuildPath("bin/saverctltool.exe"));
        ASSERT_NE(GetFileAttributesA(saver_.c_str()), INVALID_FILE_ATTRIBUTES) << "no test build of the saver";
        work_ = WindowsPath(vt::BuildPath("saver_overlay_" + vt::TestName() + "_" +
                                          std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(work_);
        ASSERT_TRUE(CreateDirectoryA(work_.c_str(), nullptr));
        log_ = work_ + "\\840SCR.LOG";
        ctlOut_ = work_ + "\\ctl.txt";
        desktop_ = "VeskoOverlay" + std::to_string(GetCurrentProcessId());
        RegDeleteTreeA(HKEY_CURRENT_USER, kScr.c_str());
        vt::SetDword(HKEY_CURRENT_USER, kScr, "DebugOn", 1);
        HKEY key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kScr.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        RegSetValueExA(key, "DebugFileName", 0, REG_SZ, (const BYTE*)log_.c_str(), (DWORD)log_.size() + 1);
        RegCloseKey(key);
        // The values the test changes outside "SCR" go back as they were.
        hadRegion_ = ReadDword(SETTINGS_KEY, "Feiertage", &savedRegion_);
        hadFirstDay_ = ReadText(kInternational, "iFirstDayOfWeek", &savedFirstDay_);
        char folder[MAX_PATH];
        ASSERT_TRUE(FindDataFolder(folder));
        db_ = std::string(folder) + "bilder.dat";
        hadDb_ = vt::ReadFileBytes(db_, &savedDb_);
        SetEnvironmentVariableA("VESKO_TEST_FRAMES", "1");
        SetEnvironmentVariableA("VESKO_TEST_SEED", "4711");
        held_ = CreateEventA(nullptr, FALSE, FALSE, "VeskoSaverHeld");
        go_ = CreateEventA(nullptr, FALSE, FALSE, "VeskoSaverGo");
        display_ = new vt::PrivateDisplay(work_);
    }

    void TearDown() override
    {
        if (process_) {
            if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0)
                TerminateProcess(process_, 99);
            WaitForSingleObject(process_, 5000);
            CloseHandle(process_);
        }
        delete display_;
        for (const char* name : {"VESKO_TEST_FRAMES", "VESKO_TEST_SEED", "VESKO_TEST_HOLD", "VESKO_TEST_EFFECT",
                                 "VESKO_TEST_CLOCK", "SAVERCTL_OUT"})
            SetEnvironmentVariableA(name, nullptr);
        CloseHandle(held_);
        CloseHandle(go_);
        if (hadDb_)
            vt::WriteFileBytes(db_, savedDb_);
        else
            DeleteFileA(db_.c_str());
        if (hadRegion_)
            vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, "Feiertage", savedRegion_);
        else
            RegDeleteKeyValueA(HKEY_CURRENT_USER, SETTINGS_KEY, "Feiertage");
        if (hadFirstDay_)
            SetText(kInternational, "iFirstDayOfWeek", savedFirstDay_);
        else
            RegDeleteKeyValueA(HKEY_CURRENT_USER, kInternational, "iFirstDayOfWeek");
        RegDeleteTreeA(HKEY_CURRENT_USER, kScr.c_str());
        vt::DeleteFolderTree(work_);
    }

    static bool ReadDword(const char* key, const char* name, DWORD* value)
    {
        DWORD size = sizeof(*value);
        return RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, value, &size) == ERROR_SUCCESS;
    }
    static bool ReadText(const char* key, const char* name, std::string* value)
    {
        char text[MAX_PATH];
        DWORD size = sizeof(text);
        if (RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
            return false;
        *value = text;
        return true;
    }
    static void SetText(const char* key, const char* name, const std::string& value)
    {
        RegSetKeyValueA(HKEY_CURRENT_USER, key, name, REG_SZ, value.c_str(), DWORD(value.size() + 1));
    }
    void SetSaver(const char* name, DWORD value) { vt::SetDword(HKEY_CURRENT_USER, kScr, name, value); }

    bool Run()
    {
        display_->StartProgram(desktop_, saver_, {"/s"});
        if (!vt::WaitForDesktop(desktop_, 30000))
            return false;
        HWND window = nullptr;
        DWORD pid = 0;
        vt::OnDesktop(desktop_, [&] {
            WaitFor([&] { return (window = FindWindowA("ScrClass", "KV840")) != nullptr; }, 30000);
            if (window)
                GetWindowThreadProcessId(window, &pid);
        });
        if (pid)
            process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
        return process_ != nullptr;
    }

    bool Held(DWORD ms) { return WaitForSingleObject(held_, ms) == WAIT_OBJECT_0; }
    void Release() { SetEvent(go_); }

    std::string Ctl(const std::vector<std::string>& args)
    {
        DeleteFileA(ctlOut_.c_str());
        SetEnvironmentVariableA("SAVERCTL_OUT", ctlOut_.c_str());
        display_->StartProgram(desktop_, ctl_, args);
        std::string out;
        WaitFor([&] { out = vt::ReadText(ctlOut_); return out.find('\n') != std::string::npos; }, 30000);
        return out;
    }

    long EndsWithin(DWORD ms)
    {
        if (!process_ || WaitForSingleObject(process_, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return (long)code;
    }

    std::string saver_, ctl_, work_, log_, ctlOut_, desktop_, db_, savedFirstDay_;
    std::vector<uint8_t> savedDb_;
    bool hadDb_ = false, hadRegion_ = false, hadFirstDay_ = false;
    DWORD savedRegion_ = 0;
    HANDLE held_ = nullptr, go_ = nullptr;
    vt::PrivateDisplay* display_ = nullptr;
    HANDLE process_ = nullptr;
};

TEST_F(CalendarProgram, February2026OverGreyCells)
{
    const std::string grey = work_ + "\\grey.bmp";
    ASSERT_TRUE(vt::WriteFileBytes(grey, FlatBmp(700, 600, kGreyPicture)));
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 2; ++i) {
        uint8_t encoded[PICTURE_RECORD_SIZE];
        PictureRecord r = Neutral(grey);
        EncodePictureRecord(&r, encoded);
        bytes.insert(bytes.end(), encoded, encoded + PICTURE_RECORD_SIZE);
    }
    ASSERT_TRUE(vt::WriteFileBytes(db_, bytes));
    SetSaver("Calendar", 1);
    SetSaver("SpeedAnimation", 80);
    SetSaver("Pause", 1);
    vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, "Feiertage", 2);
    SetText(kInternational, "iFirstDayOfWeek", "0");
    SetEnvironmentVariableA("VESKO_TEST_CLOCK", "2026-02-07 10:00:00");
    // The second picture: random cells without fade, the calendar drawn over them.
    SetEnvironmentVariableA("VESKO_TEST_EFFECT", "1,21,0");
    SetEnvironmentVariableA("VESKO_TEST_HOLD", "2.end");
    display_->Start(700, 600, 24);
    ASSERT_TRUE(Run()) << vt::ReadText(log_);
    ASSERT_TRUE(Held(120000)) << vt::ReadText(log_);

    vt::Pnm shot;
    ASSERT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/overlay_february_2026_saver.png"), &shot));
    ASSERT_EQ(shot.width, 700);
    ASSERT_EQ(shot.height, 600);
    const uint32_t white = 0xFFFFFF, red = 0xFF0000, yellow = 0xFAFA40;
    for (int cell = 0; cell < 7; ++cell)
        EXPECT_GT(CountInCell(shot, cell, white), 10) << "header " << cell;
    // Today, Saturday the 7th: yellow, grey figures, no red.
    EXPECT_GT(CountInCell(shot, 19, yellow), 100 * 100 / 2);
    EXPECT_EQ(CountInCell(shot, 19, red), 0);
    // Sunday the 1st and 8th, Saturday the 14th, Sunday the 15th; Monday to Friday not.
    for (int cell : {13, 20, 26, 27})
        EXPECT_GT(CountInCell(shot, cell, red), 10) << "cell " << cell;
    for (int cell = 14; cell <= 18; ++cell)
        EXPECT_EQ(CountInCell(shot, cell, red), 0) << "cell " << cell;
    // Past the 28th the cells are blank, softened: grey 0x70 after gamma 1.5.
    EXPECT_EQ(CountInCell(shot, 41, 0x939393), 100 * 100);
    Release();
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(5000), 0) << vt::ReadText(log_);
    EXPECT_NE(vt::ReadText(log_).find("Kalender - Font: Times New Roman / Height = "), std::string::npos);
}

}  // namespace
