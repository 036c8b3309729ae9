// The appointment file: read whole at start-up and after the editor, written
// whole, sorted by name, through a work file that replaces it.
#include "alarms/alarms.h"
#include "alarms/alarm_state.h"

#include <cstring>

#include "base/seams.h"
#include "base/test_call_log.h"
#include "settings/settings.h"
#include "text/text.h"

// Fixed storage of ALARM_MAX records; only the first gAlarmCount are in use, and LoadAlarmFile
// zeroes the rest.
AlarmRecord gAlarms[ALARM_MAX];
int gAlarmCount = 0;
int gAlarmCurrent = 0;
int gAlarmEditing = 0;
// Changed on every load, save and delete, since each can move records; the due check and the
// notice compare it to see whether saved indices still hold.
unsigned gAlarmGeneration = 0;
int gAlarmAutoDelete = 0;

namespace {

size_t ReadHandle(void* context, uint8_t* buffer, size_t size)
{
    DWORD n = 0;
    if (!ReadFile((HANDLE)context, buffer, (DWORD)size, &n, nullptr))
        return 0;
    return n;
}

bool WriteAll(HANDLE file, const uint8_t* bytes, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, bytes, size, &written, nullptr) && written == size;
}

}  // namespace

AlarmTime AlarmNow()
{
    SYSTEMTIME now;
    GetClockTime(&now);
    return MakeAlarmTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
}

void LoadAlarmFile(const char* path)
{
    LogStandInCall("LoadAlarmFile");
    // A null path means the file named in the settings.
    const char* file = path ? path : gSettings.AlarmFile;
    // State is cleared before opening, so a missing or unreadable file leaves an empty list, with
    // no message.
    gAlarmCount = 0;
    gAlarmCurrent = 0;
    gAlarmGeneration++;
    memset(gAlarms, 0, sizeof(gAlarms));
    HANDLE h = CreateFileA(file, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    gAlarmCount = ReadAlarmRecords(ReadHandle, h, gAlarmAutoDelete, AlarmNow(), gAlarms);
    CloseHandle(h);
}

bool SaveAlarmFile(HWND owner)
{
    // Sorting moves records, so the generation changes as it would on a load.
    SortAlarmRecords(gAlarms, gAlarmCount);
    gAlarmGeneration++;

    // The work file replaces the old one only once it is whole, so a failure
    // leaves the old appointments as they were.
    const char* target = gSettings.AlarmFile;
    char work[MAX_PATH + 8];
    // There must be room for ".new" and the terminator: a 255-character target gives 260, which is
    // not below MAX_PATH, so the save fails.
    bool ok = strlen(target) + 5 < MAX_PATH;
    if (ok) {
        lstrcpynA(work, target, MAX_PATH);
        lstrcatA(work, ".new");
        HANDLE h = CreateFileA(work, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        ok = h != INVALID_HANDLE_VALUE;
        if (ok) {
            uint8_t bytes[ALARM_RECORD_SIZE];
            for (int i = 0; ok && i < gAlarmCount; i++) {
                EncodeAlarmRecord(&gAlarms[i], bytes);
                ok = WriteAll(h, bytes, sizeof(bytes));
            }
            // Flush and close run even after a failed write, so the handle is always closed; a
            // failure of either also fails the save.
            ok = FlushFileBuffers(h) && ok;
            ok = CloseHandle(h) && ok;
            // The old file is replaced only when every step before has succeeded; otherwise the
            // partial work file is removed.
            ok = ok && MoveFileExA(work, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            if (!ok)
                DeleteFileA(work);
        }
    }
    if (!ok)
        AppMessageBox(owner, GetLangText("ERR", "SAVEALARM", "Fehler beim Speichern der Termin-Datei!"), "",
                      MB_ICONERROR);
    return ok;
}
