// The record the saver's three threads share without a lock: the user-interface
// thread, the action thread and the cover thread.
#pragma once

#include <atomic>

struct SaverUiState {
    std::atomic<int> state;     // the timer-16 state (app/saver_rules.h)
    std::atomic<int> closing;   // the saver is to end: the other threads stop
    int isNT;                   // the system is of the NT platform
    int isSecure;               // Windows asks for a password at the end
};

extern SaverUiState gSaverUi;

// Cleared to zero, as at the saver window's creation.
void ClearSaverUiState();
