// Stand-in for the page built elsewhere: an empty page that keeps the sheet's
// eight tabs in their places. It goes when its page file arrives.
#include "options/options.h"

namespace {

INT_PTR EmptyPage(HWND page, UINT message, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_NOTIFY) {
        const NMHDR* header = (const NMHDR*)lParam;
        if (header->code == PSN_KILLACTIVE || header->code == PSN_APPLY || header->code == PSN_RESET) {
            SetWindowLongPtrA(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK OnlinePicturesPageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    return EmptyPage(page, message, lParam);
}
