// Downloads a URL into a file with the program's own DownloadToFile and prints
// the milliseconds of each download, timed in-process, and their median.
//   httptool [--steps] URL OUT [RUNS] [WORKER_THUMBNAILS_DATA_FOLDER]
// One download before the timed ones warms the connection and the caches.
// With a fourth argument, times one pass of the thumbnail worker over the
// catalogue "onlinefotos.dat" in that data folder instead. --steps adds the
// median time of each step of a download (the connected state and each
// transport call, timed through the seams) and of the work file alone.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "http/file_target.h"
#include "http/http.h"
#include "http/http_request.h"
#include "settings/settings.h"

namespace {

// Turns a difference of counter ticks into milliseconds through the counter's frequency.
double Milliseconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
}

// The counter's absolute value in milliseconds; only differences of two calls mean anything.
double Now()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return now.QuadPart * 1000.0 / frequency.QuadPart;
}

// Takes a copy so sorting leaves the caller's order alone. Empty gives 0; an even count averages
// the middle two, e.g. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The steps of one download, timed around the seams' calls.
enum Step {
    kConnectedState,
    kCheckConnection,
    kConnect,
    kProxyCredentials,
    kOpenRequest,
    kSend,
    kStatus,
    kHeader,
    kAvailable,
    kRead,
    kCloseRequest,
    kDisconnect,
    kStepCount
};
// Indexed by Step, so the names must stay in the enum's order.
const char* const kStepNames[kStepCount] = {
    "connected_state", "check_connection", "open_connect", "proxy_credentials", "open_request", "send", "status",
    "header",          "available",        "read",         "close_request",     "disconnect"};
// Totals and call counts of the current run, cleared by main before each download.
double gStepMs[kStepCount];
int gStepCalls[kStepCount];
// The transport and connectedState that were in the seams before main swapped in the timed ones;
// every timed call forwards to them.
const HttpTransport* gReal;
BOOL (*gRealConnectedState)(DWORD*);

// Scope timer: the destructor runs after the wrapped call returns, so each step's time covers the
// whole real call and each call adds one to its count.
struct Timed {
    Step step;
    double start;
    explicit Timed(Step s) : step(s), start(Now()) {}
    ~Timed()
    {
        gStepMs[step] += Now() - start;
        gStepCalls[step]++;
    }
};

BOOL TimedConnectedState(DWORD* flags)
{
    Timed t(kConnectedState);
    return gRealConnectedState(flags);
}
BOOL TimedCheck(const char* url, DWORD* error)
{
    Timed t(kCheckConnection);
    return gReal->checkConnection(url, error);
}
void* TimedConnect(const HttpUrl* url, const char* agent)
{
    Timed t(kConnect);
    return gReal->connect(url, agent);
}
void TimedCredentials(void* c, const char* u, const char* p)
{
    Timed t(kProxyCredentials);
    gReal->setProxyCredentials(c, u, p);
}
void* TimedOpenRequest(void* c, const char* path, DWORD flags, const HttpTimeouts* timeouts)
{
    Timed t(kOpenRequest);
    return gReal->openRequest(c, path, flags, timeouts);
}
BOOL TimedSend(void* r)
{
    Timed t(kSend);
    return gReal->send(r);
}
DWORD TimedStatus(void* r)
{
    Timed t(kStatus);
    return gReal->status(r);
}
BOOL TimedHeader(void* r, DWORD q, char* text, DWORD size)
{
    Timed t(kHeader);
    return gReal->header(r, q, text, size);
}
BOOL TimedAvailable(void* r, DWORD* n)
{
    Timed t(kAvailable);
    return gReal->available(r, n);
}
BOOL TimedRead(void* r, void* b, DWORD size, DWORD* n)
{
    Timed t(kRead);
    return gReal->read(r, b, size, n);
}
void TimedCloseRequest(void* r)
{
    Timed t(kCloseRequest);
    gReal->closeRequest(r);
}
void TimedDisconnect(void* c)
{
    Timed t(kDisconnect);
    gReal->disconnect(c);
}

// Positional, in HttpTransport's member order, the same as the real transport.
const HttpTransport kTimedTransport = {TimedCheck, TimedConnect,      TimedCredentials, TimedOpenRequest,
                                       TimedSend,  TimedStatus,       TimedHeader,      TimedAvailable,
                                       TimedRead,  TimedCloseRequest, TimedDisconnect};

// The work file alone, as a download of 2,000,000 bytes meets it: the sink's
// blocks, then flushed and moved over a copy of path (path + ".steps", which
// is deleted after).
void TimeWorkFile(const char* path, std::vector<double>* start, std::vector<double>* blocks,
                  std::vector<double>* finish)
{
    // A static buffer is zero-filled, so every block written is zeros.
    static uint8_t block[1024];
    char targetPath[MAX_PATH];
    _snprintf(targetPath, sizeof(targetPath), "%s.steps", path);
    targetPath[sizeof(targetPath) - 1] = 0;
    // The test writes over a copy so OUT survives; when the copy fails nothing is pushed and the
    // medians use fewer values.
    if (!CopyFileA(path, targetPath, FALSE))
        return;
    FileTarget target;
    StartFileTarget(&target, targetPath, nullptr, 0);
    HttpBodySink sink = FileTargetSink(&target);
    double t0 = Now();
    bool ok = sink.start(sink.context, 2000000, 2000000);
    double t1 = Now();
    for (int at = 0; ok && at < 2000000; at += 1024)
        ok = sink.block(sink.context, block, 2000000 - at < 1024 ? 2000000 - at : 1024);
    double t2 = Now();
    FinishFileTarget(&target, ok);
    double t3 = Now();
    DeleteFileA(targetPath);
    start->push_back(t1 - t0);
    blocks->push_back(t2 - t1);
    finish->push_back(t3 - t2);
}

}  // namespace

int main(int argc, char** argv)
{
    // --steps is recognized only as the first argument; shifting argv leaves the other arguments
    // at the same positions. The seams are swapped before any download, so the warm-up run goes
    // through the timers too.
    bool steps = argc > 1 && strcmp(argv[1], "--steps") == 0;
    if (steps) {
        --argc;
        ++argv;
        gReal = gHttpSeams.transport;
        gRealConnectedState = gHttpSeams.connectedState;
        gHttpSeams.transport = &kTimedTransport;
        gHttpSeams.connectedState = TimedConnectedState;
    }
    // After the shift argc counts the program name plus two to four arguments.
    if (argc < 3 || argc > 5) {
        fprintf(stderr, "usage: httptool [--steps] URL OUT [RUNS] [DATA_FOLDER]\n");
        return 2;
    }
    // atoi gives 0 for text that isn't a number, which the check below rejects.
    const int runs = argc > 3 ? atoi(argv[3]) : 10;
    if (runs <= 0) {
        fprintf(stderr, "httptool: bad run count\n");
        return 2;
    }
    // URL serves as the catalogue's base; OUT and RUNS are then ignored.
    if (argc > 4) {
        // The worker's pass over the catalogue, from the base of URL.
        lstrcpynA(gSettings.DataFolder, argv[4], MAX_PATH);
        lstrcpynA(gSettings.OnlineCatalogPath, argv[4], MAX_PATH);
        // The folder and file name are joined with no separator, so the folder must end in one,
        // e.g. "C:\data\" gives "C:\data\onlinefotos.dat".
        lstrcatA(gSettings.OnlineCatalogPath, "onlinefotos.dat");
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        DownloadThumbnails(nullptr, argv[1]);
        QueryPerformanceCounter(&end);
        printf("pass_ms %.2f\n", Milliseconds(start, end));
        return 0;
    }
    // The warm-up download; 1 means the file arrived.
    if (DownloadToFile(nullptr, argv[1], argv[2], 0) != 1) {
        fprintf(stderr, "httptool: %s did not arrive\n", argv[1]);
        return 1;
    }
    std::vector<double> times;
    std::vector<double> stepTimes[kStepCount], rest, withoutState;
    for (int i = 0; i < runs; i++) {
        // Cleared so each run's step totals hold only that run.
        memset(gStepMs, 0, sizeof(gStepMs));
        memset(gStepCalls, 0, sizeof(gStepCalls));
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
        double inside = 0;
        for (int s = 0; s < kStepCount; ++s) {
            stepTimes[s].push_back(gStepMs[s]);
            inside += gStepMs[s];
        }
        // Run time minus all timed calls; without --steps nothing is timed, so rest equals the
        // whole run.
        rest.push_back(times.back() - inside);
        withoutState.push_back(times.back() - gStepMs[kConnectedState]);
        if (steps)
            printf("run_steps_ms connected %.3f send %.3f available %.3f read %.3f rest %.3f\n",
                   gStepMs[kConnectedState], gStepMs[kSend], gStepMs[kAvailable], gStepMs[kRead], rest.back());
    }
    if (steps) {
        // gStepCalls was last cleared before the final run, so the counts shown are that run's
        // alone.
        for (int s = 0; s < kStepCount; ++s)
            printf("step_ms %-18s %8.3f  (%d calls in the last run)\n", kStepNames[s], Median(stepTimes[s]),
                   gStepCalls[s]);
        printf("step_ms %-18s %8.3f  (the client's own code, the work file included)\n", "rest", Median(rest));
        printf("without_connected_state_ms %.2f\n", Median(withoutState));
        std::vector<double> fileStart, fileBlocks, fileFinish;
        for (int i = 0; i < runs; i++)
            TimeWorkFile(argv[2], &fileStart, &fileBlocks, &fileFinish);
        std::vector<double> cursor;
        for (int i = 0; i < runs; i++) {
            // Times building and destroying a WaitCursor, with nothing in between.
            double t0 = Now();
            {
                WaitCursor waitCursor;
            }
            cursor.push_back(Now() - t0);
        }
        printf("cursor_ms %.3f\n", Median(cursor));
        printf("file_ms create %.3f  blocks %.3f  flush_close_move %.3f\n", Median(fileStart), Median(fileBlocks),
               Median(fileFinish));
    }
    printf("median_ms %.2f\n", Median(times));
    return 0;
}
