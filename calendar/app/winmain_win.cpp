// Entry of the calendar program: one instance, libraries and desktop windows
// in a fixed order, then the main dialog as the program's message loop.
#include <windows.h>

#include <commctrl.h>
#include <htmlhelp.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>

#include "alarms/alarms.h"
#include "base/app.h"
#include "app/main_dialog.h"
#include "app/resource.h"
#include "app/shut_down.h"
#include "base/seams.h"
#include "desktop/desktop.h"
#include "http/http_url.h"
#include "imaging/formats/jpeg2000/saj2k.h"
#include "imaging/is5.h"
#include "monthcal/monthcal.h"
#include "notes/notes.h"
#include "online/online.h"
#include "picturedb/picturedb.h"
#include "settings/settings.h"
#include "sound/sound.h"
#include "text/text.h"
#include "tray/tray.h"

#ifdef VESKO_TEST_BUILD
#include "base/test_call_log.h"
#include "common/win/test_environment.h"

// The test build takes its clock, time scale, message-box sink, call log and
// web server from the environment.
namespace {

// Path of the file that FileMessageBox appends each box to; SetUpTestSeams fills it from
// VESKO_TEST_MSGBOX before the sink is pointed at FileMessageBox.
char gMessageBoxFile[MAX_PATH];

void LogOpenUrl(const char* url)
{
    LogStandInCall("AppOpenUrl %s", url ? url : "");
}

// Stands in for a message box in the test build: it records the box and answers IDOK, so any code
// waiting on a choice takes the OK path without a user.
int FileMessageBox(HWND, const char* text, const char* caption, UINT flags)
{
    AppendMessageBoxRecord(gMessageBoxFile, text, caption, flags);
    return IDOK;
}

void SetUpTestSeams()
{
    char value[MAX_PATH];
    SYSTEMTIME start;
    // The clock start is taken only when the text parses; otherwise the clock is left as it was.
    if (GetEnvironmentVariableA("VESKO_TEST_CLOCK", value, sizeof(value)) && ParseTestClockText(value, &start))
        SetClockStart(&start);
    if (GetEnvironmentVariableA("VESKO_TEST_TIMESCALE", value, sizeof(value))) {
        // atof gives 0 for unreadable text, so a zero, negative or garbled scale leaves gTimeScale
        // at its default.
        double scale = atof(value);
        if (scale > 0)
            gTimeScale = scale;
    }
    if (GetEnvironmentVariableA("VESKO_TEST_MSGBOX", gMessageBoxFile, sizeof(gMessageBoxFile)))
        gMessageBoxSink = FileMessageBox;
    // The buffer is emptied when the variable is unset, so RecordStandInCalls never gets the
    // time-scale text left over from the lookup above.
    if (!GetEnvironmentVariableA("VESKO_TEST_CALLLOG", value, sizeof(value)))
        value[0] = 0;
    RecordStandInCalls(value);
    GetEnvironmentVariableA("VESKO_TEST_DUMP", gDesktopDumpFolder, sizeof(gDesktopDumpFolder));
    if (GetEnvironmentVariableA("VESKO_TEST_WEBBASE", value, sizeof(value)))
        SetServerBase(value);
    // No browser in the tests: the call log shows what would have opened.
    gOpenUrlSink = LogOpenUrl;
}

}  // namespace
#endif

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
#ifdef VESKO_TEST_BUILD
    SetUpTestSeams();
#endif
    // When Windows was started in its reduced boot mode (SM_CLEANBOOT nonzero), the program ends
    // at once with 0.
    if (GetSystemMetrics(SM_CLEANBOOT))
        return 0;

    char command[128];
    // The command line is copied, cut to 127 characters, and a null one becomes empty.
    lstrcpynA(command, commandLine ? commandLine : "", sizeof(command));
    // The named mutex, owned at creation, marks the running instance; ERROR_ALREADY_EXISTS below
    // means another copy created it first.
    HANDLE mutex = CreateMutexA(nullptr, TRUE, MAIN_MUTEX_NAME);
    if (!mutex)
        return 0;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        HWND running = FindWindowA(nullptr, MAIN_WINDOW_TITLE);
        if (!running)
            return 0;
        // A second start only forwards its wish to the first copy: EXIT, in any case, asks it to
        // end, anything else asks it to show its main window; this copy then returns 1.
        SendMessageA(running, lstrcmpiA(command, "EXIT") == 0 ? WM_APP_EXITMAIN : WM_APP_SHOWMAIN, 0, 0);
        return 1;
    }

    int result = 0;
    // Both early failures below release the mutex and return 0.
    if (GetDllVersion("comctl32.dll") < 0x50050) {
        // Two texts in one call: copy the first out of the shared buffer.
        char text[512];
        lstrcpynA(text,
                  GetLangText("ERR", "IE500",
                              "Dieses Programm funktioniert nur, wenn Microsoft Internet Explorer ab Version 5.0 "
                              "installiert ist."),
                  sizeof(text));
        AppMessageBox(nullptr, text, GetLangText("ERR", "ERR", "FEHLER!"), MB_TOPMOST | MB_ICONERROR);
        ReleaseMutex(mutex);
        return result;
    }
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    // Date picker, progress bar and tab control classes are registered before any window of the
    // program uses them.
    icc.dwICC = ICC_DATE_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES;
    if (InitCommonControlsEx(&icc) != TRUE) {
        ReleaseMutex(mutex);
        return result;
    }

    // ShutDownProgram ends this with CoUninitialize as its last step.
    CoInitialize(nullptr);
    gCalendarBusy = 0;
    gClockBusy = 0;
    gInstance = instance;

    LoadSettings();
    CheckPictureDatabase();
    // Scaled by gTimeScale like every AppSleep, so a test build with a small factor passes the
    // start-up pauses quickly.
    AppSleep(1000);

    DWORD_PTR helpCookie = 0;
    // HTML Help writes a cookie into helpCookie here; ShutDownProgram passes it back with
    // HH_UNINITIALIZE.
    CallHtmlHelp(nullptr, nullptr, HH_INITIALIZE, (DWORD_PTR)&helpCookie);

    is5_Initialize("");
    jas_init();
    // The JPEG 2000 reader keeps its own copy of the table.
    if (ISExtHookTable* hooks = is5_GetExtHook(0)) {
        SAJ2KSetExtHook(hooks);
        GlobalFree(hooks);
    }

    SYSTEMTIME now;
    GetLocalTime(&now);
    // Example: at 30 s 500 ms on 14 March the seed is (30 + 500 + 3) * 3 + 14 = 1613.
    srand((now.wSecond + now.wMilliseconds + 3) * now.wMonth + now.wDay);

    // With no built-in pictures no window is made and the program goes straight to shut-down;
    // ShutDownProgram gets the same test so it stops threads and sound only when they were
    // started.
    if (gSettings.BuiltinPictureCount > 0) {
        LoadDayMonthNames();
        SetDesktopIconTextColor(gSettings.IconColor);
        gSoundLoaded = LoadSoundLibrary();
        LoadAlarmFile(nullptr);
        // The flag is cleared before any window thread starts, since every shut-down-aware pause
        // ends at once while it is set.
        SetShutdown(0);
        gNotesVisible = 0;

        CreateNotesWindow();
        AppSleep(1200);
        CreateMonthCalendarWindow();
        AppSleep(1200);
        CreateCalendarWindow();
        AppSleep(1200);
        CreateClockWindow();

        if (gSettings.AutoUpdateOP)
            UpdateOnlineCatalog();
        if (gSettings.AutoUpdate)
            CheckForNewVersion();

        // The main dialog's modal loop is the program's message loop; WinMain goes on only after
        // it ends.
        DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainDialogProc, 0);
    }

    ShutDownProgram(gSettings.BuiltinPictureCount > 0, helpCookie);
    // Any run that reaches this point returns 1, even when no window was made.
    result = 1;

    ReleaseMutex(mutex);
    return result;
}
