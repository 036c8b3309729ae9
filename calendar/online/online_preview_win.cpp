// The preview window (dialog 133): the downloaded preview at its own size
// under a caption, with a close button over its lower edge. The preview file
// goes with the window.
#include "online/online.h"

#include "base/app.h"
#include "online/online_page.h"
#include "online/online_page_res.h"
#include "text/text.h"
#include "wallpaper/wallpaper.h"

namespace {

struct PreviewState {
    HBITMAP bitmap;
    char file[MAX_PATH];
};

PreviewState* State(HWND dialog)
{
    return (PreviewState*)GetWindowLongPtrA(dialog, DWLP_USER);
}

void Place(HWND dialog, PreviewState* state)
{
    BITMAP info;
    if (!GetObjectA(state->bitmap, sizeof(info), &info))
        return;
    // The window's outer size for a client area of exactly the picture.
    RECT frame = {0, 0, info.bmWidth, info.bmHeight};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongPtrA(dialog, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongPtrA(dialog, GWL_EXSTYLE));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - info.bmHeight) / 2 + 50;
    if (y + height > GetSystemMetrics(SM_CYSCREEN))
        y = GetSystemMetrics(SM_CYSCREEN) - height;
    SetWindowPos(dialog, nullptr, x, y < 0 ? 0 : y, width, height, SWP_NOZORDER);
    HWND picture = GetDlgItem(dialog, IDC_ONLINE_PICTURE);
    SetWindowPos(picture, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOZORDER);
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)state->bitmap);
    HWND close = GetDlgItem(dialog, IDOK);
    RECT button;
    GetWindowRect(close, &button);
    const int bw = button.right - button.left, bh = button.bottom - button.top;
    const int top = info.bmHeight - 60 + (60 - bh) / 2;
    SetWindowPos(close, HWND_TOP, (info.bmWidth - bw) / 2, top < 0 ? 0 : top, 0, 0, SWP_NOSIZE);
}

}  // namespace

INT_PTR CALLBACK OnlinePreviewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        PreviewState* state = new PreviewState{nullptr, ""};
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
        if (lParam)
            lstrcpynA(state->file, (const char*)lParam, sizeof(state->file));
        SetDlgItemTextA(dialog, IDOK, GetLangText("PICSONLINE", "CLOSE", "Schlie\xdf" "en"));
        state->bitmap = state->file[0] ? LoadFromFile(state->file, 640, 480, 0) : nullptr;
        if (state->bitmap) {
            Place(dialog, state);
            ShowWindow(dialog, SW_SHOW);
        }
        return TRUE;
    }
    case WM_PAINT: {
        // The picture control paints the bitmap; the button stays above it.
        SetWindowPos(GetDlgItem(dialog, IDOK), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(dialog);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        // The page must not keep a handle that a later window may get.
        if (gOnlinePage.preview == dialog)
            gOnlinePage.preview = nullptr;
        if (PreviewState* state = State(dialog)) {
            SendDlgItemMessageA(dialog, IDC_ONLINE_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, 0);
            if (state->bitmap)
                DeleteObject(state->bitmap);
            if (state->file[0])
                DeleteFileA(state->file);
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
            delete state;
        }
        return FALSE;
    }
    return FALSE;
}
