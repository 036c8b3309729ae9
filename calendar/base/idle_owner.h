// The thread beside each hidden owner window (notes, month calendar): it only
// sleeps, 250 ms at a time, until the program shuts down.
#pragma once

#include <windows.h>

DWORD WINAPI IdleOwnerThread(LPVOID unused);
