// Downloads a URL into a file with the program's own DownloadToFile and prints
// the milliseconds of each download, timed in-process, and their median.
//   httptool URL OUT [RUNS] [WORKER_THUMBNAILS_DATA_FOLDER]
// One download before the timed ones warms the connection and the caches.
// With a fourth argument, times one pass of the thumbnail worker over the
// catalogue "onlinefotos.dat" in that data folder instead.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "http/http.h"
#include "settings/settings.h"

namespace {

double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        fprintf(stderr, "usage: httptool URL OUT [RUNS] [DATA_FOLDER]\n");
        return 2;
    }
    const int runs = argc > 3 ? atoi(argv[3]) : 10;
    if (runs <= 0) {
        fprintf(stderr, "httptool: bad run count\n");
        return 2;
    }
    if (argc > 4) {
        // The worker's pass over the catalogue, from the base of URL.
        lstrcpynA(gSettings.DataFolder, argv[4], MAX_PATH);
        lstrcpynA(gSettings.OnlineCatalogPath, argv[4], MAX_PATH);
        lstrcatA(gSettings.OnlineCatalogPath, "onlinefotos.dat");
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        DownloadThumbnails(nullptr, argv[1]);
        QueryPerformanceCounter(&end);
        printf("pass_ms %.2f\n", Milliseconds(start, end));
        return 0;
    }
    if (DownloadToFile(nullptr, argv[1], argv[2], 0) != 1) {
        fprintf(stderr, "httptool: %s did not arrive\n", argv[1]);
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        int ok = DownloadToFile(nullptr, argv[1], argv[2], 0);
        QueryPerformanceCounter(&end);
        if (ok != 1) {
            fprintf(stderr, "httptool: run %d failed\n", i + 1);
            return 1;
        }
        times.push_back(Milliseconds(start, end));
        printf("run_ms %.2f\n", times.back());
    }
    std::sort(times.begin(), times.end());
    double median = runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
    printf("median_ms %.2f\n", median);
    return 0;
}
