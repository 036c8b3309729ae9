// What a fuzz harness lets a header claim: the library's own allocation
// limit, lowered once for the process to a 1-megapixel picture at 24 bits.
// Larger claims then fail in the readers' size checks like any too-large
// picture does; nothing is skipped by the harness, and every mode is still
// read. The pictures a fuzzer makes are small; the faults lie in headers and
// in the rows' edges, not in size, while a few large claims read in several
// modes under the sanitizers would take most of the fuzzer's time.
#pragma once

#include <cstdint>
#include <deque>

#include "imaging/core/buffers.h"
#include "imaging/core/frame.h"

constexpr uint64_t kFuzzMaxBytes = uint64_t(1) * 1024 * 1024 * 3;

inline void FuzzCapClaims()
{
    static const bool capped = (ISSetMaxAlloc(kFuzzMaxBytes), true);
    (void)capped;
}

// One run of a harness: caps the claims and, at its end, lets go of what the
// library keeps on the thread from the last call (the error log, the last
// error, an ICC profile, file data tags), as a fresh thread would hold it.
// libFuzzer takes a run that frees fewer blocks than it allocates for a
// possible leak and scans the whole heap for it; the error log filling up
// and turning over made nearly every run such a suspect, and the scans took
// most of the time. A block the library itself loses still stays unfreed.
class FuzzRun {
public:
    FuzzRun() { FuzzCapClaims(); }
    ~FuzzRun()
    {
        ISThreadState* state = ISGetThreadState();
        if (!state)
            return;
        std::deque<ISErrorLogEntry>().swap(state->errorLog);
        state->lastError = 0;
        state->iccProfile.Clear();
        ISPtrVector<CFileDataTag>().swap(state->fileDataTags);
    }
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;
};
