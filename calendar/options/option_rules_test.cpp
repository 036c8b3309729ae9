/*
 * Checks the hotkey tables against the platform's modifier bits and virtual-key codes, the range
 * rule behind HotkeyUsable, and the two path helpers. Each test runs a table of cases and streams
 * the index or input into the failure message, so a failing case names itself.
 */
#include "options/option_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The platform's values, typed here: MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8.
TEST(HotkeyTables, ModifiersMapToRegisterHotKeyBits)
{
    // The combined entries are ORs of single bits; "Shift+Strg" is 4 | 2 = 6.
    const unsigned expected[HOTKEY_MODIFIER_COUNT] = {1, 2, 4 | 2, 4 | 1, 1 | 2, 8};
    const char* texts[HOTKEY_MODIFIER_COUNT] = {"Alt", "Strg", "Shift+Strg", "Shift+Alt", "Alt+Strg", "Windows"};
    for (int i = 0; i < HOTKEY_MODIFIER_COUNT; i++) {
        EXPECT_EQ(kHotkeyModifiers[i].value, expected[i]) << i;
        EXPECT_STREQ(kHotkeyModifiers[i].text, texts[i]) << i;
    }
}

// VK_F1 0x70, VK_F12 0x7B, VK_NUMPAD0 0x60, VK_ADD 0x6B, VK_SUBTRACT 0x6D.
TEST(HotkeyTables, KeysMapToVirtualKeys)
{
    struct Case {
        int index;
        unsigned key;
        const char* text;
    } cases[] = {
        {0, 0x70, "F1"},   {11, 0x7B, "F12"}, {12, 0x60, "num 0"}, {21, 0x69, "num 9"}, {22, 0x6B, "num +"},
        {23, 0x6D, "num -"}, {24, '0', "0 "}, {33, '9', "9 "},     {34, 'A', "A "},     {44, 'K', "K "},
        {59, 'Z', "Z "},
    };
    // The samples cover the edges of each group: F1 and F12, num 0 and num 9, num + and num -, the
    // digits 0 and 9, and the letters A, K and Z, the last at the table's final index 59.
    for (const Case& c : cases) {
        EXPECT_EQ(kHotkeyKeys[c.index].value, c.key) << c.index;
        EXPECT_STREQ(kHotkeyKeys[c.index].text, c.text) << c.index;
    }
    // No key twice: two rows could never be told apart.
    for (int i = 0; i < HOTKEY_KEY_COUNT; i++)
        for (int j = i + 1; j < HOTKEY_KEY_COUNT; j++)
            EXPECT_NE(kHotkeyKeys[i].value, kHotkeyKeys[j].value) << i << " " << j;
}

TEST(HotkeyTables, IndicesOutsideTheTablesAreNotUsable)
{
    struct Case {
        int enabled, modifier, key;
        bool usable;
    } cases[] = {
        {1, 0, 0, true},   {1, 5, 59, true},  {0, 4, 44, false}, {1, -1, 0, false}, {1, 6, 0, false},
        {1, 99, 0, false}, {1, 0, -1, false}, {1, 0, 60, false}, {1, 0, 500, false},
    };
    // The cases sit on each side of each bound: modifier −1 and 6 and key −1 and 60 fail, while 5
    // and 59 pass. A disabled entry fails even with valid indices.
    for (const Case& c : cases)
        EXPECT_EQ(HotkeyUsable(c.enabled, c.modifier, c.key), c.usable) << c.modifier << " " << c.key;
}

TEST(AlarmFilePath, TrimsBlanksAndOnlyTrailingBackslashes)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  \\\\srv\\share\\a.kvk\\ ", "\\\\srv\\share\\a.kvk"},
        {"C:\\Daten\\alarm.kvk", "C:\\Daten\\alarm.kvk"},
        {" \\ \\ ", ""},
        {"", ""},
        {"\\a.kvk", "\\a.kvk"},
    };
    for (const Case& c : cases) {
        char out[260];
        TrimAlarmFilePath(c.in, out, sizeof(out));
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

TEST(AlarmFilePath, CutsToTheBufferAndTerminates)
{
    char out[5];
    // A 5-byte buffer keeps four characters of the trimmed "abcdefgh" plus the terminator.
    TrimAlarmFilePath("  abcdefgh  ", out, sizeof(out));
    EXPECT_STREQ(out, "abcd");
}

TEST(FolderRule, AppendsABackslashOnlyWhenMissing)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"C:\\", "C:\\"}, {"D:\\N", "D:\\N\\"}, {"D:\\N\\", "D:\\N\\"}, {"", ""}};
    for (const Case& c : cases) {
        char folder[260];
        // Each input is copied into a 260-byte buffer, so the helper has room to append.
        snprintf(folder, sizeof(folder), "%s", c.in);
        EndFolderWithBackslash(folder, sizeof(folder));
        EXPECT_STREQ(folder, c.out) << c.in;
    }
    char full[4] = "abc";   // no room for the backslash: left as it is
    EndFolderWithBackslash(full, sizeof(full));
    EXPECT_STREQ(full, "abc");
}

}  // namespace
