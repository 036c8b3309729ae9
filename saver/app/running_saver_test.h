// The running test build of the saver for the program tests: veskosaver_test.scr
// /s in a virtual desktop on an X display of the test's own, its debug log on
// in the test's folder, driven by saverctltool from inside that desktop.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/picturedb/picture_record.h"
#include "common/settings/registry.h"
#include "common/win/data_folder.h"
#include "tests/support/private_display.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace st {

const std::string kScr = std::string(SETTINGS_KEY) + "\\SCR";

// A 24-bit bottom-up BMP of w x h from a colour function (0xRRGGBB).
inline std::vector<uint8_t> MakeBmp(int w, int h, const std::function<uint32_t(int, int)>& colour)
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
            const uint32_t c = colour(x, y);
            uint8_t* p = &b[54 + size_t(h - 1 - y) * row + size_t(x) * 3];
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
        }
    return b;
}

// A database record that shows its picture every day, unchanged.
inline PictureRecord Neutral(const std::string& picture)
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

// A screenshot's pixel as 0xRRGGBB.
inline uint32_t ShotPixel(const vt::Pnm& shot, int x, int y)
{
    const uint8_t* p = &shot.pixels[(size_t(y) * shot.width + x) * shot.channels];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

class RunningSaver : public ::testing::Test {
protected:
    // `name` tells the test folders and desktops of one test program apart.
    explicit RunningSaver(const char* name) : name_(name) {}

    void SetUp() override
    {
        saver_ = vt::WindowsPath(vt::BuildPath("bin/veskosaver_test.scr"));
        ctl_ = vt::WindowsPath(vt::BuildPath("bin/saverctltool.exe"));
        ASSERT_NE(GetFileAttributesA(saver_.c_str()), INVALID_FILE_ATTRIBUTES) << "no test build of the saver";
        ASSERT_NE(GetFileAttributesA(ctl_.c_str()), INVALID_FILE_ATTRIBUTES) << "no saverctltool";
        const std::string pid = std::to_string(GetCurrentProcessId());
        work_ = vt::WindowsPath(vt::BuildPath("saver_" + name_ + "_" + vt::TestName() + "_" + pid));
        vt::DeleteFolderTree(work_);
        ASSERT_TRUE(CreateDirectoryA(work_.c_str(), nullptr));
        log_ = work_ + "\\840SCR.LOG";
        ctlOut_ = work_ + "\\ctl.txt";
        desktop_ = "VeskoSaver_" + name_ + pid + "_" + std::to_string(++runs_);
        RegDeleteTreeA(HKEY_CURRENT_USER, kScr.c_str());
        vt::SetDword(HKEY_CURRENT_USER, kScr, "DebugOn", 1);
        HKEY key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kScr.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        RegSetValueExA(key, "DebugFileName", 0, REG_SZ, (const BYTE*)log_.c_str(), (DWORD)log_.size() + 1);
        RegCloseKey(key);
        display_ = new vt::PrivateDisplay(work_);
    }

    void TearDown() override
    {
        EndProcess();
        delete display_;
        display_ = nullptr;
        for (const char* name : {"VESKO_TEST_FRAMES", "VESKO_TEST_SEED", "VESKO_TEST_HOLD", "VESKO_TEST_EFFECT",
                                 "VESKO_TEST_BITMAPS", "VESKO_TEST_CLOCK", "VESKO_TEST_DUMP", "SAVERCTL_OUT"})
            SetEnvironmentVariableA(name, nullptr);
        RegDeleteTreeA(HKEY_CURRENT_USER, kScr.c_str());
        vt::DeleteFolderTree(work_);
    }

    void SetSaver(const char* name, DWORD value) { vt::SetDword(HKEY_CURRENT_USER, kScr, name, value); }

    // Starts the saver and waits for its window; the process is kept.
    // `window` runs on the saver's desktop with the window found.
    bool Run(const std::function<void(HWND)>& window = nullptr)
    {
        display_->StartProgram(desktop_, saver_, {"/s"});
        if (!vt::WaitForDesktop(desktop_, 30000))
            return false;
        DWORD pid = 0;
        vt::OnDesktop(desktop_, [&] {
            HWND found = nullptr;
            vt::WaitFor([&] { return (found = FindWindowA("ScrClass", "KV840")) != nullptr; }, 30000);
            if (!found)
                return;
            GetWindowThreadProcessId(found, &pid);
            if (window)
                window(found);
        });
        if (pid)
            process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
        return process_ != nullptr;
    }

    // Ends a run that is still going and readies the next on a display and desktop of its own.
    void NextRun()
    {
        EndProcess();
        display_->Stop();
        desktop_ += "x";
    }

    // saverctltool in the saver's desktop; its report once it is done. On a
    // loaded machine a start through the desktop's explorer has been seen to
    // come to nothing (no report in 30 s, rarely): it is started once more.
    std::string Ctl(const std::vector<std::string>& args)
    {
        std::string out;
        for (int start = 0; start < 2 && out.find('\n') == std::string::npos; ++start) {
            DeleteFileA(ctlOut_.c_str());
            SetEnvironmentVariableA("SAVERCTL_OUT", ctlOut_.c_str());
            display_->StartProgram(desktop_, ctl_, args);
            vt::WaitFor([&] { out = vt::ReadText(ctlOut_); return out.find('\n') != std::string::npos; }, 30000);
        }
        return out;
    }

    bool Running() { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

    // The exit code once the process ended within ms, else -1.
    long EndsWithin(DWORD ms)
    {
        if (!process_ || WaitForSingleObject(process_, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return (long)code;
    }

    vt::Pnm Shot(const std::string& name)
    {
        vt::Pnm shot;
        EXPECT_TRUE(vt::TakeScreenshot(vt::BuildPath("screenshots/" + vt::TestName() + "_" + name + ".png"), &shot));
        return shot;
    }

    std::string saver_, ctl_, work_, log_, ctlOut_, desktop_;
    vt::PrivateDisplay* display_ = nullptr;
    HANDLE process_ = nullptr;

private:
    void EndProcess()
    {
        if (!process_)
            return;
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
        process_ = nullptr;
    }

    std::string name_;
    static inline int runs_ = 0;
};

// The saver on the frame clock with a fixed seed and hold points, over a
// database of the test's own (the user's goes back at the end).
class HeldSaver : public RunningSaver {
protected:
    using RunningSaver::RunningSaver;

    void SetUp() override
    {
        RunningSaver::SetUp();
        if (HasFatalFailure())
            return;
        char folder[MAX_PATH];
        ASSERT_TRUE(FindDataFolder(folder));
        db_ = std::string(folder) + "bilder.dat";
        hadDb_ = vt::ReadFileBytes(db_, &savedDb_);
        SetEnvironmentVariableA("VESKO_TEST_FRAMES", "1");
        SetEnvironmentVariableA("VESKO_TEST_SEED", "4711");
        held_ = CreateEventA(nullptr, FALSE, FALSE, "VeskoSaverHeld");
        go_ = CreateEventA(nullptr, FALSE, FALSE, "VeskoSaverGo");
    }

    void TearDown() override
    {
        RunningSaver::TearDown();
        if (held_)
            CloseHandle(held_);
        if (go_)
            CloseHandle(go_);
        if (db_.empty())
            return;
        if (hadDb_)
            vt::WriteFileBytes(db_, savedDb_);
        else
            DeleteFileA(db_.c_str());
    }

    // The database: one neutral record per picture file.
    void WriteDatabase(const std::vector<std::string>& pictures)
    {
        std::vector<uint8_t> bytes;
        for (const std::string& p : pictures) {
            uint8_t encoded[PICTURE_RECORD_SIZE];
            PictureRecord r = Neutral(p);
            EncodePictureRecord(&r, encoded);
            bytes.insert(bytes.end(), encoded, encoded + PICTURE_RECORD_SIZE);
        }
        ASSERT_TRUE(vt::WriteFileBytes(db_, bytes));
    }

    // A BMP in the test's folder; its full path.
    std::string WritePicture(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& colour)
    {
        const std::string path = work_ + "\\" + name;
        EXPECT_TRUE(vt::WriteFileBytes(path, MakeBmp(w, h, colour)));
        return path;
    }

    // Waits for the saver to stand at its next hold point.
    bool Held(DWORD ms = 30000) { return WaitForSingleObject(held_, ms) == WAIT_OBJECT_0; }
    void Release() { SetEvent(go_); }

    std::string db_;
    std::vector<uint8_t> savedDb_;
    bool hadDb_ = false;
    HANDLE held_ = nullptr, go_ = nullptr;
};

}  // namespace st
