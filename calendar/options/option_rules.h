// Portable rules of the options sheet: the hotkey choice tables, the check of
// stored hotkey indices, and the clean-up of the paths the pages apply.
#pragma once

#include <cstddef>

#define HOTKEY_MODIFIER_COUNT 6
#define HOTKEY_KEY_COUNT 60

// RegisterHotKey's modifier bits, as the platform defines them.
#define HOTKEY_MOD_ALT 0x0001
#define HOTKEY_MOD_CONTROL 0x0002
#define HOTKEY_MOD_SHIFT 0x0004
#define HOTKEY_MOD_WIN 0x0008

// One entry of a hotkey combo: its text and the modifier bits or virtual key.
struct HotkeyChoice {
    const char* text;
    unsigned value;
};

extern const HotkeyChoice kHotkeyModifiers[HOTKEY_MODIFIER_COUNT];
extern const HotkeyChoice kHotkeyKeys[HOTKEY_KEY_COUNT];

// Stored indices outside the tables mean the entry is off: never registered,
// shown unticked.
bool HotkeyIndicesValid(int modifier, int key);
// Entry enabled and its indices in range.
bool HotkeyUsable(int enabled, int modifier, int key);

// The appointment file as typed: blanks trimmed at both ends, backslashes only
// at the end (a leading "\\" is a network path). Out is always terminated.
void TrimAlarmFilePath(const char* in, char* out, size_t size);

// A folder ends in one backslash: appended only when missing and when it
// fits; an empty folder stays empty.
void EndFolderWithBackslash(char* folder, size_t size);
