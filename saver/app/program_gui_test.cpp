// The screen saver as Windows runs it: veskosaver_test.scr started with its
// command lines (configuration, preview, full screen on an X display of the
// test's own), and the preview window in-process.
#include <windows.h>

#include <prsht.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/saver_window.h"
#include "base/app.h"
#include "common/settings/registry.h"
#include "tests/support/private_display.h"
#include "tests/support/squeezed_handles.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

using vt::WaitFor;
using vt::WindowsPath;

// Registry key for the saver's settings under SETTINGS_KEY. SetUp and TearDown delete the whole
// tree, so every test starts and ends with no saver values.
const std::string kScr = std::string(SETTINGS_KEY) + "\\SCR";
const std::string kSeparator(70, '-');

std::string SaverPath()
{
    // A Windows path, because it is placed inside the command line that CreateProcessA receives.
    return WindowsPath(vt::BuildPath("bin/veskosaver_test.scr"));
}

std::string WorkFolder(const std::string& name)
{
    // The test name and this process id go into the folder name, so parallel test processes never
    // share a folder. A leftover folder of the same name is deleted before the folder is created
    // again.
    std::string folder = WindowsPath(vt::BuildPath("saver_program_" + name + "_" +
                                                   std::to_string(GetCurrentProcessId())));
    vt::DeleteFolderTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Sent messages between the test's windows and the saver's need this thread's loop.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Pumps before each check, so a condition that depends on messages for this thread can become
// true. Returns WaitFor's result, which is true once the condition held within ms.
bool PumpUntil(const std::function<bool()>& condition, DWORD ms)
{
    return WaitFor([&] {
        Pump();
        return condition();
    }, ms);
}

struct Process {
    HANDLE handle = nullptr;
    DWORD id = 0;

    bool Start(const std::string& arguments)
    {
        // The path is quoted so that a space in the build folder does not split it from the
        // arguments.
        std::string line = "\"" + SaverPath() + "\" " + arguments;
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        // CreateProcessA takes a non-const command line, so it gets the string's own buffer and
        // not a copy.
        if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        // Only the process handle is kept; the thread handle is not needed.
        CloseHandle(pi.hThread);
        handle = pi.hProcess;
        id = pi.dwProcessId;
        return true;
    }

    // The exit code after at most ms (pumping this thread's messages), or -1.
    long Wait(DWORD ms)
    {
        DWORD code = STILL_ACTIVE;
        // Pumps while waiting, so the saver's sent messages to this thread's windows (the owner or
        // the preview host) are answered. If the process is still running after ms, it returns -1
        // without reading the code.
        if (!PumpUntil([&] { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }, ms))
            return -1;
        GetExitCodeProcess(handle, &code);
        return (long)code;
    }

    // A saver still running when the Process goes out of scope is killed with code 99 and waited
    // on for up to 5 s, so the next test does not find its windows.
    ~Process()
    {
        if (handle) {
            if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) {
                TerminateProcess(handle, 99);
                WaitForSingleObject(handle, 5000);
            }
            CloseHandle(handle);
        }
    }
};

struct FoundWindow {
    DWORD process;
    std::string titlePart;
    HWND window;
};

// EnumWindows callback. It skips windows of other processes, hidden windows, and titles without
// titlePart; returning FALSE stops the walk at the first match. An empty titlePart matches any
// visible window, because find("") returns 0.
BOOL CALLBACK FindProcessWindow(HWND w, LPARAM lParam)
{
    FoundWindow* f = (FoundWindow*)lParam;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f->process || !IsWindowVisible(w))
        return TRUE;
    char title[256] = "";
    GetWindowTextA(w, title, sizeof(title));
    if (std::string(title).find(f->titlePart) == std::string::npos)
        return TRUE;
    f->window = w;
    return FALSE;
}

// Null while the process has no such visible top-level window yet.
HWND ProcessWindow(DWORD process, const std::string& titlePart)
{
    FoundWindow f = {process, titlePart, nullptr};
    EnumWindows(FindProcessWindow, (LPARAM)&f);
    return f.window;
}

void SetSaverValue(const char* name, DWORD value)
{
    vt::SetDword(HKEY_CURRENT_USER, kScr, name, value);
}

void SetSaverText(const char* name, const std::string& text)
{
    HKEY key;
    // An ASSERT in a helper returns only from the helper; the calling test keeps running.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScr.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminating NUL, which REG_SZ data includes.
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
    RegCloseKey(key);
}

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(w, m, wp, lp);
}

// A visible popup of the test at (x, y) of the given client size.
HWND MakeHost(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "SaverTestHost";
    // From the second call on this fails because the class already exists; CreateWindowExA still
    // finds the class registered first.
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "SaverTestHost", "Saver test host", style, x, y, width, height, nullptr, nullptr,
                             wc.hInstance, nullptr);
    // Handles the new window's first queued messages before the caller goes on.
    Pump();
    return w;
}

class SaverProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(GetFileAttributesA(SaverPath().c_str()), INVALID_FILE_ATTRIBUTES) << "no test build of the saver";
        RegDeleteTreeA(HKEY_CURRENT_USER, kScr.c_str());
        work_ = WorkFolder(vt::TestName());
        // Processes started with CreateProcessA's default environment inherit this variable. The
        // first test expects the named file to stay empty.
        SetEnvironmentVariableA("VESKO_TEST_MSGBOX", (work_ + "\\boxes.txt").c_str());
    }

    void TearDown() override
    {
        SetEnvironmentVariableA("VESKO_TEST_MSGBOX", nullptr);
        RegDeleteTreeA(HKEY_CURRENT_USER, kScr.c_str());
        vt::DeleteFolderTree(work_);
    }

    std::string work_;
};

TEST_F(SaverProgram, ConfiguresWithOrWithoutAnOwnerAndDoesNothingOnX)
{
    {
        Process p;
        ASSERT_TRUE(p.Start("/c"));
        HWND sheet = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (sheet = ProcessWindow(p.id, "KV840")) != nullptr; }, 20000));
        // PSM_PRESSBUTTON with PSBTN_CANCEL closes the sheet as if Cancel were clicked; the saver
        // must then exit with 0.
        PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        EXPECT_EQ(p.Wait(10000), 0);
    }
    {
        HWND host = MakeHost(10, 10, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_NE(host, nullptr);
        Process p;
        // The owner's handle goes on the command line as a decimal number right after "/c:".
        ASSERT_TRUE(p.Start("/c:" + std::to_string((unsigned long long)(ULONG_PTR)host)));
        HWND sheet = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (sheet = ProcessWindow(p.id, "KV840")) != nullptr; }, 20000));
        EXPECT_EQ(GetWindow(sheet, GW_OWNER), host);
        PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        EXPECT_EQ(p.Wait(10000), 0);
        DestroyWindow(host);
    }
    // Neither configuration run may leave text in boxes.txt.
    EXPECT_EQ(vt::ReadText(work_ + "\\boxes.txt"), "");
}

TEST_F(SaverProgram, BadCommandLinesEndAtOnceWithoutAWindow)
{
    // The cases are an unknown switch, /p without a window, a non-number, a number too big for 64
    // bits, and a switch 10000 characters long.
    for (std::string arguments : {std::string("/x"), std::string("/p"), std::string("/p abc"),
                                  std::string("/p 99999999999999999999"), "/x" + std::string(10000, 'x')}) {
        Process p;
        ASSERT_TRUE(p.Start(arguments));
        HWND seen = nullptr;
        long code = -1;
        // Notes any visible window of the process while it runs, so a window shown only briefly
        // still fails the test.
        PumpUntil([&] {
            if (HWND w = ProcessWindow(p.id, ""))
                seen = w;
            return WaitForSingleObject(p.handle, 0) == WAIT_OBJECT_0;
        }, 10000);
        // With 0 ms this only reads the exit code; it is -1 if the process outlived the 10 s
        // above.
        code = p.Wait(0);
        // Only the first 30 characters label the failure, so the 10000-character case stays
        // readable.
        EXPECT_EQ(code, 0) << arguments.substr(0, 30);
        EXPECT_EQ(seen, nullptr) << arguments.substr(0, 30);
    }
}

TEST_F(SaverProgram, PreviewsInTheGivenWindowWithoutALogAndEndsWithIt)
{
    const std::string log = work_ + "\\840SCR.LOG";
    // The debug log is switched on and pointed into the work folder, so the check at the end shows
    // the preview never creates it.
    SetSaverValue("DebugOn", 1);
    SetSaverText("DebugFileName", log);
    // Run 0 ends the preview with WM_CLOSE; run 1 destroys the host, which also destroys the
    // preview's parent.
    for (int run = 0; run < 2; run++) {
        HWND host = MakeHost(20, 20, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        // The child's 152 x 112 client area is the size the preview window must take over, as
        // checked below.
        HWND child = CreateWindowExA(0, "SaverTestHost", "", WS_CHILD | WS_VISIBLE, 10, 10, 152, 112, host, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(child, nullptr);
        Process p;
        ASSERT_TRUE(p.Start("/p " + std::to_string((unsigned long long)(ULONG_PTR)child)));
        HWND preview = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (preview = FindWindowExA(child, nullptr, "ScrClass", nullptr)) != nullptr; },
                              20000));
        char title[64] = "";
        GetWindowTextA(preview, title, sizeof(title));
        EXPECT_STREQ(title, "SaverPreview");
        EXPECT_TRUE(GetWindowLongA(preview, GWL_STYLE) & WS_CHILD);
        RECT r;
        GetClientRect(preview, &r);
        EXPECT_EQ(r.right, 152);
        EXPECT_EQ(r.bottom, 112);
        // The condition is never true, so this pumps for the full 1200 ms.
        PumpUntil([] { return false; }, 1200);   // a few ticks of the preview
        DWORD start = GetTickCount();
        if (run == 0)
            PostMessageA(preview, WM_CLOSE, 0, 0);
        else
            DestroyWindow(host);
        EXPECT_EQ(p.Wait(2000), 0) << (run == 0 ? "WM_CLOSE" : "the host destroyed");
        // Unsigned subtraction gives the right elapsed time even if the tick count wraps in
        // between.
        EXPECT_LE(GetTickCount() - start, 2500u);
        // Only run 0 still has its host at this point.
        if (IsWindow(host))
            DestroyWindow(host);
        EXPECT_EQ(GetFileAttributesA(log.c_str()), INVALID_FILE_ATTRIBUTES) << "the preview wrote a log";
    }
}

// The preview in a window of the test, the saver's resources from saver_res.dll.
class PreviewInProcess : public vt::SqueezedHandleTable {};

DWORD WINAPI RunPreview(void* host)
{
    // Runs on its own thread so the test thread stays free to pump the host and take screenshots.
    // The thread ends once RunSaverWindow returns after the preview closes.
    RunSaverWindow((HWND)host, SAVER_WINDOW_PREVIEW);
    return 0;
}

// The screen's pixel at (x, y), or {-1} when no screenshot came.
std::vector<int> ScreenPixel(const std::string& name, int x, int y)
{
    vt::Pnm shot;
    // Also returns {-1} when (x, y) lies beyond the screenshot's width or height.
    if (!vt::TakeScreenshot(vt::BuildPath("screenshots/" + name), &shot) || x >= shot.width || y >= shot.height)
        return {-1};
    // Row y times the width plus x, times the channels per pixel; the first three channels are
    // read as red, green, blue.
    const uint8_t* p = &shot.pixels[((size_t)y * shot.width + x) * shot.channels];
    return {p[0], p[1], p[2]};
}

TEST_F(PreviewInProcess, DrawsTheEmblemAtTheCentreTickAfterTick)
{
    HMODULE resources = LoadLibraryA(vt::FixturePath("saver_res.dll").c_str());
    ASSERT_NE(resources, nullptr) << "saver_res.dll";
    // The in-process saver code takes its resources from this module; it is cleared again at the
    // end.
    gSaverInstance = resources;
    // The emblem's own pixel that the window's centre shows: (180 - 152) / 2
    // and (146 - 112) / 2 of it lie left and above the window.
    HBITMAP emblem = (HBITMAP)LoadImageA(resources, "HG_CONFIG", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(emblem, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, emblem);
    // The window's centre is (152 / 2, 112 / 2) = (76, 56); adding the offsets 14 and 17 gives the
    // emblem pixel (90, 73).
    COLORREF c = GetPixel(memory, 76 + 14, 56 + 17);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(emblem);
    const std::vector<int> expected = {GetRValue(c), GetGValue(c), GetBValue(c)};

    const int x = 40, y = 60;
    // A WS_POPUP has no frame, so its client area starts at (40, 60) and the centre is on screen
    // at (116, 116).
    HWND host = MakeHost(x, y, 152, 112);
    ASSERT_NE(host, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, RunPreview, host, 0, nullptr);
    HWND preview = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (preview = FindWindowExA(host, nullptr, "ScrClass", nullptr)) != nullptr; },
                          10000));
    PumpUntil([] { return false; }, 1200);
    EXPECT_EQ(ScreenPixel("saver_preview.png", x + 76, y + 56), expected);

    // SendMessageA to the other thread's window waits until the preview thread has handled each
    // tick. After 1000 ticks the centre must still show the same emblem pixel.
    for (int tick = 0; tick < 1000; tick++)
        SendMessageA(preview, WM_TIMER, 16, 0);
    PumpUntil([] { return false; }, 600);
    EXPECT_EQ(ScreenPixel("saver_preview_after_ticks.png", x + 76, y + 56), expected);

    PostMessageA(preview, WM_CLOSE, 0, 0);
    // Pumps while waiting, because the preview's parent window belongs to this thread.
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 5000));
    CloseHandle(thread);
    DestroyWindow(host);
    gSaverInstance = nullptr;
}

}  // namespace
