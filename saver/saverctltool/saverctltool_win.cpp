// saverctltool: input and window facts for the screen saver's tests, run in the
// saver's desktop on its display, where SendInput reaches its foreground window.
//   saverctltool key VK       a key press and release (VK in hex as 0x41 or decimal)
//   saverctltool move X Y     the mouse to (X, Y) of the primary screen
//   saverctltool click        a left click where the mouse is
//   saverctltool find CLASS [TITLE]
//                             "x y width height style exstyle owner parent" of the
//                             first such window (handles in hex); exit 1 without one
// With SAVERCTL_OUT set, the output (or "sent" after input) is also written to
// that file when the command is done: a program started in another desktop
// has no console to read.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage()
{
    fprintf(stderr, "usage: saverctltool key VK | move X Y | click | find CLASS [TITLE]\n");
    return 2;
}

int SendAll(INPUT* inputs, UINT count)
{
    return SendInput(count, inputs, sizeof(INPUT)) == count ? 0 : 1;
}

int Key(const char* text)
{
    WORD vk = (WORD)strtoul(text, nullptr, 0);
    INPUT in[2];
    ZeroMemory(in, sizeof(in));
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendAll(in, 2);
}

int Move(const char* xText, const char* yText)
{
    int x = atoi(xText), y = atoi(yText);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (w <= 1 || h <= 1)
        return 1;
    INPUT in;
    ZeroMemory(&in, sizeof(in));
    in.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 over the primary screen.
    in.mi.dx = (LONG)(((long long)x * 65535 + (w - 1) / 2) / (w - 1));
    in.mi.dy = (LONG)(((long long)y * 65535 + (h - 1) / 2) / (h - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendAll(&in, 1);
}

int Click()
{
    INPUT in[2];
    ZeroMemory(in, sizeof(in));
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendAll(in, 2);
}

void Report(const char* text)
{
    fputs(text, stdout);
    char path[MAX_PATH];
    if (GetEnvironmentVariableA("SAVERCTL_OUT", path, sizeof(path)) > 0)
        if (FILE* f = fopen(path, "wb")) {
            fputs(text, f);
            fclose(f);
        }
}

int Find(const char* className, const char* title)
{
    HWND w = FindWindowA(className, title);
    if (!w) {
        Report("none\n");
        return 1;
    }
    RECT r;
    GetWindowRect(w, &r);
    char line[256];
    snprintf(line, sizeof(line), "%ld %ld %ld %ld 0x%lx 0x%lx 0x%llx 0x%llx\n", r.left, r.top, r.right - r.left,
             r.bottom - r.top, (unsigned long)GetWindowLongA(w, GWL_STYLE),
             (unsigned long)GetWindowLongA(w, GWL_EXSTYLE), (unsigned long long)(ULONG_PTR)GetWindow(w, GW_OWNER),
             (unsigned long long)(ULONG_PTR)GetParent(w));
    Report(line);
    return 0;
}

int Sent(int result)
{
    Report(result == 0 ? "sent\n" : "failed\n");
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const char* command = argv[1];
    if (!strcmp(command, "key") && argc == 3)
        return Sent(Key(argv[2]));
    if (!strcmp(command, "move") && argc == 4)
        return Sent(Move(argv[2], argv[3]));
    if (!strcmp(command, "click") && argc == 2)
        return Sent(Click());
    if (!strcmp(command, "find") && (argc == 3 || argc == 4))
        return Find(argv[2], argc == 4 ? argv[3] : nullptr);
    return Usage();
}
