// An X display of a test's own (Xvfb) and programs started on it in a named
// virtual desktop of Wine, with a way to run code on that desktop.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace vt {

namespace detail {

struct ThreadCall {
    std::string desktop;
    std::function<void()> body;
};

inline DWORD WINAPI ThreadOnDesktop(void* parameter)
{
    ThreadCall* call = (ThreadCall*)parameter;
    HDESK desktop = OpenDesktopA(call->desktop.c_str(), 0, FALSE, GENERIC_ALL);
    if (desktop && SetThreadDesktop(desktop))
        call->body();
    if (desktop)
        CloseDesktop(desktop);
    return 0;
}

}  // namespace detail

// Runs `body` on a thread of the named desktop, where the program's windows are.
inline void OnDesktop(const std::string& desktop, const std::function<void()>& body)
{
    detail::ThreadCall call{desktop, body};
    HANDLE thread = CreateThread(nullptr, 0, detail::ThreadOnDesktop, &call, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// Waits until a desktop of that name exists (explorer makes it on start).
inline bool WaitForDesktop(const std::string& desktop, DWORD ms)
{
    return WaitFor([&] {
        HDESK d = OpenDesktopA(desktop.c_str(), 0, FALSE, GENERIC_READ);
        if (d)
            CloseDesktop(d);
        return d != nullptr;
    }, ms);
}

class PrivateDisplay {
public:
    // `folder`: a Windows folder of the test for the helper scripts.
    explicit PrivateDisplay(std::string folder) : folder_(std::move(folder)) {}
    ~PrivateDisplay() { Stop(); }

    // An Xvfb of width x height x depth with further options (e.g. "+xinerama"),
    // for this test alone; it ends by itself after `seconds` should the test
    // never end it. DISPLAY becomes it for the programs the test starts.
    void Start(int width, int height, int depth, const std::string& options = "", int seconds = 110)
    {
        std::string script = folder_ + "\\xvfb.sh", result = folder_ + "\\xvfb.txt";
        DeleteFileA(result.c_str());
        std::string screen = options.find("-screen") != std::string::npos
                                 ? ""
                                 : " -screen 0 " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                                       std::to_string(depth);
        std::string text = "out=\"$1\"; fifo=$(mktemp -u); mkfifo \"$fifo\"\n"
                           "timeout " + std::to_string(seconds) + " Xvfb -displayfd 5" + screen + " " + options +
                           " -nolisten tcp 5>\"$fifo\" >/dev/null 2>&1 &\n"
                           "pid=$!; read -r -t 20 num <\"$fifo\"; rm -f \"$fifo\"\n"
                           "echo \"$num $pid\" >\"$out.part\"; mv -f \"$out.part\" \"$out\"\n";
        ASSERT_TRUE(WriteFileBytes(script, std::vector<uint8_t>(text.begin(), text.end())));
        ASSERT_EQ(RunHost("/bin/bash", {UnixPath(script), UnixPath(result)}), 0);
        std::string line;
        ASSERT_TRUE(WaitFor([&] { line = ReadText(result); return line.find('\n') != std::string::npos; }, 20000));
        char number[32] = "", pid[32] = "";
        ASSERT_EQ(sscanf(line.c_str(), "%31s %31s", number, pid), 2) << line;
        xvfbPid_ = pid;
        display_ = std::string(":") + number;
        char saved[256] = "";
        hadDisplay_ = GetEnvironmentVariableA("DISPLAY", saved, sizeof(saved)) > 0;
        savedDisplay_ = saved;
        SetEnvironmentVariableA("DISPLAY", display_.c_str());
        width_ = width;
        height_ = height;
        DeleteFileA(script.c_str());
        DeleteFileA(result.c_str());
    }

    // Starts `program` with its arguments in the virtual desktop `desktop` of
    // the display's size; Wine takes the display from the Unix environment a
    // program starts in, so it is started from the host.
    void StartProgram(const std::string& desktop, const std::string& program,
                      const std::vector<std::string>& args = {})
    {
        std::string script = folder_ + "\\start.sh";
        std::string text = "export DISPLAY=\"$1\"; d=\"$2\"; shift 2\n"
                           "exec /usr/lib/wine/wine64 explorer.exe \"/desktop=$d\" \"$@\" </dev/null >/dev/null 2>&1\n";
        ASSERT_TRUE(WriteFileBytes(script, std::vector<uint8_t>(text.begin(), text.end())));
        std::vector<std::string> all = {UnixPath(script), display_,
                                        desktop + "," + std::to_string(width_) + "x" + std::to_string(height_),
                                        program};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_EQ(RunHost("/bin/bash", all), 0);
    }

    void Stop()
    {
        if (!xvfbPid_.empty())
            RunHost("/bin/kill", {xvfbPid_});
        xvfbPid_.clear();
        if (!display_.empty())
            SetEnvironmentVariableA("DISPLAY", hadDisplay_ ? savedDisplay_.c_str() : nullptr);
        display_.clear();
        DeleteFileA((folder_ + "\\start.sh").c_str());
    }

    const std::string& Display() const { return display_; }

private:
    std::string folder_, xvfbPid_, display_, savedDisplay_;
    bool hadDisplay_ = false;
    int width_ = 0, height_ = 0;
};

}  // namespace vt
