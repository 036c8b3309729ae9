// picturetool: the saver's picture choice and loading from the command line.
// Reads the registry as the saver does, chooses a picture (or takes one by
// name), loads it for a screen size, grid and layout with DIB-section bitmaps
// as the action thread does, prints the index, the name and the log lines, and
// writes the block as a 24-bit BMP. With --repeat it times ReadAndFitImage of
// one file instead.
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/win/display.h"
#include "saver/pictures/pictures.h"
#include "settings/log.h"
#include "settings/settings.h"

namespace {

const char kUsage[] =
    "usage: picturetool [--screen WxH] [--grid ROWSxCOLUMNS] [--layout N] [--name NAME]\n"
    "                   [--database FILE] [--program-folder FOLDER] OUT.bmp\n"
    "       picturetool --repeat N [--size WxH] FILE\n";
const char kMark[] = "picturetool: start";

// The block LadeBild hands over, read out before LadeBild deletes it.
std::vector<uint8_t> gBlock;
int gBlockWidth = 0, gBlockHeight = 0;

void KeepBlock(HBITMAP bitmap, int, int, int, int)
{
    BITMAP info;
    if (GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        return;
    gBlockWidth = info.bmWidth;
    gBlockHeight = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    gBlock.assign((size_t)gBlockWidth * gBlockHeight * 3, 0);
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!is5_HBITMAPToRGB(bitmap, dc, nullptr, gBlock.data()))
        gBlock.clear();
    if (dc)
        DeleteDC(dc);
}

bool ParsePair(const char* text, int* a, int* b)
{
    return sscanf(text, "%dx%d", a, b) == 2 && *a > 0 && *b > 0 && *a <= 20000 && *b <= 20000;
}

bool WriteBmp(const char* path, const std::vector<uint8_t>& pixels, int width, int height)
{
    HISDEST sink = is5_OpenFileDest(path, 0);
    if (!sink)
        return false;
    int32_t written = is5_WriteBMP(sink, pixels.data(), (uint32_t)width, (uint32_t)height, 24, (uint32_t)width * 3,
                                   0, nullptr, nullptr, 0);
    is5_CloseDest(sink);
    return written != 0 && ISGetLastError() == 0;
}

// The log's lines since the mark, without their stamps.
void PrintLog(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    fclose(f);
    size_t start = text.rfind(kMark);
    if (start == std::string::npos)
        return;
    start = text.find("\r\n", start);
    for (size_t end; start != std::string::npos && (end = text.find("\r\n", start + 2)) != std::string::npos;
         start = end) {
        std::string line = text.substr(start + 2, end - start - 2);
        if (line.find("SCR NORMAL BEENDET") != std::string::npos)
            break;
        printf("log: %s\n", line.size() > 20 ? line.c_str() + 20 : line.c_str());
    }
}

int Repeat(int runs, int width, int height, const char* file)
{
    int type = GetReaderType(file);
    if (type == SAVER_READER_UNKNOWN) {
        fprintf(stderr, "picturetool: unknown type of %s\n", file);
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        HISSRC source = is5_OpenFileSource(file);
        HBITMAP bitmap = source ? ReadAndFitImage(source, type, width, height) : nullptr;
        if (source)
            is5_CloseSource(source);
        QueryPerformanceCounter(&end);
        if (!bitmap) {
            fprintf(stderr, "picturetool: run %d failed\n", i + 1);
            return 1;
        }
        DeleteObject(bitmap);
        times.push_back((double)(end.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart);
        printf("run %d: %.1f ms\n", i + 1, times.back());
    }
    std::sort(times.begin(), times.end());
    size_t n = times.size();
    double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    printf("median_ms %.2f\n", median);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int rows = 0, columns = 0, layout = 1, runs = 0;
    const char* name = nullptr;
    const char* out = nullptr;
    const char* database = nullptr;
    const char* programFolder = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if ((a == "--screen" || a == "--size") && more) {
            if (!ParsePair(argv[++i], &screenWidth, &screenHeight)) {
                fputs(kUsage, stderr);
                return 2;
            }
        } else if (a == "--grid" && more) {
            if (!ParsePair(argv[++i], &rows, &columns)) {
                fputs(kUsage, stderr);
                return 2;
            }
        } else if (a == "--layout" && more) {
            layout = atoi(argv[++i]);
        } else if (a == "--name" && more) {
            name = argv[++i];
        } else if (a == "--database" && more) {
            database = argv[++i];
        } else if (a == "--program-folder" && more) {
            programFolder = argv[++i];
        } else if (a == "--repeat" && more) {
            runs = atoi(argv[++i]);
        } else if (!out && a.rfind("--", 0) != 0) {
            out = argv[i];
        } else {
            fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!out || screenWidth <= 0 || screenHeight <= 0) {
        fputs(kUsage, stderr);
        return 2;
    }

    // The registry as the saver reads it; the options stand in for its values.
    LoadSettings();
    if (database)
        lstrcpynA(gPictureDbPath, database, MAX_PATH);
    if (programFolder)
        lstrcpynA(gProgramFolder, programFolder, MAX_PATH);
    is5_Initialize("");
    InstallPictureReaders();
    is5_SetHBITMAPCreateMethod(1);
    srand(GetTickCount());
    if (runs > 0)
        return Repeat(runs, screenWidth, screenHeight, out);

    char log[MAX_PATH];
    GetTempPathA(MAX_PATH, log);
    PathAppendA(log, "picturetool.log");
    DeleteFileA(log);
    gSaverSettings.DebugOn = 1;
    OpenLog(nullptr, log);
    WriteLog("%s", kMark);

    memset(&gPictureSetup, 0, sizeof gPictureSetup);
    gPictureSetup.resourceModule = GetModuleHandleA(nullptr);
    PathCombineA(gPictureSetup.calendarFile, gProgramFolder, "vesko.exe");
    gPictureSetup.rows = rows ? rows : gSaverSettings.Rows;
    gPictureSetup.columns = columns ? columns : gSaverSettings.Columns;
    gPictureSetup.cellWidth = screenWidth / gPictureSetup.columns;
    gPictureSetup.cellHeight = screenHeight / gPictureSetup.rows;
    gPictureSetup.cutPictureIntoCells = KeepBlock;

    char chosen[PICTURE_PATH_SIZE] = "";
    PictureRecord record;
    memset(&record, 0, sizeof record);
    record.saturationStep = 5;
    int index = 0;
    if (name) {
        lstrcpynA(chosen, name, sizeof chosen);
    } else {
        index = ChoosePicture(chosen, &record);
    }
    printf("database: %s\n", gPictureDbPath);
    printf("true colour: %d\n", IsTrueColorDisplay());
    printf("index: %d\nname: %s\n", index, chosen);
    int loaded = LadeBild(chosen, &record, index, layout);
    CloseLog();
    PrintLog(log);
    DeleteFileA(log);
    if (!loaded || gBlock.empty()) {
        fprintf(stderr, "picturetool: no picture\n");
        return 1;
    }
    if (!WriteBmp(out, gBlock, gBlockWidth, gBlockHeight)) {
        fprintf(stderr, "picturetool: cannot write %s\n", out);
        return 1;
    }
    printf("wrote: %s %dx%d\n", out, gBlockWidth, gBlockHeight);
    return 0;
}
