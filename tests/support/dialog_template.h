// Reads resources of a program loaded as a data file: raw bytes, the control
// ids of an extended dialog template, and the image ids of a group icon.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace vt {

inline std::vector<uint8_t> ResourceBytes(HMODULE module, const char* name, const char* type)
{
    HRSRC res = FindResourceA(module, name, type);
    if (!res)
        return {};
    const uint8_t* data = (const uint8_t*)LockResource(LoadResource(module, res));
    return std::vector<uint8_t>(data, data + SizeofResource(module, res));
}

inline uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return at + 2 <= b.size() ? (uint16_t)(b[at] | (b[at + 1] << 8)) : 0;
}

inline uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)U16(b, at) | ((uint32_t)U16(b, at + 2) << 16);
}

// Skips a name-or-ordinal field of a dialog template.
inline size_t SkipSzOrOrd(const std::vector<uint8_t>& b, size_t at)
{
    if (U16(b, at) == 0xFFFF)
        return at + 4;
    while (at + 2 <= b.size() && U16(b, at) != 0)
        at += 2;
    return at + 2;
}

// Control ids of an extended dialog template (-1 for those without one).
inline std::vector<int> DialogControlIds(const std::vector<uint8_t>& b)
{
    std::vector<int> ids;
    if (U16(b, 0) != 1 || U16(b, 2) != 0xFFFF)
        return ids;
    uint32_t style = U32(b, 12);
    int count = U16(b, 16);
    size_t at = 26;
    at = SkipSzOrOrd(b, at);   // menu
    at = SkipSzOrOrd(b, at);   // class
    at = SkipSzOrOrd(b, at);   // title
    if (style & DS_SETFONT)
        at = SkipSzOrOrd(b, at + 6);
    for (int i = 0; i < count && at < b.size(); i++) {
        at = (at + 3) & ~(size_t)3;
        ids.push_back((int)U32(b, at + 20));
        at = SkipSzOrOrd(b, at + 24);   // class
        at = SkipSzOrOrd(b, at);        // title
        at += 2 + U16(b, at);           // creation data
    }
    return ids;
}

// Width and image id of each entry of a group icon (RT_GROUP_ICON).
struct GroupIconEntry {
    int width;
    int id;
};
inline std::vector<GroupIconEntry> GroupIconEntries(const std::vector<uint8_t>& b)
{
    std::vector<GroupIconEntry> entries;
    int count = U16(b, 4);
    for (int i = 0; i < count && 6 + 14 * (size_t)i + 14 <= b.size(); i++) {
        size_t at = 6 + 14 * (size_t)i;
        entries.push_back({b[at] ? b[at] : 256, U16(b, at + 12)});
    }
    return entries;
}

}  // namespace vt
