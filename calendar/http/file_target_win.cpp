/*
 * Implements the file sink behind DownloadToFile: Start makes a uniquely named "~KV" work file in
 * the target's folder and sets up the progress bar, Block writes each arriving block to it and
 * steps the bar, and FinishFileTarget flushes and closes it, then moves it over the target or
 * deletes it. StartFileTarget must run first, since it zeroes the record so that a work name never
 * created reads as empty and no file is open. The first three body bytes are kept in head.
 */
#include "http/file_target.h"

#include <commctrl.h>

#include <cstring>

#include "base/seams.h"

namespace {

bool Start(void* context, int64_t expected, int64_t limit)
{
    FileTarget* target = (FileTarget*)context;
    if (target->progress) {
        // The bar counts kilobytes: an expected length of 5,000 bytes gives a range of 5000 / 1024
        // = 4 with one step per block; a negative (unknown) length uses the limit instead.
        int64_t range = (expected >= 0 ? expected : limit) / 1024;
        SendMessageA(target->progress, PBM_SETRANGE, 0, MAKELPARAM(0, (WORD)range));
        SendMessageA(target->progress, PBM_SETSTEP, 1, 0);
    }
    char folder[MAX_PATH];
    lstrcpynA(folder, target->path, sizeof(folder));
    char* slash = strrchr(folder, '\\');
    // Cutting after the last backslash keeps the target's folder; a path with no backslash puts
    // the work file in the current folder.
    if (slash)
        slash[1] = 0;
    else
        lstrcpyA(folder, ".");
    if (!GetTempFileNameA(folder, "~KV", 0, target->work)) {
        // An empty work name tells FinishFileTarget there is no work file to move or delete.
        target->work[0] = 0;
        return false;
    }
    target->file = fopen(target->work, "wb");
    if (!target->file)
        return false;
    // The blocks are 1 KB: under Wine each write to the file is a call of its
    // own, so gather them (failed writes still show at the flush).
    setvbuf(target->file, nullptr, _IOFBF, 64 * 1024);
    return true;
}

bool Block(void* context, const uint8_t* data, uint32_t count)
{
    FileTarget* target = (FileTarget*)context;
    if (target->progress)
        SendMessageA(target->progress, PBM_STEPIT, 0, 0);
    // Only the first three bytes of the whole body are kept, even when they arrive over several
    // blocks.
    for (uint32_t i = 0; i < count && target->headCount < 3; ++i)
        target->head[target->headCount++] = data[i];
    if (fwrite(data, 1, count, target->file) != count)
        return false;
    if (target->blockPauseMs)
        AppSleep(target->blockPauseMs);
    return true;
}

}  // namespace

void StartFileTarget(FileTarget* target, const char* path, HWND progress, DWORD blockPauseMs)
{
    memset(target, 0, sizeof(*target));
    target->path = path;
    target->progress = progress;
    target->blockPauseMs = blockPauseMs;
}

HttpBodySink FileTargetSink(FileTarget* target)
{
    return {target, Block, Start};
}

bool FinishFileTarget(FileTarget* target, bool keep)
{
    if (target->file) {
        if (fflush(target->file) != 0 || ferror(target->file))
            keep = false;
        if (fclose(target->file) != 0)
            keep = false;
        target->file = nullptr;
    }
    if (!target->work[0])
        return false;
    if (target->progress) {
        // The bar is filled to its top on finishing, whether or not the download is kept.
        int high = (int)SendMessageA(target->progress, PBM_GETRANGE, FALSE, 0);
        SendMessageA(target->progress, PBM_SETPOS, high, 0);
    }
    if (keep && MoveFileExA(target->work, target->path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        target->work[0] = 0;
        return true;
    }
    DeleteFileA(target->work);
    target->work[0] = 0;
    return false;
}
