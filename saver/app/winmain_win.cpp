// Entry of the screen saver: the command line chooses the configuration, the
// preview in another program's window or the full-screen saver.
#include <windows.h>

#include "app/command_line.h"
#include "app/saver_window.h"
#include "base/app.h"
#include "base/seams.h"
#include "config/config.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    gSaverInstance = instance;
#ifdef VESKO_TEST_BUILD
    SetUpSaverTestSeams();
#endif
    // The whole line: WinMain's argument lacks the program's name that the
    // parser skips.
    SaverCommand command = ParseSaverCommandLine(GetCommandLineA());
    HWND window = (HWND)(ULONG_PTR)command.window;
    switch (command.mode) {
    case SAVER_MODE_CONFIGURE:
        RunConfiguration(command.foregroundOwner ? GetForegroundWindow() : window);
        break;
    case SAVER_MODE_PREVIEW:
        RunSaverWindow(window, SAVER_WINDOW_PREVIEW);
        break;
    case SAVER_MODE_FULL_SCREEN:
        RunSaverWindow(nullptr, SAVER_WINDOW_FULL_SCREEN);
        break;
    case SAVER_MODE_NOTHING:
        break;
    }
    return 0;
}
