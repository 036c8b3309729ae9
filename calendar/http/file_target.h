// A download's way onto disk: a work file ("~KV") in the target's folder,
// flushed and moved over the target only when the whole body arrived, so
// that a failed download never harms what was there.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "http/http_body.h"

struct FileTarget {
    const char* path;
    HWND progress;          // PBM_* as the blocks arrive, or NULL
    DWORD blockPauseMs;     // after each block (the thumbnail worker's)
    char work[MAX_PATH];
    FILE* file;
    uint8_t head[3];
    int headCount;
};

void StartFileTarget(FileTarget* target, const char* path, HWND progress, DWORD blockPauseMs);
HttpBodySink FileTargetSink(FileTarget* target);
// With keep, flushes the work file and moves it over the target; otherwise,
// or when that fails, deletes it. True when the target now holds the body.
bool FinishFileTarget(FileTarget* target, bool keep);
