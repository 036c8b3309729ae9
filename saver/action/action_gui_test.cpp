// The action thread in the running saver: veskosaver_test.scr /s in a virtual
// desktop on an X display of the test's own, with a frame clock and hold
// points, so that each held frame is known pixel for pixel.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/running_saver_test.h"

namespace {

using st::ShotPixel;
using vt::ReadText;
using vt::WaitFor;

// Runs the saver at animation speed 80 with Pause 80 and Calendar 0 before each test adds its own
// settings.
class ActionProgram : public st::HeldSaver {
protected:
    ActionProgram() : HeldSaver("action") {}

    void SetUp() override
    {
        HeldSaver::SetUp();
        SetSaver("SpeedAnimation", 80);
        SetSaver("Pause", 80);
        SetSaver("Calendar", 0);
    }
};

// A colour unique to every pixel of a 100 × 75 picture: red is x × 2 + 20, green is y × 3, blue is
// (x + y) masked to one byte.
uint32_t Tile(int x, int y)
{
    return uint32_t(x * 2 + 20) << 16 | uint32_t(y * 3) << 8 | uint32_t((x + y) & 0xFF);
}

TEST_F(ActionProgram, FirstPictureIsTiledCellByCell)
{
    WriteDatabase({WritePicture("tile.bmp", 100, 75, Tile)});
    SetSaver("Rows", 4);
    SetSaver("Columns", 4);
    std::string holds;
    // Holds after each of picture 1's 16 cell frames, then once more at its end.
    for (int k = 1; k <= 16; ++k)
        holds += "1." + std::to_string(k) + ",";
    SetEnvironmentVariableA("VESKO_TEST_HOLD", (holds + "1.end").c_str());
    display_->Start(400, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);

    std::vector<int> shownBefore(16, 0);
    // 16 frame shots plus the end shot; after frame k, exactly min(k, 16) of the 100 × 75 cells
    // show the whole picture pixel for pixel, and the rest are black.
    for (int k = 1; k <= 17; ++k) {
        ASSERT_TRUE(Held()) << "frame " << k;
        const vt::Pnm shot = Shot(k <= 16 ? "frame" + std::to_string(k) : "end");
        ASSERT_EQ(shot.width, 400);
        int whole = 0;
        for (int cell = 0; cell < 16; ++cell) {
            const int x0 = (cell % 4) * 100, y0 = (cell / 4) * 75;
            int tile = 0, black = 0;
            for (int y = 0; y < 75; ++y)
                for (int x = 0; x < 100; ++x) {
                    const uint32_t p = ShotPixel(shot, x0 + x, y0 + y);
                    tile += p == Tile(x, y);
                    black += p == 0;
                }
            // A cell is either all picture or all black, never partly drawn.
            ASSERT_TRUE(tile == 7500 || black == 7500) << "frame " << k << " cell " << cell << ": " << tile << " "
                                                       << black;
            // A cell changes once and stays.
            if (shownBefore[cell]) {
                ASSERT_EQ(tile, 7500) << "frame " << k << " cell " << cell;
            }
            shownBefore[cell] = tile == 7500;
            whole += tile == 7500;
        }
        EXPECT_EQ(whole, std::min(k, 16)) << "frame " << k;
        Release();
    }
    // Sends virtual key 0x41 ('A'); the saver must then end within 5 s and return 0.
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(5000), 0) << ReadText(log_);
}

// Two pictures that differ at every pixel: A has blue 0x40 and x in red, B has red 0x80 and x / 2
// in blue.
uint32_t PictureA(int x, int y) { return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40; }
uint32_t PictureB(int x, int y) { return 0x800000u | uint32_t(y & 0xFF) << 8 | uint32_t((x >> 1) & 0xFF); }

TEST_F(ActionProgram, OneCellSlidesTheNewPictureInOverTheOld)
{
    const std::string a = WritePicture("a.bmp", 400, 300, PictureA);
    const std::string b = WritePicture("b.bmp", 400, 300, PictureB);
    WriteDatabase({a, b});
    SetSaver("Rows", 1);
    SetSaver("Columns", 1);
    SetSaver("Pause", 1);
    // Fixes layout 1, effect 11 (a slide) and fade 0 in the form ParseFixedChoice reads.
    SetEnvironmentVariableA("VESKO_TEST_EFFECT", "1,11,0");
    // Holds at the end of picture 1, at frames 1, 2 and 150 of picture 2's slide, and at picture
    // 2's end.
    SetEnvironmentVariableA("VESKO_TEST_HOLD", "1.end,2.1,2.2,2.150,2.end");
    display_->Start(400, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);

    ASSERT_TRUE(Held());
    vt::Pnm shot = Shot("first");
    // Which of the two came first: the other one slides in.
    const bool aFirst = ShotPixel(shot, 10, 10) == PictureA(10, 10);
    auto oldPic = aFirst ? PictureA : PictureB;
    auto newPic = aFirst ? PictureB : PictureA;
    ASSERT_EQ(ShotPixel(shot, 10, 10), oldPic(10, 10));
    Release();
    for (int k : {1, 2, 150}) {
        ASSERT_TRUE(Held()) << "frame " << k << "\n" << ReadText(log_);
        shot = Shot("frame" + std::to_string(k));
        for (int y : {0, 137, 299})
            for (int x = 0; x < 400; ++x) {
                // At frame k, the first k columns show the new picture's rightmost k columns, and
                // the rest is the old picture unmoved; rows 0, 137 and 299 are checked.
                const uint32_t expected = x < k ? newPic(400 - k + x, y) : oldPic(x, y);
                ASSERT_EQ(ShotPixel(shot, x, y), expected) << "frame " << k << " x " << x << " y " << y;
            }
        Release();
    }
    // A long timeout, because the rest of the slide and the next end must still run.
    ASSERT_TRUE(Held(120000));
    shot = Shot("end");
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ(ShotPixel(shot, x, y), newPic(x, y)) << x << "," << y;
    Release();
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(5000), 0) << ReadText(log_);
}

// A key, or a mouse move of 100 pixels over the action window, while the
// action thread is held inside a transition.
class ActionInput : public ActionProgram, public ::testing::WithParamInterface<std::string> {};

TEST_P(ActionInput, EndsTheSaverInsideATransition)
{
    // The "move" case moves the cursor from (100, 150) to (200, 150), 100 pixels; the "key" case
    // sends 'A'.
    const bool mouse = GetParam() == "move";
    const std::string a = WritePicture("a.bmp", 400, 300, PictureA);
    const std::string b = WritePicture("b.bmp", 400, 300, PictureB);
    struct Case { const char* effect; const char* hold; };
    // A slide, a fade and a drop, each held inside.
    const Case cases[] = {{"1,11,0", "2.5"}, {"1,21,1", "2.5"}, {"1,16,0", "2.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // Each case starts on an empty log, so its checks see only its own run.
        DeleteFileA(log_.c_str());
        WriteDatabase({a, b});
        SetSaver("Rows", 2);
        SetSaver("Columns", 2);
        SetEnvironmentVariableA("VESKO_TEST_EFFECT", c.effect);
        SetEnvironmentVariableA("VESKO_TEST_HOLD", c.hold);
        display_->Start(400, 300, 24);
        // The cursor is placed from inside the desktop, before the saver takes
        // its position as the start of the movement.
        if (mouse) {
            ASSERT_EQ(Ctl({"move", "100", "150"}), "sent\n");
        }
        ASSERT_TRUE(Run()) << ReadText(log_);
        ASSERT_TRUE(Held(60000)) << ReadText(log_);
        if (mouse)
            ASSERT_EQ(Ctl({"move", "200", "150"}), "sent\n");
        else
            ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
        Release();
        // Once released, the saver must end within 2 s of the input.
        EXPECT_EQ(EndsWithin(2000), 0) << ReadText(log_);
        const std::string log = ReadText(log_);
        // The German log texts are checked as written; the literal is split after "\xfc" because
        // 'c' is a hex digit and would otherwise lengthen the escape.
        EXPECT_NE(log.find(mouse ? "Maus bewegt ..." : "Taste gedr\xfc" "ckt"), std::string::npos) << log;
        EXPECT_NE(log.find("ActionThread beendet"), std::string::npos) << log;
        // A saver left running would hold its mutex against the next case.
        NextRun();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ActionInput, ::testing::Values("key", "move"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(ActionProgram, NarrowGridStandsCentred)
{
    WriteDatabase({WritePicture("a.bmp", 400, 300, PictureA)});
    SetSaver("Rows", 1);
    SetSaver("Columns", 7);
    SetEnvironmentVariableA("VESKO_TEST_HOLD", "1.end");
    // 410 / 7 rounds down to cells 58 pixels wide, and 7 × 58 = 406, so the 4 spare pixels split 2
    // and 2 around the action window.
    display_->Start(410, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);
    ASSERT_TRUE(Held()) << ReadText(log_);
    RECT rect = {};
    // FindWindowA only sees the calling thread's desktop, so the lookup runs on the test's virtual
    // desktop.
    vt::OnDesktop(desktop_, [&] {
        HWND action = FindWindowA("ActionWindowClass", nullptr);
        if (action)
            GetWindowRect(action, &rect);
    });
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 406);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    const vt::Pnm shot = Shot("end");
    // The two margin columns on each side stay black, and the first column inside the window is
    // lit.
    for (int y = 0; y < 300; y += 3)
        for (int x : {0, 1, 408, 409})
            ASSERT_EQ(ShotPixel(shot, x, y), 0u) << x << "," << y;
    EXPECT_NE(ShotPixel(shot, 2, 10), 0u);
    Release();
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(5000), 0) << ReadText(log_);
}

// 576 cells, each made at its first try: the set-up waits nowhere, so the
// frame clock still stands at 0 when it ends (a wait before every try would
// keep the screen black for 14.4 s).
TEST_F(ActionProgram, LargestGridIsMadeWithoutWaiting)
{
    WriteDatabase({WritePicture("a.bmp", 400, 300, PictureA)});
    SetSaver("Rows", 24);
    SetSaver("Columns", 24);
    // Points the saver's dump, cputime.txt, into the test's work directory.
    SetEnvironmentVariableA("VESKO_TEST_DUMP", work_.c_str());
    SetEnvironmentVariableA("VESKO_TEST_HOLD", "1.1");
    display_->Start(400, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);
    ASSERT_TRUE(Held(60000)) << ReadText(log_);
    // The tiled picture's first cell stands, every other cell is still black.
    const vt::Pnm shot = Shot("frame1");
    ASSERT_EQ(shot.width, 400);
    int lit = 0;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c)
            lit += ShotPixel(shot, c * 16 + 8, r * 12 + 6) != 0;
    EXPECT_EQ(lit, 1);
    Release();
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(5000), 0) << ReadText(log_);
    const std::string dump = ReadText(work_ + "\\cputime.txt");
    int cells = -1;
    unsigned long clock = 1;
    const size_t at = dump.find("init ");
    ASSERT_NE(at, std::string::npos) << dump;
    // The dump's line "init <cells> <clock>" must report 576 cells and a frame clock still at 0.
    ASSERT_EQ(sscanf(dump.c_str() + at, "init %d %lu", &cells, &clock), 2) << dump;
    EXPECT_EQ(cells, 576) << dump;
    EXPECT_EQ(clock, 0ul) << "the set-up advanced the frame clock\n" << dump;
    const std::string log = ReadText(log_);
    // No cell-bitmap failure and no failed start may appear in the log.
    EXPECT_EQ(log.find("main/createbmp"), std::string::npos) << log;
    EXPECT_EQ(log.find("+++ ActionThread nicht initialisiert!"), std::string::npos) << log;
}

TEST_F(ActionProgram, CellsThatCannotBeMadeEndTheSaver)
{
    WriteDatabase({WritePicture("a.bmp", 400, 300, PictureA)});
    SetSaver("Rows", 24);
    SetSaver("Columns", 24);
    // Makes cell bitmaps fail to be created; no key is sent, so the saver must end within 30 s on
    // its own and return 0.
    SetEnvironmentVariableA("VESKO_TEST_BITMAPS", "fail");
    display_->Start(400, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);
    EXPECT_EQ(EndsWithin(30000), 0) << ReadText(log_);
    const std::string log = ReadText(log_);
    EXPECT_NE(log.find("+++ ActionThread nicht initialisiert!"), std::string::npos) << log;
    EXPECT_NE(log.find(" - main/createbmp 0 0 0 5"), std::string::npos) << log;
}

}  // namespace

namespace {

// Per channel: `now` lies between `before` and `goal` (inclusive).
bool Between(uint32_t before, uint32_t now, uint32_t goal)
{
    // The same per-channel check as the cross-fade test: `now` is no farther from `goal` than
    // `before` was, and does not lie past it.
    for (int shift : {16, 8, 0}) {
        const int b = int(before >> shift & 0xFF), n = int(now >> shift & 0xFF), g = int(goal >> shift & 0xFF);
        if (std::abs(g - n) > std::abs(g - b) || (g - n) * (g - b) < 0)
            return false;
    }
    return true;
}

TEST_F(ActionProgram, FadedCellMovesTowardTheNewPictureAndEndsOnIt)
{
    const std::string a = WritePicture("a.bmp", 400, 300, PictureA);
    const std::string b = WritePicture("b.bmp", 400, 300, PictureB);
    WriteDatabase({a, b});
    SetSaver("Rows", 2);
    SetSaver("Columns", 2);
    SetSaver("Pause", 1);
    // Effect 21 is a fade, with fade 1.
    SetEnvironmentVariableA("VESKO_TEST_EFFECT", "1,21,1");
    // A cell's fade: 32 frames, then the cell whole as frame 33.
    SetEnvironmentVariableA("VESKO_TEST_HOLD", "1.end,2.1,2.2,2.33");
    display_->Start(400, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);

    ASSERT_TRUE(Held());
    const vt::Pnm first = Shot("first");
    Release();
    ASSERT_TRUE(Held()) << ReadText(log_);
    const vt::Pnm frame1 = Shot("frame1");
    Release();
    // The cell that changed, and which picture it fades toward.
    int cellX = -1, cellY = -1;
    // Finds the faded cell by comparing each cell's centre, at (100 or 300, 75 or 225), between
    // the first shot and frame 1.
    for (int c = 0; c < 4 && cellX < 0; ++c) {
        const int x = (c % 2) * 200 + 100, y = (c / 2) * 150 + 75;
        if (ShotPixel(frame1, x, y) != ShotPixel(first, x, y)) {
            cellX = (c % 2) * 200;
            cellY = (c / 2) * 150;
        }
    }
    ASSERT_GE(cellX, 0) << "no cell changed at the first fade frame";
    const uint32_t probeA = PictureA(cellX + 100, cellY + 75), probeB = PictureB(cellX + 100, cellY + 75);
    const uint32_t seen = ShotPixel(frame1, cellX + 100, cellY + 75);
    // The cell fades toward B if frame 1's centre pixel moved toward B; otherwise A is taken as
    // the target.
    auto target = Between(ShotPixel(first, cellX + 100, cellY + 75), seen, probeB) ? PictureB : PictureA;
    (void)probeA;

    ASSERT_TRUE(Held()) << ReadText(log_);
    const vt::Pnm frame2 = Shot("frame2");
    Release();
    ASSERT_TRUE(Held()) << ReadText(log_);
    const vt::Pnm after = Shot("after");
    // Every 3rd column of every 5th row is sampled: outside the cell, all three shots keep the
    // first shot's pixels; inside, frames 1 and 2 move toward the target, and the shot after the
    // fade equals it exactly.
    for (int y = 0; y < 300; y += 5)
        for (int x = 0; x < 400; x += 3) {
            const bool inside = x >= cellX && x < cellX + 200 && y >= cellY && y < cellY + 150;
            const uint32_t before = ShotPixel(first, x, y);
            if (!inside) {
                ASSERT_EQ(ShotPixel(frame1, x, y), before) << x << "," << y;
                ASSERT_EQ(ShotPixel(frame2, x, y), before) << x << "," << y;
                ASSERT_EQ(ShotPixel(after, x, y), before) << x << "," << y;
                continue;
            }
            const uint32_t goal = target(x, y);
            ASSERT_TRUE(Between(before, ShotPixel(frame1, x, y), goal)) << "frame 1 at " << x << "," << y;
            ASSERT_TRUE(Between(ShotPixel(frame1, x, y), ShotPixel(frame2, x, y), goal)) << "frame 2 at " << x << ","
                                                                                          << y;
            ASSERT_EQ(ShotPixel(after, x, y), goal) << "after the fade at " << x << "," << y;
        }
    Release();
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(5000), 0) << ReadText(log_);
}

// Where `what` stands in `text` from `from` on; npos when it does not.
size_t After(const std::string& text, size_t from, const std::string& what)
{
    // Chains searches so each event must follow the one before; once an earlier search fails,
    // every later one returns npos.
    return from == std::string::npos ? std::string::npos : text.find(what, from);
}

// A key while a JPEG 2000 of seconds' reading loads: the read stops with the
// library's cancel, counts as failed, and the thread ends.
TEST_F(ActionProgram, AKeyWhileAPictureLoadsCancelsTheRead)
{
    const std::string slow = vt::WindowsPath(vt::FixturePath("sa_slow.jp2"));
    ASSERT_NE(GetFileAttributesA(slow.c_str()), INVALID_FILE_ATTRIBUTES) << slow;
    // Its only record: picture 1 is it, picture 2 a built-in (the record
    // shown last is kept back once), picture 3 it again.
    WriteDatabase({slow});
    SetSaver("Rows", 2);
    SetSaver("Columns", 2);
    SetEnvironmentVariableA("VESKO_TEST_HOLD", "2.end");
    display_->Start(400, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);
    // Picture 1 is the slow JPEG 2000, so the first hold may take long to come.
    ASSERT_TRUE(Held(120000)) << ReadText(log_);
    // The pause passes on the frame clock: picture 3's read starts at once,
    // and the key comes while it runs.
    Release();
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(20000), 0) << ReadText(log_);
    const std::string log = ReadText(log_);
    // The last LoadFromFile of the slow file is picture 3's read, the one the key interrupts.
    const size_t load = log.rfind("LoadFromFile(" + slow + ")");
    ASSERT_NE(load, std::string::npos) << log;
    ASSERT_NE(log.find("LoadFromResource( JPG_0"), std::string::npos) << "picture 2 was no built-in\n" << log;
    // In order after that read: the key, the library's cancel message, the read counted as failed,
    // and the thread's end.
    const size_t key = After(log, load, "Taste gedr\xfc" "ckt");
    const size_t cancelled = After(log, key, "callback returned FALSE - operation aborted");
    const size_t failed = After(log, cancelled, "++++ Fehler beim Bild-Einlesen! ++++");
    EXPECT_NE(key, std::string::npos) << log;
    EXPECT_NE(cancelled, std::string::npos) << "the read was not cancelled\n" << log;
    EXPECT_NE(failed, std::string::npos) << log;
    EXPECT_NE(After(log, failed, "ActionThread beendet"), std::string::npos) << log;
    // The closes that come while the window waits for the thread start no
    // second destruction inside the first.
    const std::string destroy = "WM_DESTROY (Action)";
    size_t destroys = 0;
    // Counts every WM_DESTROY of the action window; exactly one must appear.
    for (size_t at = log.find(destroy); at != std::string::npos; at = log.find(destroy, at + 1))
        ++destroys;
    EXPECT_EQ(destroys, 1u) << log;
}

TEST_F(ActionProgram, DatabaseOfOneBrokenPictureStillShowsTheBuiltins)
{
    const std::string bad = work_ + "\\broken.jpg";
    // A JPEG start-of-image marker and a JFIF APP0 header, padded to 600 bytes with 0x5A, so the
    // load starts and then fails.
    std::vector<uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};
    bytes.resize(600, 0x5A);
    ASSERT_TRUE(vt::WriteFileBytes(bad, bytes));
    WriteDatabase({bad});
    SetSaver("Rows", 2);
    SetSaver("Columns", 2);
    SetEnvironmentVariableA("VESKO_TEST_HOLD", "1.end");
    display_->Start(400, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);
    ASSERT_TRUE(Held(60000)) << ReadText(log_);
    const vt::Pnm shot = Shot("end");
    int lit = 0;
    // 100 × 75 = 7500 points are sampled, and more than 3500 of them must be lit.
    for (int y = 0; y < 300; y += 4)
        for (int x = 0; x < 400; x += 4)
            lit += ShotPixel(shot, x, y) != 0;
    EXPECT_GT(lit, 7000 / 2) << "the screen stayed black";
    Release();
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(5000), 0);
    const std::string log = ReadText(log_);
    // The broken file was tried and its read failed, and a built-in picture was loaded in its
    // place.
    EXPECT_NE(log.find("LoadFromFile(" + bad + ")"), std::string::npos) << log;
    EXPECT_NE(log.find("++++ Fehler beim Bild-Einlesen! ++++"), std::string::npos) << log;
    EXPECT_NE(log.find("LoadFromResource( JPG_0"), std::string::npos) << log;
}

}  // namespace

namespace {

// Parameterised by seeds 1 to 10.
class ActionSeeded : public ActionProgram, public ::testing::WithParamInterface<int> {};

// Real time, no holds, a 3 x 3 grid: a key at a random moment ends it cleanly.
TEST_P(ActionSeeded, KeyAtAnyMomentEndsTheSaver)
{
    const int seed = GetParam();
    // Passing nullptr deletes VESKO_TEST_FRAMES from the environment; the seed is handed to the
    // saver instead.
    SetEnvironmentVariableA("VESKO_TEST_FRAMES", nullptr);
    SetEnvironmentVariableA("VESKO_TEST_SEED", std::to_string(seed).c_str());
    const std::string a = WritePicture("a.bmp", 400, 300, PictureA);
    const std::string b = WritePicture("b.bmp", 400, 300, PictureB);
    WriteDatabase({a, b});
    SetSaver("Rows", 3);
    SetSaver("Columns", 3);
    // The seed also fixes the key's moment, a wait of 1000 to 6000 ms, so a failing seed can be
    // rerun exactly.
    std::mt19937 random(unsigned(seed) * 7919u);
    const int wait = std::uniform_int_distribution<int>(1000, 6000)(random);
    display_->Start(400, 300, 24);
    ASSERT_TRUE(Run()) << ReadText(log_);
    Sleep(DWORD(wait));
    // The saver must still be running when the key is sent.
    ASSERT_EQ(WaitForSingleObject(process_, 0), DWORD(WAIT_TIMEOUT)) << "ended before the key\n" << ReadText(log_);
    ASSERT_EQ(Ctl({"key", "0x41"}), "sent\n");
    EXPECT_EQ(EndsWithin(2000), 0) << "key after " << wait << " ms\n" << ReadText(log_);
    HWND crash = nullptr;
    // A window titled "Program Error" on the test's desktop is a crash dialog.
    vt::OnDesktop(desktop_, [&] { crash = FindWindowA(nullptr, "Program Error"); });
    EXPECT_EQ(crash, nullptr) << "a crash dialog";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ActionSeeded, ::testing::Range(1, 11));

}  // namespace
