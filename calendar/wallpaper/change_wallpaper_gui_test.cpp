// The new-picture button end to end: the test build of the program in a
// 1280 x 1024 virtual desktop on an X display of its own (24 and 16 bits),
// checked on disk, in the registry and on the screen.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/app.h"
#include "settings/settings.h"
#include "tests/support/private_display.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

using vt::UnixPath;
using vt::WindowsPath;

using vt::WaitFor;
using vt::ReadText;

// A 24-bit BMP as top-down RGB rows.
bool ReadBmp24(const std::string& path, vt::Pnm* image)
{
    std::vector<uint8_t> b;
    // 54 bytes is the BMP file header (14) plus the info header (40). Anything shorter, or not
    // starting with "BM", is rejected before any field is read.
    if (!vt::ReadFileBytes(path, &b) || b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    // BMP fields are little-endian, so the bytes are assembled lowest first.
    auto u32 = [&](size_t at) { return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
                                       (uint32_t)b[at + 3] << 24; };
    // The pixel data offset sits at byte 10, the width at 18 and the height at 22, as the BMP
    // format lays them out.
    uint32_t offset = u32(10), width = u32(18);
    int32_t height = (int32_t)u32(22);
    // Only uncompressed 24-bit, bottom-up files (positive height) up to 10000 on a side are read.
    // A top-down or compressed file returns false.
    if ((b[28] | b[29] << 8) != 24 || u32(30) != 0 || width == 0 || width > 10000 || height <= 0 || height > 10000)
        return false;
    // Each row is padded to a multiple of 4 bytes. For example, width 5 gives 15 bytes, rounded to
    // 16, while 1280 gives 3840 with no padding.
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    // This checks that the whole pixel area lies inside the file before any row is read.
    if (offset + stride * height > b.size())
        return false;
    image->width = (int)width;
    image->height = height;
    image->channels = 3;
    image->pixels.resize((size_t)width * height * 3);
    for (int32_t y = 0; y < height; y++) {
        // The last stored row is the top of the picture, so row y is read from row height-1-y.
        const uint8_t* row = &b[offset + stride * (height - 1 - y)];
        uint8_t* out = &image->pixels[(size_t)y * width * 3];
        for (uint32_t x = 0; x < width; x++) {
            // BMP stores blue, green, red; this swaps them into RGB order.
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return true;
}

using vt::OnDesktop;

// Each instance runs at the colour depth given as its parameter.
class WallpaperDesktop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        exe_ = WindowsPath(vt::BuildPath("bin/vesko_test.exe"));
        ASSERT_NE(GetFileAttributesA(exe_.c_str()), INVALID_FILE_ATTRIBUTES) << "no test build of the program";
        // The process id and the depth in the name give each run and each depth a work folder of
        // its own.
        id_ = std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetParam());
        work_ = WindowsPath(vt::BuildPath("change_wallpaper_desktop_" + id_));
        CreateDirectoryA(work_.c_str(), nullptr);
        callLog_ = work_ + "\\calls.txt";
        msgBox_ = work_ + "\\boxes.txt";
        DeleteFileA(callLog_.c_str());
        DeleteFileA(msgBox_.c_str());
        desktopName_ = "VeskoWallpaper" + std::to_string(GetParam());

        char appData[MAX_PATH];
        ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData), S_OK);
        wallpaper_ = std::string(appData) + "\\Brantlow\\Raridavezazezud\\wallpaper.bmp";
        DeleteFileA(wallpaper_.c_str());
        // The desktop Wallpaper value and the old file are cleared, so the later checks can only
        // pass if the program itself wrote them.
        SetDesktopWallpaperValue("");

        // The settings key is removed and rebuilt with just these values, so no earlier run's
        // settings reach the program.
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        SetDword("AutoStart", 0);
        SetDword("HGwechsel", 99);   // only the button changes the picture
        SetDword("KeinKalender", 1);
        SetDword("Uhr", 0);
        display_ = std::make_unique<vt::PrivateDisplay>(work_);
        // This display is the one the program's desktop is started on, at the depth under test.
        display_->Start(1280, 1024, GetParam());
    }

    void TearDown() override
    {
        // A program still running on the display ends before the display does.
        if (!desktopName_.empty())
            OnDesktop(desktopName_, [] {
                HWND window = FindWindowA(nullptr, MAIN_WINDOW_TITLE);
                if (!window)
                    return;
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
                    TerminateProcess(process, 99);
                    WaitForSingleObject(process, 5000);
                    CloseHandle(process);
                }
            });
        // The display is stopped only after the program on it has been ended.
        display_.reset();
        RegDeleteTreeA(HKEY_CURRENT_USER, SETTINGS_KEY);
        // These are the files the test and the display leave in the work folder. The folder can
        // only be removed once they are gone.
        for (const char* name : {"\\calls.txt", "\\boxes.txt", "\\xvfb.txt", "\\xvfb.sh", "\\start.sh"})
            DeleteFileA((work_ + name).c_str());
        RemoveDirectoryA(work_.c_str());
    }

    void SetDword(const char* name, DWORD value) { vt::SetDword(HKEY_CURRENT_USER, SETTINGS_KEY, name, value); }

    // A missing value reads as "(none)", which WaitFor can poll against until the program has
    // written it.
    static std::string GetText(const char* keyName, const char* name)
    {
        char value[MAX_PATH] = "";
        DWORD size = sizeof(value);
        if (RegGetValueA(HKEY_CURRENT_USER, keyName, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
            return "(none)";
        return value;
    }

    static DWORD GetDword(const char* name)
    {
        // If the read fails, this marker comes back, and it equals none of the expected values.
        DWORD value = 0xDEADBEEF, size = sizeof(value);
        RegGetValueA(HKEY_CURRENT_USER, SETTINGS_KEY, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    }

    static void SetDesktopWallpaperValue(const char* path)
    {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            // The size includes the terminating null, as REG_SZ needs.
            RegSetValueExA(key, "Wallpaper", 0, REG_SZ, (const BYTE*)path, (DWORD)strlen(path) + 1);
            RegCloseKey(key);
        }
    }

    // Wine takes the display from the Unix environment a program starts in,
    // so the program's desktop is started from the host with the test's display.
    void StartProgram()
    {
        // The fixed clock makes the OldMonth, OldDay and OldHour checks below match its month, day
        // and hour.
        SetEnvironmentVariableA("VESKO_TEST_CLOCK", "2026-12-10 10:00:00");
        SetEnvironmentVariableA("VESKO_TEST_TIMESCALE", "0.2");
        SetEnvironmentVariableA("VESKO_TEST_MSGBOX", msgBox_.c_str());
        SetEnvironmentVariableA("VESKO_TEST_CALLLOG", callLog_.c_str());
        display_->StartProgram(desktopName_, exe_);
    }

    std::string exe_, id_, work_, callLog_, msgBox_, desktopName_, wallpaper_;
    // An X display of 1280 x 1024 at the test's depth, for this test alone.
    std::unique_ptr<vt::PrivateDisplay> display_;
};

TEST_P(WallpaperDesktop, NewPictureButtonSetsAMonthPictureOnTheDesktop)
{
    const int depth = GetParam();
    StartProgram();
    // Until the first tick has run the dialog may still be busy starting up.
    ASSERT_TRUE(WaitFor([&] { return ReadText(callLog_).find("CheckAlarmsDue") != std::string::npos; }, 40000))
        << ReadText(callLog_);
    // Nothing may have written the picture file yet, since automatic changes are turned off in
    // SetUp.
    EXPECT_EQ(GetFileAttributesA(wallpaper_.c_str()), INVALID_FILE_ATTRIBUTES) << "changed before the button";

    HWND window = nullptr;
    // FindWindowA only sees windows on the desktop it runs on, so the lookup and the post happen
    // inside OnDesktop.
    OnDesktop(desktopName_, [&] {
        window = FindWindowA(nullptr, MAIN_WINDOW_TITLE);
        if (window)
            PostMessageA(window, WM_COMMAND, 1024, 0);   // the new-picture button
    });
    ASSERT_NE(window, nullptr);

    std::string oldPic;
    // The button's work is asynchronous, so this polls until OldPic appears in the registry.
    ASSERT_TRUE(WaitFor([&] { oldPic = GetText(SETTINGS_KEY, "OldPic"); return oldPic != "(none)"; }, 40000));
    int month = 0;
    char x = 0;
    // OldPic must be "C", a two-digit month and "X", four characters in all, such as "C05X".
    EXPECT_EQ(sscanf(oldPic.c_str(), "C%2d%c", &month, &x), 2) << oldPic;
    EXPECT_EQ(x, 'X');
    EXPECT_EQ(oldPic.size(), 4u);
    EXPECT_TRUE(month >= 1 && month <= 12) << oldPic;
    EXPECT_EQ(GetDword("OldMonth"), 12u);
    EXPECT_EQ(GetDword("OldDay"), 10u);
    EXPECT_EQ(GetDword("OldHour"), 10u);
    // The comparison ignores case, since the program may write the path in another case.
    EXPECT_EQ(lstrcmpiA(GetText("Control Panel\\Desktop", "Wallpaper").c_str(), wallpaper_.c_str()), 0);

    vt::Pnm bmp;
    ASSERT_TRUE(ReadBmp24(wallpaper_, &bmp));
    ASSERT_EQ(bmp.width, 1280);
    ASSERT_EQ(bmp.height, 1024);
    if (depth <= 16) {
        // Reduced to five bits a channel, all but the last three bytes.
        size_t kept = 0;
        // A byte passes only if its low three bits are zero. For example, 0xF8 counts as reduced,
        // but 0xF9 adds one to `kept`.
        for (size_t i = 0; i + 3 < bmp.pixels.size(); i++)
            kept += (bmp.pixels[i] & 7) != 0;
        EXPECT_EQ(kept, 0u);
    }

    if (depth > 16) {
        // The desktop shows the file: its centre pixel at the screen's centre.
        // (Wine shows a 16-bit screen beside its session's 24-bit one in
        // wrong colours, so there only the file is checked.)
        const uint8_t* centre = &bmp.pixels[((size_t)512 * 1280 + 640) * 3];
        vt::Pnm shot;
        const uint8_t* p = nullptr;
        // The desktop may repaint some time after the registry is written, so screenshots are
        // retried for up to 15 seconds.
        bool same = WaitFor(
            [&] {
                if (!vt::TakeScreenshot(vt::BuildPath("screenshots/wallpaper_desktop.png"), &shot) ||
                    shot.width != 1280 || shot.height != 1024)
                    return false;
                p = &shot.pixels[((size_t)512 * 1280 + 640) * 3];
                return p[0] == centre[0] && p[1] == centre[1] && p[2] == centre[2];
            },
            15000);
        // `p` stays null only when no screenshot of the right size was ever taken.
        ASSERT_NE(p, nullptr) << "no screenshot of 1280 x 1024";
        EXPECT_TRUE(same) << "screen " << (int)p[0] << "," << (int)p[1] << "," << (int)p[2] << " picture "
                          << (int)centre[0] << "," << (int)centre[1] << "," << (int)centre[2];
    }

    bool ended = false;
    OnDesktop(desktopName_, [&] {
        // The post and the wait run on the program's desktop. The test expects the window to be
        // gone within 15 seconds of command 1005.
        PostMessageA(window, WM_COMMAND, 1005, 0);
        ended = WaitFor([&] { return !IsWindow(window); }, 15000);
    });
    EXPECT_TRUE(ended);
    // The program records any message box text in this file, so an empty file means none was
    // shown.
    EXPECT_EQ(ReadText(msgBox_), "");
}

// The whole test runs once at 24 bits and once at 16 bits.
INSTANTIATE_TEST_SUITE_P(Depth, WallpaperDesktop, ::testing::Values(24, 16));

}  // namespace
