// The full-screen saver as a new user meets it: veskosaver_test.scr /s in a
// virtual desktop on an X display of the test's own, driven by saverctltool
// from inside that desktop, with the debug log on in the test's folder.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/running_saver_test.h"

namespace {

using vt::ReadText;
using vt::WaitFor;

const char kMutex[] = "Brantlow840SCRMutex";
const std::string kSeparatorLine(70, '-');

struct SaverWindowFacts {
    HWND window = nullptr;
    RECT rect = {};
    LONG exStyle = 0;
};

class FullScreen : public st::RunningSaver {
protected:
    FullScreen() : RunningSaver("fullscreen") {}

    // Starts the saver and looks at its window; the process is kept.
    SaverWindowFacts Run()
    {
        SaverWindowFacts facts;
        RunningSaver::Run([&](HWND window) {
            facts.window = window;
            GetWindowRect(window, &facts.rect);
            facts.exStyle = GetWindowLongA(window, GWL_EXSTYLE);
        });
        return facts;
    }

    // The saver holds its log unshared while it runs: it is read afterwards,
    // and the start-up is given time instead.
    void LetItStart() { Sleep(3000); }
};

TEST_F(FullScreen, CoversTheScreenIgnoresClicksAndLockKeysAndEndsOnAKey)
{
    SetEnvironmentVariableA("VESKO_TEST_CLOCK", "2026-12-10 10:00:00");
    display_->Start(400, 300, 24);
    SaverWindowFacts facts = Run();
    ASSERT_NE(facts.window, nullptr) << "no saver window\n" << ReadText(log_);
    EXPECT_TRUE(facts.exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(facts.rect.left, 0);
    EXPECT_EQ(facts.rect.top, 0);
    EXPECT_EQ(facts.rect.right, 400);
    EXPECT_EQ(facts.rect.bottom, 300);
    // The window is found while it is still being created: the mutex follows.
    LetItStart();
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kMutex);
    EXPECT_NE(mutex, nullptr) << "no mutex while running";
    if (mutex)
        CloseHandle(mutex);

    for (std::vector<std::string> input : {std::vector<std::string>{"key", "0x13"}, {"key", "0x90"}, {"click"}})
        EXPECT_EQ(Ctl(input), "sent\n") << input[0];
    Sleep(1000);
    EXPECT_TRUE(Running()) << "ended by Pause, Num Lock or a click\n" << ReadText(log_);

    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(2000), 0) << ReadText(log_);
    std::string log = ReadText(log_);
    for (const char* line : {" -- 0 --\r\n", " -- 1 --\r\n", " ActionThread gestartet\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The test build's clock stamps the lines.
    EXPECT_EQ(log.find(kSeparatorLine + "\r\n10.12.2026 10:00."), 0u) << log.substr(0, 100);
    const std::string tail = " SCR NORMAL BEENDET\r\n" + std::string(70, '-') + "\r\n\r\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    EXPECT_NE(log.find("Taste gedr\xfc" "ckt"), std::string::npos);
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, kMutex), nullptr) << "the mutex outlived the saver";
}

TEST_F(FullScreen, EndsOnAMouseMoveOfAHundredPixels)
{
    display_->Start(400, 300, 24);
    // The cursor is placed from inside the desktop before the saver starts
    // (from another display a cursor call ends the caller with an X error).
    ASSERT_EQ(Ctl({"move", "100", "150"}), "sent\n");
    ASSERT_NE(Run().window, nullptr) << ReadText(log_);
    LetItStart();
    ASSERT_TRUE(Running());
    ASSERT_EQ(Ctl({"move", "200", "150"}), "sent\n");
    EXPECT_EQ(EndsWithin(2000), 0) << ReadText(log_);
    EXPECT_NE(ReadText(log_).find("Maus bewegt ..."), std::string::npos) << ReadText(log_);
}

// White pixels' bounding box (left, top, right, bottom) on a screenshot.
bool WhiteBox(const std::string& name, int box[4])
{
    vt::Pnm shot;
    if (!vt::TakeScreenshot(vt::BuildPath("screenshots/" + name), &shot))
        return false;
    box[0] = box[1] = 1 << 30;
    box[2] = box[3] = -1;
    for (int y = 0; y < shot.height; y++)
        for (int x = 0; x < shot.width; x++) {
            const uint8_t* p = &shot.pixels[((size_t)y * shot.width + x) * shot.channels];
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
        }
    return box[2] >= 0;
}

TEST_F(FullScreen, AtEightBitsTheColourPictureBouncesUntilAKey)
{
    display_->Start(800, 600, 8);
    ASSERT_NE(Run().window, nullptr) << ReadText(log_);
    LetItStart();
    int first[4], second[4];
    ASSERT_TRUE(WhiteBox("saver_colours_1.png", first));
    Sleep(1000);
    ASSERT_TRUE(WhiteBox("saver_colours_2.png", second));
    // The text lies inside the 400 x 80 picture.
    EXPECT_LE(first[2] - first[0], 400);
    EXPECT_LE(first[3] - first[1], 80);
    for (int i : {0, 1}) {
        int moved = std::abs(second[i] - first[i]);
        EXPECT_GE(moved, 5) << (i ? "y" : "x");
        EXPECT_LE(moved, 12) << (i ? "y" : "x");
    }
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(2000), 0) << ReadText(log_);
    EXPECT_NE(ReadText(log_).find(" -- 997 --\r\n"), std::string::npos) << ReadText(log_);
}

class FullScreenSeeded : public FullScreen, public ::testing::WithParamInterface<int> {};

TEST_P(FullScreenSeeded, EndsCleanlyOnAKeyAtAnyMoment)
{
    const int seed = GetParam();
    SetEnvironmentVariableA("VESKO_TEST_SEED", std::to_string(seed).c_str());
    std::mt19937 random((unsigned)seed);
    const int wait = std::uniform_int_distribution<int>(500, 3000)(random);
    display_->Start(400, 300, 24);
    ASSERT_NE(Run().window, nullptr) << ReadText(log_);
    Sleep(wait);
    ASSERT_TRUE(Running()) << "ended before the key, after " << wait << " ms\n" << ReadText(log_);
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(2000), 0) << "key after " << wait << " ms\n" << ReadText(log_);
    HWND crash = nullptr;
    vt::OnDesktop(desktop_, [&] { crash = FindWindowA(nullptr, "Program Error"); });
    EXPECT_EQ(crash, nullptr) << "a crash dialog";
}

INSTANTIATE_TEST_SUITE_P(Seeds, FullScreenSeeded, ::testing::Range(1, 11));

}  // namespace

namespace {

// Two monitors need a Wine server started on a Xinerama display: the saver and
// saverctltool run in a prefix of their own, made from the tests' template.
TEST_F(FullScreen, CoversBothMonitorsOfAXineramaDisplay)
{
    display_->Start(800, 600, 24, "+xinerama -extension RANDR -screen 0 800x600x24 -screen 1 640x480x24", 150);
    const std::string script = work_ + "\\two.sh";
    const std::string text =
        "d=\"$1\" saver=\"$2\" ctl=\"$3\" out=\"$4\"\n"
        "template=$(ls -d \"${XDG_CACHE_HOME:-$HOME/.cache}\"/vesko/wine-template-*-r2 2>/dev/null | head -1)\n"
        "[ -n \"$template\" ] || { echo none >\"$out/exit.txt\"; exit 0; }\n"
        "p=$(mktemp -d); cp -a \"$template\" \"$p/prefix\"\n"
        "export WINEPREFIX=\"$p/prefix\" DISPLAY=\"$d\" WINEDEBUG=-all\n"
        "export WINEDLLOVERRIDES=\"mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d\"\n"
        "/usr/lib/wine/wine64 \"$saver\" /s </dev/null >/dev/null 2>&1 & pid=$!\n"
        "sleep 8\n"
        "SAVERCTL_OUT=\"$out/monitors.txt\" /usr/lib/wine/wine64 \"$ctl\" find HG >/dev/null 2>&1\n"
        "SAVERCTL_OUT=\"$out/key.txt\" /usr/lib/wine/wine64 \"$ctl\" key 0x41 >/dev/null 2>&1\n"
        "( sleep 20; kill $pid 2>/dev/null ) & killer=$!\n"
        "wait $pid; code=$?; kill $killer 2>/dev/null\n"
        "timeout 30 /usr/bin/wineserver -w 2>/dev/null\n"
        "rm -rf \"$p\"\n"
        "echo $code >\"$out/exit.part\"; mv \"$out/exit.part\" \"$out/exit.txt\"\n";
    ASSERT_TRUE(vt::WriteFileBytes(script, std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_EQ(vt::RunHost("/bin/bash", {vt::UnixPath(script), display_->Display(), vt::UnixPath(saver_),
                                        vt::UnixPath(ctl_), vt::UnixPath(work_)}),
              0);
    std::string exit;
    ASSERT_TRUE(WaitFor([&] { exit = ReadText(work_ + "\\exit.txt"); return !exit.empty(); }, 120000));
    ASSERT_NE(exit, "none\n") << "no Wine prefix template";
    int x = -1, y = -1, width = 0, height = 0;
    const std::string monitors = ReadText(work_ + "\\monitors.txt");
    EXPECT_EQ(sscanf(monitors.c_str(), "%d %d %d %d", &x, &y, &width, &height), 4) << monitors;
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(ReadText(work_ + "\\key.txt"), "sent\n");
    EXPECT_EQ(exit, "0\n") << "the saver's exit code";
}

}  // namespace
