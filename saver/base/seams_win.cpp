#include "base/seams.h"

#include <shellapi.h>

#include "common/win/html_help.h"
#include "common/win/module.h"

namespace {

int SystemMessageBox(HWND owner, const char* text, const char* caption, UINT flags)
{
    return MessageBoxA(owner, text, caption, flags);
}

INT_PTR SystemShellOpen(HWND owner, const char* verb, const char* file)
{
    return (INT_PTR)ShellExecuteA(owner, verb, file, nullptr, nullptr, SW_SHOWNORMAL);
}

DWORD SystemComctlVersion()
{
    return GetDllVersion("comctl32.dll");
}

const SaverSeams kSystemSeams = {SystemMessageBox, SystemShellOpen, CallHtmlHelp, SystemComctlVersion};

}  // namespace

SaverSeams gSaverSeams = kSystemSeams;

void ResetSaverSeams()
{
    gSaverSeams = kSystemSeams;
}
