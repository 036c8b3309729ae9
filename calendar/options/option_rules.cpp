/*
 * Defines the hotkey choice tables that the hotkeys page and RegisterHotkeys both index by stored
 * position, the range rule that decides whether a stored entry counts, and two helpers for paths
 * the pages apply. A stored modifier or key is an index into kHotkeyModifiers or kHotkeyKeys.
 * HotkeyIndicesValid decides what the page shows, and HotkeyUsable decides what gets registered.
 * TrimAlarmFilePath writes into a separate buffer, EndFolderWithBackslash changes its buffer in
 * place, and neither writes beyond the given size.
 */
#include "options/option_rules.h"

#include <cstring>

// The index is what gets stored, so reordering either table would change the meaning of hotkeys
// already saved.
const HotkeyChoice kHotkeyModifiers[HOTKEY_MODIFIER_COUNT] = {
    {"Alt", HOTKEY_MOD_ALT},
    {"Strg", HOTKEY_MOD_CONTROL},
    {"Shift+Strg", HOTKEY_MOD_SHIFT | HOTKEY_MOD_CONTROL},
    {"Shift+Alt", HOTKEY_MOD_SHIFT | HOTKEY_MOD_ALT},
    {"Alt+Strg", HOTKEY_MOD_ALT | HOTKEY_MOD_CONTROL},
    {"Windows", HOTKEY_MOD_WIN},
};

// F1..F12 are 0x70..0x7B, the number pad's digits 0x60..0x69, its plus 0x6B
// and minus 0x6D; digits and letters are their ASCII codes.
const HotkeyChoice kHotkeyKeys[HOTKEY_KEY_COUNT] = {
    {"F1", 0x70},     {"F2", 0x71},     {"F3", 0x72},     {"F4", 0x73},     {"F5", 0x74},     {"F6", 0x75},
    {"F7", 0x76},     {"F8", 0x77},     {"F9", 0x78},     {"F10", 0x79},    {"F11", 0x7A},    {"F12", 0x7B},
    {"num 0", 0x60},  {"num 1", 0x61},  {"num 2", 0x62},  {"num 3", 0x63},  {"num 4", 0x64},  {"num 5", 0x65},
    {"num 6", 0x66},  {"num 7", 0x67},  {"num 8", 0x68},  {"num 9", 0x69},  {"num +", 0x6B},  {"num -", 0x6D},
    {"0 ", '0'},      {"1 ", '1'},      {"2 ", '2'},      {"3 ", '3'},      {"4 ", '4'},      {"5 ", '5'},
    {"6 ", '6'},      {"7 ", '7'},      {"8 ", '8'},      {"9 ", '9'},      {"A ", 'A'},      {"B ", 'B'},
    {"C ", 'C'},      {"D ", 'D'},      {"E ", 'E'},      {"F ", 'F'},      {"G ", 'G'},      {"H ", 'H'},
    {"I ", 'I'},      {"J ", 'J'},      {"K ", 'K'},      {"L ", 'L'},      {"M ", 'M'},      {"N ", 'N'},
    {"O ", 'O'},      {"P ", 'P'},      {"Q ", 'Q'},      {"R ", 'R'},      {"S ", 'S'},      {"T ", 'T'},
    {"U ", 'U'},      {"V ", 'V'},      {"W ", 'W'},      {"X ", 'X'},      {"Y ", 'Y'},      {"Z ", 'Z'},
};

bool HotkeyIndicesValid(int modifier, int key)
{
    // The bounds are half-open: modifier 6 or key 60 is already out, and so is any negative value.
    return modifier >= 0 && modifier < HOTKEY_MODIFIER_COUNT && key >= 0 && key < HOTKEY_KEY_COUNT;
}

bool HotkeyUsable(int enabled, int modifier, int key)
{
    return enabled && HotkeyIndicesValid(modifier, key);
}

void TrimAlarmFilePath(const char* in, char* out, size_t size)
{
    if (!size)
        return;
    const char* begin = in;
    while (*begin == ' ')
        begin++;
    const char* end = begin + strlen(begin);
    while (end > begin && (end[-1] == ' ' || end[-1] == '\\'))
        end--;
    size_t length = (size_t)(end - begin);
    // A longer result is cut to size − 1 characters so the terminator fits. Size 0 returned
    // earlier, because size − 1 would wrap.
    if (length >= size)
        length = size - 1;
    memcpy(out, begin, length);
    out[length] = 0;
}

void EndFolderWithBackslash(char* folder, size_t size)
{
    size_t length = strlen(folder);
    // The backslash and the terminator need two more bytes, hence length + 1 < size: "abc" in a
    // 4-byte buffer stays as it is.
    if (length > 0 && folder[length - 1] != '\\' && length + 1 < size) {
        folder[length] = '\\';
        folder[length + 1] = 0;
    }
}
