// The saver's loaders on the test's display (24 bits unless said otherwise):
// exact fits against the library's own reading and scaling, hostile files,
// the three sources of a picture with their log lines, the database held by
// another handle, and the record's adjustments through the bitmap round trip.
#include "saver/pictures/pictures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/bitmap/bitmap.h"
#include "common/win/display.h"
#include "settings/log.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
#include "tests/support/win_test_helpers.h"

namespace {

// Three bytes per pixel, as the library's RGB reading and is5_HBITMAPToRGB give them.
typedef std::vector<uint8_t> Pixels;

// A fixture read by the library itself, the reference the loaders are compared with.
struct Picture {
    uint32_t width = 0, height = 0;
    Pixels pixels;
};

// The last block LadeBild handed over, copied before LadeBild deletes it.
HBITMAP gCut = nullptr;
// The grid size passed with that block.
int gCutRows = 0, gCutColumns = 0;

// Installed as gPictureSetup.cutPictureIntoCells. The block is copied into a screen-compatible
// bitmap because LadeBild deletes its own after this call. The previous copy is deleted first, so
// only one is kept. A failed copy leaves gCut null, which the tests' null checks catch.
void KeepCut(HBITMAP bitmap, int, int, int rows, int columns)
{
    if (gCut)
        DeleteObject(gCut);
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    HDC screen = GetDC(nullptr);
    // A negative bmHeight is made positive for the copy's size.
    gCut = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight);
    ReleaseDC(nullptr, screen);
    if (!CopyBitmapToBitmap(gCut, bitmap)) {
        DeleteObject(gCut);
        gCut = nullptr;
    }
    gCutRows = rows;
    gCutColumns = columns;
}

Pixels BitmapPixels(HBITMAP bitmap)
{
    BITMAP info;
    if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        return {};
    // Sized width times |height| times 3 for the RGB bytes is5_HBITMAPToRGB writes.
    Pixels pixels((size_t)info.bmWidth * std::abs(info.bmHeight) * 3);
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    BOOL ok = is5_HBITMAPToRGB(bitmap, dc, nullptr, pixels.data());
    DeleteDC(dc);
    // A failed conversion gives an empty vector, which no fixture's pixels equal.
    return ok ? pixels : Pixels();
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, std::abs(info.bmHeight)};
}

bool ReadFixture(const std::string& name, Picture* picture)
{
    HISSRC source = is5_OpenFileSource(vt::FixturePath(name).c_str());
    if (!source)
        return false;
    void* pixels = is5_ReadImage(source, &picture->width, &picture->height, 0, 0);
    is5_CloseSource(source);
    if (!pixels)
        return false;
    const uint8_t* p = (const uint8_t*)pixels;
    // The library's buffer holds 3 bytes per pixel, so width * height * 3 bytes are copied before
    // GlobalFree releases it.
    picture->pixels.assign(p, p + (size_t)picture->width * picture->height * 3);
    GlobalFree(pixels);
    return true;
}

double Mean(const Pixels& pixels)
{
    double sum = 0;
    for (uint8_t v : pixels)
        sum += v;
    // Gives 0 for an empty vector, so a missing bitmap reads as black.
    return pixels.empty() ? 0 : sum / pixels.size();
}

// A record admitted at any clock. Its zero brightness and sharpness and saturationStep 5 leave a
// picture unchanged, as AdjustmentsWorkOnTheLoadedBlock checks.
PictureRecord Neutral(const char* picture)
{
    PictureRecord r;
    memset(&r, 0, sizeof r);
    r.state = 2;
    r.weekdayMask = 0x7F;
    r.hourTo = 24;
    r.monthFrom = 1;
    r.monthTo = 12;
    r.saturationStep = 5;
    strncpy(r.picture, picture, sizeof r.picture - 1);
    return r;
}

class SaverPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library is set up and the readers installed before any load.
        is5_Initialize("");
        InstallPictureReaders();
        // The test name and process id keep parallel runs apart; leftovers of an earlier run are
        // deleted first.
        folder_ = vt::WindowsPath(vt::BuildPath("saver_pictures_tmp_" + vt::TestName() + "_" +
                                                std::to_string(GetCurrentProcessId())));
        vt::DeleteFolderTree(folder_);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        log_ = folder_ + "\\840SCR.LOG";
        // With debug on, the loaders write the log lines the tests count.
        gSaverSettings.DebugOn = 1;
        OpenLog(nullptr, log_.c_str());
        // The mark tells NewLines where this test's lines begin.
        WriteLog("%s", kMark);
        memset(&gPictureSetup, 0, sizeof gPictureSetup);
        // Built-in pictures are read from the resources of the test executable itself.
        gPictureSetup.resourceModule = GetModuleHandleA(nullptr);
        const std::string vesko = vt::WindowsPath(vt::BuildPath("bin/vesko.exe"));
        strcpy(gPictureSetup.calendarFile, vesko.c_str());
        // Two rows of three 80 by 60 cells, so a whole-grid block is 240 by 120.
        gPictureSetup.rows = 2;
        gPictureSetup.columns = 3;
        gPictureSetup.cellWidth = 80;
        gPictureSetup.cellHeight = 60;
        gPictureSetup.cutPictureIntoCells = KeepCut;
        // The exact pixel comparisons assume 24-bit colour.
        ASSERT_EQ(IsTrueColorDisplay(), 1) << "the GUI tests' display has 24 bits";
    }

    void TearDown() override
    {
        // The log holds its file, so it is closed before the folder is deleted.
        CloseLog();
        if (gCut)
            DeleteObject(gCut);
        gCut = nullptr;
        vt::DeleteFolderTree(folder_);
    }

    // The log's lines written since the last call, without their stamps. The
    // log keeps its file to itself: it is closed to be read and opened again.
    std::vector<std::string> NewLines()
    {
        CloseLog();
        std::string text = vt::ReadText(log_);
        OpenLog(nullptr, log_.c_str());
        // A fresh mark after reopening, so the next call's rfind starts past these lines.
        WriteLog("%s", kMark);
        size_t start = text.rfind(kMark);
        std::vector<std::string> lines;
        if (start == std::string::npos)
            return lines;
        // Skips the rest of the mark's own line.
        start = text.find("\r\n", start) + 2;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            std::string line = text.substr(start, end - start);
            // Reading ends at this line; nothing from it on is returned.
            if (line.find("SCR NORMAL BEENDET") != std::string::npos)
                break;
            // "dd.mm.yyyy hh:mm.ss text"
            lines.push_back(line.size() > 20 && line[2] == '.' ? line.substr(20) : line);
        }
        return lines;
    }

    static int Count(const std::vector<std::string>& lines, const std::string& part)
    {
        // Counts lines that contain part anywhere; an empty part matches every line.
        return (int)std::count_if(lines.begin(), lines.end(),
                                  [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::string folder_;
    std::string log_;
    static constexpr const char* kMark = "@@ test mark @@";
};

TEST_F(SaverPictures, PictureOfTheTargetSizeIsTakenAsItIs)
{
    Picture exact;
    ASSERT_TRUE(ReadFixture("sp_exact.bmp", &exact));
    // The fixture already has the 400 by 300 target size, so the loaded bitmap must equal the
    // library's own reading byte for byte.
    HBITMAP bitmap = LoadFromFile(vt::FixturePath("sp_exact.bmp").c_str(), 400, 300);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(BitmapPixels(bitmap) == exact.pixels);
    DeleteObject(bitmap);
}

TEST_F(SaverPictures, WidePictureIsCutFromTheMiddle)
{
    Picture ramp;
    ASSERT_TRUE(ReadFixture("sp_ramp.bmp", &ramp));
    ASSERT_EQ(ramp.width, 800u);
    HBITMAP bitmap = LoadFromFile(vt::FixturePath("sp_ramp.bmp").c_str(), 400, 300);
    ASSERT_NE(bitmap, nullptr);
    Pixels got = BitmapPixels(bitmap);
    DeleteObject(bitmap);
    ASSERT_EQ(got.size(), 400u * 300 * 3);
    Pixels middle;
    // An 800-wide picture into 400 columns drops (800 - 400) / 2 = 200 columns on each side. Each
    // of the 300 rows therefore keeps bytes (y * 800 + 200) * 3 up to (y * 800 + 600) * 3.
    for (int y = 0; y < 300; y++)
        middle.insert(middle.end(), ramp.pixels.begin() + (y * 800 + 200) * 3,
                      ramp.pixels.begin() + (y * 800 + 600) * 3);
    EXPECT_TRUE(got == middle);
}

TEST_F(SaverPictures, SmallPictureIsScaledBilinearly)
{
    Picture small;
    ASSERT_TRUE(ReadFixture("sp_small.bmp", &small));
    Pixels expected(400 * 300 * 3);
    // The reference is the library's bilinear resize from 200 by 150 to 400 by 300, with row
    // strides of 600 and 1200 bytes; the loader must give the same bytes.
    ASSERT_TRUE(is5_ResizeImage(small.pixels.data(), 200, 150, 600, expected.data(), 400, 300, 1200, 3,
                                IS5_RESIZE_BILINEAR, 0));
    HBITMAP bitmap = LoadFromFile(vt::FixturePath("sp_small.bmp").c_str(), 400, 300);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(BitmapPixels(bitmap) == expected);
    DeleteObject(bitmap);
}

TEST_F(SaverPictures, HostilePicturesFailWithOneLogLine)
{
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"sp_empty.jpg", "+++ unbekannter Typ! +++"},
        {"sp_truncated.jpg", ""},
        {"sp_wide.bmp", "+++ ReadFile - ResizeImage()"},
        {"sp_tall.bmp", "+++ ReadFile - ResizeImage()"},
        {"sp_huge.jpg", ""},
    };
    for (const auto& c : cases) {
        // Drops lines left by earlier cases.
        NewLines();
        HBITMAP bitmap = LoadFromFile(vt::FixturePath(c.file).c_str(), 1920, 1080);
        EXPECT_EQ(bitmap, nullptr) << c.file;
        if (bitmap)
            DeleteObject(bitmap);
        std::vector<std::string> lines = NewLines();
        // "LoadFromFile(...)" and the failure.
        ASSERT_EQ(lines.size(), 2u) << c.file << ": " << (lines.empty() ? "" : lines.back());
        EXPECT_EQ(Count(lines, "LoadFromFile("), 1) << c.file;
        EXPECT_EQ(Count({lines[1]}, c.line), 1) << c.file << ": " << lines[1];
    }
}

TEST_F(SaverPictures, ReaderTypesFollowTheTable)
{
    const struct {
        std::string path;
        int type;
    } cases[] = {
        {vt::FixturePath("sp_photo.jpg"), 1},   {vt::FixturePath("sp_photo.bmp"), 6},
        {vt::FixturePath("sp_stream.jp2"), 25}, {vt::FixturePath("sp_probe.gif"), 0},
        {vt::FixturePath("sp_empty.jpg"), 0},   {vt::FixturePath("sp_missing.jpg"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetReaderType(c.path.c_str()), c.type) << c.path;
    NewLines();
    // A GIF has no reader, so loading fails with the unknown-type line.
    EXPECT_EQ(LoadFromFile(vt::FixturePath("sp_probe.gif").c_str(), 100, 100), nullptr);
    EXPECT_EQ(Count(NewLines(), "+++ unbekannter Typ! +++"), 1);
    HBITMAP stream = LoadFromFile(vt::FixturePath("sp_stream.jp2").c_str(), 100, 100);
    EXPECT_NE(stream, nullptr);
    DeleteObject(stream);
}

TEST_F(SaverPictures, BuiltinPicturesComeFromTheSaversResources)
{
    for (const char* name : {"JPG_01_00", "JPG_02_00"}) {
        NewLines();
        // Resource type "BITMAPS" of the test executable, scaled to 240 by 120.
        HBITMAP bitmap = LoadFromResource(gPictureSetup.resourceModule, name, "BITMAPS", 240, 120);
        ASSERT_NE(bitmap, nullptr) << name;
        SIZE size = BitmapSize(bitmap);
        EXPECT_EQ(size.cx, 240);
        EXPECT_EQ(size.cy, 120);
        // A mean above 10 rules out an all-black bitmap.
        EXPECT_GT(Mean(BitmapPixels(bitmap)), 10.0) << name;
        DeleteObject(bitmap);
        std::vector<std::string> lines = NewLines();
        // The first reader succeeds, so the second is never tried.
        EXPECT_EQ(Count(lines, "ReadFile - 1"), 1) << name;
        EXPECT_EQ(Count(lines, "ReadFile - 2"), 0) << name;
    }
    // A short name, or a built-in index, goes to them too; the block is the grid.
    for (int index : {-2, -1, 0}) {
        PictureRecord record = Neutral("AB");
        // Index 0 with the short name "AB", or an empty name with index -2 or -1, all load a
        // built-in. With 1 as the last argument the block covers the grid, 3 * 80 by 2 * 60.
        ASSERT_EQ(LadeBild(index == 0 ? "AB" : "", &record, index, 1), 1) << index;
        ASSERT_NE(gCut, nullptr);
        SIZE size = BitmapSize(gCut);
        EXPECT_EQ(size.cx, 240);
        EXPECT_EQ(size.cy, 120);
        EXPECT_EQ(gCutRows, 2);
        EXPECT_EQ(gCutColumns, 3);
    }
    // Tiled: one cell.
    ASSERT_EQ(LadeBild("", nullptr, -2, 0), 1);
    SIZE size = BitmapSize(gCut);
    EXPECT_EQ(size.cx, 80);
    EXPECT_EQ(size.cy, 60);
    EXPECT_EQ(gCutRows, 1);
    EXPECT_EQ(gCutColumns, 1);
    // There is no third built-in, and the failure is logged.
    EXPECT_EQ(LoadFromResource(gPictureSetup.resourceModule, "JPG_03_00", "BITMAPS", 80, 60), nullptr);
    EXPECT_EQ(Count(NewLines(), "JPG_03_00 nicht gefunden! -2-"), 1);
    // No cells: nothing to load into, and said so.
    gPictureSetup.cellWidth = 0;
    NewLines();
    EXPECT_EQ(LadeBild("", nullptr, -1, 1), 0);
    std::vector<std::string> lines = NewLines();
    EXPECT_EQ(Count(lines, "+++ ReadFile - ResizeImage() - Bildgr"), 2);   // both readers tried
    EXPECT_EQ(Count(lines, "++++ Fehler beim Bild-Einlesen! ++++"), 1);
}

TEST_F(SaverPictures, MonthPictureComesFromTheCalendarProgramWithItsAdjustments)
{
    PictureRecord neutral = Neutral("C05X");
    NewLines();
    // A neutral load comes first; its log line names the calendar program's file, and its mean
    // brightness is the baseline.
    ASSERT_EQ(LadeBild("C05X", &neutral, 0, 1), 1);
    std::vector<std::string> lines = NewLines();
    EXPECT_EQ(Count(lines, std::string("VESKO.EXE: ") + gPictureSetup.calendarFile), 1);
    const double plain = Mean(BitmapPixels(gCut));

    PictureRecord brighter = neutral;
    brighter.brightness = 50;
    ASSERT_EQ(LadeBild("C05X", &brighter, 0, 1), 1);
    EXPECT_EQ(Count(NewLines(), "ProcessImage() - Helligkeit"), 1);
    // Brightness 50 must lift the mean by more than 5.
    EXPECT_GT(Mean(BitmapPixels(gCut)), plain + 5);

    // Without the calendar program the picture fails and is reported.
    std::string missing = folder_ + "\\nowhere\\vesko.exe";
    strcpy(gPictureSetup.calendarFile, missing.c_str());
    EXPECT_EQ(LadeBild("C05X", &neutral, 0, 1), 0);
    lines = NewLines();
    // The literal is split after \xF6 because the hex escape would otherwise take in the following
    // "ff" as well.
    EXPECT_EQ(Count(lines, "kann " + missing + " nicht \xF6" "ffnen!!"), 1);
    EXPECT_EQ(Count(lines, "++++ Fehler beim Bild-Einlesen! ++++"), 1);
}

TEST_F(SaverPictures, AdjustmentsWorkOnTheLoadedBlock)
{
    const std::string file = vt::FixturePath("sp_exact.bmp");
    // A single 400 by 300 cell makes the block the exact fixture, so pixels compare directly.
    gPictureSetup.rows = 1;
    gPictureSetup.columns = 1;
    gPictureSetup.cellWidth = 400;
    gPictureSetup.cellHeight = 300;
    Picture original;
    ASSERT_TRUE(ReadFixture("sp_exact.bmp", &original));

    PictureRecord neutral = Neutral(file.c_str());
    ASSERT_EQ(LadeBild(file.c_str(), &neutral, 0, 1), 1);
    EXPECT_TRUE(BitmapPixels(gCut) == original.pixels);

    PictureRecord soft = neutral;
    soft.sharpness = -3;
    ASSERT_EQ(LadeBild(file.c_str(), &soft, 0, 1), 1);
    Pixels got = BitmapPixels(gCut);
    Pixels blurred(original.pixels.size());
    // The reference blur from the library at the same 1200-byte stride.
    ASSERT_TRUE(is5_BlurImage(original.pixels.data(), 400, 300, 3, 1200, blurred.data(), 1200, 100, 1.0,
                              IS5_BLUR_RGB));
    ASSERT_EQ(got.size(), original.pixels.size());
    size_t outside = 0, changed = 0;
    for (size_t i = 0; i < got.size(); i++) {
        // Each byte must lie between its original and blurred values, ends included, and more than
        // half of the bytes must change.
        uint8_t lo = std::min(original.pixels[i], blurred[i]), hi = std::max(original.pixels[i], blurred[i]);
        outside += got[i] < lo || got[i] > hi;
        changed += got[i] != original.pixels[i];
    }
    EXPECT_EQ(outside, 0u);
    EXPECT_GT(changed, got.size() / 2);

    PictureRecord grey = neutral;
    // Saturation step 0 must leave every pixel grey, with its three channels at most 1 apart.
    grey.saturationStep = 0;
    NewLines();
    ASSERT_EQ(LadeBild(file.c_str(), &grey, 0, 1), 1);
    EXPECT_EQ(Count(NewLines(), "ProcessImage() - S\xE4ttigung"), 1);
    got = BitmapPixels(gCut);
    int spread = 0;
    for (size_t i = 0; i + 2 < got.size(); i += 3) {
        int hi = std::max({got[i], got[i + 1], got[i + 2]}), lo = std::min({got[i], got[i + 1], got[i + 2]});
        spread = std::max(spread, hi - lo);
    }
    EXPECT_LE(spread, 1);
}

// The index picturetool chooses from `database` in a process of its own.
int ChildChoice(const std::string& database)
{
    const std::string out = database + ".out";
    // Inheritable, so the child writes its output and errors into the .out file.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    // Failures return -1000 to -1002, below every index a choice can give, so they never pass for
    // one.
    if (file == INVALID_HANDLE_VALUE)
        return -1000;
    // picturetool draws for a 64 by 48 screen in one cell and writes its picture beside the
    // database; its output carries "index: ".
    std::string command = "\"" + vt::WindowsPath(vt::BuildPath("bin/picturetool.exe")) + "\" --screen 64x48 --grid 1x1 "
                          "--database \"" + database + "\" \"" + database + ".bmp\"";
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = file;
    start.hStdError = file;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into the command line, so it gets a writable copy.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
    // The child holds its inherited copy, so the parent's is closed at once.
    CloseHandle(file);
    if (!started)
        return -1001;
    // Waits at most 60 seconds; the output is read either way.
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    std::string text = vt::ReadText(out);
    size_t at = text.find("index: ");
    // Reads the number after the seven characters of "index: ".
    return at == std::string::npos ? -1002 : std::atoi(text.c_str() + at + 7);
}

TEST_F(SaverPictures, DatabaseHeldWithoutSharingGivesOnlyBuiltins)
{
    const std::string db = folder_ + "\\bilder.dat";
    std::vector<uint8_t> bytes;
    for (const char* name : {"C:\\a.jpg", "C:\\b.jpg"}) {
        uint8_t encoded[PICTURE_RECORD_SIZE];
        PictureRecord r = Neutral(name);
        EncodePictureRecord(&r, encoded);
        bytes.insert(bytes.end(), encoded, encoded + PICTURE_RECORD_SIZE);
    }
    ASSERT_TRUE(vt::WriteFileBytes(db, bytes));
    strcpy(gPictureDbPath, db.c_str());
    int count = 0;
    // CountPictureRecords returns 1 on success, and two records were written.
    ASSERT_EQ(CountPictureRecords(&count), 1);
    EXPECT_EQ(count, 2);

    // Share mode 0 admits no other open, not even for reading, so counting fails.
    HANDLE held = CreateFileA(db.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CountPictureRecords(&count), 0);
    std::set<int> seen;
    for (int n = 0; n < 20; n++) {
        char name[PICTURE_PATH_SIZE];
        PictureRecord record;
        // Every choice while the file is held must be a built-in.
        seen.insert(ChoosePicture(name, &record));
    }
    // Another process, picturetool, meets the same share mode.
    const int child = ChildChoice(db);
    EXPECT_TRUE(child == -2 || child == -1) << child;
    CloseHandle(held);
    // Every choice seen was -2 or -1.
    EXPECT_TRUE(seen.size() <= 2 && *seen.begin() >= -2 && *seen.rbegin() <= -1);
    // Once freed, the file lets the child choose a record.
    EXPECT_GE(ChildChoice(db), 0);
    bool record = false;
    // Tried up to 20 times with rand; gLastChoice holds a built-in by now, so either record
    // qualifies.
    for (int n = 0; n < 20 && !record; n++) {
        char name[PICTURE_PATH_SIZE];
        PictureRecord r;
        record = ChoosePicture(name, &r) >= 0;
    }
    EXPECT_TRUE(record);
    // Clears the shared path so later tests do not reach this folder's database, which TearDown
    // deletes.
    gPictureDbPath[0] = 0;
}

}  // namespace
