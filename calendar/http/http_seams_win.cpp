/*
 * Fills the HTTP client's replaceable edges with their Windows defaults: the WinInet transport,
 * the system's connected-state query, the proxy password dialog, four millisecond timeouts and a
 * null zone.
 */
#include "http/http.h"

#include <wininet.h>

#include "base/app.h"
#include "http/proxy_dialog_res.h"

namespace {

BOOL ConnectedState(DWORD* flags)
{
    return InternetGetConnectedState(flags, 0);
}

INT_PTR ProxyDialog(HWND owner)
{
    return DialogBoxParamA(ProgramModule(), MAKEINTRESOURCEA(IDD_PROXY), owner, ProxyPasswordDialogProc, 0);
}

}  // namespace

HttpSeams gHttpSeams = {&kWinInetTransport, ConnectedState, ProxyDialog, {30000, 30000, 30000, 120000}, nullptr};

// Sets every field back to the values of the initializer above, so the two must stay equal.
void ResetHttpSeams()
{
    gHttpSeams.transport = &kWinInetTransport;
    gHttpSeams.connectedState = ConnectedState;
    gHttpSeams.proxyDialog = ProxyDialog;
    gHttpSeams.timeouts = {30000, 30000, 30000, 120000};
    gHttpSeams.zone = nullptr;
}
