/*
 * Reads the saver's password facts from the current user's registry and from the platform. A
 * policy key overrides the desktop key for the secure flag. A missing or mistyped delay falls back
 * to 15 seconds. On NT, or when the Windows 9x password library or its export is absent, the saver
 * may always end.
 */
#include "app/system_facts.h"

#include <cstring>

namespace {

// -1 missing or unreadable, else 1 for "secure" and 0 for anything else.
int ReadSecureFlag(const char* keyName)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return -1;
    BYTE data[16] = {};
    // One byte of the zeroed buffer is held back, so a REG_SZ that fills the rest without its own
    // terminator still ends in a zero before strcmp.
    DWORD type = 0, size = sizeof(data) - 1;
    int result = -1;
    if (RegQueryValueExA(key, "ScreenSaverIsSecure", nullptr, &type, data, &size) == ERROR_SUCCESS) {
        // Only an exact 4-byte DWORD of 1 counts. A present value of another type gives 0 rather
        // than -1, so it still overrides the desktop key.
        if (type == REG_DWORD && size == 4)
            result = *(const DWORD*)data == 1;
        else if (type == REG_SZ)
            result = strcmp((const char*)data, "1") == 0;
        else
            result = 0;
    }
    RegCloseKey(key);
    return result;
}

}  // namespace

int IsWindowsNT()
{
    OSVERSIONINFOEXA info;
    ZeroMemory(&info, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    // If the system rejects the larger EX size, the call is retried with the plain structure size;
    // a second failure counts as not NT.
    if (!GetVersionExA((OSVERSIONINFOA*)&info)) {
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA((OSVERSIONINFOA*)&info))
            return 0;
    }
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

int IsScreenSaverSecure()
{
    int policy = ReadSecureFlag("Software\\Policies\\Microsoft\\Windows\\Control Panel\\Desktop");
    if (policy >= 0)
        return policy;
    // A desktop value that is missing or unreadable (-1) gives 0.
    return ReadSecureFlag("Control Panel\\Desktop") == 1;
}

int GetPasswordDelay()
{
    DWORD value = 0, size = sizeof(value), type = 0;
    HKEY key;
    int delay = 15;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers", 0,
                      KEY_READ, &key) == ERROR_SUCCESS) {
        if (RegQueryValueExA(key, "Password Delay", nullptr, &type, (BYTE*)&value, &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == 4)
            delay = (int)value;
        RegCloseKey(key);
    }
    return delay;
}

int VerifyPassword(HWND window)
{
    if (IsWindowsNT())
        return 1;
    HMODULE library = LoadLibraryA("PASSWORD.CPL");
    if (!library)
        return 1;
    typedef BOOL(WINAPI * VerifyFn)(HWND);
    int result = 1;
    // A library without the export lets the saver end.
    if (auto verify = (VerifyFn)(void*)GetProcAddress(library, "VerifyScreenSavePwd"))
        result = verify(window);
    FreeLibrary(library);
    return result;
}
